// Message boxes: the classic button sets and icons over Qt's message box.
#include "platform/ui/api/AfxMessageBox.h"

#include "platform/ui/TestHooks.h"
#include "platform/ui/classes/CWinApp.h"
#include "platform/ui/native/NativeControl_p.h"
#include "platform/ui/window/WindowRegistry_p.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

#include <vector>

namespace {

// The test hook set by SetMessageBoxHook; while it is set, MessageBox hands every call to it and
// AfxUserCanAnswer reports TRUE.
vxw::test::MessageBoxHook g_hook;

// A button's result id and its label, where & marks the mnemonic letter.
struct Button {
    int id;
    const char* text;
};

// The order of the returned buttons matters: DefaultIndex counts into it and the dialog shows them
// in it. Any type not listed, MB_OK included, gets one OK button.
std::vector<Button> ButtonsOf(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE:
        return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
    case MB_YESNOCANCEL:
        return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO:
        return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_RETRYCANCEL:
        return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
    default:
        return {{IDOK, "OK"}};
    }
}

int DefaultIndex(UINT type, size_t count)
{
    // The default-button field, shifted down, is a position among the buttons; past the end it
    // falls back to the first, so a shifted value of 2 on MB_YESNO's two buttons gives Yes.
    size_t i = (type & MB_DEFMASK) >> 8;
    return static_cast<int>(i < count ? i : 0);
}

}  // namespace

namespace vxw::test {
void SetMessageBoxHook(MessageBoxHook hook)
{
    g_hook = std::move(hook);
}
}  // namespace vxw::test

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    // A null text shows as empty and a null caption as "Error".
    std::string t = text ? text : "";
    std::string c = caption ? caption : "Error";
    std::vector<Button> buttons = ButtonsOf(type);
    // The hook's answer is returned as it is, without checking it against the box's buttons.
    if (g_hook)
        return g_hook(vxw::test::MessageBoxCall{owner, t, c, type});
    if (!AfxUserCanAnswer()) {
        // Nobody could answer: the box is closed unanswered, which is its
        // Cancel where it has one; a box without Cancel takes its default.
        // Never a Retry, which would only bring the same box back at once.
        for (const Button& b : buttons) {
            if (b.id == IDCANCEL)
                return IDCANCEL;
        }
        return buttons[static_cast<size_t>(DefaultIndex(type, buttons.size()))].id;
    }

    // The box is parented to the owner's top-level window, or to none when the handle has no
    // widget.
    QMessageBox box(vxw::WidgetOf(owner) ? vxw::WidgetOf(owner)->window() : nullptr);
    box.setWindowTitle(vxw::ToQ(c));
    box.setText(vxw::ToQ(t));
    // Any other icon value shows no icon.
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
        box.setIcon(QMessageBox::Critical);
        break;
    case MB_ICONQUESTION:
        box.setIcon(QMessageBox::Question);
        break;
    case MB_ICONEXCLAMATION:
        box.setIcon(QMessageBox::Warning);
        break;
    case MB_ICONASTERISK:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    std::vector<QPushButton*> qbuttons;
    for (const Button& b : buttons)
        qbuttons.push_back(box.addButton(vxw::ToQ(b.text), QMessageBox::AcceptRole));
    box.setDefaultButton(qbuttons[static_cast<size_t>(DefaultIndex(type, buttons.size()))]);
    bool hasCancel = false;
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i].id == IDCANCEL) {
            box.setEscapeButton(qbuttons[i]);
            hasCancel = true;
        }
    }
    // A lone OK button also answers Escape.
    if (!hasCancel && buttons.size() == 1)
        box.setEscapeButton(qbuttons[0]);
    box.exec();
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (box.clickedButton() == qbuttons[i])
            return buttons[i].id;
    }
    // Closed without a click: Cancel where there is one, else the last button, such as No for
    // MB_YESNO.
    return hasCancel ? IDCANCEL : buttons.back().id;
}

BOOL AfxUserCanAnswer()
{
    // A test's hook stands for the person at the screen.
    if (g_hook)
        return TRUE;
    // The offscreen platform shows nothing to a person.
    return QGuiApplication::platformName() != QStringLiteral("offscreen");
}

int AfxMessageBox(LPCSTR lpszText, UINT nType, UINT)
{
    CWinApp* app = AfxGetApp();
    CWnd* main = AfxGetMainWnd();
    HWND owner = main ? CWnd::SafeHwnd(main) : nullptr;
    // A missing or hidden main window gives way to the active window as owner.
    if (!::IsWindowVisible(owner))
        owner = ::GetActiveWindow();
    LPCSTR caption = app && app->m_pszAppName ? app->m_pszAppName : "VXKST";
    return ::MessageBox(owner, lpszText, caption, nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    CString text;
    // A prompt id with no string resource shows its number, so 1234 shows "1234".
    if (!text.LoadString(nIDPrompt))
        text.Format("%u", nIDPrompt);
    return AfxMessageBox(text.GetString(), nType, nIDHelp);
}
