#include "outside/vxplay/NalUnits.h"

#include <cstring>

namespace vxplay {

int findStartCode(const uint8_t* d, int size, int pos)
{
    // A start code ends in the only byte 01 among its three: the search looks
    // for 01 bytes (rare in coded pictures, and found many bytes at a time)
    // and then at the two before each.
    int i = (pos < 0 ? 0 : pos) + 2;
    while (i < size) {
        const auto* one = static_cast<const uint8_t*>(memchr(d + i, 1, size_t(size - i)));
        if (!one)
            break;
        const int at = int(one - d);
        if (d[at - 1] == 0 && d[at - 2] == 0)
            return at - 2;
        i = at + 1;
    }
    return size;
}

bool beginsWithStartCode(const uint8_t* d, int size)
{
    if (!d || size < 3)
        return false;
    return (d[0] == 0 && d[1] == 0 && d[2] == 1) || (size >= 4 && d[0] == 0 && d[1] == 0 && d[2] == 0 && d[3] == 1);
}

void splitAnnexB(const uint8_t* d, int size, std::vector<NalSpan>& out)
{
    out.clear();
    if (!d || size <= 0)
        return;
    auto add = [&](int begin, int end) {
        while (end > begin && d[end - 1] == 0)
            --end;
        if (end > begin)
            out.push_back(NalSpan{begin, end - begin});
    };
    int sc = findStartCode(d, size, 0);
    add(0, sc);  // whatever came before the first start code (leading zeros are dropped)
    while (sc < size) {
        const int begin = sc + 3;
        const int next = findStartCode(d, size, begin);
        add(begin, next);
        sc = next;
    }
}

int lengthPrefixedSize(const std::vector<NalSpan>& units)
{
    int total = 0;
    for (const NalSpan& u : units)
        total += 4 + u.size;
    return total;
}

void writeLengthPrefixed(const uint8_t* d, const std::vector<NalSpan>& units, uint8_t* out)
{
    for (const NalSpan& u : units) {
        const auto n = uint32_t(u.size);
        out[0] = uint8_t(n >> 24);
        out[1] = uint8_t(n >> 16);
        out[2] = uint8_t(n >> 8);
        out[3] = uint8_t(n);
        memcpy(out + 4, d + u.begin, size_t(u.size));
        out += 4 + u.size;
    }
}

bool splitLengthPrefixed(const uint8_t* d, int size, std::vector<NalSpan>& out)
{
    out.clear();
    int pos = 0;
    while (pos < size) {
        if (size - pos < 4)
            return false;
        const uint32_t n = uint32_t(d[pos]) << 24 | uint32_t(d[pos + 1]) << 16 | uint32_t(d[pos + 2]) << 8 | d[pos + 3];
        pos += 4;
        if (n > uint32_t(size - pos))
            return false;
        if (n > 0)
            out.push_back(NalSpan{pos, int(n)});
        pos += int(n);
    }
    return true;
}

}  // namespace vxplay
