#pragma once
// A finished fragmented MP4 file's length, written into its header. The
// header is written before any media, with every length 0 (a file cut off by
// a crash still plays up to its last fragment), and some players then take
// the time of the last key frame for the file's length. Once the file is
// whole, the lengths go into the fields of mvhd, tkhd, mdhd (and mehd where
// there is one) in place: no box changes its size or place, and every value
// a field can hold while it is written leaves a valid file.
//
// Threads: plain functions, no state.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vxplay {

struct TrackLength {
    uint32_t trackId = 0;    // as the track's tkhd numbers it
    uint32_t timescale = 0;  // the track's own (its mdhd's): units a second
    int64_t firstUnits = 0;  // decoding time of its first sample
    int64_t endUnits = 0;    // and the end of its last one
};

struct HeaderPatch {
    int64_t offset = 0;  // in the file
    int size = 0;        // 4 or 8 bytes, big-endian
    uint64_t value = 0;
};

// head: the file's first bytes, from offset 0, holding at least its moov
// box. The fields to write, for the tracks given; empty when head holds no
// moov of the expected form (nothing is then written). A track whose tkhd
// is not found or whose mdhd has another time scale is left at 0, as is a
// field too narrow for its value.
std::vector<HeaderPatch> planHeaderLengths(const uint8_t* head, size_t size, const std::vector<TrackLength>& tracks);

}  // namespace vxplay
