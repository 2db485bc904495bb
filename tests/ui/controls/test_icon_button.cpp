// The icon button: result codes, check-box mode by type, what it draws in
// each state, its drop-down menu, links and transparent face.
#include "controls_test_util.h"
#include "platform/ui/popup_input.h"
#include "platform/ui/shell/ShellTestHooks.h"
#include "ui/controls/CIconButton.h"

#include <QTest>

#include <string>
#include <vector>

namespace {

// The colour the tests expect on the icon's body wherever the coloured picture is drawn;
// GreyOf(kRed) is what they expect wherever the grey copy is drawn.
constexpr COLORREF kRed = RGB(0xD0, 0x30, 0x20);  // the camera icon's body
// Set by the fixture as both the normal and the pressed background colour, before the pressed one
// is offset by 30.
constexpr COLORREF kFace = RGB(200, 200, 230);
// kFace with 30 added to each channel: 200 + 30 = 230, 200 + 30 = 230, 230 + 30 = 260, clamped to
// 255.
constexpr COLORREF kHoverFace = RGB(225, 225, 255);  // +30 held at 255

COLORREF GreyOf(COLORREF c)
{
    // Weighted luminance truncated to an int, masked to one byte. For kRed (208, 48, 32): 62.192 +
    // 28.176 + 3.648 = 94.016, giving RGB(94, 94, 94).
    int level = static_cast<int>(0.299 * GetRValue(c) + 0.587 * GetGValue(c) + 0.114 * GetBValue(c)) & 0xFF;
    return RGB(level, level, level);
}

// A button made from a window of the given type and subclassed, as dialog
// templates give them.
struct Subclassed {
    // Makes a real BUTTON window of the given type (id 40, 40 x 40 at (10, 10)) and only then
    // subclasses it, so the tests can see how subclassing rewrites the style and stored type.
    explicit Subclassed(DWORD type, const char* text = "")
    {
        ControlResources();
        HWND h = CreateWindowEx(0, "BUTTON", text, WS_CHILD | WS_VISIBLE | type, 10, 10, 40, 40, host.GetSafeHwnd(),
                                reinterpret_cast<HMENU>(static_cast<intptr_t>(40)), nullptr, nullptr);
        EXPECT_NE(h, nullptr);
        EXPECT_TRUE(button.SubclassWindow(h));
    }
    // Declared before button, so the host window exists when the constructor body asks for its
    // handle, and the button is destroyed before its parent.
    HostWnd host{200, 120};
    CIconButton button;
};

TEST(CIconButton, ResultCodes)
{
    CIconButton b;
    EXPECT_STREQ(CIconButton::GetVersionC(), "3.5");
    EXPECT_EQ(CIconButton::GetVersionI(), 35);
    // Alignment 3 is refused with code 4, and the stored alignment stays at 0.
    EXPECT_EQ(b.SetAlign(3, TRUE), 4u);
    EXPECT_EQ(b.m_nImageAlign, 0);
    EXPECT_EQ(b.SetAlign(2, FALSE), 0u);
    EXPECT_EQ(b.m_nImageAlign, 2);
    // Colour index 6 is out of range: code 3, both from SetColor and from GetColor.
    EXPECT_EQ(b.SetColor(6, RGB(1, 2, 3), FALSE), 3u);
    COLORREF c = 0;
    EXPECT_EQ(b.GetColor(6, &c), 3u);
    EXPECT_EQ(b.GetColor(5, &c), 0u);
    // Index 5 was never set, and the test expects it to read back as the system button-text
    // colour.
    EXPECT_EQ(c, GetSysColor(COLOR_BTNTEXT));
    // An unknown cursor id gives 1, while 0 is accepted with 0.
    EXPECT_EQ(b.SetBtnCursor(999, FALSE), 1u);
    EXPECT_EQ(b.SetBtnCursor(0, FALSE), 0u);

    struct Case {
        COLORREF from;
        int index;
        short offset;
        DWORD result;
        COLORREF to;
    };
    // Each case seeds slot index % 6, offsets slot index and reads the slot back. Worked rows:
    // (212, 208, 200) + 30 gives (242, 238, 230); (240, 240, 240) + 30 clamps to white; (20, 40,
    // 60) - 30 floors red at 0; offsets of 256 or -256 give code 5 and leave the colour; index 6
    // gives code 3 and slot 0 keeps its seed.
    const Case cases[] = {
        {RGB(240, 240, 240), 0, 30, 0, RGB(255, 255, 255)}, {RGB(212, 208, 200), 0, 30, 0, RGB(242, 238, 230)},
        {RGB(20, 40, 60), 2, -30, 0, RGB(0, 20, 40)},       {RGB(20, 40, 60), 2, 256, 5, RGB(20, 40, 60)},
        {RGB(20, 40, 60), 2, -256, 5, RGB(20, 40, 60)},     {RGB(20, 40, 60), 6, 10, 3, RGB(20, 40, 60)},
    };
    for (const Case& k : cases) {
        CIconButton x;
        // The % 6 lets the bad-index row still seed a valid slot, 0, so the test can show that
        // slot is untouched.
        x.SetColor(static_cast<BYTE>(k.index % 6), k.from, FALSE);
        EXPECT_EQ(x.OffsetColor(static_cast<BYTE>(k.index), k.offset, FALSE), k.result) << k.offset;
        COLORREF now = 0;
        x.GetColor(static_cast<BYTE>(k.index % 6), &now);
        EXPECT_EQ(now, k.to) << k.offset;
    }
}

TEST(CIconButton, CheckBoxModeOnlyForTheCheckBoxTypes)
{
    struct Case {
        DWORD type;
        BOOL checkBox;
        BOOL isDefault;
        int storedType;
    };
    // A default push button is stored as a plain push button, with the default flag kept apart.
    const Case cases[] = {
        {BS_PUSHBUTTON, FALSE, FALSE, BS_PUSHBUTTON},
        {BS_DEFPUSHBUTTON, FALSE, TRUE, BS_PUSHBUTTON},
        {BS_CHECKBOX, TRUE, FALSE, BS_CHECKBOX},
        {BS_AUTOCHECKBOX, TRUE, FALSE, BS_AUTOCHECKBOX},
        {BS_3STATE, TRUE, FALSE, BS_3STATE},
        {BS_AUTO3STATE, TRUE, FALSE, BS_AUTO3STATE},
        {BS_GROUPBOX, FALSE, FALSE, BS_GROUPBOX},
        {BS_OWNERDRAW, FALSE, FALSE, BS_OWNERDRAW},
        {BS_AUTORADIOBUTTON, FALSE, FALSE, BS_AUTORADIOBUTTON},
    };
    for (const Case& c : cases) {
        Subclassed s(c.type);
        EXPECT_EQ(s.button.m_bCheckBoxMode, c.checkBox) << c.type;
        EXPECT_EQ(s.button.GetDefault(), c.isDefault) << c.type;
        EXPECT_EQ(s.button.m_nStyleType, c.storedType) << c.type;
        // Whatever the type, the window's own type bits become BS_OWNERDRAW once subclassed.
        EXPECT_EQ(s.button.GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_OWNERDRAW)) << c.type;
        UINT code = static_cast<UINT>(s.button.SendMessage(WM_GETDLGCODE));
        // The dialog code follows the default flag, not the window's type bits.
        EXPECT_EQ(code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON),
                  static_cast<UINT>(c.isDefault ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON))
            << c.type;
        // Check state only in check-box mode.
        s.button.SendMessage(BM_SETCHECK, BST_INDETERMINATE);
        // BST_INDETERMINATE is stored as 1 in check-box mode and ignored otherwise.
        EXPECT_EQ(s.button.SendMessage(BM_GETCHECK), c.checkBox ? 1 : 0) << c.type;
    }
}

