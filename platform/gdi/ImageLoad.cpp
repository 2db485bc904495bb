// Loading bitmaps, icons and cursors: from files (LR_LOADFROMFILE) or from
// the encoded image bytes (PNG, BMP, JPEG) of a resource module.
#include "platform/gdi/Icon_p.h"
#include "platform/gdi/PictureDecode_p.h"
#include "platform/gdi/ResourceBytes_p.h"

#include <QPainter>

namespace vxgdi {
// Gives the stock icon for an id when no module is named. A null result lets LoadIcon and
// LoadImage fall through to the module's resources.
HICON StandardIconOf(LPCSTR name);
}

using namespace vxgdi;

namespace {

// A name whose pointer value fits in 16 bits is an integer resource id, not a string. For example,
// (LPCSTR)101 is an id.
bool IsId(LPCSTR name)
{
    return (reinterpret_cast<uintptr_t>(name) >> 16) == 0;
}

// A missing resource yields a null image, which the callers turn into a null handle.
QImage Decode(const std::vector<unsigned char>* bytes)
{
    return bytes ? DecodePicture(bytes->data(), bytes->size()) : QImage();
}

// Picture files beyond this are no pictures of a window.
constexpr size_t kMaxPictureFileBytes = 64 * 1024 * 1024;

// A picture with alpha keeps it only when LR_CREATEDIBSECTION is asked. An opaque picture goes
// straight to MakeBitmap without alpha.
HBITMAP BitmapFromImage(const QImage& img, UINT flags)
{
    if (img.isNull())
        return nullptr;
    bool alpha = img.hasAlphaChannel() && (flags & LR_CREATEDIBSECTION);
    if (img.hasAlphaChannel() && !alpha) {
        // Without a DIB section a picture's transparency is dropped, as the
        // classic loader does; transparent pixels show black.
        QImage flat(img.size(), QImage::Format_RGB32);
        flat.fill(Qt::black);
        QPainter p(&flat);
        p.drawImage(0, 0, img);
        p.end();
        return MakeBitmap(flat);
    }
    return MakeBitmap(img, false, alpha);
}

// A width or height of 0 means the picture's own size, unless LR_DEFAULTSIZE makes it 32. Scaling
// happens only when both are positive and differ from the picture. For example, a 48x48 picture
// with cx=0, cy=16 and no flag stays 48x48.
QImage Sized(const QImage& img, int cx, int cy, UINT flags)
{
    if (img.isNull())
        return img;
    if (cx == 0 && (flags & LR_DEFAULTSIZE))
        cx = 32;
    if (cy == 0 && (flags & LR_DEFAULTSIZE))
        cy = 32;
    if (cx > 0 && cy > 0 && QSize(cx, cy) != img.size())
        return img.scaled(cx, cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return img;
}

}  // namespace

HBITMAP LoadBitmap(HINSTANCE module, LPCSTR name)
{
    if (!name)
        return nullptr;
    QImage img = Decode(FindResourceBytes(module, RT_BITMAP_ID, name));
    return BitmapFromImage(img, 0);
}

// The group icon is looked up before the single icon, for the same name and module.
HICON LoadIcon(HINSTANCE module, LPCSTR name)
{
    if (!name)
        return nullptr;
    if (!module && IsId(name))
        if (HICON std = StandardIconOf(name))
            return std;
    const std::vector<unsigned char>* bytes = FindResourceBytes(module, RT_GROUP_ICON_ID, name);
    if (!bytes)
        bytes = FindResourceBytes(module, RT_ICON_ID, name);
    QImage img = Decode(bytes);
    return img.isNull() ? nullptr : MakeIcon(img, true, QPoint());
}

HANDLE LoadImage(HINSTANCE module, LPCSTR name, UINT type, int cx, int cy, UINT flags)
{
    if (!name)
        return nullptr;
    QImage img;
    if (flags & LR_LOADFROMFILE) {
        // An integer id cannot be a path, so it loads nothing. Files are capped at
        // kMaxPictureFileBytes.
        if (IsId(name))
            return nullptr;
        img = DecodePictureFile(name, kMaxPictureFileBytes);
    } else if (type == IMAGE_BITMAP) {
        img = Decode(FindResourceBytes(module, RT_BITMAP_ID, name));
    } else if (type == IMAGE_ICON) {
        if (!module && IsId(name))
            if (HICON std = StandardIconOf(name))
                return std;
        const std::vector<unsigned char>* bytes = FindResourceBytes(module, RT_GROUP_ICON_ID, name);
        img = Decode(bytes ? bytes : FindResourceBytes(module, RT_ICON_ID, name));
    } else if (type == IMAGE_CURSOR) {
        const std::vector<unsigned char>* bytes = FindResourceBytes(module, RT_GROUP_CURSOR_ID, name);
        img = Decode(bytes ? bytes : FindResourceBytes(module, RT_CURSOR_ID, name));
    }
    if (img.isNull())
        return nullptr;
    switch (type) {
    case IMAGE_BITMAP:
        // LR_DEFAULTSIZE is cleared for bitmaps, so a bitmap keeps its own size when cx and cy are
        // 0. Icons and cursors still default to 32.
        return BitmapFromImage(Sized(img, cx, cy, flags & ~static_cast<UINT>(LR_DEFAULTSIZE)), flags);
    case IMAGE_ICON:
        return MakeIcon(Sized(img, cx, cy, flags), true, QPoint());
    case IMAGE_CURSOR: {
        // Cursor pictures carry their hot spot in the "hotspot" text key
        // ("x,y"); without one it is the top-left corner.
        QPoint hot;
        const QStringList parts = img.text(QStringLiteral("hotspot")).split(',');
        // "5,7" gives (5,7). A text without exactly one comma keeps (0,0), and a non-numeric part
        // reads as 0 through toInt.
        if (parts.size() == 2)
            hot = QPoint(parts[0].toInt(), parts[1].toInt());
        return MakeIcon(Sized(img, cx, cy, flags), false, hot);
    }
    default:
        return nullptr;
    }
}

// A bitmap copy detaches its pixels with copy() and keeps the source's mono and alpha flags. Any
// other type is treated as an icon or cursor handle: it keeps isIcon and the hotspot, which is not
// scaled with the image.
HANDLE CopyImage(HANDLE image, UINT type, int cx, int cy, UINT flags)
{
    if (type == IMAGE_BITMAP) {
        BitmapObj* b = Bitmap(image);
        if (!b)
            return nullptr;
        QImage img = Sized(b->image, cx, cy, flags & ~static_cast<UINT>(LR_DEFAULTSIZE));
        return MakeBitmap(img.copy(), b->mono, b->alpha);
    }
    IconObj* i = Icon(image);
    if (!i)
        return nullptr;
    return MakeIcon(Sized(i->image, cx, cy, flags), i->isIcon, i->hotspot);
}
