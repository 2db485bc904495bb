// The sample dialog: built from its template, data exchange both ways, the
// data-validation boxes, handlers driven through the Qt widgets, modal runs
// ended by the test hooks, Enter and Escape, and its offscreen screenshot.
#include "platform/ui/ui_test_env.h"
#include "sample_dialog.h"

#include "platform/gdi/Icon_p.h"
#include "platform/gdi/ImageListPixmap_p.h"
#include "platform/ui/window/WindowRegistry_p.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFontMetrics>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTabBar>
#include <QTableView>
#include <QTest>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace {

// Returns the widget behind a handle as T or, when that widget is a container of another type, its
// first child of type T, such as a list's QTableView; null when neither exists.
template <typename T>
T* Qt_(HWND h)
{
    QWidget* w = vxw::WidgetOf(h);
    if (auto* t = qobject_cast<T*>(w))
        return t;
    return w ? w->findChild<T*>() : nullptr;
}

// Null when the dialog has no child with that id.
HWND Item(CWnd& dlg, int id)
{
    return ::GetDlgItem(dlg.GetSafeHwnd(), id);
}

// Reads through the window API, so the text is what a program gets, with "\r\n" line ends where
// the widget holds "\n".
std::string Text(HWND h)
{
    CString s;
    CWnd::FromHandle(h)->GetWindowText(s);
    return s.GetString();
}

class SampleDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The sample template must be registered before any Create(IDD_SAMPLE).
        SampleResources();
        // Every box is recorded and answered with OK at once, so a validation failure never waits
        // for a person.
        vxw::test::SetMessageBoxHook([this](const vxw::test::MessageBoxCall& call) {
            boxes.push_back(call);
            return IDOK;
        });
    }
    void TearDown() override
    {
        // Both hooks are cleared, because the box hook captures this fixture, which is gone once
        // the test ends.
        vxw::test::SetMessageBoxHook(nullptr);
        vxw::test::SetModalDialogHook(nullptr);
    }
    std::vector<vxw::test::MessageBoxCall> boxes;
};

TEST_F(SampleDialog, IsBuiltFromItsTemplateWithTheMembersShown)
{
    CSampleDlg dlg;
    // Created modeless, so the test keeps running while the dialog is up.
    ASSERT_TRUE(dlg.Create(IDD_SAMPLE));
    dlg.ShowWindow(SW_SHOW);
    EXPECT_EQ(dlg.initCalls, 1);
    EXPECT_EQ(Text(dlg.GetSafeHwnd()), "Sample settings");

    // Dialog units become pixels through the template font.
    RECT unit{0, 0, 4, 8};
    // Four horizontal and eight vertical dialog units become pixels; if they came out as 8 and 16,
    // the 50 by 14 unit OK button would be 100 by 28 pixels.
    dlg.MapDialogRect(&unit);
    ASSERT_GT(unit.right, 0);
    RECT ok{};
    ::GetWindowRect(Item(dlg, IDOK), &ok);
    EXPECT_NEAR(ok.right - ok.left, 50 * unit.right / 4, 1);
    EXPECT_NEAR(ok.bottom - ok.top, 14 * unit.bottom / 8, 1);

    EXPECT_EQ(Text(Item(dlg, IDC_NAME)), "camera-1");
    EXPECT_EQ(Text(Item(dlg, IDC_PORT)), "80");
    EXPECT_EQ(Text(Item(dlg, IDC_NOTES)), "line one\r\nline two");
    // The widget keeps "\n"; the window text above turns it into "\r\n".
    EXPECT_EQ(Qt_<QPlainTextEdit>(Item(dlg, IDC_NOTES))->toPlainText().toStdString(), "line one\nline two");
    EXPECT_EQ(Qt_<QLineEdit>(Item(dlg, IDC_PASSWORD))->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_ENABLE), BST_CHECKED);
    EXPECT_EQ(dlg.GetCheckedRadioButton(IDC_MODE_A, IDC_MODE_B), static_cast<int>(IDC_MODE_B));
    EXPECT_EQ(dlg.m_combo.GetCurSel(), 2);
    EXPECT_EQ(dlg.m_list.GetItemCount(), 3);
    EXPECT_EQ(std::string(dlg.m_list.GetItemText(1, 2).GetString()), "WPA-PSK");
    // 100 plus row index 2.
    EXPECT_EQ(dlg.m_list.GetItemData(2), 102u);
    EXPECT_EQ(dlg.m_tab.GetItemCount(), 3);
    EXPECT_EQ(dlg.m_progress.GetPos(), 65);
    // The four bytes set in OnInitDialog, as dotted text.
    EXPECT_EQ(Text(Item(dlg, IDC_IP)), "192.168.1.20");
    EXPECT_EQ(Text(Item(dlg, IDC_SPIN_EDIT)), "7");
    EXPECT_EQ(static_cast<CSliderCtrl*>(dlg.GetDlgItem(IDC_SLIDER))->GetPos(), 40);
    SYSTEMTIME st{};
    static_cast<CDateTimeCtrl*>(dlg.GetDlgItem(IDC_DATE))->GetTime(&st);
    EXPECT_EQ(st.wYear, 2026);
    EXPECT_EQ(st.wDay, 10);
    EXPECT_EQ(static_cast<CScrollBar*>(dlg.GetDlgItem(IDC_SCROLL))->GetScrollPos(), 4);
    // Controls report the dialog's font, which a program can copy.
    CFont* font = dlg.GetDlgItem(IDC_NAME)->GetFont();
    ASSERT_NE(font, nullptr);
    LOGFONT lf{};
    ASSERT_TRUE(font->GetLogFont(&lf));
    EXPECT_NE(lf.lfHeight, 0);
    // The control and the dialog share one font object.
    EXPECT_EQ(font->m_hObject, dlg.GetFont()->m_hObject);
    // The header is the list's child with id 0.
    ASSERT_NE(dlg.m_list.GetHeaderCtrl(), nullptr);
    EXPECT_EQ(dlg.m_list.GetHeaderCtrl()->GetItemCount(), 3);
    // Id 0 is what CHeaderHost's map listens on for header clicks.
    EXPECT_EQ(dlg.m_list.GetHeaderCtrl()->GetDlgCtrlID(), 0);

    // The picture of the whole dialog, for a person to check the layout.
    QWidget* w = vxw::WidgetOf(dlg.GetSafeHwnd());
    QPixmap shot = w->grab();
    // Next to the binary folder; create_directories does nothing when the folder exists.
    const std::filesystem::path dir = std::filesystem::path(VX_BIN_DIR).parent_path() / "screenshots";
    std::filesystem::create_directories(dir);
    std::filesystem::path out = dir / "ui_sample_dialog.png";
    ASSERT_TRUE(shot.save(QString::fromStdString(out.string())));
    // More than 1000 bytes, so the image is not empty.
    EXPECT_GT(std::filesystem::file_size(out), 1000u);
    // Painting the owner-drawn button asked its object to draw (reflection).
    EXPECT_GT(dlg.m_drawn.drawn, 0);
    dlg.DestroyWindow();
}