// Counts DrawItem calls to prove the button's own drawing ran, then draws as usual.
class CountingButton : public CIconButton {
public:
    int draws = 0;
    void DrawItem(LPDRAWITEMSTRUCT dis) override
    {
        ++draws;
        CIconButton::DrawItem(dis);
    }
};

TEST(CIconButton, SetStyleKeepsItOwnerDrawnAndSetsTheDefault)
{
    Subclassed s(BS_PUSHBUTTON);
    // The default flag follows the requested style, while the type bits stay owner-drawn on each
    // call.
    s.button.SendMessage(BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    EXPECT_TRUE(s.button.GetDefault());
    EXPECT_EQ(s.button.GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_OWNERDRAW));
    s.button.SendMessage(BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    EXPECT_FALSE(s.button.GetDefault());
    EXPECT_EQ(s.button.GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_OWNERDRAW));
}

TEST(CIconButton, ACheckBoxMadeOwnerDrawnDrawsItself)
{
    HostWnd host(200, 120);
    HWND h = CreateWindowEx(0, "BUTTON", "Loop", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 10, 10, 60, 20,
                            host.GetSafeHwnd(), reinterpret_cast<HMENU>(static_cast<intptr_t>(41)), nullptr, nullptr);
    CountingButton button;
    ASSERT_TRUE(button.SubclassWindow(h));
    // The checked face should use this pressed colour, so a green unlike any system colour makes
    // the check plain to see.
    button.SetColor(CIconButton::BTNST_COLOR_BK_IN, RGB(20, 160, 60), FALSE);
    button.SetCheck(1, TRUE);
    QImage shot = Grab(host);
    EXPECT_GT(button.draws, 0);
    // (12, 12) on the host is (2, 2) inside the button placed at (10, 10).
    EXPECT_EQ(PixelAt(shot, 12, 12), RGB(20, 160, 60)) << "checked shows the pressed face";
    // A click toggles it and still reaches the parent.
    button.SendMessage(BM_CLICK);
    // An auto check box toggles on a click, here from 1 back to 0.
    EXPECT_EQ(button.GetCheck(), 0);
}

