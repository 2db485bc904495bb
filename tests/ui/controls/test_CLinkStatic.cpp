// The link static: which clicks reach the shell, the string of the control's
// id, colouring by static type, and the hover colour.
#include "window_test_util.h"

#include "platform/ui/shell/ShellTestHooks.h"
#include "ui/controls/CLinkStatic.h"

#include <QTest>

#include <strings.h>

using namespace ctltest;

namespace {

// The id whose string resource holds the help link; the empty-link test gives its first control
// this id, so the shell receives that string.
constexpr UINT kHelpId = 3001;

// Makes the protected hover flag, text colour and link target of CLinkStatic public, so the tests
// can read them directly.
class ProbeLink : public CLinkStatic {
public:
    explicit ProbeLink(const char* link) : CLinkStatic(link) {}
    using CLinkStatic::m_bHover;
    using CLinkStatic::m_crText;
    using CLinkStatic::m_link;
};

class LinkStatic : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The static registers the module only on the first SetUp of the process; each test then
        // makes it the current resource handle again.
        static HINSTANCE module = vxw::RegisterResourceModule(
            "ui-test-links", [](vxw::ResourceModule& m) { m.AddString(kHelpId, "https://example.org/help"); });
        AfxSetResourceHandle(module);
        // Records each target that the control hands to the shell instead of opening it, and
        // reports success. TearDown removes the hook, so later tests are not recorded.
        vxw::test::SetShellOpenHook([this](const std::string& target) {
            opened.push_back(target);
            return true;
        });
        ASSERT_TRUE(parent.Make(300, 100));
    }
    void TearDown() override { vxw::test::SetShellOpenHook(nullptr); }
    // Clicks at (5, 5) inside the control's own widget. The wait's condition never holds, so the
    // full 50 ms passes and the click is handled before the checks.
    void Click(CWnd& link)
    {
        QTest::mouseClick(vxw::WidgetOf(link.GetSafeHwnd()), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        WaitFor([] { return false; }, 50);
    }

    Parent parent;
    std::vector<std::string> opened;
};

TEST_F(LinkStatic, OnlyWebAndMailLinksReachTheShell)
{
    struct Case {
        const char* link;
        bool opens;
    };
    // Only http or https in any letter case, and mailto, are expected to open. A space, a newline,
    // or a scheme with nothing after it keeps even an http link closed.
    const Case cases[] = {
        {"https://example.com/a?b=c", true},  {"HTTP://example.com", true},
        {"mailto:someone@example.com", true}, {"/usr/bin/xterm", false},
        {"file:///etc/passwd", false},        {"javascript:alert(1)", false},
        {"ftp://example.com/file", false},    {"https://example.com/a b", false},
        {"https://example.com/\nrm", false},  {"http://", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        opened.clear();
        ProbeLink link(c.link);
        ASSERT_TRUE(link.Create("text", WS_VISIBLE | SS_LEFT, CRect(10, 10, 200, 30), &parent, 3000));
        // The style given to Create lacks SS_NOTIFY, so the control is expected to add it itself.
        EXPECT_TRUE(link.GetStyle() & SS_NOTIFY);
        Click(link);
        if (c.opens) {
            ASSERT_EQ(opened.size(), 1u);
            EXPECT_EQ(strcasecmp(opened[0].c_str(), c.link), 0);  // the scheme may come lowered
        } else {
            EXPECT_TRUE(opened.empty());
            // A refused link stays unchanged in m_link, and navigating it directly reports
            // SE_ERR_NOASSOC instead of opening anything.
            EXPECT_STREQ(static_cast<const char*>(link.m_link), c.link);
            EXPECT_EQ(reinterpret_cast<INT_PTR>(link.m_link.Navigate()), SE_ERR_NOASSOC);
        }
        link.DestroyWindow();
    }
}

TEST_F(LinkStatic, EmptyLinkOpensTheStringOfTheControlsId)
{
    // A null link makes the control fall back to the string resource of its id, kHelpId.
    ProbeLink link(nullptr);
    ASSERT_TRUE(link.Create("shown text", WS_VISIBLE | SS_LEFT, CRect(10, 10, 200, 30), &parent, kHelpId));
    Click(link);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "https://example.org/help");

    // Without a string the window text is the link.
    ProbeLink byText(nullptr);
    // Id 3002 has no string in the registered module, so the window text becomes the target.
    ASSERT_TRUE(byText.Create("mailto:me@example.org", WS_VISIBLE | SS_LEFT, CRect(10, 40, 200, 60), &parent, 3002));
    Click(byText);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1], "mailto:me@example.org");
    // A default-constructed target has nothing to open, so Navigate returns null.
    EXPECT_EQ(CLinkTarget().Navigate(), nullptr);
}

