// Image lists, icons and the image layer: transparency by mask, colour key
// and alpha, pixel by pixel on memory DCs.
#include "gdi_test_util.h"

#include "platform/gdi/CtlColor_p.h"
#include "platform/ui/ResourceModule.h"

#include "platform/ui/api/clipboard.h"

#include <QBuffer>
#include <QImage>

#include <cstdio>
#include <cstring>
#include <fstream>

namespace {

// Encoded picture bytes made here, so that no binary file is kept.
std::vector<unsigned char> Encode(const QImage& img, const char* format)
{
    // Qt encodes into an in-memory buffer. The result of save is not checked, so a format Qt
    // cannot write gives an empty vector.
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, format);
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

// 4x2: left half opaque red, right half transparent (or white without alpha).
QImage TwoHalves(bool alpha)
{
    QImage img(4, 2, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    img.fill(alpha ? Qt::transparent : Qt::white);
    // Columns 0 and 1 of both rows become red, and columns 2 and 3 keep the fill, which gives the
    // row pattern "rrgg".
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            img.setPixel(x, y, qRgb(255, 0, 0));
    return img;
}

TEST(ImageList, MaskColourSlicesAStripAndDrawsTransparently)
{
    // An 8x4 strip on a magenta key, cut by a 4x4 list into two images.
    MemDc strip(8, 4, kMagenta);
    strip.Fill(0, 0, 4, 4, kRed);   // image 0: red square
    strip.Fill(5, 1, 7, 3, kBlue);  // image 1: blue centre on the key
    HIMAGELIST il = ImageList_Create(4, 4, ILC_COLOR24 | ILC_MASK, 2, 1);
    SelectObject(strip.dc, strip.old);  // a bitmap is read while in no DC
    // The first image added gets index 0.
    EXPECT_EQ(ImageList_AddMasked(il, strip.bmp, kMagenta), 0);
    // The bitmap is selected back and old is restored, so MemDc finds its DC as it left it.
    strip.old = SelectObject(strip.dc, strip.bmp);
    EXPECT_EQ(ImageList_GetImageCount(il), 2);

    MemDc dst(4, 4, kGreen);
    ASSERT_TRUE(ImageList_Draw(il, 1, dst.dc, 0, 0, ILD_TRANSPARENT));
    // Fill(5, 1, 7, 3) colours x 5 to 6 and y 1 to 2, with the end excluded. In image 1 that
    // becomes local x 1 to 2, so rows 1 and 2 read "gbbg" and the key pixels stay green.
    EXPECT_EQ(dst.Rows({{kGreen, 'g'}, {kBlue, 'b'}}), (std::vector<std::string>{"gggg", "gbbg", "gbbg", "gggg"}));
    // With a background colour the transparent part is filled.
    ImageList_SetBkColor(il, kWhite);
    ImageList_Draw(il, 1, dst.dc, 0, 0, ILD_NORMAL);
    // Drawn with ILD_NORMAL, the key pixels take the list's background colour instead of showing
    // what was there before.
    EXPECT_EQ(dst.At(0, 0), kWhite);

    IMAGEINFO info{};
    ASSERT_TRUE(ImageList_GetImageInfo(il, 1, &info));
    // Image 1 occupies x 4 to 8 of the list's own bitmap, with the end excluded.
    EXPECT_EQ(info.rcImage.left, 4);
    EXPECT_EQ(info.rcImage.right, 8);
    EXPECT_NE(info.hbmMask, nullptr);
    // Index 2 is past the two images, so the draw fails.
    EXPECT_FALSE(ImageList_Draw(il, 2, dst.dc, 0, 0, ILD_NORMAL));
    ImageList_Destroy(il);
}

TEST(ImageList, ClassWrapperAddsIconsAndBitmapsWithMasks)
{
    CImageList list;
    ASSERT_TRUE(list.Create(2, 1, ILC_COLOR32 | ILC_MASK, 0, 4));
    MemDc img(2, 1, kRed);
    MemDc mask(2, 1, kBlack, true);
    // In the mask, white marks a transparent pixel, so only the left pixel is drawn and the blue
    // destination shows at (1, 0).
    SetPixel(mask.dc, 1, 0, kWhite);  // right pixel transparent
    // Both bitmaps are taken out of their DCs before Add reads them, and put back afterwards.
    SelectObject(img.dc, img.old);
    SelectObject(mask.dc, mask.old);
    EXPECT_EQ(list.Add(CBitmap::FromHandle(img.bmp), CBitmap::FromHandle(mask.bmp)), 0);
    img.old = SelectObject(img.dc, img.bmp);
    mask.old = SelectObject(mask.dc, mask.bmp);
    MemDc dst(2, 1, kBlue);
    CDC* dc = CDC::FromHandle(dst.dc);
    EXPECT_TRUE(list.Draw(dc, 0, CPoint(0, 0), ILD_TRANSPARENT));
    EXPECT_EQ(dst.At(0, 0), kRed);
    EXPECT_EQ(dst.At(1, 0), kBlue);
    EXPECT_EQ(list.GetImageCount(), 1);
}

TEST(Icons, InfoRoundTripAndDrawingKeepTheShape)
{
    // Colour: red square; mask: white (transparent) border of one pixel.
    MemDc color(4, 4, kRed);
    MemDc mask(4, 4, kWhite, true);
    // Blacks out the inner 2x2 of the mask; only those pixels of the icon are opaque.
    mask.Fill(1, 1, 3, 3, kBlack);
    SelectObject(color.dc, color.old);
    SelectObject(mask.dc, mask.old);
    // TRUE makes it an icon, and the hot spot fields of 0 are replaced by the centre: 2, 2 for a
    // 4x4 icon.
    ICONINFO ii{TRUE, 0, 0, mask.bmp, color.bmp};
    HICON icon = CreateIconIndirect(&ii);
    color.old = SelectObject(color.dc, color.bmp);
    mask.old = SelectObject(mask.dc, mask.bmp);
    ASSERT_NE(icon, nullptr);

    ICONINFO back{};
    ASSERT_TRUE(GetIconInfo(icon, &back));
    EXPECT_EQ(back.xHotspot, 2u);  // an icon's hot spot is its centre
    EXPECT_EQ(back.yHotspot, 2u);
    BITMAP bm{};
    GetObject(back.hbmMask, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    // GetIconInfo hands back bitmaps that the caller must delete.
    DeleteObject(back.hbmMask);
    DeleteObject(back.hbmColor);

    MemDc dst(4, 4, kGreen);
    ASSERT_TRUE(DrawIconEx(dst.dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
    // Only the inner 2x2 set by the mask is drawn red, and the one-pixel border keeps the green
    // background.
    EXPECT_EQ(dst.Rows({{kGreen, 'g'}, {kRed, 'r'}}), (std::vector<std::string>{"gggg", "grrg", "grrg", "gggg"}));

    // Disabled: no pixel keeps the icon's own colour.
    MemDc dis(6, 6, kWhite);
    ASSERT_TRUE(
        DrawState(dis.dc, nullptr, nullptr, reinterpret_cast<LPARAM>(icon), 0, 0, 0, 4, 4, DST_ICON | DSS_DISABLED));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_NE(dis.At(x, y), kRed);
    // The disabled form draws the opaque part in the button shadow colour; (1, 1) is the first
    // opaque pixel.
    EXPECT_EQ(dis.At(1, 1), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_TRUE(DestroyIcon(icon));
    // Destroying the same icon a second time fails.
    EXPECT_FALSE(DestroyIcon(icon));
    EXPECT_NE(LoadIcon(nullptr, IDI_APPLICATION), nullptr);
}

TEST(Picture, AlphaPngKeepsItsTransparencyEvenWithAKey)
{
    std::vector<unsigned char> png = Encode(TwoHalves(true), "PNG");
    std::unique_ptr<Gdiplus::Image> img(Gdiplus::Image::FromMemory(png.data(), png.size()));
    ASSERT_EQ(img->GetLastStatus(), Gdiplus::Ok);
    EXPECT_TRUE(Gdiplus::IsAlphaPixelFormat(img->GetPixelFormat()));
    EXPECT_EQ(img->GetWidth(), 4u);
    MemDc dst(4, 2, kGreen);
    Gdiplus::Graphics g(dst.dc);
    ASSERT_EQ(g.DrawImage(img.get(), Gdiplus::Rect(0, 0, 4, 2), 0, 0, 4, 2, Gdiplus::UnitPixel), Gdiplus::Ok);
    // The transparent right half of the PNG leaves the green destination showing.
    EXPECT_EQ(dst.Rows({{kGreen, 'g'}, {kRed, 'r'}}), (std::vector<std::string>{"rrgg", "rrgg"}));
}

TEST(Picture, BmpWithWhiteKeyShowsNoWhiteAndSourceRectanglesScale)
{
    std::vector<unsigned char> bmp = Encode(TwoHalves(false), "BMP");
    std::unique_ptr<Gdiplus::Image> img(Gdiplus::Image::FromMemory(bmp.data(), bmp.size()));
    ASSERT_EQ(img->GetLastStatus(), Gdiplus::Ok);
    EXPECT_FALSE(Gdiplus::IsAlphaPixelFormat(img->GetPixelFormat()));
    Gdiplus::ImageAttributes keyed;
    // The key range runs from white to white, so only pure white becomes transparent.
    keyed.SetColorKey(Gdiplus::Color(255, 255, 255, 255), Gdiplus::Color(255, 255, 255, 255));
    MemDc dst(8, 4, kGreen);
    Gdiplus::Graphics g(dst.dc);
    // The 4x2 source is scaled to 8x4, so each source pixel covers 2x2. (1, 1) comes from source
    // (0, 0) and is red; (6, 2) comes from source (3, 1), which is white and keyed out, so it
    // stays green.
    g.DrawImage(img.get(), Gdiplus::Rect(0, 0, 8, 4), 0, 0, 4, 2, Gdiplus::UnitPixel, &keyed);
    EXPECT_EQ(dst.At(1, 1), kRed);
    EXPECT_EQ(dst.At(6, 2), kGreen);
    for (int x = 0; x < 8; ++x)
        EXPECT_NE(dst.At(x, 2), kWhite);
    // Only the right half of the source, stretched over the destination.
    g.DrawImage(img.get(), Gdiplus::Rect(0, 0, 8, 4), 2, 0, 2, 2, Gdiplus::UnitPixel);
    EXPECT_EQ(dst.At(0, 0), kWhite);
}

TEST(Picture, UndecodableDataStillGivesAnEmptyImage)
{
    const char junk[] = "not a picture";
    std::unique_ptr<Gdiplus::Image> img(Gdiplus::Image::FromMemory(junk, sizeof junk));
    ASSERT_NE(img, nullptr);
    EXPECT_NE(img->GetLastStatus(), Gdiplus::Ok);
    EXPECT_EQ(img->GetWidth(), 0u);
    MemDc dst(2, 2, kGreen);
    Gdiplus::Graphics g(dst.dc);
    // Drawing an image that failed to decode fails and leaves the destination as it was.
    EXPECT_NE(g.DrawImage(img.get(), 0, 0, 2, 2), Gdiplus::Ok);
    EXPECT_EQ(dst.At(0, 0), kGreen);
    // Through a stream over a movable block, which the stream frees.
    std::vector<unsigned char> png = Encode(TwoHalves(true), "PNG");
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_NODISCARD, png.size());
    std::memcpy(GlobalLock(block), png.data(), png.size());
    GlobalUnlock(block);
    IStream* stream = nullptr;
    // TRUE hands the block to the stream, which frees it on its last Release.
    ASSERT_EQ(CreateStreamOnHGlobal(block, TRUE, &stream), S_OK);
    std::unique_ptr<Gdiplus::Image> fromStream(Gdiplus::Image::FromStream(stream));
    stream->Release();
    EXPECT_EQ(fromStream->GetWidth(), 4u);
    // GlobalFree returns null on success, so a non-null result means the handle was already gone.
    EXPECT_NE(GlobalFree(block), nullptr);  // already freed with the stream
    EXPECT_NE(CreateStreamOnHGlobal(nullptr, TRUE, &stream), S_OK);
    std::unique_ptr<Gdiplus::Image> missing(Gdiplus::Image::FromFile("/nonexistent/vx.png"));
    EXPECT_EQ(missing->GetLastStatus(), Gdiplus::FileNotFound);
}

// The headers of an uncompressed 24-bit BMP of w x h pixels, and 16 bytes
// of pixels.
std::vector<unsigned char> BmpHeaders(uint32_t w, uint32_t h)
{
    // 70 bytes: a 14-byte file header, a 40-byte info header and 16 bytes of pixels, with every
    // field little-endian. Offset 2 is the file size, 10 is the pixel offset of 54, 14 is the
    // header size of 40, 18 and 22 are width and height, 26 is the plane count and 28 is the bit
    // depth of 24.
    std::vector<unsigned char> bmp(70, 0);
    auto put = [&](size_t at, uint32_t v) {
        for (size_t i = 0; i < 4; ++i)
            bmp[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put(2, 70);
    put(10, 54);
    put(14, 40);
    put(18, w);
    put(22, h);
    bmp[26] = 1;
    bmp[28] = 24;
    return bmp;
}

// A picture's size is read from its header before it is decoded: beyond
// 8192 a side or 32 megapixels, or far beyond what its bytes can hold, it is
// refused as too large and nothing is decoded; pictures that only look big
// (one colour, packed small) still load.
TEST(Picture, SizesBeyondTheBoundsOrBeyondTheBytesAreRefusedBeforeDecoding)
{
    auto solid = [](int w, int h, QImage::Format f) {
        QImage img(w, h, f);
        img.fill(0);
        return img;
    };
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        Gdiplus::Status status;
    };
    const Case cases[] = {
        {"8192 x 1", Encode(solid(8192, 1, QImage::Format_RGB32), "PNG"), Gdiplus::Ok},
        {"8193 x 1", Encode(solid(8193, 1, QImage::Format_RGB32), "PNG"), Gdiplus::ValueOverflow},
        {"1 x 8193", Encode(solid(1, 8193, QImage::Format_RGB32), "PNG"), Gdiplus::ValueOverflow},
        {"one colour, 1024 x 1024, packed near 1000 to 1", Encode(solid(1024, 1024, QImage::Format_RGB32), "PNG"),
         Gdiplus::Ok},
        {"8192 x 4097, more than 32 megapixels", Encode(solid(8192, 4097, QImage::Format_Mono), "PNG"),
         Gdiplus::ValueOverflow},
        {"a BMP of 70 bytes that claims 5000 x 5000", BmpHeaders(5000, 5000), Gdiplus::ValueOverflow},
        {"a BMP of 70 bytes that claims 300 x 300 (small: decoded)", BmpHeaders(300, 300), Gdiplus::Ok},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Gdiplus::Image> img(Gdiplus::Image::FromMemory(c.bytes.data(), c.bytes.size()));
        ASSERT_NE(img, nullptr);
        EXPECT_EQ(img->GetLastStatus(), c.status);
        // The width is zero exactly when the picture is refused.
        EXPECT_EQ(img->GetWidth() == 0, c.status != Gdiplus::Ok);
    }
    // The same bounds for a picture file and for the loader of bitmap files.
    const std::string file = testing::TempDir() + "/vx_lie.bmp";
    const std::vector<unsigned char> lie = BmpHeaders(5000, 5000);
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(lie.data()),
                                                static_cast<std::streamsize>(lie.size()));
    std::unique_ptr<Gdiplus::Image> fromFile(Gdiplus::Image::FromFile(file.c_str()));
    EXPECT_EQ(fromFile->GetLastStatus(), Gdiplus::ValueOverflow);
    // LoadImage refuses the same lying file that FromFile reported as ValueOverflow.
    EXPECT_EQ(LoadImage(nullptr, file.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
    std::remove(file.c_str());
}

TEST(Picture, RegionOfOpaquePixelsFromAScaledBitmap)
{
    std::vector<unsigned char> png = Encode(TwoHalves(true), "PNG");
    std::unique_ptr<Gdiplus::Image> img(Gdiplus::Image::FromMemory(png.data(), png.size()));
    Gdiplus::Bitmap scaled(8, 4, PixelFormat32bppARGB);
    Gdiplus::Graphics g(&scaled);
    // Scaling 4x2 to 8x4 makes columns 0 to 3 opaque red and columns 4 to 7 transparent.
    g.DrawImage(img.get(), 0, 0, 8, 4);
    Gdiplus::GraphicsPath path;
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 4; ++y) {
            Gdiplus::Color c;
            scaled.GetPixel(x, y, &c);
            // Each pixel with any alpha adds a 1x1 square, so the region is exactly the opaque
            // area: (2, 3) is inside and (6, 1) is not.
            if (c.GetA() != 0)
                path.AddRectangle(Gdiplus::Rect(x, y, 1, 1));
        }
    Gdiplus::Region region(&path);
    HRGN rgn = region.GetHRGN(&g);
    EXPECT_TRUE(PtInRegion(rgn, 0, 0));
    EXPECT_TRUE(PtInRegion(rgn, 2, 3));
    EXPECT_FALSE(PtInRegion(rgn, 6, 1));
    DeleteObject(rgn);

    QImage clear(3, 3, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    std::vector<unsigned char> none = Encode(clear, "PNG");
    std::unique_ptr<Gdiplus::Image> empty(Gdiplus::Image::FromMemory(none.data(), none.size()));
    Gdiplus::Bitmap b(3, 3);
    Gdiplus::Graphics gb(&b);
    gb.DrawImage(empty.get(), 0, 0, 3, 3);
    Gdiplus::Color c;
    b.GetPixel(1, 1, &c);
    // A fully transparent PNG adds nothing when drawn, so the centre pixel keeps alpha 0.
    EXPECT_EQ(c.GetA(), 0);
}

TEST(Picture, LoadFromFileAndFromAGdiBitmap)
{
    std::string path = std::string(VX_BIN_DIR) + "/vx_test_picture.jpg";
    QImage solid(6, 4, QImage::Format_RGB32);
    solid.fill(qRgb(0, 0, 255));
    // A quality of 95 for a single flat colour. The file is written to the build directory and
    // removed once it has been read back.
    ASSERT_TRUE(solid.save(QString::fromStdString(path), "JPEG", 95));
    std::unique_ptr<Gdiplus::Image> jpg(Gdiplus::Image::FromFile(path.c_str()));
    EXPECT_EQ(jpg->GetLastStatus(), Gdiplus::Ok);
    EXPECT_EQ(jpg->GetWidth(), 6u);
    EXPECT_EQ(jpg->GetHeight(), 4u);
    std::remove(path.c_str());

    MemDc src(3, 2, kRed);
    SelectObject(src.dc, src.old);
    // The bitmap is out of its DC while GDI+ reads it, and is selected back afterwards.
    std::unique_ptr<Gdiplus::Bitmap> fromGdi(Gdiplus::Bitmap::FromHBITMAP(src.bmp, nullptr));
    src.old = SelectObject(src.dc, src.bmp);
    EXPECT_EQ(fromGdi->GetWidth(), 3u);
    EXPECT_FALSE(Gdiplus::IsAlphaPixelFormat(fromGdi->GetPixelFormat()));
    Gdiplus::Color c;
    fromGdi->GetPixel(2, 1, &c);
    EXPECT_EQ(c.ToCOLORREF(), kRed);
}

// A resource module holding encoded pictures, as the build's generator
// makes them.
HINSTANCE PictureModule()
{
    // Static, so the module is registered once per process even though several tests call this.
    // The lambda fills it with encoded pictures under the ids the tests load.
    static HINSTANCE h = vxw::RegisterResourceModule("vx_test_pictures", [](vxw::ResourceModule& m) {
        QImage strip(8, 4, QImage::Format_RGB32);
        strip.fill(qRgb(255, 0, 255));
        for (int y = 0; y < 4; ++y)
            strip.setPixel(5, y, qRgb(0, 0, 255));
        m.AddData(RT_BITMAP, 300, Encode(strip, "BMP"));
        QImage icon(32, 32, QImage::Format_ARGB32);
        icon.fill(Qt::transparent);
        icon.setPixel(16, 16, qRgb(255, 0, 0));
        m.AddData(RT_GROUP_ICON, 128, Encode(icon, "PNG"));
        QImage hand(16, 16, QImage::Format_ARGB32);
        hand.fill(qRgba(0, 0, 0, 255));
        // The "hotspot" text stored in the PNG comes back as the cursor's hot spot, (5, 1).
        hand.setText("hotspot", "5,1");
        m.AddData(RT_GROUP_CURSOR, 207, Encode(hand, "PNG"));
        m.AddData("PNG", 500, Encode(TwoHalves(true), "PNG"));
    });
    return h;
}

TEST(Resources, PicturesIconsAndCursorsLoadFromModules)
{
    HINSTANCE mod = PictureModule();
    HBITMAP bm = LoadBitmap(mod, MAKEINTRESOURCE(300));
    ASSERT_NE(bm, nullptr);
    BITMAP info{};
    GetObject(bm, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, 8);
    EXPECT_EQ(info.bmBitsPixel, 32);
    DeleteObject(bm);
    EXPECT_EQ(LoadBitmap(mod, MAKEINTRESOURCE(301)), nullptr);

    // Through the resource chain, cut into an image list.
    CImageList list;
    // Resource 300 is cut into images 4 pixels wide with magenta as the key, so the 8-wide strip
    // gives 2 images. Image 1 covers x 4 to 7, and the blue column at x 5 lands at local x 1.
    ASSERT_TRUE(list.Create(300, 4, 1, RGB(255, 0, 255)));
    EXPECT_EQ(list.GetImageCount(), 2);
    MemDc dst(4, 4, kGreen);
    list.Draw(CDC::FromHandle(dst.dc), 1, CPoint(0, 0), ILD_TRANSPARENT);
    EXPECT_EQ(dst.At(1, 0), kBlue);
    EXPECT_EQ(dst.At(0, 0), kGreen);

    HICON icon = LoadIcon(mod, MAKEINTRESOURCE(128));
    ICONINFO ii{};
    ASSERT_TRUE(GetIconInfo(icon, &ii));
    EXPECT_EQ(ii.xHotspot, 16u);  // twice the hot spot is the icon's size
    DeleteObject(ii.hbmColor);
    DeleteObject(ii.hbmMask);

    auto cursor = static_cast<HCURSOR>(LoadImage(mod, MAKEINTRESOURCE(207), IMAGE_CURSOR, 0, 0, LR_DEFAULTCOLOR));
    QImage img;
    QPoint hot;
    ASSERT_TRUE(vxgdi::CursorImage(cursor, &img, &hot));
    EXPECT_EQ(hot, QPoint(5, 1));
    EXPECT_EQ(img.width(), 16);
    EXPECT_FALSE(vxgdi::CursorImage(reinterpret_cast<HCURSOR>(uintptr_t{32649}), &img, &hot));

    // Raw data of another type, decoded by the image layer.
    HRSRC res = FindResource(nullptr, MAKEINTRESOURCE(500), "PNG");
    ASSERT_NE(res, nullptr);
    const void* data = LockResource(LoadResource(nullptr, res));
    std::unique_ptr<Gdiplus::Image> pic(Gdiplus::Image::FromMemory(data, SizeofResource(nullptr, res)));
    EXPECT_EQ(pic->GetWidth(), 4u);
    EXPECT_TRUE(Gdiplus::IsAlphaPixelFormat(pic->GetPixelFormat()));
    // No resource 501 of that type exists, so the lookup returns null.
    EXPECT_EQ(FindResource(nullptr, MAKEINTRESOURCE(501), "PNG"), nullptr);
}

}  // namespace

VX_UI_TEST_MAIN()