// Draws the button in one state into a memory DC.
struct Drawn {
    // The memory DC is first filled with magenta, so pixels the button leaves unpainted stay
    // magenta. DrawItem is called directly with the chosen itemState, without going through a
    // window paint.
    Drawn(CIconButton& b, UINT state, int w = 40, int h = 40) : dc(w, h, RGB(255, 0, 255))
    {
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_BUTTON;
        dis.itemState = state;
        dis.hDC = dc.dc;
        dis.rcItem = RECT{0, 0, w, h};
        dis.hwndItem = b.GetSafeHwnd();
        b.DrawItem(&dis);
    }
    COLORREF At(int x, int y) const { return dc.At(x, y); }
    MemDc dc;
};

struct IconFixture : ::testing::Test {
    void SetUp() override
    {
        ControlResources();
        // A 40 x 40 button with id 42, so Drawn's default size matches its face.
        ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE, CRect(10, 10, 50, 50), &host, 42));
        button.SetColor(CIconButton::BTNST_COLOR_BK_OUT, kFace, FALSE);
        button.SetColor(CIconButton::BTNST_COLOR_BK_IN, kFace, FALSE);
        // Offsetting the pressed colour by 30 makes it kHoverFace, the face the cases expect for
        // hovered, pressed and checked.
        button.OffsetColor(CIconButton::BTNST_COLOR_BK_IN, 30, FALSE);  // as the SD-card pages do
        button.SetAlign(CIconButton::ST_ALIGN_VERT, FALSE);
    }
    HostWnd host{200, 120};
    CIconButton button;
};

