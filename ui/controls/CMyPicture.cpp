/*
 * Loads one picture into GDI+, draws it scaled, and builds a window region of its included pixels.
 * A picture's own alpha decides which pixels are see-through; otherwise one colour key does. Files
 * are read whole into a movable global block, and resources are copied into one. That block
 * becomes a stream that GDI+ decodes, and AdoptImage keeps the result or discards it. Every load
 * releases the previous picture and its cached region first; the region is built on the first
 * GetRgn for a size and kept until the size, the transparency or the picture changes.
 */
#include "ui/controls/CMyPicture.h"

#include "utility/vx_log.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

// Starts with no picture and no region, transparency off, and white as the key, so
// SetTransparent(TRUE, RGB(255, 255, 255)) changes only the switch.
CMyPicture::CMyPicture()
    : m_pImage(nullptr), m_pRegion(nullptr), m_bHasAlpha(FALSE), m_bTransparent(FALSE),
      m_crColourKey(RGB(255, 255, 255))
{}

CMyPicture::~CMyPicture()
{
    ReleaseImage();
}

// Delegating to the default constructor first gives operator= null pointers, so its ReleaseImage
// deletes nothing that is not owned.
CMyPicture::CMyPicture(const CMyPicture& other) : CMyPicture()
{
    *this = other;
}

CMyPicture& CMyPicture::operator=(const CMyPicture& other)
{
    if (this == &other)
        return *this;
    // ReleaseImage also drops the cached region, so the copy builds its own on its first GetRgn;
    // Clone gives the copy pixels of its own, and a failed Clone leaves it with none.
    ReleaseImage();
    m_strImagePath = other.m_strImagePath;
    m_pImage = other.m_pImage ? other.m_pImage->Clone() : nullptr;
    m_bHasAlpha = other.m_bHasAlpha;
    m_bTransparent = other.m_bTransparent;
    m_crColourKey = other.m_crColourKey;
    return *this;
}

// The region is swapped together with the size it was built for, so each object's cache still
// matches its recorded size.
void CMyPicture::Swap(CMyPicture& other)
{
    std::swap(m_strImagePath, other.m_strImagePath);
    std::swap(m_pImage, other.m_pImage);
    std::swap(m_pRegion, other.m_pRegion);
    std::swap(m_bHasAlpha, other.m_bHasAlpha);
    std::swap(m_bTransparent, other.m_bTransparent);
    std::swap(m_crColourKey, other.m_crColourKey);
    std::swap(m_nRegionWidth, other.m_nRegionWidth);
    std::swap(m_nRegionHeight, other.m_nRegionHeight);
}

int CMyPicture::ShareImage(const CMyPicture& decoded)
{
    // Sharing with itself must not release first, or the picture it would share would already be
    // gone.
    if (&decoded == this)
        return HasImage();
    // ReleaseImage leaves transparency and key alone, which is how this object keeps its own; the
    // path is taken even when the other has no picture.
    ReleaseImage();
    m_strImagePath = decoded.m_strImagePath;
    if (!decoded.m_pImage)
        return 0;
    m_pImage = decoded.m_pImage->Share();
    m_bHasAlpha = decoded.m_bHasAlpha;
    return m_pImage ? 1 : 0;
}

// Leaves the path, the transparency switch and the key as they are; only the pixels, the region
// and the alpha flag go.
void CMyPicture::ReleaseImage()
{
    delete m_pImage;
    m_pImage = nullptr;
    delete m_pRegion;
    m_pRegion = nullptr;
    m_nRegionWidth = m_nRegionHeight = 0;
    m_bHasAlpha = FALSE;
}

// Callers release the old picture first, so m_pImage is null here; on every failure the passed
// image is deleted, so the caller never frees it.
int CMyPicture::AdoptImage(Gdiplus::Image* image)
{
    // Undecodable data gives an object without pixels: no picture at all is
    // the honest result.
    if (!image || image->GetLastStatus() != Gdiplus::Ok) {
        // These two statuses only choose a more specific warning; any status other than Ok fails
        // the same way.
        if (image && image->GetLastStatus() == Gdiplus::ValueOverflow)
            vx_log(VX_LOG_WARN,
                   "CMyPicture::SetImage: %s is larger than a picture may be (%d pixels a side, %lld in all) "
                   "or than its bytes can hold",
                   m_strImagePath.GetString(), vxgdi::kMaxPictureSide, vxgdi::kMaxPicturePixels);
        if (image && image->GetLastStatus() == Gdiplus::Aborted)
            vx_log(VX_LOG_WARN, "CMyPicture::SetImage: %s asks far more decoding than its picture needs",
                   m_strImagePath.GetString());
        delete image;
        return 0;
    }
    m_pImage = image;
    // This flag later decides between alpha and colour key in both DrawImage and BuildRegion.
    m_bHasAlpha = Gdiplus::IsAlphaPixelFormat(image->GetPixelFormat());
    return 1;
}