TEST_F(LinkStatic, OnlyTextStaticsAreColoured)
{
    struct Case {
        const char* what;
        DWORD style;
        bool coloured;
    };
    // Text statics of every alignment are coloured. Icon, bitmap and frame statics are left to the
    // default handling.
    const Case cases[] = {
        {"left", SS_LEFT, true},      {"centred without prefix", SS_CENTER | SS_NOPREFIX, true},
        {"right", SS_RIGHT, true},    {"icon", SS_ICON, false},
        {"bitmap", SS_BITMAP, false}, {"black frame", SS_BLACKRECT, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProbeLink link("https://example.com");
        ASSERT_TRUE(link.Create("t", WS_VISIBLE | c.style, CRect(10, 10, 60, 30), &parent, 3000));
        // The DC's text colour is preset to RGB(1, 1, 1), which shows whether the handler changed
        // it.
        HDC dc = CreateCompatibleDC(nullptr);
        SetTextColor(dc, RGB(1, 1, 1));
        // The parent is asked with the link's own window as the control. A coloured link answers
        // with the stock null brush and sets the unvisited colour; any other answer leaves the
        // preset colour.
        LRESULT brush = parent.SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                           reinterpret_cast<LPARAM>(link.GetSafeHwnd()));
        if (c.coloured) {
            EXPECT_EQ(reinterpret_cast<HGDIOBJ>(brush), GetStockObject(NULL_BRUSH));
            EXPECT_EQ(GetTextColor(dc), CLinkStatic::g_colorUnvisited);
        } else {
            EXPECT_NE(reinterpret_cast<HGDIOBJ>(brush), GetStockObject(NULL_BRUSH));
            EXPECT_EQ(GetTextColor(dc), RGB(1, 1, 1));
        }
        DeleteDC(dc);
        link.DestroyWindow();
    }
}

TEST_F(LinkStatic, HoverColourStaysWhileTheCursorIsInsideAndReturnsAfter)
{
    ProbeLink link("https://example.com");
    ASSERT_TRUE(link.Create("link", WS_VISIBLE | SS_LEFT, CRect(50, 20, 150, 40), &parent, 3000));
    CPoint inside(60, 30);
    link.GetParent()->ClientToScreen(&inside);
    // The cursor is placed inside before the hit test, so the control's later checks of the cursor
    // find it there.
    SetCursorPos(inside.x, inside.y);
    // A WM_NCHITTEST sent directly is enough to enter the hover state and switch to the over
    // colour.
    link.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(inside.x, inside.y));
    EXPECT_TRUE(link.m_bHover);
    EXPECT_EQ(link.m_crText, CLinkStatic::g_colorOver);
    // Several timer rounds with the cursor inside keep the hover colour.
    WaitFor([] { return false; }, 350);
    EXPECT_EQ(link.m_crText, CLinkStatic::g_colorOver);
    CPoint outside(5, 90);
    link.GetParent()->ClientToScreen(&outside);
    SetCursorPos(outside.x, outside.y);
    // Once the cursor has left, the control must drop the hover state on its own within 2 s, which
    // restores the unvisited colour.
    EXPECT_TRUE(WaitFor([&] { return !link.m_bHover; }, 2000));
    EXPECT_EQ(link.m_crText, CLinkStatic::g_colorUnvisited);

    // A real move over the link asks its hit test.
    SetCursorPos(inside.x, inside.y);
    // The cursor is already inside, so this real move at (10, 10) checks that ordinary mouse
    // input, not only the direct message, reaches the hover state.
    QTest::mouseMove(vxw::WidgetOf(link.GetSafeHwnd()), QPoint(10, 10));
    EXPECT_TRUE(WaitFor([&] { return link.m_bHover != FALSE; }, 2000));
}

}  // namespace

VX_UI_TEST_MAIN()
