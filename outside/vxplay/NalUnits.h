#pragma once
// The NAL units of an H.264 or H.265 packet, in the two forms they travel
// in: behind start codes (Annex-B, as the transport delivers them) and behind
// 4-byte big-endian lengths (as an MP4 sample holds them). The player turns
// the first into the second while it copies a packet off the transport, so
// neither the file's writer nor a decoder has to search the packet again.
//
// Threads: plain functions, no state.

#include <cstdint>
#include <vector>

namespace vxplay {

// A unit inside a packet: its first byte and its length.
struct NalSpan {
    int begin = 0;
    int size = 0;
};

// Position of the next 00 00 01 at or after pos, or size when there is none.
int findStartCode(const uint8_t* data, int size, int pos);

// True when data begins with 00 00 01 or 00 00 00 01.
bool beginsWithStartCode(const uint8_t* data, int size);

// The units of an Annex-B packet, in order. Zero bytes before a start code
// belong to the byte stream (a 4-byte start code, trailing zeros), not to the
// unit before it; a unit is never empty. Bytes before the first start code
// that are not all zero form a unit of their own, and a packet without any
// start code is one unit: nothing the camera sent is dropped. An
// emulation-prevention byte (00 00 03) keeps a unit whole.
void splitAnnexB(const uint8_t* data, int size, std::vector<NalSpan>& out);

// The bytes the units take, each behind a 4-byte length.
int lengthPrefixedSize(const std::vector<NalSpan>& units);

// Writes the units of data, each behind its 4-byte length, to out
// (lengthPrefixedSize bytes; out must not overlap data).
void writeLengthPrefixed(const uint8_t* data, const std::vector<NalSpan>& units, uint8_t* out);

// The units of a packet of 4-byte lengths; false (and out as far as it got)
// when a length runs past the packet's end.
bool splitLengthPrefixed(const uint8_t* data, int size, std::vector<NalSpan>& out);

}  // namespace vxplay
