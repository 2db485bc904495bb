#include "outside/vxplay/AvcConfig.h"

#include <algorithm>

namespace vxplay {

namespace {

constexpr int kSps = 7;
constexpr int kPps = 8;
constexpr int kSpsExtension = 13;
constexpr int kMaxSps = 31;    // five bits of the record count them
constexpr int kMaxSets = 255;  // one byte counts the others

// Reads the bits of a unit's payload with its emulation-prevention bytes
// (the 03 of 00 00 03) taken out; reads past the end give zeros.
class BitReader {
public:
    BitReader(const uint8_t* d, int size)
    {
        int zeros = 0;
        for (int i = 0; i < size && m_bytes.size() < 64; ++i) {
            if (zeros >= 2 && d[i] == 3) {
                zeros = 0;
                continue;
            }
            zeros = d[i] == 0 ? zeros + 1 : 0;
            m_bytes.push_back(d[i]);
        }
    }
    unsigned bit()
    {
        const size_t byte = m_pos / 8;
        const unsigned b = byte < m_bytes.size() ? (m_bytes[byte] >> (7 - m_pos % 8)) & 1u : 0u;
        ++m_pos;
        return b;
    }
    unsigned bits(int n)
    {
        unsigned v = 0;
        for (int i = 0; i < n; ++i)
            v = v << 1 | bit();
        return v;
    }
    // Exp-Golomb, as the parameter sets code their numbers.
    unsigned ue()
    {
        int zeros = 0;
        while (bit() == 0 && zeros < 31)
            ++zeros;
        return (1u << zeros) - 1 + bits(zeros);
    }

private:
    std::vector<uint8_t> m_bytes;
    size_t m_pos = 0;
};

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

}  // namespace

std::vector<uint8_t> makeAvcConfig(const uint8_t* data, const std::vector<NalSpan>& units)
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
            BitReader r(first + 1, sps.front()->size - 1);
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

int avcConfigSequenceSets(const uint8_t* config, int size)
{
    if (!config || size < 7 || config[0] != 1)
        return 0;
    return config[5] & 0x1f;
}

}  // namespace vxplay
