// The image layer over QImage: decoding, pixel formats, keyed and scaled
// drawing into DCs and images, and regions from rectangles.
#include "platform/gdi/gdiplus.h"

#include "platform/gdi/DcHandle_p.h"
#include "platform/gdi/GdiObject_p.h"
#include "platform/gdi/PictureDecode_p.h"
#include "platform/gdi/stream.h"

#include <QFile>

namespace Gdiplus {

// Pixels are held by Adopt as ARGB32 or RGB32, while format keeps what the decoded picture
// reported, so GetPixelFormat can answer 24bppRGB for pixels stored at 32 bits.
struct Image::Impl {
    QImage image;  // ARGB32 (non-premultiplied) or RGB32
    PixelFormat format = PixelFormatUndefined;
};

// A path here is only a union of rectangles, so Region(const GraphicsPath*) can take it over by
// copying the QRegion.
struct GraphicsPath::Impl {
    QRegion region;
};

struct Region::Impl {
    QRegion region;
};

namespace {

// Null gives Undefined and any 1-bit image gives 1bppIndexed. A palette image with a translucent
// entry gives 32bppARGB, because Adopt turns it into ARGB32. The rest are chosen by alpha, then
// depth, so a 24-bit image reports 24bppRGB.
PixelFormat FormatOf(const QImage& img)
{
    if (img.isNull())
        return PixelFormatUndefined;
    if (img.depth() == 1)
        return PixelFormat1bppIndexed;
    if (img.format() == QImage::Format_Indexed8)
        return img.hasAlphaChannel() ? PixelFormat32bppARGB : PixelFormat8bppIndexed;
    if (img.hasAlphaChannel())
        return PixelFormat32bppARGB;
    return img.depth() == 24 ? PixelFormat24bppRGB : PixelFormat32bppRGB;
}

// The format is taken before conversion, because afterwards every image reads as 32-bit. A null
// image stays null, with format Undefined.
void Adopt(Image::Impl* d, QImage img)
{
    d->format = FormatOf(img);
    d->image = img.isNull() ? QImage()
                            : img.convertToFormat(img.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

// The image with the colour key applied: pixels within the key range
// become transparent.
QImage Keyed(const QImage& src, const ImageAttributes* attr)
{
    // Without attributes or a set key, the source comes back as is. Each channel is tested
    // inclusively and alpha is never compared. For example, a key of 250..255 on all three
    // channels turns the pixel (252,255,250) into 0, which is transparent black.
    if (!attr || !attr->m_hasKey)
        return src;
    QImage out = src.convertToFormat(QImage::Format_ARGB32);
    const Color& lo = attr->m_low;
    const Color& hi = attr->m_high;
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            QRgb p = line[x];
            if (qRed(p) >= lo.GetR() && qRed(p) <= hi.GetR() && qGreen(p) >= lo.GetG() && qGreen(p) <= hi.GetG()
                && qBlue(p) >= lo.GetB() && qBlue(p) <= hi.GetB())
                line[x] = 0;
        }
    }
    return out;
}

}  // namespace

// There is nothing to set up: the token is a fixed nonzero value, and GdiplusShutdown ignores it.
Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput*, void*)
{
    if (token)
        *token = 1;
    return Ok;
}

void GdiplusShutdown(ULONG_PTR) {}

// The range is only stored here; Keyed applies it when DrawImage gets these attributes. The adjust
// type is ignored.
Status ImageAttributes::SetColorKey(const Color& low, const Color& high, ColorAdjustType)
{
    m_hasKey = true;
    m_low = low;
    m_high = high;
    return Ok;
}

Status ImageAttributes::ClearColorKey(ColorAdjustType)
{
    m_hasKey = false;
    return Ok;
}

Image::Image() : m_impl(std::make_unique<Impl>()) {}
Image::~Image() = default;

namespace {

// NotAPicture, and any verdict not listed, becomes UnknownImageFormat.
Status StatusOf(vxgdi::PictureVerdict verdict)
{
    switch (verdict) {
    case vxgdi::PictureVerdict::Ok:
        return Ok;
    case vxgdi::PictureVerdict::TooLarge:
        return ValueOverflow;
    case vxgdi::PictureVerdict::TooMuchWork:
        return Aborted;
    default:
        return UnknownImageFormat;
    }
}

constexpr size_t kMaxPictureFileBytes = 64 * 1024 * 1024;

}  // namespace

