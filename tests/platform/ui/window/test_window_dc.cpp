// Window DCs: painting in WM_PAINT, drawing outside painting (shown at the
// next paint), reading what a window shows, and window shapes.
#include "platform/gdi/gdi_test_util.h"

#include "platform/ui/native/CtlColorQuery_p.h"
#include "platform/ui/window/WindowRegistry_p.h"

#include <QImage>
#include <QWidget>

namespace {

// Each WM_PAINT fills the whole client area blue, then paints the 20-pixel square (20,10)-(40,30)
// red. The paints counter lets a test prove painting really happened.
class PaintedWnd : public CWnd {
public:
    int paints = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_PAINT) {
            ++paints;
            CPaintDC dc(this);
            CRect rc;
            GetClientRect(&rc);
            dc.FillSolidRect(&rc, kBlue);
            CBrush red(kRed);
            CRect box(20, 10, 40, 30);
            dc.FillRect(&box, &red);
            return 0;
        }
        // Any other message goes on to the base window procedure, so creation, sizing and
        // destruction behave as usual.
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class WindowDcTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The window is a 60x40 pop-up. Every coordinate the tests check lies in it, and the red
        // box sits in its middle.
        ASSERT_TRUE(wnd.CreateEx(0, "VxPaintTest", "paint", WS_POPUP | WS_VISIBLE, 0, 0, 60, 40, nullptr, nullptr));
        // The tests read pixels and masks from the QWidget behind the HWND, so a null here would
        // make every later check meaningless.
        widget = vxw::WidgetOf(wnd.GetSafeHwnd());
        ASSERT_NE(widget, nullptr);
    }
    void TearDown() override { wnd.DestroyWindow(); }
    // The alpha byte is masked off, so expected values are written in Qt's 0xRRGGBB order.
    // GetPixel results are compared with the kRed, kBlue and kGreen constants instead.
    QRgb Shown(int x, int y) { return widget->grab().toImage().pixel(x, y) & 0xFFFFFF; }

    PaintedWnd wnd;
    QWidget* widget = nullptr;
};

TEST_F(WindowDcTest, PaintDcDrawsOnTheWindow)
{
    // (5,5) is outside the red box, so it shows the blue background; (25,15) is inside
    // (20,10)-(40,30), so it is red.
    EXPECT_EQ(Shown(5, 5), 0x0000FFu);
    EXPECT_EQ(Shown(25, 15), 0xFF0000u);
    EXPECT_GT(wnd.paints, 0);
}

TEST_F(WindowDcTest, DrawingOutsidePaintShowsAtTheNextPaintAndReadsTheWindow)
{
    {
        CClientDC dc(&wnd);
        // Reading gives what the window shows.
        EXPECT_EQ(dc.GetPixel(25, 15), kRed);
        EXPECT_EQ(dc.GetPixel(5, 5), kBlue);
        // Green goes on the 10x10 corner only, which leaves the red box untouched for the check
        // after it.
        dc.FillSolidRect(0, 0, 10, 10, kGreen);
    }
    // The first grab after the client-DC drawing must still show the green corner.
    EXPECT_EQ(Shown(5, 5), 0x00FF00u);
    EXPECT_EQ(Shown(25, 15), 0xFF0000u);
    // The window's own painting takes over afterwards.
    EXPECT_EQ(Shown(5, 5), 0x0000FFu);

    // A copy from the window into a memory DC.
    CClientDC win(&wnd);
    // The white background makes a failed copy visible: (30,20) only turns red if the BitBlt
    // really read the window.
    MemDc mem(60, 40, kWhite);
    EXPECT_TRUE(BitBlt(mem.dc, 0, 0, 60, 40, win.m_hDC, 0, 0, SRCCOPY));
    EXPECT_EQ(mem.At(30, 20), kRed);
    EXPECT_EQ(ReleaseDC(wnd.GetSafeHwnd(), mem.dc), 0);  // not a window DC
}

