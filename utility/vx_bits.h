#pragma once
// Reads the bits of a video parameter set (H.264, H.265) as its syntax codes
// them: fixed-width fields and Exp-Golomb numbers, from the unit's payload
// with its emulation-prevention bytes (the 03 of 00 00 03) taken out. A read
// past the end gives zeros and marks the reader failed, so a caller that
// must refuse a truncated set can, and one that only peeks need not.
//
// Header only, for C++ callers; no thread of its own, no lock.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vxutil {

class BitReader {
public:
    // At most maxBytes of the unescaped payload are kept: a caller that
    // reads only the set's first fields need not copy all of it.
    BitReader(const uint8_t* data, int size, size_t maxBytes = SIZE_MAX)
    {
        int zeros = 0;
        for (int i = 0; i < size && m_bytes.size() < maxBytes; ++i) {
            if (zeros >= 2 && data[i] == 3) {
                zeros = 0;
                continue;
            }
            zeros = data[i] == 0 ? zeros + 1 : 0;
            m_bytes.push_back(data[i]);
        }
    }

    bool failed() const { return m_failed; }

    uint32_t bits(int n)
    {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i) {
            if (m_pos >= m_bytes.size() * 8) {
                m_failed = true;
                return 0;
            }
            v = (v << 1) | ((m_bytes[m_pos / 8] >> (7 - m_pos % 8)) & 1u);
            ++m_pos;
        }
        return v;
    }
    uint32_t bit() { return bits(1); }
    bool flag() { return bits(1) != 0; }

    // Exp-Golomb, unsigned and signed.
    uint32_t ue()
    {
        int zeros = 0;
        while (!m_failed && bits(1) == 0) {
            if (++zeros > 31) {
                m_failed = true;
                return 0;
            }
        }
        if (m_failed || zeros == 0)
            return 0;
        return ((1u << zeros) - 1) + bits(zeros);
    }
    int32_t se()
    {
        const uint32_t k = ue();
        return (k & 1) ? int32_t((k + 1) / 2) : -int32_t(k / 2);
    }

private:
    std::vector<uint8_t> m_bytes;
    size_t m_pos = 0;
    bool m_failed = false;
};

}  // namespace vxutil