// A new Image is returned even on failure, and the caller owns it and reads the outcome with
// GetLastStatus. A missing file is FileNotFound. A file that exists but is not regular, too large
// or unreadable ends as UnknownImageFormat, because DecodePictureFile calls it NotAPicture.
Image* Image::FromFile(const char* path)
{
    auto* img = new Image();
    if (!path) {
        img->m_status = InvalidParameter;
        return img;
    }
    if (!QFile::exists(QString::fromUtf8(path))) {
        img->m_status = FileNotFound;
        return img;
    }
    vxgdi::PictureVerdict verdict = vxgdi::PictureVerdict::NotAPicture;
    QImage q = vxgdi::DecodePictureFile(path, kMaxPictureFileBytes, &verdict);
    img->m_status = StatusOf(verdict);
    Adopt(img->m_impl.get(), q);
    return img;
}

Image* Image::FromMemory(const void* data, size_t size)
{
    auto* img = new Image();
    // Sizes above INT32_MAX are refused here, since DecodePicture refuses anything above INT_MAX
    // anyway.
    if (!data || size == 0 || size > static_cast<size_t>(INT32_MAX)) {
        img->m_status = InvalidParameter;
        return img;
    }
    vxgdi::PictureVerdict verdict = vxgdi::PictureVerdict::NotAPicture;
    QImage q = vxgdi::DecodePicture(static_cast<const unsigned char*>(data), size, &verdict);
    img->m_status = StatusOf(verdict);
    Adopt(img->m_impl.get(), q);
    return img;
}

Image* Image::FromStream(IStream* stream)
{
    if (!stream) {
        auto* img = new Image();
        img->m_status = InvalidParameter;
        return img;
    }
    // The stream's whole buffer is decoded in one pass, so an empty stream yields InvalidParameter
    // from FromMemory.
    return FromMemory(stream->Data(), stream->Size());
}

UINT Image::GetWidth() const
{
    return static_cast<UINT>(m_impl->image.width());
}

UINT Image::GetHeight() const
{
    return static_cast<UINT>(m_impl->image.height());
}

PixelFormat Image::GetPixelFormat() const
{
    return m_impl->format;
}

// Clone copies the pixels deeply. Share, below, shares them through Qt's implicit sharing. Both
// carry the status over.
Image* Image::Clone() const
{
    auto* img = new Image();
    img->m_impl->image = m_impl->image.copy();
    img->m_impl->format = m_impl->format;
    img->m_status = m_status;
    return img;
}

Image* Image::Share() const
{
    auto* img = new Image();
    img->m_impl->image = m_impl->image;  // implicitly shared: copied on a write only
    img->m_impl->format = m_impl->format;
    img->m_status = m_status;
    return img;
}