TEST_F(SampleDialog, ExchangesWhatTheUserChangedBack)
{
    CSampleDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_SAMPLE));
    dlg.ShowWindow(SW_SHOW);
    QLineEdit* name = Qt_<QLineEdit>(Item(dlg, IDC_NAME));
    // Cleared first, so the typed text replaces "camera-1" instead of adding to it.
    name->clear();
    QTest::keyClicks(name, "garage");
    // A click on each box.
    for (int id : {IDC_ENABLE, IDC_MODE_A}) {
        QAbstractButton* b = Qt_<QAbstractButton>(Item(dlg, id));
        // Six pixels in lands on the indicator: the check box goes from checked to unchecked and
        // Station becomes the checked radio button.
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
    }
    // These change the widgets directly, as a user would; the port is set through the window API
    // instead.
    Qt_<QComboBox>(Item(dlg, IDC_COMBO))->setCurrentIndex(0);
    Qt_<QSlider>(Item(dlg, IDC_SLIDER))->setValue(75);
    Qt_<QPlainTextEdit>(Item(dlg, IDC_NOTES))->setPlainText("a\nb");
    dlg.SetDlgItemText(IDC_PORT, "8080");

    // Reads every control into its member; TRUE means every check passed.
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(std::string(dlg.m_name.GetString()), "garage");
    EXPECT_EQ(dlg.m_enable, 0);
    // Station is index 0 of the group.
    EXPECT_EQ(dlg.m_mode, 0);
    // The auto radio buttons of one group clear each other.
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_MODE_B), BST_UNCHECKED);
    EXPECT_EQ(dlg.m_comboIndex, 0);
    EXPECT_EQ(dlg.m_slider, 75);
    // The widget's "\n" comes back as "\r\n".
    EXPECT_EQ(std::string(dlg.m_notes.GetString()), "a\r\nb");
    EXPECT_EQ(dlg.m_port, 8080);
    // No check failed, so no box was shown.
    EXPECT_TRUE(boxes.empty());
    dlg.DestroyWindow();
}

// The parent chooses the colours of its statics and check boxes.
class CColoredDlg : public CSampleDlg {
public:
    // The brush lives as long as the dialog, so the handle handed back below stays valid while the
    // controls paint.
    CColoredDlg() { m_green.CreateSolidBrush(RGB(0, 255, 0)); }
    CBrush m_green;

protected:
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
    {
        // The null brush leaves the label's background unpainted, so only its red text shows.
        if (nCtlColor == CTLCOLOR_STATIC && pWnd->GetDlgCtrlID() == IDC_LABEL) {
            pDC->SetTextColor(RGB(255, 0, 0));
            pDC->SetBkMode(TRANSPARENT);
            return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
        }
        // The check box also asks with CTLCOLOR_STATIC; it gets blue text on the green brush.
        if (nCtlColor == CTLCOLOR_STATIC && pWnd->GetDlgCtrlID() == IDC_ENABLE) {
            pDC->SetTextColor(RGB(0, 0, 255));
            return static_cast<HBRUSH>(m_green.m_hObject);
        }
        // Every other control keeps the base class's colours.
        return CSampleDlg::OnCtlColor(pDC, pWnd, nCtlColor);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CColoredDlg, CSampleDlg)
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

TEST_F(SampleDialog, ControlsPaintInTheColoursTheirParentChooses)
{
    CColoredDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_SAMPLE));
    dlg.ShowWindow(SW_SHOW);
    QWidget* label = vxw::WidgetOf(Item(dlg, IDC_LABEL));
    QWidget* check = vxw::WidgetOf(Item(dlg, IDC_ENABLE));
    QWidget* other = vxw::WidgetOf(Item(dlg, IDC_MODE_A));
    // Read before anything is painted, to compare with afterwards.
    QColor plain = other->palette().color(QPalette::WindowText);
    // Grabbing paints the control, and painting is when the parent is asked for colours.
    QImage shot = check->grab().toImage();
    label->grab();
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(check->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    // Two pixels in from the right edge of the top row lies past the label text, where only the
    // background brush shows.
    EXPECT_EQ(shot.pixelColor(shot.width() - 2, 1), QColor(0, 255, 0));
    other->grab();
    // The radio button went through the base class, so its text colour is unchanged.
    EXPECT_EQ(other->palette().color(QPalette::WindowText), plain);
    dlg.DestroyWindow();
}

// One refused input: the control, the text put into it and the box text expected.
struct BadInput {
    int id;
    const char* text;
    const char* message;
};

