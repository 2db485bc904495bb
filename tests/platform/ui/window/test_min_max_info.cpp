// Top-level windows are asked for their size limits at creation, before a
// size change and before maximising.
#include "platform/ui/ui_test_env.h"

#include "platform/ui/window/WindowRegistry_p.h"

#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <vector>

namespace {

class Limited : public CWnd {
public:
    int asked = 0;

protected:
    void OnGetMinMaxInfo(MINMAXINFO* mmi)
    {
        ++asked;
        mmi->ptMinTrackSize = POINT{150, 120};
        mmi->ptMaxPosition = POINT{5, 6};
        mmi->ptMaxSize = POINT{300, 200};
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Limited, CWnd)
ON_WM_GETMINMAXINFO()
END_MESSAGE_MAP()

TEST(MinMaxInfo, MinimumTrackSizeAndMaximisedPlace)
{
    Limited wnd;
    ASSERT_TRUE(wnd.CreateEx(0, "VxLimited", "limited", WS_POPUP | WS_VISIBLE, 20, 20, 200, 150, nullptr, nullptr));
    EXPECT_GE(wnd.asked, 1);
    const int afterCreate = wnd.asked;
    wnd.MoveWindow(20, 20, 50, 40);
    EXPECT_GT(wnd.asked, afterCreate);
    CRect rc;
    wnd.GetWindowRect(&rc);
    EXPECT_EQ(rc.Width(), 150);
    EXPECT_EQ(rc.Height(), 120);
    wnd.ShowWindow(SW_MAXIMIZE);
    EXPECT_TRUE(wnd.IsZoomed());
    wnd.GetWindowRect(&rc);
    EXPECT_EQ(rc, CRect(5, 6, 305, 206));
    wnd.DestroyWindow();
}

class SizeWatch : public CWnd {
public:
    std::vector<UINT> sizeTypes;

protected:
    void OnSize(UINT nType, int cx, int cy)
    {
        sizeTypes.push_back(nType);
        CWnd::OnSize(nType, cx, cy);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(SizeWatch, CWnd)
ON_WM_SIZE()
END_MESSAGE_MAP()

// The window manager's maximise (its key, a double click on the frame)
// reaches the window as a state change of its platform window. Only a
// window with a maximise box follows it; the program's own SW_MAXIMIZE
// still maximises any window.
TEST(MinMaxInfo, TheWindowManagersMaximiseLeavesAWindowWithoutAMaximiseBoxItsSize)
{
    struct Case {
        const char* what;
        DWORD style;
        bool follows;
    };
    const Case cases[] = {
        {"skinned, no caption", WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX, false},
        {"captioned, minimise box only", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, false},
        {"captioned, with a maximise box", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SizeWatch wnd;
        ASSERT_TRUE(
            wnd.CreateEx(0, "VxSizeWatch", "skinned", c.style | WS_VISIBLE, 30, 40, 400, 260, nullptr, nullptr));
        QWidget* w = vxw::WidgetOf(wnd.GetSafeHwnd());
        ASSERT_NE(w, nullptr);
        // What the frame offers the person.
        if (c.style & WS_CAPTION) {
            EXPECT_EQ((w->windowFlags() & Qt::WindowMaximizeButtonHint) != 0, c.follows);
            EXPECT_TRUE(w->windowFlags() & Qt::WindowMinimizeButtonHint);
        }
        ASSERT_TRUE(WaitFor([&] { return w->windowHandle() != nullptr; }));
        wnd.sizeTypes.clear();
        CRect before;
        wnd.GetWindowRect(&before);
        w->windowHandle()->setWindowStates(Qt::WindowMaximized);
        PumpFor(100);
        CRect rc;
        wnd.GetWindowRect(&rc);
        EXPECT_EQ(wnd.IsZoomed() != FALSE, c.follows);
        EXPECT_EQ((w->windowState() & Qt::WindowMaximized) != 0, c.follows);
        const bool toldMaximised =
            std::find(wnd.sizeTypes.begin(), wnd.sizeTypes.end(), UINT(SIZE_MAXIMIZED)) != wnd.sizeTypes.end();
        EXPECT_EQ(toldMaximised, c.follows);
        if (!c.follows) {
            EXPECT_EQ(rc, before);
            // The program may still maximise its own window.
            wnd.ShowWindow(SW_MAXIMIZE);
            EXPECT_TRUE(wnd.IsZoomed());
        } else {
            EXPECT_GT(rc.Width(), before.Width());
        }
        wnd.DestroyWindow();
    }
}

}  // namespace

VX_UI_TEST_MAIN()