// The block is the stream's from here on: it is freed with the stream.
int CMyPicture::LoadFromGlobal(HGLOBAL block)
{
    // With TRUE the stream frees the block on its last release; on failure the block is freed
    // here, so in every case the caller must not touch it again.
    IStream* stream = nullptr;
    if (FAILED(CreateStreamOnHGlobal(block, TRUE, &stream)) || !stream) {
        GlobalFree(block);
        return 0;
    }
    Gdiplus::Image* image = Gdiplus::Image::FromStream(stream);
    // Drops only this function's reference; AdoptImage copes with a null image from FromStream.
    stream->Release();
    return AdoptImage(image);
}

namespace {

// Picture files beyond this are no pictures of a window.
constexpr off_t kMaxPictureFileBytes = 32 * 1024 * 1024;

// The bytes of a regular file of bounded size. Opened without waiting, so a
// FIFO or a device named like a picture never holds the GUI thread up.
HGLOBAL ReadPictureFile(const CString& path)
{
    std::string name = path.GetString();
    std::replace(name.begin(), name.end(), '\\', '/');  // as the file functions read it
    // O_CLOEXEC keeps the descriptor out of any child process started meanwhile.
    int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat st {};
    HGLOBAL block = nullptr;
    // fstat on the open descriptor checks the very file that is read, not whatever the name points
    // to later.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        vx_log(VX_LOG_WARN, "CMyPicture::SetImage: not a regular file: %s", name.c_str());
    } else if (st.st_size <= 0 || st.st_size > kMaxPictureFileBytes) {
        vx_log(VX_LOG_WARN, "CMyPicture::SetImage: %s has %lld bytes (at most %lld)", name.c_str(),
               static_cast<long long>(st.st_size), static_cast<long long>(kMaxPictureFileBytes));
    } else if ((block = GlobalAlloc(GMEM_MOVEABLE | GMEM_NODISCARD, static_cast<SIZE_T>(st.st_size)))) {
        auto* bytes = static_cast<char*>(GlobalLock(block));
        size_t got = 0;
        const auto want = static_cast<size_t>(st.st_size);
        // Short reads continue from where they stopped and EINTR retries; end of file or an error
        // stops, and a file that shrank since fstat fails the size check below.
        while (bytes && got < want) {
            ssize_t n = ::read(fd, bytes + got, want - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += static_cast<size_t>(n);
        }
        GlobalUnlock(block);
        if (!bytes || got != want) {
            vx_log(VX_LOG_WARN, "CMyPicture::SetImage: cannot read %s", name.c_str());
            GlobalFree(block);
            block = nullptr;
        }
    }
    ::close(fd);
    return block;
}

}  // namespace

int CMyPicture::SetImage(CString path)
{
    // Releasing first means a failed load leaves no picture rather than the old one, while the
    // path still records what was asked for.
    ReleaseImage();
    m_strImagePath = path;
    if (path.IsEmpty())
        return 0;
    HGLOBAL block = ReadPictureFile(path);
    return block ? LoadFromGlobal(block) : 0;
}

int CMyPicture::SetImage(CString path, BOOL transparent, COLORREF key)
{
    // Transparency is applied only after a successful load; on failure the object keeps its
    // previous switch and key.
    if (!SetImage(path))
        return 0;
    SetTransparent(transparent, key);
    return 1;
}

int CMyPicture::SetImage(UINT id, const char* type)
{
    ReleaseImage();
    if (id == 0 || !type)
        return 0;
    // RT_BITMAP is an integer identifier in pointer form, so comparing the pointers matches only
    // that exact value.
    if (type == RT_BITMAP) {
        HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCE(id), RT_BITMAP);
        // A missing bitmap is a failure, not an empty picture.
        HBITMAP bitmap = module ? ::LoadBitmap(module, MAKEINTRESOURCE(id)) : nullptr;
        if (!bitmap)
            return 0;
        Gdiplus::Bitmap* image = Gdiplus::Bitmap::FromHBITMAP(bitmap, nullptr);
        ::DeleteObject(bitmap);
        if (!AdoptImage(image))
            return 0;
        // Forced off so a bitmap resource is always keyed by colour, even when its converted pixel
        // format reports alpha.
        m_bHasAlpha = FALSE;
        return 1;
    }
    // A null module searches the executable's own resources.
    HRSRC res = ::FindResource(nullptr, MAKEINTRESOURCE(id), type);
    HGLOBAL data = res ? ::LoadResource(nullptr, res) : nullptr;
    DWORD size = res ? ::SizeofResource(nullptr, res) : 0;
    const void* bytes = data ? ::LockResource(data) : nullptr;
    if (!bytes || size == 0)
        return 0;
    // Resource memory cannot be handed to a stream that frees it, so the bytes go into a block of
    // its own.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_NODISCARD, size);
    if (!block)
        return 0;
    void* copy = GlobalLock(block);
    if (!copy) {
        GlobalFree(block);
        return 0;
    }
    std::memcpy(copy, bytes, size);
    GlobalUnlock(block);
    return LoadFromGlobal(block);
}

