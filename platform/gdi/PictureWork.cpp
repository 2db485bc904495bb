#include "platform/gdi/PictureWork_p.h"

#include <algorithm>
#include <cstring>

namespace vxgdi {

namespace {

uint32_t Be32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

bool IsPng(const uint8_t* data, size_t size)
{
    return size >= 8 + 25 && std::memcmp(data, kPngSignature, 8) == 0 && std::memcmp(data + 12, "IHDR", 4) == 0;
}

}  // namespace

int JpegScanCount(const uint8_t* data, size_t size)
{
    if (!data || size < 4 || data[0] != 0xFF || data[1] != 0xD8)
        return -1;
    int scans = 0;
    size_t i = 2;
    while (i + 1 < size) {
        if (data[i] != 0xFF)
            return -1;
        const uint8_t marker = data[i + 1];
        if (marker == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        i += 2;
        if (marker == 0xD9)  // EOI
            break;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))  // no length
            continue;
        if (i + 2 > size)
            break;
        const size_t length = (size_t(data[i]) << 8) | data[i + 1];
        if (length < 2)
            return -1;
        i += length;
        if (marker != 0xDA)
            continue;
        ++scans;
        // The entropy-coded data runs to the next marker that is neither a
        // stuffed 0xFF00 nor a restart.
        while (i + 1 < size) {
            if (data[i] == 0xFF && data[i + 1] != 0x00 && !(data[i + 1] >= 0xD0 && data[i + 1] <= 0xD7)
                && data[i + 1] != 0xFF)
                break;
            ++i;
        }
    }
    return scans;
}

long long PngDataAllowance(const uint8_t* data, size_t size)
{
    if (!data || !IsPng(data, size))
        return -1;
    const uint8_t* ihdr = data + 16;
    const long long w = Be32(ihdr), h = Be32(ihdr + 4);
    const int depth = ihdr[8];
    const int colourType = ihdr[9];
    int channels;
    switch (colourType) {
    case 0:
    case 3:
        channels = 1;
        break;
    case 2:
        channels = 3;
        break;
    case 4:
        channels = 2;
        break;
    case 6:
        channels = 4;
        break;
    default:
        return -1;
    }
    if (w <= 0 || h <= 0 || depth <= 0 || depth > 16 || w > (1LL << 31) || h > (1LL << 31))
        return -1;
    // Each row: a filter byte and its pixels; interlacing repeats the filter
    // byte in each of its passes. Deflate stores what it cannot shrink with
    // a few bytes of overhead a block, and no encoder's worst Huffman code
    // grows data by more than a quarter.
    const long long rowBytes = 1 + (w * channels * depth + 7) / 8;
    const long long raw = h * rowBytes + 8 * h;
    return raw + raw / 4 + 64 * 1024;
}

long long PngDataBytes(const uint8_t* data, size_t size)
{
    if (!data || !IsPng(data, size))
        return -1;
    long long idat = 0;
    size_t i = 8;
    while (i + 12 <= size) {
        const uint64_t length = Be32(data + i);
        const uint8_t* type = data + i + 4;
        if (length > size - i - 12) {  // cut off: what is there counts
            if (std::memcmp(type, "IDAT", 4) == 0)
                idat += static_cast<long long>(size - i - 8);
            break;
        }
        if (std::memcmp(type, "IDAT", 4) == 0)
            idat += static_cast<long long>(length);
        if (std::memcmp(type, "IEND", 4) == 0)
            break;
        i += 12 + length;
    }
    return idat;
}

bool WorkWithin(const uint8_t* data, size_t size, long long w, long long h)
{
    const int scans = JpegScanCount(data, size);
    if (scans >= 0) {
        const long long pixels = std::max(1LL, w * h);
        const long long allowed =
            std::clamp(kScanPixelBudget / pixels, (long long)kMinJpegScans, (long long)kMaxJpegScans);
        return scans <= allowed;
    }
    const long long allowance = PngDataAllowance(data, size);
    if (allowance >= 0) {
        const long long idat = PngDataBytes(data, size);
        return idat >= 0 && idat <= allowance;
    }
    return true;
}

}  // namespace vxgdi