// As on the desktop, a check box or radio button takes a click anywhere in
// its rectangle, past the end of its label too.
TEST_F(SampleDialog, CheckBoxesAndRadioButtonsTakeAClickAnywhereInTheirRectangle)
{
    CSampleDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_SAMPLE));
    dlg.ShowWindow(SW_SHOW);
    for (int id : {IDC_ENABLE, IDC_MODE_A}) {
        SCOPED_TRACE(id);
        QAbstractButton* b = Qt_<QAbstractButton>(Item(dlg, id));
        // Two pixels from the right edge, halfway down.
        const QPoint empty(b->width() - 2, b->height() / 2);
        // The point must lie at least 30 pixels past the label's text, or the click would not
        // prove anything about empty space.
        ASSERT_GT(empty.x(), QFontMetrics(b->font()).horizontalAdvance(b->text()) + 30) << "no empty space";
        const UINT before = dlg.IsDlgButtonChecked(id);
        QTest::mouseClick(b, Qt::LeftButton, {}, empty);
        // The click changed the state: the check box toggled and the radio button became checked.
        EXPECT_NE(dlg.IsDlgButtonChecked(id), before);
    }
    // A click outside the rectangle is no click on it.
    QAbstractButton* b = Qt_<QAbstractButton>(Item(dlg, IDC_ENABLE));
    const UINT before = dlg.IsDlgButtonChecked(IDC_ENABLE);
    // Three pixels right of the rectangle.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(b->width() + 3, b->height() / 2));
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_ENABLE), before);
    dlg.DestroyWindow();
}

TEST_F(SampleDialog, BadInputShowsTheValidationBoxAndFocusesTheField)
{
    // Each case puts one bad text into one field; all other controls keep the valid values written
    // at creation.
    const BadInput cases[] = {
        {IDC_PORT, "70000", "Please enter an integer between 1 and 65535."},
        {IDC_PORT, "", "Please enter an integer."},
        {IDC_COUNT, "-2", "Please enter a positive integer."},
        {IDC_COUNT, "11", "Please enter an integer between 1 and 10."},
        {IDC_COUNT, "4294967296", "Please enter a positive integer."},
        {IDC_NAME, "seventeen-chars-x", "Please enter no more than 16 characters."},
    };
    for (const BadInput& c : cases) {
        SCOPED_TRACE(c.text);
        boxes.clear();
        // A new dialog for each case, so nothing of a failed exchange carries over.
        CSampleDlg dlg;
        ASSERT_TRUE(dlg.Create(IDD_SAMPLE));
        dlg.ShowWindow(SW_SHOW);
        dlg.m_port = 1;
        dlg.SetDlgItemText(c.id, c.text);
        // FALSE: the exchange stopped at the bad field.
        EXPECT_FALSE(dlg.UpdateData(TRUE));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.message);
        // Only the icon bits are compared, not the buttons.
        EXPECT_EQ(boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
        EXPECT_EQ(::GetFocus(), Item(dlg, c.id));
        // Nothing after the failed field was read.
        EXPECT_EQ(dlg.m_slider, 40);
        dlg.DestroyWindow();
    }
}

TEST_F(SampleDialog, HandlersGetClicksEditsSelectionsAndNotifications)
{
    CSampleDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_SAMPLE));
    dlg.ShowWindow(SW_SHOW);
    // Zeroed so only the keys typed below count, not anything that set the text at creation.
    dlg.nameChanges = 0;

    QTest::mouseClick(Qt_<QAbstractButton>(Item(dlg, IDC_APPLY)), Qt::LeftButton);
    EXPECT_EQ(dlg.applyClicks, 1);
    QTest::keyClicks(Qt_<QLineEdit>(Item(dlg, IDC_NAME)), "ab");
    // One change per key: "ab" gives 2.
    EXPECT_EQ(dlg.nameChanges, 2);
    // A user's choice is reported, a program's CB_SETCURSEL is not.
    Qt_<QComboBox>(Item(dlg, IDC_COMBO))->setCurrentIndex(1);
    // setCurrentIndex on the widget counts as a user's choice.
    EXPECT_EQ(dlg.comboChanges, 1);
    dlg.m_combo.SetCurSel(0);
    EXPECT_EQ(dlg.comboChanges, 1);

    QTableView* view = Qt_<QTableView>(Item(dlg, IDC_LIST));
    ASSERT_NE(view, nullptr);
    // Centre of row 1, column 1.
    QPoint row1 = view->visualRect(view->model()->index(1, 1)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row1);
    ASSERT_EQ(dlg.listClicks.size(), 1u);
    EXPECT_EQ(dlg.listClicks[0], 1);
    // One new selection, of row 1.
    EXPECT_EQ(dlg.listChanged, std::vector<int>{1});
    EXPECT_EQ(dlg.m_list.GetNextItem(-1, LVNI_SELECTED), 1);
    // Below the last row: a click on no item.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(5, view->viewport()->height() - 2));
    // The three rows end well above the bottom, so a click two pixels from it meets no item and
    // reports -1.
    ASSERT_EQ(dlg.listClicks.size(), 2u);
    EXPECT_EQ(dlg.listClicks[1], -1);
    // Hit-testing agrees with the item rectangles.
    RECT rc{};
    ASSERT_TRUE(dlg.m_list.GetItemRect(2, &rc, LVIR_BOUNDS));
    UINT flags = 0;
    // The centre of row 2's bounds must hit row 2.
    EXPECT_EQ(dlg.m_list.HitTest(CPoint((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2), &flags), 2);
    EXPECT_TRUE(flags & LVHT_ONITEM);

    QTabBar* bar = Qt_<QTabBar>(Item(dlg, IDC_TAB));
    ASSERT_NE(bar, nullptr);
    // A click on the third tab selects it and notifies once.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    EXPECT_EQ(dlg.tabChanges, 1);
    EXPECT_EQ(dlg.m_tab.GetCurSel(), 2);
    dlg.m_tab.SetCurSel(0);
    // SetCurSel from the program sends no notice.
    EXPECT_EQ(dlg.tabChanges, 1);

    Qt_<QDateTimeEdit>(Item(dlg, IDC_DATE))->setDate(QDate(2027, 1, 2));
    // setDate on the widget counts as a user's change.
    EXPECT_EQ(dlg.dateChanges, 1);
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.m_date.GetYear(), 2027);
    EXPECT_EQ(dlg.m_date.GetDay(), 2);
    // The member's hour 9 survives because only the date part changed.
    EXPECT_EQ(dlg.m_date.GetHour(), 9);
    QTest::keyClick(Qt_<QSlider>(Item(dlg, IDC_SLIDER)), Qt::Key_Right);
    // Any scroll code will do; which one is not checked.
    EXPECT_FALSE(dlg.sliderCodes.empty());
    dlg.DestroyWindow();
}