TEST_F(IconFixture, GreyCopyForNormalColouredWhenHoveredPressedOrChecked)
{
    // kGreyCopy should also build a second, grey icon in slot 1.
    ASSERT_EQ(button.SetIcon(IDI_CAMERA, CIconButton::kGreyCopy), 0u);
    ASSERT_NE(button.m_Icons[1].hIcon, nullptr);
    EXPECT_EQ(button.m_Icons[0].dwWidth, 16u);
    EXPECT_EQ(button.m_Icons[0].dwHeight, 16u);
    // Centred without a caption: the icon's (x, y) lies at (12 + x, 12 + y).
    const int bodyX = 12 + 5, bodyY = 12 + 6;
    const int edgeX = 12 + 2;  // the body's left column
    struct Case {
        const char* what;
        BOOL hover, checkBox, checked;
        UINT state;
        COLORREF atBody;
        COLORREF atEdge;  // shifted by (1, 1) when pressed
        COLORREF face;
    };
    // Pressed draws the icon at (13, 13), so column 14 is icon column 1, just left of the body,
    // and shows the face. In check-box mode, hover lightens the face but keeps the grey icon
    // unless the box is checked.
    const Case cases[] = {
        {"normal", FALSE, FALSE, FALSE, 0, GreyOf(kRed), GreyOf(kRed), kFace},
        {"hovered", TRUE, FALSE, FALSE, 0, kRed, kRed, kHoverFace},
        {"pressed", FALSE, FALSE, FALSE, ODS_SELECTED, kRed, kHoverFace, kHoverFace},
        {"checked", FALSE, TRUE, TRUE, 0, kRed, kRed, kHoverFace},
        {"check box not hovered", TRUE, TRUE, FALSE, 0, GreyOf(kRed), GreyOf(kRed), kHoverFace},
    };
    for (const Case& c : cases) {
        button.m_bHover = c.hover;
        button.m_bCheckBoxMode = c.checkBox;
        button.m_nCheckState = c.checked;
        Drawn d(button, c.state);
        EXPECT_EQ(d.At(bodyX, bodyY), c.atBody) << c.what;
        EXPECT_EQ(d.At(edgeX, bodyY), c.atEdge) << c.what;
        // (20, 4) lies above the icon, which starts at y = 12, so it shows only the face.
        EXPECT_EQ(d.At(20, 4), c.face) << c.what;
    }
    // Clears the last case's hover and check state so it does not colour the disabled drawing.
    button.m_bHover = FALSE;
    button.m_bCheckBoxMode = FALSE;
    button.m_nCheckState = 0;
    // Disabled: the embossed picture, neither coloured nor grey.
    Drawn disabled(button, ODS_DISABLED);
    COLORREF p = disabled.At(bodyX, bodyY);
    EXPECT_NE(p, kRed);
    EXPECT_NE(p, GreyOf(kRed));
    EXPECT_NE(p, kFace);
}

TEST_F(IconFixture, AKeyedBitmapShowsTheFaceThroughItsKey)
{
    // White is the key colour, and setting a bitmap leaves no icon.
    ASSERT_EQ(button.SetBitmaps(IDB_KEYED, RGB(255, 255, 255)), 0u);
    EXPECT_EQ(button.m_Icons[0].hIcon, nullptr);
    EXPECT_EQ(button.m_Bitmaps[0].dwWidth, 20u);
    // 20 x 10 centred in 40 x 40: at (10, 15).
    Drawn d(button, 0);
    // Bitmap pixel (0, 0) is white, the key, so the face shows through it.
    EXPECT_EQ(d.At(10 + 0, 15 + 0), kFace);
    EXPECT_EQ(d.At(10 + 6, 15 + 4), RGB(0x20, 0xA0, 0x40));
    // Setting an icon frees the bitmaps.
    ASSERT_EQ(button.SetIcon(IDI_CAMERA, 0), 0u);
    EXPECT_EQ(button.m_Bitmaps[0].hBitmap, nullptr);
    EXPECT_EQ(button.m_Icons[1].hIcon, nullptr);
}