int CMyPicture::SetImage(UINT id, const char* type, BOOL transparent, COLORREF key)
{
    if (!SetImage(id, type))
        return 0;
    SetTransparent(transparent, key);
    return 1;
}

void CMyPicture::SetTransparent(BOOL transparent, COLORREF key)
{
    // The cached region is kept when nothing changes, since rebuilding it reads every pixel.
    if (m_bTransparent != transparent || m_crColourKey != key) {
        // The region depends on the key.
        delete m_pRegion;
        m_pRegion = nullptr;
    }
    m_bTransparent = transparent;
    m_crColourKey = key;
}

void CMyPicture::DrawImage(HDC hdc, int x, int y, int w, int h)
{
    DrawImage(hdc, x, y, w, h, 0, 0, GetWidth(), GetHeight());
}

void CMyPicture::DrawImage(HDC hdc, int x, int y, int w, int h, int srcX, int srcY, int srcW, int srcH)
{
    if (!m_pImage || !hdc)
        return;
    Gdiplus::Graphics g(hdc);
    Gdiplus::Rect dest(x, y, w, h);
    // A picture with alpha ignores the colour key entirely.
    if (m_bHasAlpha || !m_bTransparent) {
        g.DrawImage(m_pImage, dest, srcX, srcY, srcW, srcH, Gdiplus::UnitPixel);
        return;
    }
    Gdiplus::ImageAttributes attributes;
    // Equal low and high keys make exactly one colour transparent; for example, with white,
    // RGB(254, 255, 255) still shows.
    Gdiplus::Color key(255, GetRValue(m_crColourKey), GetGValue(m_crColourKey), GetBValue(m_crColourKey));
    attributes.SetColorKey(key, key);
    g.DrawImage(m_pImage, dest, srcX, srcY, srcW, srcH, Gdiplus::UnitPixel, &attributes);
}

int CMyPicture::GetWidth()
{
    return m_pImage ? static_cast<int>(m_pImage->GetWidth()) : 0;
}

int CMyPicture::GetHeight()
{
    return m_pImage ? static_cast<int>(m_pImage->GetHeight()) : 0;
}

BOOL CMyPicture::HasImage()
{
    return m_pImage ? TRUE : FALSE;
}

Gdiplus::Image* CMyPicture::GetImage()
{
    return m_pImage;
}

// One rectangle per run of included pixels in a row: the same region as one
// per pixel with far fewer rectangles.
Gdiplus::Region* CMyPicture::BuildRegion(int w, int h) const
{
    // The canvas has the target size, so the region follows the picture as scaled, not as decoded.
    Gdiplus::Bitmap canvas(w, h, PixelFormat32bppARGB);
    {
        Gdiplus::Graphics g(&canvas);
        // Clearing to transparent keeps pixels the picture does not cover out of an alpha region.
        g.Clear(Gdiplus::Color(0, 0, 0, 0));
        g.DrawImage(m_pImage, Gdiplus::Rect(0, 0, w, h), 0, 0, static_cast<INT>(m_pImage->GetWidth()),
                    static_cast<INT>(m_pImage->GetHeight()), Gdiplus::UnitPixel);
    }
    // Alpha pictures include non-zero alpha, untransparent ones include every pixel, and keyed
    // ones include every colour but the key.
    auto included = [&](int x, int y) {
        Gdiplus::Color c;
        canvas.GetPixel(x, y, &c);
        if (m_bHasAlpha)
            return c.GetA() != 0;
        if (!m_bTransparent)
            return true;
        return RGB(c.GetR(), c.GetG(), c.GetB()) != m_crColourKey;
    };
    std::vector<Gdiplus::Rect> runs;
    // For example, a row K A A K A (K the key) gives runs (1, y, 2, 1) and (4, y, 1, 1).
    for (int y = 0; y < h; ++y) {
        int x = 0;
        while (x < w) {
            while (x < w && !included(x, y))
                ++x;
            int start = x;
            while (x < w && included(x, y))
                ++x;
            if (x > start)
                runs.emplace_back(start, y, x - start, 1);
        }
    }
    // With no runs the path stays empty, giving an empty region rather than null.
    Gdiplus::GraphicsPath path;
    if (!runs.empty())
        path.AddRectangles(runs.data(), static_cast<INT>(runs.size()));
    return new Gdiplus::Region(&path);
}

HRGN CMyPicture::GetRgn(HDC hdc, int w, int h)
{
    if (!m_pImage || w <= 0 || h <= 0)
        return nullptr;
    // A region is for one size: another size gets its own.
    if (!m_pRegion || m_nRegionWidth != w || m_nRegionHeight != h) {
        delete m_pRegion;
        m_pRegion = BuildRegion(w, h);
        m_nRegionWidth = w;
        m_nRegionHeight = h;
    }
    Gdiplus::Graphics g(hdc);
    // Each call converts the cached region into a new handle, so the cache stays for the next
    // call.
    return m_pRegion->GetHRGN(&g);
}