struct KeyCase {
    const char* name;
    int focus;
    Qt::Key key;
    INT_PTR expected;  // -2: the dialog stays open
};

TEST_F(SampleDialog, EnterAndEscapeEndModalRunsAsDialogsDo)
{
    // Each case focuses one control, presses one key and names the result DoModal should give.
    const KeyCase cases[] = {
        {"enter in an edit is OK", IDC_NAME, Qt::Key_Return, IDOK},
        {"escape is Cancel", IDC_NAME, Qt::Key_Escape, IDCANCEL},
        {"enter on a push button clicks it", IDC_APPLY, Qt::Key_Return, -2},
        {"enter in a multi-line edit that wants it is a new line", IDC_NOTES, Qt::Key_Return, -2},
        {"enter in another multi-line edit is OK", IDC_MEMO, Qt::Key_Return, IDOK},
        {"escape in a multi-line edit is Cancel", IDC_NOTES, Qt::Key_Escape, IDCANCEL},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        CSampleDlg dlg;
        bool hooked = false;
        int notesLines = 0;
        // Runs inside DoModal once the dialog is up; when the key should leave the dialog open,
        // ending it with IDRETRY tells that case apart from a key that ended it.
        vxw::test::SetModalDialogHook([&](CDialog& d) {
            hooked = true;
            QWidget* target = vxw::WidgetOf(Item(d, c.focus));
            ASSERT_NE(target, nullptr);
            QTest::keyClick(target, c.key);
            // The notes start as two lines; an Enter typed into them makes a third.
            if (auto* notes = Qt_<QPlainTextEdit>(Item(d, IDC_NOTES)))
                notesLines = notes->document()->blockCount();
            // Ended only if the key did not already end it.
            if (c.expected == -2 && ::IsWindow(d.GetSafeHwnd()))
                d.EndDialog(IDRETRY);
        });
        dlg.m_name = "before";
        INT_PTR result = dlg.DoModal();
        EXPECT_TRUE(hooked);
        EXPECT_EQ(result, c.expected == -2 ? IDRETRY : c.expected);
        // After DoModal returns, the window is gone.
        EXPECT_EQ(dlg.GetSafeHwnd(), nullptr);
        if (c.focus == IDC_APPLY) {
            EXPECT_EQ(dlg.applyClicks, 1);
        }
        if (c.focus == IDC_NOTES && c.key == Qt::Key_Return) {
            EXPECT_EQ(notesLines, 3);  // the Enter went into the text
        }
    }
}

// A window that keeps Enter, Escape and Space from everything under it, as
// the recorder's main window does.
class CKeyKeeper : public CWnd {
public:
    int kept = 0;
    // Takes every key-down of Enter, Escape or Space, counts it and returns TRUE so nothing else
    // handles it; a count of 0 shows the dialog's controls took them first.
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (pMsg->message == WM_KEYDOWN
            && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_SPACE)) {
            ++kept;
            return TRUE;
        }
        return FALSE;
    }
};

// Replaces an edit's text as a person does: select all, then type.
void TypeInto(HWND edit, const std::vector<std::variant<const char*, Qt::Key>>& keys)
{
    QWidget* w = vxw::WidgetOf(edit);
    ASSERT_NE(w, nullptr);
    // A click focuses the edit, then Ctrl+A selects all, so what follows replaces the text.
    QTest::mouseClick(w, Qt::LeftButton);
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    for (const auto& k : keys) {
        // Each entry is either text typed key by key or one special key, in the given order.
        if (const char* const* text = std::get_if<const char*>(&k))
            QTest::keyClicks(w, *text);
        else
            QTest::keyClick(w, std::get<Qt::Key>(k));
    }
}

// Types into the sample dialog's controls through Qt key events; the
// dialog, modal under the keeper or a page inside it, gives its controls
// their keys before the keeper sees them.
void TypeAndPress(CDialog& d)
{
    // The spaces must reach the edits, not a keeper that takes Space.
    TypeInto(Item(d, IDC_NAME), {"a b"});
    TypeInto(Item(d, IDC_PASSWORD), {" x y "});
    // Return in the notes, which want it, makes a line break between "a b" and "c".
    TypeInto(Item(d, IDC_NOTES), {"a b", Qt::Key_Return, "c"});
    QWidget* check = vxw::WidgetOf(Item(d, IDC_ENABLE));
    check->setFocus();
    // Space toggles the check box from checked to unchecked.
    QTest::keyClick(check, Qt::Key_Space);
    QWidget* apply = vxw::WidgetOf(Item(d, IDC_APPLY));
    apply->setFocus();
    // Space on Apply clicks it once.
    QTest::keyClick(apply, Qt::Key_Space);
    // Tab moves on from the name to the password.
    vxw::WidgetOf(Item(d, IDC_NAME))->setFocus();
    QTest::keyClick(vxw::WidgetOf(Item(d, IDC_NAME)), Qt::Key_Tab);
    EXPECT_EQ(::GetFocus(), Item(d, IDC_PASSWORD));
}