TEST_F(IconFixture, ANonFlatDefaultButtonHasABlackFrameAndRaisedEdges)
{
    button.SetFlat(FALSE, FALSE);
    button.m_bDefaultButton = TRUE;
    Drawn d(button, 0);
    // The default button's outermost ring is black, on both the top-left corner and the right
    // edge.
    EXPECT_EQ(d.At(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(d.At(39, 20), RGB(0, 0, 0));
    // With the black ring, the raised highlight moves one pixel in; without it, it sits on column
    // 0.
    EXPECT_EQ(d.At(1, 20), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(d.At(20, 20), kFace);
    button.m_bDefaultButton = FALSE;
    Drawn plain(button, 0);
    EXPECT_EQ(plain.At(0, 20), GetSysColor(COLOR_BTNHIGHLIGHT));
    button.SetFlat(TRUE, FALSE);
    Drawn flat(button, 0);
    EXPECT_EQ(flat.At(0, 20), kFace) << "a flat button has no border until hovered";
}

TEST_F(IconFixture, HoverFollowsTheRealCursor)
{
    CRect rc;
    button.GetWindowRect(&rc);
    // The real cursor is moved before each message, because hover follows the cursor's true place
    // rather than the message's coordinates.
    SetCursorPos(rc.left + 5, rc.top + 5);
    button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(button.m_bHover);
    SetCursorPos(rc.right + 50, rc.bottom + 50);
    button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(60, 60));
    EXPECT_FALSE(button.m_bHover);
    SetCursorPos(rc.left + 5, rc.top + 5);
    button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    // Mouse-leave clears hover even with the cursor still inside.
    button.SendMessage(WM_MOUSELEAVE);
    EXPECT_FALSE(button.m_bHover);
}

struct Target : HostWnd {
    // Commands without a control window (lParam 0), such as menu choices, are kept apart from the
    // click notifications kept in clicks.
    std::vector<UINT> commands;
    std::vector<int> clicks;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (lParam == 0) {
            commands.push_back(LOWORD(wParam));
            // Menu commands are answered here and never reach the base class.
            return TRUE;
        }
        // The button hears of its click first (reflection), then we do.
        BOOL handled = HostWnd::OnCommand(wParam, lParam);
        if (HIWORD(wParam) == BN_CLICKED)
            clicks.push_back(LOWORD(wParam));
        return handled;
    }
};

TEST(CIconButton, ADropDownCommandReachesTheMenuTarget)
{
    ControlResources();
    Target parent;
    Target target;
    CIconButton button;
    ASSERT_TRUE(button.Create("Menu", WS_CHILD | WS_VISIBLE, CRect(10, 10, 80, 30), &parent, 43));
    // An id that loads no menu gives 1.
    EXPECT_EQ(button.SetMenu(999, target.GetSafeHwnd()), 1u);
    // A refused toolbar also leaves no menu behind.
    EXPECT_EQ(button.SetMenu(IDM_DROP, target.GetSafeHwnd(), TRUE, IDT_CUT), 1u) << "a cut toolbar";
    EXPECT_EQ(button.m_DropMenu.GetSafeHmenu(), nullptr);
    ASSERT_EQ(button.SetMenu(IDM_DROP, target.GetSafeHwnd(), TRUE, IDT_TOOLBAR), 0u);
    EXPECT_EQ(ZelMenu::s_nDrawModePlain, 1);

    std::vector<vxw::test::PopupMenuCall> calls;
    // Stands in for showing the popup. It records the call, checks that the open flag is set while
    // tracking, sends the owner a WM_MEASUREITEM for an owner-drawn item, and answers ID_OPEN as
    // if the user chose it.
    vxw::test::SetPopupMenuHook([&](const vxw::test::PopupMenuCall& c) {
        calls.push_back(c);
        EXPECT_TRUE(button.m_bMenuOpen);
        // The owner measures the owner-drawn items of the menu.
        MEASUREITEMSTRUCT mis{ODT_MENU, 0, ID_OPEN, 0, 0, 0};
        mis.itemData = reinterpret_cast<ULONG_PTR>(button.m_DropMenu.FindMenuItem(ID_OPEN));
        EXPECT_TRUE(::SendMessage(c.owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis)));
        EXPECT_GT(mis.itemHeight, 0u);
        return static_cast<UINT>(ID_OPEN);
    });
    button.SendMessage(BM_CLICK);
    // Cleared before pumping, so later popups are not answered by this hook.
    vxw::test::SetPopupMenuHook(nullptr);
    PumpFor(50);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].owner, button.GetSafeHwnd());
    // TPM_RETURNCMD hands the chosen id back to the button, which sends it on to the menu target.
    EXPECT_EQ(calls[0].flags & TPM_RETURNCMD, static_cast<UINT>(TPM_RETURNCMD));
    EXPECT_EQ(calls[0].menu, button.m_DropMenu.GetSubMenu(0)->GetSafeHmenu());
    CRect rc;
    button.GetWindowRect(&rc);
    // The popup opens at the button's bottom-left corner, in screen coordinates.
    EXPECT_EQ(calls[0].x, rc.left);
    EXPECT_EQ(calls[0].y, rc.bottom);
    EXPECT_FALSE(button.m_bMenuOpen);
    // The chosen command goes only to the target, while the parent still gets the button's own
    // BN_CLICKED with id 43.
    EXPECT_EQ(target.commands, std::vector<UINT>{ID_OPEN});
    EXPECT_TRUE(parent.commands.empty());
    EXPECT_EQ(parent.clicks, std::vector<int>{43});

    // WM_MENUCHAR for the drop-down's popup answers by mnemonic.
    HMENU popup = button.m_DropMenu.GetSubMenu(0)->GetSafeHmenu();
    // The test expects the item at position 1 to be executed for the key 'o'.
    EXPECT_EQ(button.SendMessage(WM_MENUCHAR, MAKEWPARAM('o', MF_POPUP), reinterpret_cast<LPARAM>(popup)),
              MAKELRESULT(1, MNC_EXECUTE));
    // A zero menu id removes the menu and forgets the target.
    EXPECT_EQ(button.SetMenu(0, nullptr), 0u);
    EXPECT_EQ(button.m_hMenuTarget, nullptr);
}

