#pragma once
// Decoding pictures that come from outside the program (files, a camera's
// pictures, resource bytes). The size a picture's header claims is read
// first, and a picture beyond the bounds (kMaxPictureSide, kMaxPicturePixels
// in gdiplus.h), or one whose header claims far more pixels than its bytes
// could carry, is refused before a pixel is decoded: a small file must not
// become a picture of hundreds of megabytes. Any thread; no shared state.

#include <QImage>

#include <cstddef>

namespace vxgdi {

enum class PictureVerdict {
    Ok,
    NotAPicture,  // no format we read, or broken
    TooLarge,     // beyond the bounds, or larger than its bytes can hold
    TooMuchWork,  // asks far more decoding than its picture needs (PictureWork_p.h)
};

QImage DecodePicture(const unsigned char* data, size_t size, PictureVerdict* verdict = nullptr);

// The bytes of a regular file of at most `maxBytes`, opened without waiting
// (a FIFO or a device named like a picture never holds the caller up), then
// decoded as above; a file that is no regular file or too large is
// NotAPicture.
QImage DecodePictureFile(const char* path, size_t maxBytes, PictureVerdict* verdict = nullptr);

}  // namespace vxgdi