// Each side must be 1..32768. Any alpha format gives ARGB32 filled transparent, and any other
// gives RGB32 filled black. The recorded format becomes 32bpp whatever depth was asked, so
// 24bppRGB becomes 32bppRGB.
Bitmap::Bitmap(INT width, INT height, PixelFormat format)
{
    if (width <= 0 || height <= 0 || width > 32768 || height > 32768) {
        m_status = InvalidParameter;
        return;
    }
    bool alpha = IsAlphaPixelFormat(format);
    m_impl->image = QImage(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (m_impl->image.isNull()) {
        m_status = OutOfMemory;
        return;
    }
    m_impl->image.fill(alpha ? Qt::transparent : Qt::black);
    m_impl->format = alpha ? PixelFormat32bppARGB : PixelFormat32bppRGB;
}

// A handle that is not a known bitmap gives a Bitmap with InvalidParameter. The palette is
// ignored.
Bitmap* Bitmap::FromHBITMAP(HBITMAP hbm, HPALETTE)
{
    auto* b = new Bitmap();
    vxgdi::BitmapObj* o = vxgdi::Bitmap(hbm);
    if (!o) {
        b->m_status = InvalidParameter;
        return b;
    }
    // GDI bitmaps come without alpha, whatever their top byte holds.
    b->m_impl->image = o->image.convertToFormat(QImage::Format_RGB32);
    b->m_impl->format = PixelFormat32bppRGB;
    return b;
}

// The pixels and status are taken from a temporary Image, which is freed on return; the QImage
// data stays shared with the new Bitmap.
Bitmap* Bitmap::FromFile(const char* path)
{
    auto* b = new Bitmap();
    std::unique_ptr<Image> img(Image::FromFile(path));
    b->m_status = img->GetLastStatus();
    b->m_impl->image = img->impl()->image;
    b->m_impl->format = img->impl()->format;
    return b;
}

// valid() rejects coordinates outside the image, including any on an empty one. An RGB32 pixel
// reads back with alpha 255.
Status Bitmap::GetPixel(INT x, INT y, Color* color) const
{
    if (!color || !m_impl->image.valid(x, y))
        return InvalidParameter;
    QRgb p = m_impl->image.pixel(x, y);
    *color = Color(static_cast<BYTE>(qAlpha(p)), static_cast<BYTE>(qRed(p)), static_cast<BYTE>(qGreen(p)),
                   static_cast<BYTE>(qBlue(p)));
    return Ok;
}

Status Bitmap::SetPixel(INT x, INT y, const Color& color)
{
    if (!m_impl->image.valid(x, y))
        return InvalidParameter;
    m_impl->image.setPixel(x, y, qRgba(color.GetR(), color.GetG(), color.GetB(), color.GetA()));
    return Ok;
}

// The image is composited over an opaque fill of the background colour, whose alpha is ignored, so
// transparent pixels take that colour. For example, half-transparent red over white gives pink. A
// null bitmap from MakeBitmap is reported as OutOfMemory.
Status Bitmap::GetHBITMAP(const Color& background, HBITMAP* out) const
{
    if (!out || m_impl->image.isNull())
        return InvalidParameter;
    QImage flat(m_impl->image.size(), QImage::Format_RGB32);
    flat.fill(QColor(background.GetR(), background.GetG(), background.GetB()));
    QPainter p(&flat);
    p.drawImage(0, 0, m_impl->image);
    p.end();
    *out = vxgdi::MakeBitmap(flat);
    return *out ? Ok : OutOfMemory;
}

GraphicsPath::GraphicsPath() : m_impl(std::make_unique<Impl>()) {}
GraphicsPath::~GraphicsPath() = default;

// Rectangles with no positive area are skipped, yet the call still returns Ok.
Status GraphicsPath::AddRectangle(const Rect& r)
{
    if (r.Width > 0 && r.Height > 0)
        m_impl->region += QRect(r.X, r.Y, r.Width, r.Height);
    return Ok;
}

// A count of zero adds nothing. The rectangles with positive area are gathered into one region and
// united with the path in a single step.
Status GraphicsPath::AddRectangles(const Rect* rects, INT count)
{
    if (!rects || count < 0)
        return InvalidParameter;
    QList<QRect> list;
    for (INT i = 0; i < count; ++i)
        if (rects[i].Width > 0 && rects[i].Height > 0)
            list.push_back(QRect(rects[i].X, rects[i].Y, rects[i].Width, rects[i].Height));
    QRegion add;
    add.setRects(list.constData(), static_cast<int>(list.size()));
    m_impl->region += add;
    return Ok;
}

Region::Region() : m_impl(std::make_unique<Impl>()) {}

Region::Region(const Rect& r) : Region()
{
    Union(r);
}

// A null path leaves the region empty.
Region::Region(const GraphicsPath* path) : Region()
{
    if (path)
        m_impl->region = path->m_impl->region;
}

Region::~Region() = default;

Status Region::Union(const Rect& r)
{
    if (r.Width > 0 && r.Height > 0)
        m_impl->region += QRect(r.X, r.Y, r.Width, r.Height);
    return Ok;
}

Status Region::Union(const Region* region)
{
    if (!region)
        return InvalidParameter;
    m_impl->region += region->m_impl->region;
    return Ok;
}

BOOL Region::IsVisible(INT x, INT y, const Graphics*) const
{
    return m_impl->region.contains(QPoint(x, y));
}

BOOL Region::IsEmpty(const Graphics*) const
{
    return m_impl->region.isEmpty();
}

Region* Region::Clone() const
{
    auto* r = new Region();
    r->m_impl->region = m_impl->region;
    return r;
}

// The caller owns the returned handle. An empty GDI region is made and its QRegion is then
// replaced by this one. If the handle cannot be looked up, it is returned as made, without the
// region.
HRGN Region::GetHRGN(const Graphics*) const
{
    HRGN h = ::CreateRectRgn(0, 0, 0, 0);
    if (vxgdi::RgnObj* r = vxgdi::Rgn(h))
        r->region = m_impl->region;
    return h;
}

// With an unknown DC the status is InvalidParameter, and every full DrawImage call then returns
// InvalidParameter.
Graphics::Graphics(HDC hdc) : m_hdc(hdc)
{
    if (!vxgdi::FromHdc(hdc))
        m_status = InvalidParameter;
}

// Drawing goes straight into the image's own pixels, so the Image must outlive this Graphics.
Graphics::Graphics(Image* image) : m_image(image)
{
    if (!image || image->impl()->image.isNull())
        m_status = InvalidParameter;
}

Graphics::~Graphics() = default;

// The simpler overloads chain down to the full one with the whole source, UnitPixel and no
// attributes.
Status Graphics::DrawImage(Image* image, INT x, INT y)
{
    if (!image)
        return InvalidParameter;
    return DrawImage(image, x, y, static_cast<INT>(image->GetWidth()), static_cast<INT>(image->GetHeight()));
}

Status Graphics::DrawImage(Image* image, INT x, INT y, INT width, INT height)
{
    return DrawImage(image, Rect(x, y, width, height));
}

Status Graphics::DrawImage(Image* image, const Rect& dest)
{
    if (!image)
        return InvalidParameter;
    return DrawImage(image, dest, 0, 0, static_cast<INT>(image->GetWidth()), static_cast<INT>(image->GetHeight()),
                     UnitPixel, nullptr);
}

Status Graphics::DrawImage(Image* image, const Rect& dest, INT srcx, INT srcy, INT srcwidth, INT srcheight, Unit,
                           const ImageAttributes* attributes)
{
    if (!image || m_status != Ok)
        return InvalidParameter;
    const QImage& src = image->impl()->image;
    // An image whose decode failed reports its own status, such as FileNotFound. A null image
    // whose status is Ok gives InvalidParameter.
    if (src.isNull())
        return image->GetLastStatus() == Ok ? InvalidParameter : image->GetLastStatus();
    // A zero or negative size on either side draws nothing but still succeeds.
    if (dest.Width <= 0 || dest.Height <= 0 || srcwidth <= 0 || srcheight <= 0)
        return Ok;
    // QImage::copy fills any part of the source rectangle outside the image with zero pixels, so
    // the part always has the requested size.
    QImage part = Keyed(src.copy(srcx, srcy, srcwidth, srcheight), attributes);
    // The key is applied before scaling, so that no key colour is blended
    // into the edges of what remains.
    QImage scaled = part.size() == QSize(dest.Width, dest.Height)
                        ? part
                        : part.scaled(dest.Width, dest.Height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The painter's default SourceOver mode means keyed, transparent pixels leave the target image
    // as it was.
    if (m_image) {
        QPainter p(&m_image->impl()->image);
        p.drawImage(dest.X, dest.Y, scaled);
        return Ok;
    }
    // When the DC cannot be painted, nothing is drawn and Ok is still returned.
    vxgdi::DcPainter p(vxgdi::FromHdc(m_hdc));
    if (!p.ok())
        return Ok;
    p.p().setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.p().drawImage(dest.X, dest.Y, scaled);
    return Ok;
}

// On an image, fill replaces every pixel, alpha included. On a DC, Source mode likewise writes the
// colour's alpha over the whole target size.
Status Graphics::Clear(const Color& color)
{
    QColor c(color.GetR(), color.GetG(), color.GetB(), color.GetA());
    if (m_image) {
        m_image->impl()->image.fill(c);
        return Ok;
    }
    vxgdi::DcPainter p(vxgdi::FromHdc(m_hdc));
    if (p.ok()) {
        p.p().setCompositionMode(QPainter::CompositionMode_Source);
        p.p().fillRect(QRect(QPoint(0, 0), vxgdi::FromHdc(m_hdc)->TargetSize()), c);
    }
    return Ok;
}

}  // namespace Gdiplus