// The drop-down as a person works it: a click opens it, and the keys move
// as on a desktop menu. Its last entry opens a sub-menu ("More"): End only
// highlights it, Home goes back to the first item, Enter chooses that;
// Enter on "More" opens it.
TEST(CIconButton, EndHomeAndEnterOnTheDropDownChooseItsFirstItem)
{
    ControlResources();
    Target parent;
    Target target;
    CIconButton button;
    ASSERT_TRUE(button.Create("Menu", WS_CHILD | WS_VISIBLE, CRect(10, 10, 80, 30), &parent, 43));
    ASSERT_EQ(button.SetMenu(IDM_DROP, target.GetSafeHwnd(), TRUE, IDT_TOOLBAR), 0u);
    struct Case {
        std::vector<Qt::Key> keys;
        UINT command;
    };
    const Case cases[] = {
        {{Qt::Key_End, Qt::Key_Home, Qt::Key_Return}, ID_RECORD},
        {{Qt::Key_End, Qt::Key_Return, Qt::Key_Return}, ID_SNAPSHOT},  // Enter opens "More" on its first item
    };
    for (const Case& c : cases) {
        // Cleared so each case checks only its own command.
        target.commands.clear();
        bool failed = false;
        // Each key goes to whichever popup is on top at that moment, so after Enter opens "More",
        // the next Enter lands in the sub-menu.
        PopupStep keys{[&c](QMenu*) {
            for (Qt::Key k : c.keys)
                QTest::keyClick(QApplication::activePopupWidget(), k);
        }};
        DrivePopups(
            {keys},
            [&] {
                // Opens the drop-down by clicking the centre of the button's widget.
                QWidget* w = vxw::WidgetOf(button.GetSafeHwnd());
                QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
                return 0;
            },
            &failed);
        PumpFor(50);
        EXPECT_FALSE(failed);
        EXPECT_EQ(target.commands, std::vector<UINT>{c.command});
    }
}