TEST_F(SampleDialog, KeysReachTheFocusedControlBeforeTheWindowsAboveIt)
{
    {
        SCOPED_TRACE("modal under a keeper");
        CKeyKeeper keeper;
        // A top-level window that eats Enter, Escape and Space if they reach it.
        ASSERT_TRUE(keeper.CreateEx(0, "VxKeeper", "keeper", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                    nullptr));
        // The keeper is the dialog's parent, so keys the dialog leaves would go on to it.
        CSampleDlg dlg(&keeper);
        vxw::test::SetModalDialogHook([&](CDialog& d) {
            TypeAndPress(d);
            // Enter in the name presses the default button: OK reads it all.
            QTest::keyClick(vxw::WidgetOf(Item(d, IDC_NAME)), Qt::Key_Return);
        });
        // IDOK shows the run ended through OK, so the members below hold what TypeAndPress typed.
        EXPECT_EQ(dlg.DoModal(), IDOK);
        vxw::test::SetModalDialogHook(nullptr);
        EXPECT_EQ(dlg.m_name, "a b");
        // The leading and trailing spaces survive.
        EXPECT_EQ(dlg.m_password, " x y ");
        EXPECT_EQ(dlg.m_notes, "a b\r\nc");
        EXPECT_EQ(dlg.m_enable, 0);
        EXPECT_EQ(dlg.applyClicks, 1);
        // The keeper saw none of the keys.
        EXPECT_EQ(keeper.kept, 0);
        keeper.DestroyWindow();
    }
    {
        SCOPED_TRACE("a page inside a keeper");
        CKeyKeeper keeper;
        ASSERT_TRUE(keeper.CreateEx(0, "VxKeeper", "keeper", WS_POPUP | WS_VISIBLE, 0, 0, 700, 600, nullptr, nullptr));
        // A copy of the sample template restyled as a child control, so the dialog becomes a page
        // inside the keeper.
        vxw::DialogTemplate t = *vxw::FindResourceModule(SampleResources())->FindDialog(IDD_SAMPLE);
        t.style = WS_CHILD | WS_VISIBLE | DS_CONTROL;
        CSampleDlg page;
        ASSERT_TRUE(page.CreateIndirect(t, &keeper));
        TypeAndPress(page);
        // Read explicitly, since no OK runs for a page.
        ASSERT_TRUE(page.UpdateData(TRUE));
        EXPECT_EQ(page.m_name, "a b");
        EXPECT_EQ(page.m_notes, "a b\r\nc");
        EXPECT_EQ(page.m_enable, 0);
        EXPECT_EQ(page.applyClicks, 1);
        EXPECT_EQ(keeper.kept, 0);
        // Enter and Escape of the page are the keeper's, so the page stays.
        QTest::keyClick(vxw::WidgetOf(Item(page, IDC_NAME)), Qt::Key_Return);
        QTest::keyClick(vxw::WidgetOf(Item(page, IDC_NAME)), Qt::Key_Escape);
        // Both keys from the page's edit reached the keeper.
        EXPECT_EQ(keeper.kept, 2);
        // The page did not close.
        EXPECT_TRUE(page.IsWindowVisible());
        page.DestroyWindow();
        keeper.DestroyWindow();
    }
}

// Places itself in OnInitDialog when asked, as a skinned main window does.
class CPlacedDlg : public CSampleDlg {
public:
    // Where OnInitDialog moves the window; empty leaves it where it was made.
    std::optional<CPoint> place;
    BOOL OnInitDialog() override
    {
        // Base first, so the controls exist and hold their values before the move.
        CSampleDlg::OnInitDialog();
        // SWP_NOSIZE and SWP_NOZORDER keep size and stacking; only the top-left corner moves.
        if (place)
            SetWindowPos(nullptr, place->x, place->y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        return TRUE;
    }
};

TEST_F(SampleDialog, AModalDialogIsCentredOnlyWhenItsInitDidNotPlaceIt)
{
    // The place the window was made at counts as placed too: a skinned
    // window whose skin puts it at 0,0 stays there.
    for (std::optional<CPoint> place : {std::optional<CPoint>(CPoint(40, 50)), std::optional<CPoint>(CPoint(0, 0)),
                                        std::optional<CPoint>()}) {
        SCOPED_TRACE(place ? "placed by its init at " + std::to_string(place->x) : std::string("left alone"));
        CPlacedDlg dlg;
        dlg.place = place;
        CRect rc;
        // Reads the window's place inside the modal run, then cancels it.
        vxw::test::SetModalDialogHook([&](CDialog& d) {
            d.GetWindowRect(&rc);
            d.EndDialog(IDCANCEL);
        });
        dlg.DoModal();
        vxw::test::SetModalDialogHook(nullptr);
        if (place) {
            // A placed dialog stays where its init put it, 0,0 included.
            EXPECT_EQ(rc.TopLeft(), *place);
        } else {
            // The template has no place of its own: centred on the screen.
            CRect work;
            ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
            // Two pixels of tolerance for halving odd sizes.
            EXPECT_NEAR(rc.CenterPoint().x, work.CenterPoint().x, 2);
            EXPECT_NEAR(rc.CenterPoint().y, work.CenterPoint().y, 2);
        }
    }
}

TEST(WindowIcons, SetIconShowsInTheWindowAndBecomesTheApplicationsIcon)
{
    // A plain red image, so any pixel tells whether the icon came through.
    QImage red(32, 32, QImage::Format_ARGB32);
    red.fill(qRgb(220, 0, 0));
    HICON icon = vxgdi::MakeIcon(red, true, QPoint());
    ASSERT_NE(icon, nullptr);
    CWnd top;
    ASSERT_TRUE(
        top.CreateEx(0, "VxIconWindow", "icon", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr));
    // 0, since the window had no icon before.
    EXPECT_EQ(top.SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon)), 0);
    EXPECT_EQ(top.SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon)), 0);
    // The same icon must appear on the window and as the application's icon.
    for (const QIcon& shown : {vxw::WidgetOf(top.GetSafeHwnd())->windowIcon(), QApplication::windowIcon()}) {
        ASSERT_FALSE(shown.isNull());
        QImage back = shown.pixmap(QSize(32, 32)).toImage();
        EXPECT_EQ(back.pixel(16, 16), qRgb(220, 0, 0));
    }
    // The handle comes back as the old icon.
    EXPECT_EQ(top.SendMessage(WM_SETICON, ICON_BIG, 0), reinterpret_cast<LRESULT>(icon));
    top.DestroyWindow();
    ::DestroyIcon(icon);
}

