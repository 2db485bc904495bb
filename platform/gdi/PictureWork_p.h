#pragma once
// How much work a picture's bytes ask of its decoder, read from the file's
// own structure before a pixel is decoded: a picture whose header is honest
// can still cost unbounded time (a progressive JPEG that repeats its scans,
// a PNG whose compressed data inflates to gigabytes past its last row).
// GUI-free, any thread, no shared state.

#include <cstddef>
#include <cstdint>

namespace vxgdi {

// Scans a progressive JPEG may have: each costs a pass over every pixel, so
// the allowance shrinks with the picture (kScanPixelBudget pixel-passes,
// never fewer than kMinJpegScans nor more than kMaxJpegScans).
constexpr int kMinJpegScans = 16;
constexpr int kMaxJpegScans = 100;
constexpr long long kScanPixelBudget = 512LL * 1024 * 1024;

// The number of scans (SOS segments) of a JPEG file; -1 when the bytes are
// no JPEG whose segments can be walked.
int JpegScanCount(const uint8_t* data, size_t size);
// The bytes a PNG's compressed pixel data (its IDAT chunks) may take for the
// picture its header describes: what no encoder exceeds even on noise. -1
// when the bytes are no PNG with a readable header.
long long PngDataAllowance(const uint8_t* data, size_t size);
// The bytes of a PNG's IDAT chunks (of a file cut off, those there); -1
// when the bytes are no PNG.
long long PngDataBytes(const uint8_t* data, size_t size);

// True when the bytes ask no more work than their picture of w x h pixels
// needs (formats other than JPEG and PNG always pass).
bool WorkWithin(const uint8_t* data, size_t size, long long w, long long h);

}  // namespace vxgdi