TEST_F(WindowDcTest, WindowRegionShapesTheWindow)
{
    // The ellipse fills the 60x40 window. Its centre (30,20) is inside, and corners such as (1,1)
    // and (0,0) fall outside the curve.
    HRGN rgn = CreateEllipticRgn(0, 0, 60, 40);
    ASSERT_TRUE(SetWindowRgn(wnd.GetSafeHwnd(), rgn, TRUE));
    DeleteObject(rgn);  // the window keeps its own copy
    EXPECT_TRUE(widget->mask().contains(QPoint(30, 20)));
    EXPECT_FALSE(widget->mask().contains(QPoint(1, 1)));
    HRGN back = CreateRectRgn(0, 0, 0, 0);
    // A curved region is not one rectangle, so the copy read back reports COMPLEXREGION.
    EXPECT_EQ(GetWindowRgn(wnd.GetSafeHwnd(), back), COMPLEXREGION);
    EXPECT_TRUE(PtInRegion(back, 30, 20));
    EXPECT_FALSE(PtInRegion(back, 0, 0));
    ASSERT_TRUE(SetWindowRgn(wnd.GetSafeHwnd(), nullptr, TRUE));
    EXPECT_TRUE(widget->mask().isEmpty());
    // Once the region is cleared with nullptr, the widget mask is empty and GetWindowRgn reports
    // ERROR because there is no region.
    EXPECT_EQ(GetWindowRgn(wnd.GetSafeHwnd(), back), ERROR);
    DeleteObject(back);
    // A null window cannot take a region.
    EXPECT_FALSE(SetWindowRgn(nullptr, nullptr, TRUE));

    // The same through the window object, with a DC taken from it.
    CRgn shape;
    // The region covers only x 0 to 29, so (40,20) is expected to be cut away. (1,1) stays in,
    // where the green square is drawn.
    shape.CreateRectRgn(0, 0, 30, 40);
    EXPECT_TRUE(wnd.SetWindowRgn(shape, FALSE));
    EXPECT_FALSE(widget->mask().contains(QPoint(40, 20)));
    CDC* dc = wnd.GetDC();
    ASSERT_NE(dc, nullptr);
    dc->FillSolidRect(0, 0, 4, 4, kGreen);
    // Releasing a DC that came from GetDC on this window returns 1, unlike the memory DC above.
    EXPECT_EQ(wnd.ReleaseDC(dc), 1);
    EXPECT_EQ(Shown(1, 1), 0x00FF00u);
}

// Reads its own painting DC while painting, and takes a DC of its parent.
class ReadingWnd : public CWnd {
public:
    // The pixel read back while painting; the test only requires that the read did not fail with
    // CLR_INVALID.
    COLORREF read = 0;
    int paints = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_PAINT) {
            ++paints;
            CPaintDC dc(this);
            dc.FillSolidRect(0, 0, 10, 10, kRed);
            MemDc copy(10, 10, kWhite);
            ::BitBlt(copy.dc, 0, 0, 10, 10, dc.m_hDC, 0, 0, SRCCOPY);
            read = dc.GetPixel(1, 1);
            // Taking the parent's DC while this child paints is part of what must not start the
            // painting over.
            CClientDC parent(GetParent());
            parent.GetPixel(0, 0);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST_F(WindowDcTest, ReadingWhilePaintingDoesNotPaintAgain)
{
    ReadingWnd child;
    ASSERT_TRUE(child.CreateEx(0, "VxReading", "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 20, 20), &wnd, 0));
    widget->grab();
    // A single grab of the parent paints the child. The bound of at most 2 shows that reading
    // during WM_PAINT does not keep causing new paints.
    EXPECT_GE(child.paints, 1);
    EXPECT_LE(child.paints, 2);
    EXPECT_NE(child.read, CLR_INVALID);
    child.DestroyWindow();
}

class ColourParent : public CWnd {
public:
    // The brush handed back for static controls. QueryCtlColor is expected to report its colour,
    // 10,20,30.
    CBrush back{RGB(10, 20, 30)};

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_CTLCOLORSTATIC) {
            auto hdc = reinterpret_cast<HDC>(wParam);
            SetTextColor(hdc, kRed);
            SetBkMode(hdc, TRANSPARENT);
            // The brush is returned as the LRESULT, and the text colour and transparent mode
            // travel through the HDC. The query reads all three.
            return reinterpret_cast<LRESULT>(back.m_hObject);
        }
        if (message == WM_CTLCOLOREDIT)
            return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST(CtlColor, ParentAnswersWithColoursAndBrush)
{
    ColourParent parent;
    ASSERT_TRUE(parent.CreateEx(0, "VxColourParent", "p", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    // The last two arguments are the defaults. Where the parent sets no text colour, as for edits,
    // the default black comes back unchanged.
    vxgdi::CtlColors c =
        vxw::QueryCtlColor(parent.GetSafeHwnd(), WM_CTLCOLORSTATIC, nullptr, QColor(Qt::black), QColor(Qt::white));
    EXPECT_TRUE(c.brush);
    EXPECT_EQ(c.brushColor, QColor(10, 20, 30));
    EXPECT_EQ(c.text, QColor(255, 0, 0));
    EXPECT_TRUE(c.transparent);
    vxgdi::CtlColors e =
        vxw::QueryCtlColor(parent.GetSafeHwnd(), WM_CTLCOLOREDIT, nullptr, QColor(Qt::black), QColor(Qt::white));
    EXPECT_TRUE(e.nullBrush);
    EXPECT_FALSE(e.brush);
    EXPECT_EQ(e.text, QColor(Qt::black));
    vxgdi::CtlColors none =
        vxw::QueryCtlColor(parent.GetSafeHwnd(), WM_CTLCOLORBTN, nullptr, QColor(Qt::black), QColor(Qt::white));
    // WM_CTLCOLORBTN is not handled here, so the base procedure answers and neither brush flag is
    // set.
    EXPECT_FALSE(none.brush || none.nullBrush);
    parent.DestroyWindow();
}

}  // namespace

VX_UI_TEST_MAIN()