TEST_F(SampleDialog, OkWithBadInputKeepsTheModalDialogOpen)
{
    CSampleDlg dlg;
    int attempts = 0;
    vxw::test::SetModalDialogHook([&](CDialog& d) {
        // Port 0 is below the minimum of 1: OK's exchange fails, shows one box and leaves the
        // dialog open.
        d.SetDlgItemText(IDC_PORT, "0");
        d.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        ++attempts;
        EXPECT_TRUE(::IsWindow(d.GetSafeHwnd()));
        d.SetDlgItemText(IDC_PORT, "554");
        // 554 is valid, so this OK ends the run; the hook still returns normally and counts the
        // second attempt.
        d.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        ++attempts;
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(attempts, 2);
    // Only the first attempt showed a box.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(dlg.m_port, 554);
}

TEST_F(SampleDialog, AModalRunEndsWhenItsOwnerIsDestroyed)
{
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, "VxModalOwner", "owner", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr));
    CSampleDlg dlg(&owner);
    HWND self = nullptr;
    vxw::test::SetModalDialogHook([&](CDialog& d) {
        // Kept to check, after the run, that the dialog's window is gone.
        self = d.GetSafeHwnd();
        // Destroyed later, from the dialog's own loop.
        ::PostMessage(owner.GetSafeHwnd(), WM_CLOSE, 0, 0);
    });
    // -1 is the result of a run ended by its owner's destruction instead of by EndDialog.
    EXPECT_EQ(dlg.DoModal(), -1);
    EXPECT_FALSE(::IsWindow(self));
    EXPECT_FALSE(::IsWindow(owner.GetSafeHwnd()));
}

struct BoxCase {
    UINT type;
    int answerWithoutHook;
};

