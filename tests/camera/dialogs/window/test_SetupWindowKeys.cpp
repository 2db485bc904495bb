// The settings window typed into as a person types: every edit of every
// page takes blanks (and the multi-line ones line breaks), check boxes and
// buttons take Space, and neither Enter nor Escape closes or applies the
// window.
#include "camera/dialogs/DialogTestMain.h"
#include "camera/dialogs/SettingsPageTable.h"
#include "camera/dialogs/SetupDlgHarness.h"
#include "camera/dialogs/window/CCameraSetupDlg.h"
#include "camera/dialogs/window/CDlgConfigurationSettings.h"
#include "platform/ui/window/WindowRegistry_p.h"

#include <QTest>
#include <QWidget>

#include <strings.h>

namespace {

using namespace setup_harness;

// Copies the window class name of h into a zeroed 64-byte buffer, so a failed lookup yields an
// empty string that matches neither "Edit" nor "Button" below.
std::string ClassOf(HWND h)
{
    char name[64] = {};
    ::GetClassName(h, name, sizeof name);
    return name;
}

// The windows under h, in creation order, depth first.
void Descendants(HWND h, std::vector<HWND>& out)
{
    // Each child is recursed into as soon as it is pushed, so a group's controls follow the group
    // itself in the list.
    for (HWND c = ::GetWindow(h, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        out.push_back(c);
        Descendants(c, out);
    }
}

// Hidden or disabled controls are skipped, since keys sent to them would not show what a person
// can do.
bool Usable(HWND h)
{
    return ::IsWindowVisible(h) && ::IsWindowEnabled(h);
}

// Replaces an edit's text as a person does: click, select all, type.
void Type(HWND edit, bool multiLine)
{
    // Keys go to the widget behind the window handle; the assert only ends this helper, so a
    // missing widget is reported and the walk moves on.
    QWidget* w = vxw::WidgetOf(edit);
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton);
    // Ctrl+A selects the current text, so the typed text replaces the page's loaded value instead
    // of adding to it.
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w, "a b");
    // Return is typed only where the edit keeps it as a line break; anywhere else it could reach
    // the window as a default-button key.
    if (multiLine) {
        QTest::keyClick(w, Qt::Key_Return);
        QTest::keyClicks(w, "c");
    }
}

// Walks every category tab and every page in it, types into each usable edit, toggles each check
// box, then checks that Return and Escape left the window, the page and f.boxes untouched.
TEST(SetupWindowKeys, EveryPageTakesTypedBlanksAndKeysNeverCloseOrApplyIt)
{
    Fixture f({"--vendor", "VX"});
    ASSERT_TRUE(f.connected);
    CDlgCameraSetupTabCtrl& categories = f.dlg->m_tabCategories;
    int edits = 0;
    for (int c = 0; c < kWindowCategoryCount; ++c) {
        SwitchTab(f.dlg, categories, c);
        CDlgConfigurationSettings* category = categories.GetCategory(c);
        ASSERT_NE(category, nullptr);
        for (int p = 0; p < category->m_tabCtrl.GetPageCount(); ++p) {
            CDlgTabItem* page = category->m_tabCtrl.GetPage(p);
            // A slot without a page object is skipped, not failed.
            if (!page)
                continue;
            SwitchTab(category, category->m_tabCtrl, p);
            // Settings pages fill their edits from a camera reply, so typing waits until the page
            // is loaded and has no request in flight; otherwise a late reply could overwrite the
            // typed text.
            if (auto* settings = dynamic_cast<CSettingsPage*>(page)) {
                ASSERT_TRUE(WaitFor([&] { return settings->IsLoaded() && !settings->IsRequestPending(); }));
            }
            std::vector<HWND> under;
            Descendants(page->GetSafeHwnd(), under);
            // Snapshot of the call count, compared after the keys so that only calls made on this
            // page count.
            const size_t boxesBefore = f.boxes.calls.size();
            HWND lastEdit = nullptr;
            for (HWND h : under) {
                if (!Usable(h))
                    continue;
                DWORD style = static_cast<DWORD>(::GetWindowLong(h, GWL_STYLE));
                if (strcasecmp(ClassOf(h).c_str(), "Edit") == 0) {
                    // Read-only edits, digits-only edits and edits limited to fewer than 5
                    // characters are left out of the check.
                    if (style & (ES_READONLY | ES_NUMBER) || ::SendMessage(h, EM_GETLIMITTEXT, 0, 0) < 5)
                        continue;
                    // Both styles are needed for Return to become a line break, so only then is
                    // "\r\nc" expected.
                    const bool multi = (style & ES_MULTILINE) && (style & ES_WANTRETURN);
                    Type(h, multi);
                    char text[64] = {};
                    ::GetWindowText(h, text, sizeof text);
                    EXPECT_EQ(std::string(text), multi ? "a b\r\nc" : "a b")
                        << "category " << c << " page " << p << " edit " << ::GetDlgCtrlID(h);
                    lastEdit = h;
                    ++edits;
                } else if (strcasecmp(ClassOf(h).c_str(), "Button") == 0 && (style & BS_TYPEMASK) == BS_AUTOCHECKBOX) {
                    // Space toggles a check box, and again puts it back.
                    QWidget* w = vxw::WidgetOf(h);
                    // Focus first, so the Space key press reaches the box as a person's would.
                    w->setFocus();
                    const LRESULT was = ::SendMessage(h, BM_GETCHECK, 0, 0);
                    QTest::keyClick(w, Qt::Key_Space);
                    EXPECT_NE(::SendMessage(h, BM_GETCHECK, 0, 0), was)
                        << "category " << c << " page " << p << " check box " << ::GetDlgCtrlID(h);
                    // The second Space restores the box's first state, so the page keeps its
                    // loaded values.
                    QTest::keyClick(w, Qt::Key_Space);
                }
            }
            // Return and Escape go to the last edit typed into; a page with no usable edit gets
            // neither key.
            if (lastEdit) {
                for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape})
                    QTest::keyClick(vxw::WidgetOf(lastEdit), key);
            }
            // The predicate is never true, so this just runs queued messages for 100 ms, letting a
            // close or apply caused by the keys take effect before the checks.
            vxw::PumpUntil([] { return false; }, 100);
            EXPECT_TRUE(::IsWindowVisible(f.dlg->GetSafeHwnd())) << "category " << c << " page " << p;
            EXPECT_TRUE(page->IsWindowVisible()) << "category " << c << " page " << p;
            EXPECT_EQ(f.boxes.calls.size(), boxesBefore) << "category " << c << " page " << p;
        }
    }
    // A floor on the count, so a walk that skipped every edit cannot pass.
    EXPECT_GT(edits, 10);  // the walk reached the pages' edits
    // Nothing was applied: camsim heard no set request.
    EXPECT_EQ(f.Log().find("cmd=set"), std::string::npos);
}

}  // namespace

// Hands startup to the shared dialog test main.
int main(int argc, char** argv)
{
    return dialog_tests::Main(argc, argv);
}
