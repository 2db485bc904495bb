// Any bytes as a picture either decode or are refused, and what decodes
// keeps within the bounds read from its header before decoding: 8192 pixels
// a side, 32 megapixels, and no far more pixels than its bytes can carry.
// Input: the bytes of a picture file (PNG, JPEG, BMP, GIF and the rest Qt
// reads).
#include "platform/platform.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

void Require(bool ok, const char* what)
{
    if (ok)
        return;
    std::fprintf(stderr, "fuzz_picture: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::unique_ptr<Gdiplus::Image> image(Gdiplus::Image::FromMemory(data, size));
    Require(image != nullptr, "no image object");
    const Gdiplus::Status status = image->GetLastStatus();
    const long long w = image->GetWidth(), h = image->GetHeight();
    if (status != Gdiplus::Ok) {
        Require(w == 0 && h == 0, "a refused picture has pixels");
        return 0;
    }
    Require(w > 0 && h > 0, "a decoded picture without pixels");
    Require(w <= vxgdi::kMaxPictureSide && h <= vxgdi::kMaxPictureSide, "a side beyond the bound");
    Require(w * h <= vxgdi::kMaxPicturePixels, "more pixels than the bound");
    // Small pictures pass whatever they claim; beyond a megabyte of pixels
    // the bytes must carry at least one in 4096 of them (one bit a pixel at
    // the least).
    Require((w * h + 7) / 8 <= 1024 * 1024 || (w * h + 7) / 8 / 4096 <= static_cast<long long>(size),
            "far more pixels than bytes");
    return 0;
}
