#include "outside/vxplay/Mp4Recorder.h"

#include "outside/vxplay/AvError.h"
#include "outside/vxplay/DecoderConfig.h"
#include "outside/vxplay/MallocTuning.h"
#include "outside/vxplay/Mp4HeaderLengths.h"
#include "outside/vxplay/ParameterSets.h"
#include "outside/vxplay/vxplay.h"
#include "utility/vx_log.h"

#include <algorithm>
#include <cstring>

namespace vxplay {

namespace {
constexpr AVRational kMicro{1, 1000000};
// A track whose first stamp lies further than this from the file's time is
// on a clock of its own (a camera that does not tie its sound to its picture).
constexpr int64_t kMaxTrackOffsetUs = 10 * 1000000;
// The file's first bytes read back for its header: ftyp and moov take a few
// KB (the picture's parameter sets are their largest part).
constexpr size_t kHeaderReadBytes = 64 * 1024;

// The step a video track announced: its frame interval, 0 when unknown.
int64_t nominalStepUs(const Track& t)
{
    const auto& d = t.desc;
    if (t.isVideo() && d.frame_rate_num > 0 && d.frame_rate_den > 0)
        return av_rescale(1000000, d.frame_rate_den, d.frame_rate_num);
    return 0;
}

// How long a packet of sound lasts where its size or codec says, else 0.
int64_t ownStepUs(const Track& t, const AVPacket& pkt)
{
    const auto& d = t.desc;
    if (!t.isAudio() || d.sample_rate <= 0)
        return 0;
    const int channels = d.channels > 0 ? d.channels : 1;
    if (d.codec_id == AV_CODEC_ID_PCM_ALAW || d.codec_id == AV_CODEC_ID_PCM_MULAW)
        return av_rescale(pkt.size, 1000000, int64_t(d.sample_rate) * channels);
    if (d.codec_id == AV_CODEC_ID_AAC)
        return av_rescale(1024, 1000000, d.sample_rate);
    return 0;
}
// The parameter sets of a camera that gives them only in band, taken from
// the key frame the file starts with, in the form the track's packets have;
// empty when the track has its sets already or the key frame has none.
std::vector<uint8_t> inBandParameterSets(const Track& t, const AVCodecParameters& par, const StreamPacket& key)
{
    const AVPacket& pkt = *key.pkt;
    if (!t.lengthPrefixed) {
        if (par.extradata_size > 0 || key.track->lengthPrefixed)
            return {};
        return extractParameterSets(AVCodecID(t.desc.codec_id), pkt.data, pkt.size);
    }
    const auto codec = AVCodecID(t.desc.codec_id);
    if (decoderConfigSequenceSets(codec, par.extradata, par.extradata_size) > 0 || !key.track->lengthPrefixed)
        return {};
    std::vector<NalSpan> units;
    splitLengthPrefixed(pkt.data, pkt.size, units);
    std::vector<uint8_t> config = makeDecoderConfig(codec, pkt.data, units);
    return decoderConfigSequenceSets(codec, config.data(), int(config.size())) > 0 ? config : std::vector<uint8_t>();
}

// The muxer holds the open fragment's media in one buffer grown by half at a
// time: below the mapping size it comes from the heap and is reused by the
// next fragment instead of being mapped, faulted in page by page and unmapped
// for each one.
static_assert(Mp4Recorder::kFragmentBytes + Mp4Recorder::kFragmentBytes / 2 < kMappedBlockBytes);
}  // namespace

Mp4Recorder::~Mp4Recorder()
{
    if (!m_error && m_file.avio())
        stop();
}

std::unique_ptr<Mp4Recorder> Mp4Recorder::start(const std::string& path, bool withAudio, int* result)
{
    std::unique_ptr<Mp4Recorder> r(new Mp4Recorder);
    r->m_withAudio = withAudio;
    r->m_work = vxwrap::makePacket();
    *result = r->m_work ? r->m_file.create(path) : VXPLAY_ERR_NOMEM;
    if (*result != VXPLAY_OK)
        return nullptr;
    return r;
}

// A restarted stream brings new track objects: a track is the file's when it
// has the same place, kind and codec.
Mp4Recorder::Output* Mp4Recorder::outputFor(const Track& t)
{
    for (auto& o : m_outputs) {
        if (o.track.get() == &t)
            return &o;
    }
    for (auto& o : m_outputs) {
        const auto& d = o.track->desc;
        if (d.stream_index == t.desc.stream_index && d.media_type == t.desc.media_type && d.codec_id == t.desc.codec_id)
            return &o;
    }
    return nullptr;
}

int Mp4Recorder::fail(int averror, const char* what)
{
    if (m_error)
        return m_error;
    m_error = resultFromAvError(averror);
    if (m_error == VXPLAY_OK)
        m_error = VXPLAY_ERR_IO;
    vx_log(VX_LOG_ERROR, "vxplay Mp4Recorder %s %s: %s", what, m_file.path().c_str(), avErrorText(averror).c_str());
    if (!m_headerOnDisk) {
        // Nothing could play it: a disk that is full would otherwise fill up
        // with empty files, one for every start that is tried.
        m_file.discard();
        vx_log(VX_LOG_WARN, "vxplay Mp4Recorder: %s removed, its header was never written", m_file.path().c_str());
        return m_error;
    }
    // Keep what reached the file: the fragments written so far still play.
    m_file.close();
    return m_error;
}

int Mp4Recorder::openMuxer(const StreamPacket& first, const std::vector<TrackPtr>& tracks)
{
    bool haveVideo = false;
    bool haveAudio = false;
    for (const auto& t : tracks) {
        if (!t || (t->isVideo() && haveVideo) || (t->isAudio() && (haveAudio || !m_withAudio)))
            continue;  // one picture and one sound track are what a segment file holds
        Output o;
        o.track = t;
        o.clock = TrackClock(nominalStepUs(*t));
        if (t->isAudio() && t->desc.codec_id != AV_CODEC_ID_AAC) {
            // Sound that cannot be turned into AAC is left out: the picture matters more.
            o.transcoder = AudioTranscoder::create(*t);
            if (!o.transcoder) {
                vx_log(VX_LOG_WARN, "vxplay Mp4Recorder: audio codec %d cannot be recorded, %s has no sound",
                       t->desc.codec_id, m_file.path().c_str());
                continue;
            }
        }
        haveVideo = haveVideo || t->isVideo();
        haveAudio = haveAudio || t->isAudio();
        m_outputs.push_back(std::move(o));
    }
    if (!outputFor(*first.track))
        return VXPLAY_OK;  // the first packet's track is not recorded: wait for one that is

    AVFormatContext* ctx = nullptr;
    int err = avformat_alloc_output_context2(&ctx, nullptr, "mp4", nullptr);
    if (err < 0 || !ctx)
        return fail(err < 0 ? err : AVERROR(ENOMEM), "cannot create the muxer for");
    m_fmt.reset(ctx);
    ctx->pb = m_file.avio();
    ctx->flags |= AVFMT_FLAG_CUSTOM_IO;

    for (auto& o : m_outputs) {
        const Track& t = *o.track;
        o.stream = avformat_new_stream(ctx, nullptr);
        if (!o.stream)
            return fail(AVERROR(ENOMEM), "cannot add a stream to");
        if (o.transcoder) {
            err = avcodec_parameters_from_context(o.stream->codecpar, o.transcoder->encoder());
            o.stream->time_base = o.transcoder->timeBase();
        } else {
            err = t.toParameters(o.stream->codecpar);
            o.stream->time_base = t.timeBase();
            if (err >= 0 && t.isVideo() && first.isVideo()) {
                std::vector<uint8_t> sets = inBandParameterSets(t, *o.stream->codecpar, first);
                if (!sets.empty()) {
                    auto* p = static_cast<uint8_t*>(av_mallocz(sets.size() + AV_INPUT_BUFFER_PADDING_SIZE));
                    if (!p)
                        return fail(AVERROR(ENOMEM), "cannot start");
                    memcpy(p, sets.data(), sets.size());
                    av_freep(&o.stream->codecpar->extradata);
                    o.stream->codecpar->extradata = p;
                    o.stream->codecpar->extradata_size = int(sets.size());
                }
            }
            if (t.isVideo() && t.desc.frame_rate_num > 0 && t.desc.frame_rate_den > 0)
                o.stream->avg_frame_rate = AVRational{t.desc.frame_rate_num, t.desc.frame_rate_den};
        }
        if (err < 0)
            return fail(err, "cannot describe a stream of");
        o.stream->codecpar->codec_tag = 0;
    }

    vxwrap::Dictionary opts;
    opts.set("movflags", "frag_keyframe+empty_moov+default_base_moof");
    opts.set("frag_size", std::to_string(kFragmentBytes).c_str());
    opts.set("frag_duration", std::to_string(kFragmentUs).c_str());
    err = avformat_write_header(ctx, opts.address());
    if (err < 0)
        return fail(err, "cannot write the header of");
    m_headerWritten = true;
    for (auto& o : m_outputs)
        o.clock.setOrigin(first.timeUs);
    m_lastOutUs = 0;
    err = m_file.flush();
    if (err < 0)
        return fail(err, "cannot write");
    m_headerOnDisk = true;
    vx_log(VX_LOG_INFO, "vxplay Mp4Recorder: recording %s", m_file.path().c_str());
    return VXPLAY_OK;
}

int Mp4Recorder::write(const StreamPacket& p, const std::vector<TrackPtr>& tracks)
{
    if (m_error)
        return m_error;
    if (!m_file.avio())
        return VXPLAY_ERR_STATE;
    if (m_file.deleted()) {
        // Its folder was removed (by hand, by a clean-up of the disk): every
        // packet from here on would go where nobody finds it. The recording
        // ends now, so that its owner starts a new file at once.
        vx_log(VX_LOG_ERROR, "vxplay Mp4Recorder: %s was deleted while it was recorded", m_file.path().c_str());
        m_error = VXPLAY_ERR_GONE;
        m_file.close();
        return m_error;
    }
    if (!m_headerWritten) {
        bool streamHasVideo = false;
        for (const auto& t : tracks)
            streamHasVideo = streamHasVideo || (t && t->isVideo());
        if (streamHasVideo && !(p.isVideo() && p.key))
            return VXPLAY_OK;  // the file begins with a picture that decodes on its own
        m_outputs.clear();
        int err = openMuxer(p, tracks);
        if (err != VXPLAY_OK || !m_headerWritten)
            return err;
    }
    Output* found = outputFor(*p.track);
    if (!found)
        return VXPLAY_OK;
    Output& o = *found;

    if (!o.clock.started()) {
        // A track whose clock is far from the file's (a camera that does not
        // tie its sound to its picture) is put where the file is now.
        const int64_t at = p.timeUs - o.clock.originUs();
        if (at > m_lastOutUs + kMaxTrackOffsetUs || at < m_lastOutUs - kMaxTrackOffsetUs)
            o.clock.setOrigin(p.timeUs - m_lastOutUs);
    }
    if (o.stampedBy != p.track.get()) {
        // A stream opened anew brings new track objects, and stamps that
        // count from wherever its camera's clock stands now.
        if (o.stampedBy)
            o.clock.restart();
        o.stampedBy = p.track.get();
    }
    bool mended = false;
    const int64_t timeUs = o.clock.place(p.timeUs, p.arrivalUs, ownStepUs(*o.track, *p.pkt), mended);
    if (mended) {
        // A stamp that cannot be real: a restarted stream, a camera that set
        // its clock, or bits flipped on the way. One line, not one per
        // packet of a stream that keeps doing it; the count goes in the
        // close's line.
        if (m_stampsMended++ == 0)
            vx_log(VX_LOG_WARN,
                   "vxplay Mp4Recorder: the stream's clock is out of line in %s; such packets go one step on",
                   m_file.path().c_str());
    }

    if (timeUs < 0) {
        // Stamped before the file's first picture (sound that came after it
        // on the wire): outside the file, and not lost from it either.
        ++m_packetsBeforeStart;
        return VXPLAY_OK;
    }
    ++m_packetsReceived;

    if (o.transcoder) {
        int err = o.transcoder->feed(p.pkt.get(), timeUs, [&](AVPacket* enc) { return writeEncoded(o, enc); });
        if (err < 0)
            return fail(err, "cannot write the sound of");
        ++m_packetsTaken;
        return VXPLAY_OK;
    }

    // Copied packet: move it onto the file's time line, in microseconds.
    // The muxer copies the bytes into its fragment before av_write_frame
    // returns, so it is handed them without a reference of its own: no
    // reference is made and dropped for every packet, here or inside it.
    AVPacket* work = m_work.get();
    av_packet_unref(work);
    work->data = p.pkt->data;
    work->size = p.pkt->size;
    const AVRational tb = o.track->timeBase();
    int64_t ptsOffsetUs = 0;
    if (p.pkt->pts != AV_NOPTS_VALUE && p.pkt->dts != AV_NOPTS_VALUE)
        ptsOffsetUs = av_rescale_q(p.pkt->pts - p.pkt->dts, tb, kMicro);
    if (ptsOffsetUs < 0)
        ptsOffsetUs = 0;
    work->duration = av_rescale_q(o.clock.stepUs(), kMicro, o.stream->time_base);
    const int err = writeMuxed(o, work, timeUs, ptsOffsetUs, p.key);
    work->data = nullptr;  // the bytes stay the packet's
    work->size = 0;
    return err;
}

int Mp4Recorder::writeEncoded(Output& o, AVPacket* enc)
{
    AVStream* st = o.stream;
    enc->stream_index = st->index;
    av_packet_rescale_ts(enc, o.transcoder->timeBase(), st->time_base);
    // The encoder's priming packet lies before the start: an MP4 fragment
    // cannot hold a negative time, and without it the track starts with the
    // picture.
    if (enc->dts < 0 || (o.lastDts != AV_NOPTS_VALUE && enc->dts <= o.lastDts))
        return 0;
    o.lastDts = enc->dts;
    if (o.firstDts == AV_NOPTS_VALUE)
        o.firstDts = enc->dts;
    o.endTs = enc->dts + std::max<int64_t>(enc->duration, 0);
    int e = av_write_frame(m_fmt.get(), enc);
    if (e >= 0) {
        ++m_packetsWritten;
        e = m_file.flush();  // a fragment the packet closed goes to the file now
    }
    return e;
}

int Mp4Recorder::writeMuxed(Output& o, AVPacket* pkt, int64_t timeUs, int64_t ptsOffsetUs, bool key)
{
    AVStream* st = o.stream;
    int64_t dts = av_rescale_q(timeUs, kMicro, st->time_base);
    if (o.lastDts != AV_NOPTS_VALUE && dts <= o.lastDts)
        dts = o.lastDts + 1;
    pkt->dts = dts;
    pkt->pts = dts + av_rescale_q(ptsOffsetUs, kMicro, st->time_base);
    pkt->stream_index = st->index;
    pkt->pos = -1;
    if (key)
        pkt->flags |= AV_PKT_FLAG_KEY;
    o.lastDts = dts;
    if (o.firstDts == AV_NOPTS_VALUE)
        o.firstDts = dts;
    o.endTs = dts + std::max<int64_t>(pkt->duration, 0);
    m_lastOutUs = std::max(m_lastOutUs, timeUs);
    int err = av_write_frame(m_fmt.get(), pkt);
    if (err < 0)
        return fail(err, "cannot write");
    ++m_packetsWritten;
    ++m_packetsTaken;
    // A fragment the packet closed (at a key frame, or at its size or
    // length) goes to the file now: a crash loses only the open one.
    err = m_file.flush();
    if (err < 0)
        return fail(err, "cannot write");
    return VXPLAY_OK;
}

// The header was written with every length 0. Each field is written on its
// own and only grows from 0 to its value, so a crash in between (even one
// that tears a field) leaves a file that plays, whose length reads 0 or less
// than it is; a failure is logged and costs only the length.
void Mp4Recorder::writeLengths()
{
    std::vector<TrackLength> tracks;
    for (const auto& o : m_outputs) {
        const AVRational tb = o.stream->time_base;
        if (o.firstDts == AV_NOPTS_VALUE || tb.num != 1 || tb.den <= 0)
            continue;
        // The muxer numbers its tracks from 1 in the order of its streams.
        tracks.push_back(TrackLength{uint32_t(o.stream->index + 1), uint32_t(tb.den), o.firstDts, o.endTs});
    }
    std::vector<uint8_t> head(kHeaderReadBytes);
    const int64_t got = m_file.readAt(0, head.data(), head.size());
    const auto patches = got > 0 ? planHeaderLengths(head.data(), size_t(got), tracks) : std::vector<HeaderPatch>();
    if (patches.empty()) {
        vx_log(VX_LOG_WARN, "vxplay Mp4Recorder: %s: its header cannot take its length", m_file.path().c_str());
        return;
    }
    for (const HeaderPatch& p : patches) {
        uint8_t bytes[8];
        for (int i = 0; i < p.size; ++i)
            bytes[i] = uint8_t(p.value >> (8 * (p.size - 1 - i)));
        const int err = m_file.overwrite(p.offset, bytes, size_t(p.size));
        if (err < 0) {
            vx_log(VX_LOG_WARN, "vxplay Mp4Recorder: cannot write the length into %s: %s", m_file.path().c_str(),
                   avErrorText(err).c_str());
            return;
        }
    }
}

int Mp4Recorder::stop()
{
    if (!m_file.avio())
        return m_error;
    if (!m_headerWritten) {
        m_file.discard();
        vx_log(VX_LOG_WARN, "vxplay Mp4Recorder: no key frame came, %s removed", m_file.path().c_str());
        m_error = VXPLAY_ERR_NO_PICTURE;
        return m_error;
    }
    if (!m_error) {
        for (auto& o : m_outputs) {
            if (!o.transcoder)
                continue;
            int err = o.transcoder->finish([&](AVPacket* enc) { return writeEncoded(o, enc); });
            if (err < 0)
                return fail(err, "cannot finish the sound of");
        }
        int err = av_write_trailer(m_fmt.get());
        if (err < 0)
            return fail(err, "cannot finish");
        // The media and the index reach the disk before the header speaks
        // of them: a crash before this leaves the file as one cut off.
        err = m_file.sync();
        if (err < 0)
            return fail(err, "cannot finish");
        writeLengths();
    }
    int err = m_file.close();
    if (err < 0 && !m_error)
        return fail(err, "cannot close");
    // Taken equal to received: no packet of the open file was lost.
    vx_log(VX_LOG_INFO,
           "vxplay Mp4Recorder: closed %s, %lld packets, took %lld of %lld received, %lld from before its start, "
           "%lld stamps out of line",
           m_file.path().c_str(), (long long)m_packetsWritten, (long long)m_packetsTaken, (long long)m_packetsReceived,
           (long long)m_packetsBeforeStart, (long long)m_stampsMended);
    return m_error;
}

}  // namespace vxplay
