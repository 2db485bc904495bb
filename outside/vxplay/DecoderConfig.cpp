#include "outside/vxplay/DecoderConfig.h"

#include "utility/vx_bits.h"

#include <algorithm>

namespace vxplay {

namespace {

constexpr int kSps = 7;
constexpr int kPps = 8;
constexpr int kSpsExtension = 13;
constexpr int kHevcVps = 32;
constexpr int kHevcSps = 33;
constexpr int kHevcPps = 34;
constexpr int kMaxSps = 31;    // five bits of the H.264 record count them
constexpr int kMaxSets = 255;  // one byte counts the others
constexpr int kMaxHevcSets = 0xffff;

using vxutil::BitReader;

// The first fields of a sequence set are all the records need.
constexpr size_t kHeaderBytes = 256;

// Profiles whose sequence parameter set carries its chroma format and bit
// depths; the others are 4:2:0 at 8 bits.
bool carriesChroma(int profile)
{
    static const int kProfiles[] = {100, 110, 122, 244, 44, 83, 86, 118, 128, 138, 139, 134, 135};
    return std::find(std::begin(kProfiles), std::end(kProfiles), profile) != std::end(kProfiles);
}

void put16(std::vector<uint8_t>& out, int v)
{
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

std::vector<uint8_t> avcConfig(const uint8_t* data, const std::vector<NalSpan>& units)
{
    std::vector<const NalSpan*> sps, pps, ext;
    for (const NalSpan& u : units) {
        if (u.size > 0xffff)
            continue;  // a 2-byte length cannot hold it; no real set is that large
        const int type = data[u.begin] & 0x1f;
        if (type == kSps && u.size >= 4 && sps.size() < kMaxSps)
            sps.push_back(&u);
        else if (type == kPps && pps.size() < kMaxSets)
            pps.push_back(&u);
        else if (type == kSpsExtension && ext.size() < kMaxSets)
            ext.push_back(&u);
    }
    const uint8_t* first = sps.empty() ? nullptr : data + sps.front()->begin;
    const int profile = first ? first[1] : 0;
    std::vector<uint8_t> out = {1,
                                uint8_t(profile),
                                uint8_t(first ? first[2] : 0),
                                uint8_t(first ? first[3] : 0),
                                0xff,  // 4-byte lengths
                                uint8_t(0xe0 | sps.size())};
    auto sets = [&](const std::vector<const NalSpan*>& list) {
        for (const NalSpan* u : list) {
            put16(out, u->size);
            out.insert(out.end(), data + u->begin, data + u->begin + u->size);
        }
    };
    sets(sps);
    out.push_back(uint8_t(pps.size()));
    sets(pps);
    if (first && profile != 66 && profile != 77 && profile != 88) {
        unsigned chroma = 1, lumaDepth = 0, chromaDepth = 0;
        if (carriesChroma(profile)) {
            // From the unit's start, so that an escape among the first bytes is seen.
            BitReader r(first + 1, sps.front()->size - 1, kHeaderBytes);
            r.bits(24);  // profile, constraint flags, level
            r.ue();      // seq_parameter_set_id
            chroma = std::min(r.ue(), 3u);
            if (chroma == 3)
                r.bit();  // separate_colour_plane_flag
            lumaDepth = std::min(r.ue(), 7u);
            chromaDepth = std::min(r.ue(), 7u);
        }
        out.push_back(uint8_t(0xfc | chroma));
        out.push_back(uint8_t(0xf8 | lumaDepth));
        out.push_back(uint8_t(0xf8 | chromaDepth));
        out.push_back(uint8_t(ext.size()));
        sets(ext);
    }
    return out;
}

int avcSequenceSets(const uint8_t* config, int size)
{
    if (!config || size < 7 || config[0] != 1)
        return 0;
    return config[5] & 0x1f;
}

// H.265: the profile, tier and level, chroma format and bit depths come
// from the first sequence set. The segmentation and parallelism fields say
// "unknown" (0), as they may; the frame rate fields likewise.
std::vector<uint8_t> hvcConfig(const uint8_t* data, const std::vector<NalSpan>& units)
{
    std::vector<const NalSpan*> sets[3];  // video, sequence, picture
    for (const NalSpan& u : units) {
        const int type = (data[u.begin] >> 1) & 0x3f;
        if (u.size > 0xffff || u.size < 2 || type < kHevcVps || type > kHevcPps)
            continue;
        auto& list = sets[type - kHevcVps];
        if (type == kHevcSps && u.size < 15)
            continue;  // too short for its profile, tier and level
        if (list.size() < kMaxHevcSets)
            list.push_back(&u);
    }
    std::vector<uint8_t> out(23, 0);
    out[0] = 1;
    out[13] = 0xf0;  // min_spatial_segmentation_idc 0
    out[15] = 0xfc;  // parallelismType 0
    out[16] = 0xfd;  // 4:2:0 unless the sequence set says otherwise
    out[17] = 0xf8;
    out[18] = 0xf8;
    unsigned subLayers = 1, nested = 0;
    if (!sets[1].empty()) {
        const NalSpan& sps = *sets[1].front();
        BitReader r(data + sps.begin, sps.size, kHeaderBytes);
        r.bits(16);  // unit header
        r.bits(4);   // sps_video_parameter_set_id
        const unsigned maxSubLayersMinus1 = r.bits(3);
        nested = r.bit();
        subLayers = maxSubLayersMinus1 + 1;
        for (int i = 1; i <= 12; ++i)  // general profile space to level: 96 bits
            out[size_t(i)] = uint8_t(r.bits(8));
        bool profile[8] = {}, level[8] = {};
        for (unsigned i = 0; i < maxSubLayersMinus1; ++i) {
            profile[i] = r.bit();
            level[i] = r.bit();
        }
        if (maxSubLayersMinus1 > 0)
            r.bits(int(2 * (8 - maxSubLayersMinus1)));
        for (unsigned i = 0; i < maxSubLayersMinus1; ++i) {
            if (profile[i])
                r.bits(88);
            if (level[i])
                r.bits(8);
        }
        r.ue();  // sps_seq_parameter_set_id
        const unsigned chroma = std::min(r.ue(), 3u);
        if (chroma == 3)
            r.bit();  // separate_colour_plane_flag
        r.ue();       // width
        r.ue();       // height
        if (r.bit()) {
            for (int i = 0; i < 4; ++i)
                r.ue();  // conformance window
        }
        out[16] = uint8_t(0xfc | chroma);
        out[17] = uint8_t(0xf8 | std::min(r.ue(), 7u));
        out[18] = uint8_t(0xf8 | std::min(r.ue(), 7u));
    }
    // avgFrameRate 0; constantFrameRate 0, the temporal layers, nesting, 4-byte lengths.
    out[21] = uint8_t((std::min(subLayers, 7u) << 3) | (nested << 2) | 3);
    int arrays = 0;
    for (const auto& list : sets)
        arrays += list.empty() ? 0 : 1;
    out[22] = uint8_t(arrays);
    for (int t = 0; t < 3; ++t) {
        if (sets[t].empty())
            continue;
        out.push_back(uint8_t(kHevcVps + t));  // not marked complete: the packets may carry more
        put16(out, int(sets[t].size()));
        for (const NalSpan* u : sets[t]) {
            put16(out, u->size);
            out.insert(out.end(), data + u->begin, data + u->begin + u->size);
        }
    }
    return out;
}

int hvcSequenceSets(const uint8_t* config, int size)
{
    if (!config || size < 23 || config[0] != 1)
        return 0;
    int pos = 23;
    for (int a = 0; a < config[22] && pos + 3 <= size; ++a) {
        const int type = config[pos] & 0x3f;
        const int count = config[pos + 1] << 8 | config[pos + 2];
        if (type == kHevcSps)
            return count;
        pos += 3;
        for (int i = 0; i < count && pos + 2 <= size; ++i)
            pos += 2 + (config[pos] << 8 | config[pos + 1]);
    }
    return 0;
}

}  // namespace

bool hasDecoderConfig(AVCodecID codec)
{
    return codec == AV_CODEC_ID_H264 || codec == AV_CODEC_ID_HEVC;
}

std::vector<uint8_t> makeDecoderConfig(AVCodecID codec, const uint8_t* data, const std::vector<NalSpan>& units)
{
    return codec == AV_CODEC_ID_HEVC ? hvcConfig(data, units) : avcConfig(data, units);
}

int decoderConfigSequenceSets(AVCodecID codec, const uint8_t* config, int size)
{
    return codec == AV_CODEC_ID_HEVC ? hvcSequenceSets(config, size) : avcSequenceSets(config, size);
}

}  // namespace vxplay