TEST(MessageBoxes, TheHookSeesTheBoxAndChoosesTheAnswer)
{
    std::vector<vxw::test::MessageBoxCall> seen;
    // Answers No whatever the buttons, so the answer is seen to come from the hook.
    vxw::test::SetMessageBoxHook([&](const vxw::test::MessageBoxCall& call) {
        seen.push_back(call);
        return IDNO;
    });
    EXPECT_EQ(::MessageBox(nullptr, "Stop all cameras?", "Recorder", MB_YESNO | MB_ICONQUESTION), IDNO);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, "Stop all cameras?");
    EXPECT_EQ(seen[0].caption, "Recorder");
    EXPECT_EQ(seen[0].type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
    // Cleared, so the cases below run without a hook.
    vxw::test::SetMessageBoxHook(nullptr);

    // Offscreen, with nobody to answer, the default button is the answer.
    const BoxCase cases[] = {
        {MB_OK, IDOK},
        {MB_YESNO, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
    };
    // MB_DEFBUTTON2 with MB_YESNO makes No the answer; MB_DEFBUTTON3 with MB_YESNOCANCEL makes it
    // Cancel.
    for (const BoxCase& c : cases)
        EXPECT_EQ(::MessageBox(nullptr, "text", "caption", c.type), c.answerWithoutHook) << c.type;
}

// ---- reflection and the virtual list ----

class CReflectingList : public CListCtrl {
public:
    int reflected = 0;

protected:
    // Reached through ON_NOTIFY_REFLECT, the plain form: once it handles the click, the parent's
    // NM_CLICK entry is not called.
    void OnClickReflect(NMHDR*, LRESULT* result)
    {
        ++reflected;
        *result = 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CReflectingList, CListCtrl)
ON_NOTIFY_REFLECT(NM_CLICK, OnClickReflect)
END_MESSAGE_MAP()

class CReflectingEdit : public CEdit {
public:
    int changes = 0;

protected:
    // With the _EX form, the return value decides whether the notice stops here.
    BOOL OnChangeReflect()
    {
        ++changes;
        return FALSE;  // the parent hears of it too
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CReflectingEdit, CEdit)
ON_CONTROL_REFLECT_EX(EN_CHANGE, OnChangeReflect)
END_MESSAGE_MAP()

class CHostWnd : public CWnd {
public:
    // The map below ties these handlers to child ids 1, 2 and 3, the ids the tests give the list,
    // the edit and the virtual list.
    int parentClicks = 0;
    int parentChanges = 0;
    std::set<int> rowsAsked;

protected:
    void OnClick(NMHDR*, LRESULT*) { ++parentClicks; }
    void OnChange() { ++parentChanges; }
    // The list asks here for each row it needs; the row is recorded and, when text is wanted,
    // written as "row <item>/<sub-item>", so row 12345 column 1 gives "row 12345/1".
    void OnGetDispInfo(NMHDR* nm, LRESULT* result)
    {
        auto* di = reinterpret_cast<NMLVDISPINFO*>(nm);
        rowsAsked.insert(di->item.iItem);
        if (di->item.mask & LVIF_TEXT) {
            std::string t = "row " + std::to_string(di->item.iItem) + "/" + std::to_string(di->item.iSubItem);
            // snprintf writes at most cchTextMax bytes, terminator included, cutting longer text.
            std::snprintf(di->item.pszText, static_cast<size_t>(di->item.cchTextMax), "%s", t.c_str());
        }
        *result = 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CHostWnd, CWnd)
ON_NOTIFY(NM_CLICK, 1, OnClick)
ON_EN_CHANGE(2, OnChange)
ON_NOTIFY(LVN_GETDISPINFO, 3, OnGetDispInfo)
END_MESSAGE_MAP()

TEST(Controls, NotificationsAreReflectedToTheControlFirst)
{
    CHostWnd host;
    ASSERT_TRUE(host.CreateEx(0, "VxHost", "host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
    CReflectingList list;
    // Id 1 matches the host's NM_CLICK entry.
    ASSERT_TRUE(list.Create(LVS_REPORT | WS_VISIBLE, CRect(0, 0, 300, 150), &host, 1));
    list.InsertColumn(0, "A", LVCFMT_LEFT, 100);
    list.InsertItem(0, "x");
    CReflectingEdit edit;
    ASSERT_TRUE(edit.Create(WS_VISIBLE | WS_BORDER, CRect(0, 160, 200, 180), &host, 2));

    QTableView* view = Qt_<QTableView>(list.GetSafeHwnd());
    // Ten pixels in, five down: inside the only row.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(10, 5));
    EXPECT_EQ(list.reflected, 1);
    EXPECT_EQ(host.parentClicks, 0);  // handled by the control

    // One key, one change.
    QTest::keyClicks(Qt_<QLineEdit>(edit.GetSafeHwnd()), "z");
    EXPECT_EQ(edit.changes, 1);
    EXPECT_EQ(host.parentChanges, 1);  // the _EX entry passed it on
}

TEST(Controls, AVirtualListAsksOnlyForTheRowsItShows)
{
    CHostWnd host;
    ASSERT_TRUE(host.CreateEx(0, "VxHost", "host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
    CListCtrl list;
    // LVS_OWNERDATA: the list keeps no row texts of its own and asks the parent for each one.
    ASSERT_TRUE(list.Create(LVS_REPORT | LVS_OWNERDATA | WS_VISIBLE, CRect(0, 0, 380, 280), &host, 3));
    list.InsertColumn(0, "Name", LVCFMT_LEFT, 150);
    list.InsertColumn(1, "Value", LVCFMT_LEFT, 150);
    // Only a count; no row is asked for yet.
    list.SetItemCount(100000);
    EXPECT_EQ(list.GetItemCount(), 100000);
    // Painting is what makes the list ask for rows.
    vxw::WidgetOf(host.GetSafeHwnd())->grab();
    int perPage = list.GetCountPerPage();
    ASSERT_GT(perPage, 3);
    ASSERT_FALSE(host.rowsAsked.empty());
    // Only the rows on the page, plus up to two partly shown.
    EXPECT_LE(host.rowsAsked.size(), static_cast<size_t>(perPage + 2));
    EXPECT_LE(*host.rowsAsked.rbegin(), perPage + 1);
    // A row never shown is still asked for when its text is read.
    EXPECT_EQ(std::string(list.GetItemText(12345, 1).GetString()), "row 12345/1");

    // Cleared so the next checks see only the rows asked after scrolling.
    host.rowsAsked.clear();
    list.EnsureVisible(99999, FALSE);
    // The last row is shown, so the top row plus a page reaches the end.
    EXPECT_NEAR(list.GetTopIndex() + perPage, 100000, 1);  // a partly shown row may lead
    vxw::WidgetOf(host.GetSafeHwnd())->grab();
    ASSERT_FALSE(host.rowsAsked.empty());
    // Every row asked lies within about a page of the end.
    EXPECT_GE(*host.rowsAsked.begin(), 100000 - perPage - 2);
    EXPECT_LE(host.rowsAsked.size(), static_cast<size_t>(perPage + 2));

    // Selecting in a virtual list: states live in the control.
    list.SetItemState(99998, LVIS_SELECTED, LVIS_SELECTED);
    // The selection of row 99998 is kept by the control and found again.
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 99998);
    EXPECT_EQ(list.GetSelectedCount(), 1u);
}

// A list's cell pictures are made once per image, not at each paint: a
// recorder repaints its camera list for months, and a new pixmap per paint
// left the style's icon caches one entry larger each time.
TEST(Controls, AListMakesOnePixmapPerImageHoweverOftenItPaints)
{
    CHostWnd host;
    ASSERT_TRUE(host.CreateEx(0, "VxHost", "host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 400, nullptr, nullptr));
    CListCtrl list;
    ASSERT_TRUE(list.Create(LVS_REPORT | WS_VISIBLE, CRect(0, 0, 380, 380), &host, 4));
    constexpr int kRows = 8;
    // Eight 16 by 16 images side by side: a strip 128 pixels wide and 16 high.
    std::vector<uint32_t> pixels(16 * kRows * 16);
    // Pixel i belongs to image (i mod 128) / 16 and gets that index times 0x1F1F1F as its grey;
    // pixel 40 is in image 2 with grey 0x3E3E3E, so the images differ.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = 0xFF000000u | static_cast<uint32_t>((i % (16 * kRows)) / 16 * 0x1F1F1F);
    HBITMAP strip = ::CreateBitmap(16 * kRows, 16, 1, 32, pixels.data());
    CImageList images;
    ASSERT_TRUE(images.Create(16, 16, ILC_COLOR32, kRows, 1));
    // The strip is split into eight images, the first at index 0.
    ASSERT_EQ(ImageList_Add(images.GetSafeHandle(), strip, nullptr), 0);
    ASSERT_EQ(images.GetImageCount(), kRows);
    list.SetImageList(&images, LVSIL_SMALL);
    list.InsertColumn(0, "Camera", LVCFMT_LEFT, 200);
    // Row r shows image r.
    for (int row = 0; row < kRows; ++row)
        list.InsertItem(row, "camera", row);

    // Read before painting, so only pixmaps made from here on count.
    const long before = vxgdi::ImageListPixmapsMade();
    QWidget* window = vxw::WidgetOf(host.GetSafeHwnd());
    // Forty paints, each followed by a text change so the rows are painted again.
    for (int paint = 0; paint < 40; ++paint) {
        window->grab();
        list.SetItemText(paint % kRows, 0, paint % 2 ? "recording" : "connecting");  // the status changes
    }
    // One pixmap per image, however many paints.
    EXPECT_EQ(vxgdi::ImageListPixmapsMade() - before, kRows);

    // A row that shows another image takes that image's pixmap; an image
    // replaced in the list gets one new pixmap, shown from then on.
    list.SetItem(0, 0, LVIF_IMAGE, nullptr, 1, 0, 0, 0);
    // Row 0 now shows image 1, which already has a pixmap; replacing image 2 with this bitmap must
    // make exactly one more.
    HBITMAP one = ::CreateBitmap(16, 16, 1, 32, pixels.data());
    ASSERT_TRUE(ImageList_Replace(images.GetSafeHandle(), 2, one, nullptr));
    for (int paint = 0; paint < 40; ++paint)
        window->grab();
    EXPECT_EQ(vxgdi::ImageListPixmapsMade() - before, kRows + 1);
    list.DestroyWindow();
    ::DeleteObject(strip);
    ::DeleteObject(one);
}

// A list that refuses column resizing, as a report list of the settings
// pages does: the header's begin-track notice is answered TRUE.
class CFixedColumnsList : public CListCtrl {
public:
    int beginTracks = 0;
    // The header is the list's child, so its notices come to the list's OnNotify.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        auto* nm = reinterpret_cast<NMHDR*>(lParam);
        // Both character-set forms of the begin-track notice are caught; a result of 1 refuses the
        // drag.
        if (nm->code == HDN_BEGINTRACKA || nm->code == HDN_BEGINTRACKW) {
            ++beginTracks;
            *pResult = 1;
            return TRUE;
        }
        // Every other notice goes on as usual.
        return CListCtrl::OnNotify(wParam, lParam, pResult);
    }
};

class CHeaderHost : public CWnd {
public:
    std::vector<int> itemClicks;

protected:
    // The map entry listens on id 0, the header's id, for header item clicks.
    void OnHeaderClick(NMHDR* nm, LRESULT*) { itemClicks.push_back(reinterpret_cast<NMHEADER*>(nm)->iItem); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CHeaderHost, CWnd)
ON_NOTIFY(HDN_ITEMCLICKA, 0, OnHeaderClick)
END_MESSAGE_MAP()

TEST(Controls, AListCanRefuseColumnResizingAndItsParentStillHearsClicks)
{
    CHeaderHost host;
    ASSERT_TRUE(host.CreateEx(0, "VxHost", "host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 200, nullptr, nullptr));
    CFixedColumnsList list;
    ASSERT_TRUE(list.Create(LVS_REPORT | WS_VISIBLE, CRect(0, 0, 380, 180), &host, 4));
    list.InsertColumn(0, "One", LVCFMT_LEFT, 100);
    list.InsertColumn(1, "Two", LVCFMT_LEFT, 100);
    CHeaderCtrl* header = list.GetHeaderCtrl();
    ASSERT_NE(header, nullptr);
    RECT first{};
    ASSERT_TRUE(header->GetItemRect(0, &first));
    EXPECT_EQ(first.right - first.left, 100);

    auto* view = qobject_cast<QHeaderView*>(vxw::WidgetOf(header->GetSafeHwnd()));
    ASSERT_NE(view, nullptr);
    // Pressing on the first column's boundary and dragging 40 pixels right would widen it to about
    // 140.
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, QPoint(first.right, 5));
    QTest::mouseMove(view->viewport(), QPoint(first.right + 40, 5));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, QPoint(first.right + 40, 5));
    EXPECT_EQ(list.beginTracks, 1);
    // Refused: the width stays 100.
    EXPECT_EQ(list.GetColumnWidth(0), 100);

    // 50 pixels past the boundary lies inside the second column, which spans 100 to 200, so the
    // parent hears item 1.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(first.right + 50, 5));
    EXPECT_EQ(host.itemClicks, std::vector<int>{1});
}

// A settings page: a child dialog whose first WM_SHOWWINDOW, showing or
// hiding, is the moment it loads.
class CPage : public CDialog {
public:
    // The bShow of each WM_SHOWWINDOW, in order.
    std::vector<BOOL> shows;

protected:
    void OnShowWindow(BOOL bShow, UINT nStatus)
    {
        CDialog::OnShowWindow(bShow, nStatus);
        shows.push_back(bShow);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPage, CDialog)
ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

TEST(Controls, AChildPageHearsEveryShowAndHideFromItsFirst)
{
    CHostWnd host;
    ASSERT_TRUE(host.CreateEx(0, "VxHost", "host", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
    vxw::DialogTemplate t;
    // No WS_VISIBLE, so the page is made hidden.
    t.style = WS_CHILD | DS_CONTROL;
    t.cx = 100;
    t.cy = 50;
    t.items.push_back({"EDIT", 10, "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, 0, 5, 5, 60, 12});
    CPage page;
    ASSERT_TRUE(page.CreateIndirect(t, &host));
    // Creating the page sent no show notice.
    EXPECT_TRUE(page.shows.empty());
    EXPECT_FALSE(page.IsWindowVisible());
    page.ShowWindow(SW_HIDE);  // hidden while hidden: still told
    // SWP_SHOWWINDOW counts as a show, so TRUE follows the FALSE.
    page.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_SHOWWINDOW);
    EXPECT_EQ(page.shows, (std::vector<BOOL>{FALSE, TRUE}));
    EXPECT_TRUE(page.IsWindowVisible());
    // Enter inside a page is left to the window around it: the page stays.
    QTest::keyClick(vxw::WidgetOf(page.GetDlgItem(10)->GetSafeHwnd()), Qt::Key_Return);
    // The page window still exists.
    EXPECT_TRUE(::IsWindow(page.GetSafeHwnd()));
    EXPECT_TRUE(page.IsWindowVisible());
}

TEST(Controls, AControlMadeHiddenStaysHiddenWhenItsPageShows)
{
    CHostWnd host;
    ASSERT_TRUE(host.CreateEx(0, "VxHost", "host", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
    vxw::DialogTemplate t;
    t.style = WS_CHILD | DS_CONTROL;
    t.cx = 100;
    t.cy = 50;
    t.items.push_back({"BUTTON", 11, "shown", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 0, 5, 5, 60, 10});
    // No WS_VISIBLE on this item.
    t.items.push_back({"BUTTON", 12, "hidden", WS_CHILD | BS_AUTOCHECKBOX, 0, 5, 20, 60, 10});
    CPage page;
    ASSERT_TRUE(page.CreateIndirect(t, &host));
    // Showing the page shows only the items made visible.
    page.ShowWindow(SW_SHOW);
    QWidget* hidden = vxw::WidgetOf(page.GetDlgItem(12)->GetSafeHwnd());
    EXPECT_TRUE(vxw::WidgetOf(page.GetDlgItem(11)->GetSafeHwnd())->isVisible());
    EXPECT_FALSE(hidden->isVisible());
    EXPECT_FALSE(page.GetDlgItem(12)->IsWindowVisible());
    // An explicit show makes it visible.
    page.GetDlgItem(12)->ShowWindow(SW_SHOW);
    EXPECT_TRUE(hidden->isVisible());
}

}  // namespace

VX_UI_TEST_MAIN()