TEST(CIconButton, OnlyWebAndMailLinksReachTheShell)
{
    Target parent;
    CIconButton button;
    ASSERT_TRUE(button.Create("Help", WS_CHILD | WS_VISIBLE, CRect(10, 10, 80, 30), &parent, 44));
    std::vector<std::string> opened;
    vxw::test::SetShellOpenHook([&](const std::string& t) {
        opened.push_back(t);
        return true;
    });
    // Only the http(s) and mailto targets are expected to open. The upper-case scheme is still
    // accepted, and it reaches the shell lower-cased.
    const char* targets[] = {"https://example.com/help", "file:///etc/passwd", "mailto:support@example.com",
                             "/usr/bin/xterm", "HTTP://EXAMPLE.COM/"};
    for (const char* t : targets) {
        button.SetURL(t);
        button.SendMessage(BM_CLICK);
    }
    vxw::test::SetShellOpenHook(nullptr);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com/help", "mailto:support@example.com",
                                                "http://example.com/"}));
    // Each of the five clicks still reaches the parent, whether or not the link opened.
    EXPECT_EQ(parent.clicks.size(), 5u);
    std::string longUrl = "https://example.com/" + std::string(400, 'a');
    button.SetURL(longUrl.c_str());
    // A 420-character URL is kept only up to 259 characters.
    EXPECT_EQ(std::string(button.m_szLinkURL).size(), 259u);
}

// A parent with a picture of two colour bands behind the button.
class BandedParent : public CWnd {
public:
    // A 200 x 100 popup whose left half is yellow and right half blue. The button at x 80 to 120
    // straddles the border at x = 100.
    BandedParent() { CreateEx(0, "VxBanded", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_PAINT) {
            CPaintDC dc(this);
            dc.FillSolidRect(0, 0, 100, 100, RGB(240, 200, 40));
            dc.FillSolidRect(100, 0, 100, 100, RGB(40, 120, 200));
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST(CIconButton, ATransparentFaceShowsTheParentsPicture)
{
    BandedParent parent;
    CIconButton button;
    ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE, CRect(80, 30, 120, 60), &parent, 45));
    button.DrawTransparent(TRUE);
    EXPECT_TRUE(button.IsWindowVisible()) << "a ModifyStyle while being made keeps it visible";
    QImage shot = Grab(parent);
    // x = 85 lies over the left band and x = 115 over the right, so each side of the face shows
    // the band behind it.
    EXPECT_EQ(PixelAt(shot, 85, 45), RGB(240, 200, 40));
    EXPECT_EQ(PixelAt(shot, 115, 45), RGB(40, 120, 200));
    // The parent's picture behind the button is kept in m_dcParentFace once drawn.
    EXPECT_NE(button.m_dcParentFace.GetSafeHdc(), nullptr) << "captured once";
}

TEST(CIconButton, TooltipTextReachesTheButtonWidget)
{
    ControlResources();
    HostWnd host(120, 60);
    CIconButton button;
    ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 40, 20), &host, 46));
    button.ActivateTooltip(TRUE);  // no tool yet: nothing
    // The string-resource overload and the text overload both set the widget's tooltip.
    button.SetTooltipText(IDS_TIP);
    EXPECT_EQ(vxw::WidgetOf(button.GetSafeHwnd())->toolTip(), "Record now");
    button.SetTooltipText("Stop");
    EXPECT_EQ(vxw::WidgetOf(button.GetSafeHwnd())->toolTip(), "Stop");
    // Setting the text again updates the one tool rather than adding a second.
    EXPECT_EQ(button.m_Tip.GetToolCount(), 1);
}

}  // namespace

VX_UI_TEST_MAIN()
