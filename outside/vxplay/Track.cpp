/*
 * Checks a stream's track description and turns it into a Track, then fills FFmpeg codec
 * parameters from that Track. For video codecs with a decoder configuration, Annex B parameter
 * sets are rewritten into a configuration record and the track is marked length-prefixed. Packets
 * are cloned by copying their fields around the packet that vxwrap::refPacket returns.
 */
#include "outside/vxplay/Track.h"

#include "outside/vxplay/DecoderConfig.h"

#include <cstring>

namespace vxplay {

std::shared_ptr<const Track> Track::fromDescription(const vxstream_track& d)
{
    if (d.time_base_num <= 0 || d.time_base_den <= 0)
        return nullptr;
    if (d.media_type != VXSTREAM_MEDIA_VIDEO && d.media_type != VXSTREAM_MEDIA_AUDIO)
        return nullptr;
    // Rejects a negative size, a size with no data, and anything over 1 << 20 = 1048576 bytes.
    if (d.extradata_size < 0 || (d.extradata_size > 0 && !d.extradata) || d.extradata_size > (1 << 20))
        return nullptr;
    auto t = std::make_shared<Track>();
    t->desc = d;
    if (d.extradata_size > 0)
        t->extradata.assign(d.extradata, d.extradata + d.extradata_size);
    // The Track keeps only its own copy in extradata, never the caller's pointer.
    t->desc.extradata = nullptr;
    // Parameter sets given in another form (a configuration record) speak
    // of packets in that form too: those packets are kept as they come.
    const bool annexB = t->extradata.empty() || beginsWithStartCode(t->extradata.data(), int(t->extradata.size()));
    // An empty extradata counts as Annex B, so a video track of such a codec is also marked
    // lengthPrefixed.
    if (t->isVideo() && hasDecoderConfig(AVCodecID(d.codec_id)) && annexB) {
        std::vector<NalSpan> units;
        splitAnnexB(t->extradata.data(), int(t->extradata.size()), units);
        t->extradata = makeDecoderConfig(AVCodecID(d.codec_id), t->extradata.data(), units);
        t->lengthPrefixed = true;
    }
    return t;
}

int Track::toParameters(AVCodecParameters* par) const
{
    par->codec_type = isVideo() ? AVMEDIA_TYPE_VIDEO : AVMEDIA_TYPE_AUDIO;
    par->codec_id = AVCodecID(desc.codec_id);
    par->bit_rate = desc.bit_rate;
    if (isVideo()) {
        par->width = desc.width;
        par->height = desc.height;
    } else {
        par->sample_rate = desc.sample_rate;
        // Uninit frees any earlier layout before a default is set; a channel count of 0 or less
        // gives one channel.
        av_channel_layout_uninit(&par->ch_layout);
        av_channel_layout_default(&par->ch_layout, desc.channels > 0 ? desc.channels : 1);
        par->bits_per_coded_sample = desc.bits_per_coded_sample;
        par->block_align = desc.block_align;
    }
    // Any earlier extradata is freed first; the zeroed padding follows the FFmpeg rule for input
    // buffers.
    av_freep(&par->extradata);
    par->extradata_size = 0;
    if (!extradata.empty()) {
        par->extradata = static_cast<uint8_t*>(av_mallocz(extradata.size() + AV_INPUT_BUFFER_PADDING_SIZE));
        // If this fails, extradata_size stays 0, but the other fields are already set.
        if (!par->extradata)
            return AVERROR(ENOMEM);
        memcpy(par->extradata, extradata.data(), extradata.size());
        par->extradata_size = int(extradata.size());
    }
    return 0;
}

std::shared_ptr<StreamPacket> StreamPacket::clone() const
{
    auto c = std::make_shared<StreamPacket>();
    c->pkt = vxwrap::refPacket(pkt.get());
    c->track = track;
    c->timeUs = timeUs;
    c->arrivalUs = arrivalUs;
    c->key = key;
    return c;
}

}  // namespace vxplay
