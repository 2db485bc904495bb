/*
 * Copies the parameter sets of an H.264 or HEVC Annex B buffer, split at its start codes, into a
 * new buffer, each behind a four-byte start code in stream order; other codecs give an empty
 * buffer.
 */
#include "outside/vxplay/ParameterSets.h"

#include "outside/vxplay/NalUnits.h"

namespace vxplay {

namespace {

bool isParameterSet(AVCodecID codec, uint8_t header)
{
    if (codec == AV_CODEC_ID_H264) {
        const int type = header & 0x1f;
        return type == 7 || type == 8;
    }
    if (codec == AV_CODEC_ID_HEVC) {
        // HEVC keeps the unit type in bits 1 to 6 of the header byte: 0x40 gives 32, 0x42 gives
        // 33.
        const int type = (header >> 1) & 0x3f;
        return type >= 32 && type <= 34;
    }
    return false;
}

}  // namespace

std::vector<uint8_t> extractParameterSets(AVCodecID codec, const uint8_t* data, int size)
{
    std::vector<uint8_t> out;
    if (!data || size < 4)
        return out;
    std::vector<NalSpan> units;
    splitAnnexB(data, size, units);
    for (const NalSpan& u : units) {
        if (isParameterSet(codec, data[u.begin])) {
            static const uint8_t kStart[4] = {0, 0, 0, 1};
            out.insert(out.end(), kStart, kStart + 4);
            out.insert(out.end(), data + u.begin, data + u.begin + u.size);
        }
    }
    return out;
}

}  // namespace vxplay
