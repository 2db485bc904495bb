/*
 * Builds dialog windows from the dialog templates of resource modules and runs them modeless or
 * modal. CreateFromTemplate turns the template font into base units, scales the template's dialog
 * units to pixels and creates the window and its controls. It then sends WM_INITDIALOG, sets the
 * default focus, centres the window and shows it. DoModal disables the owner and spins a nested
 * loop on the GUI thread until the window is destroyed or m_bInModalLoop is cleared, then returns
 * m_nModalResult. IsDialogMessage and DefDialogProc turn Enter, Escape, WM_CLOSE and the
 * default-button messages into WM_COMMAND clicks, which the message map routes to OnOK and
 * OnCancel.
 */
#include "platform/ui/classes/CDialog.h"

#include "platform/gdi/GdiObject_p.h"
#include "platform/gdi/wingdi.h"
#include "platform/ui/DialogInit_p.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/classes/CWinApp.h"
#include "platform/ui/native/NativeControl_p.h"
#include "platform/ui/window/GuiThread_p.h"
#include "platform/ui/window/WindowCall_p.h"
#include "platform/ui/window/WindowRegistry_p.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QWidget>

#include <cstring>

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
END_MESSAGE_MAP()

namespace {

// Used by tests: once set, DoModal calls it after the dialog is shown and before the nested loop,
// so a test can act on or end the dialog.
vxw::test::ModalDialogHook g_modalHook;

// The dialog font of a template: the classic dialog faces map to the
// desktop's sans-serif face at the same point size.
QFont TemplateFont(const vxw::DialogTemplate& t)
{
    // Starts from the application font, so generic faces keep the desktop family and only the
    // point size changes.
    QFont f = QApplication::font();
    std::string face = t.fontName;
    static const char* const kGeneric[] = {"MS Shell Dlg", "MS Shell Dlg 2", "MS Sans Serif", "System", ""};
    bool generic = false;
    for (const char* g : kGeneric)
        generic = generic || face == g;
    if (!generic)
        f.setFamily(vxw::ToQ(face));
    // A size of zero or less falls back to 8 points.
    f.setPointSize(t.fontSize > 0 ? t.fontSize : 8);
    return f;
}

// Dialog base units: the average width of the alphabet and the line height
// of the template's font.
void BaseUnits(const QFont& f, int& bx, int& by)
{
    QFontMetrics fm(f);
    int w = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The width of 52 letters divided by 52 and rounded: a width of 338 gives (13 + 1) / 2 = 7.
    bx = (w / 26 + 1) / 2;
    by = fm.height();
    if (bx <= 0)
        bx = 6;
    if (by <= 0)
        by = 13;
}

// Rounds halves away from zero: 10 * 7 / 4 gives 72 / 4 = 18, and -10 * 7 / 4 gives -72 / 4 = -18.
int MulDivRound(int v, int mul, int div)
{
    long long r = static_cast<long long>(v) * mul;
    return static_cast<int>(r >= 0 ? (r + div / 2) / div : (r - div / 2) / div);
}

}  // namespace

namespace vxw::test {
void SetModalDialogHook(ModalDialogHook hook)
{
    g_modalHook = std::move(hook);
}
}  // namespace vxw::test

CDialog::CDialog() = default;

// The template id doubles as the help id.
CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDHelp(nIDTemplate), m_lpszTemplateName(MAKEINTRESOURCE(nIDTemplate)), m_pParentWnd(pParentWnd)
{}

CDialog::CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd)
    : m_lpszTemplateName(lpszTemplateName), m_pParentWnd(pParentWnd)
{
    // A named template keeps the default help id; only integer names supply one.
    if (IS_INTRESOURCE(lpszTemplateName))
        m_nIDHelp = static_cast<UINT>(reinterpret_cast<uintptr_t>(lpszTemplateName));
}

// The font is created on the first CreateFromTemplate and owned by the dialog; each control only
// refers to it.
CDialog::~CDialog()
{
    if (m_hDialogFont)
        ::DeleteObject(m_hDialogFont);
}

// Only integer template names are searched for; a string name yields null, so Create and DoModal
// fail for it.
const vxw::DialogTemplate* CDialog::FindTemplate() const
{
    if (!m_lpszTemplateName || !IS_INTRESOURCE(m_lpszTemplateName))
        return nullptr;
    HINSTANCE h = AfxFindResourceHandle(m_lpszTemplateName, RT_DIALOG);
    const vxw::ResourceModule* m = vxw::FindResourceModule(h);
    return m ? m->FindDialog(static_cast<UINT>(reinterpret_cast<uintptr_t>(m_lpszTemplateName))) : nullptr;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    return Create(MAKEINTRESOURCE(nIDTemplate), pParentWnd);
}

BOOL CDialog::Create(LPCSTR lpszTemplateName, CWnd* pParentWnd)
{
    m_lpszTemplateName = lpszTemplateName;
    if (IS_INTRESOURCE(lpszTemplateName) && !m_nIDHelp)
        m_nIDHelp = static_cast<UINT>(reinterpret_cast<uintptr_t>(lpszTemplateName));
    if (pParentWnd)
        m_pParentWnd = pParentWnd;
    const vxw::DialogTemplate* t = FindTemplate();
    if (!t)
        return FALSE;
    // Without a parent, the main window owns the dialog, except when the dialog is itself the main
    // window.
    CWnd* parent = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    if (parent == this)
        parent = nullptr;
    return CreateFromTemplate(*t, CWnd::SafeHwnd(parent), false);
}

BOOL CDialog::CreateIndirect(const vxw::DialogTemplate& dialogTemplate, CWnd* pParentWnd)
{
    if (pParentWnd)
        m_pParentWnd = pParentWnd;
    return CreateFromTemplate(dialogTemplate, CWnd::SafeHwnd(m_pParentWnd), false);
}

BOOL CDialog::CreateFromTemplate(const vxw::DialogTemplate& t, HWND hParent, bool modal)
{
    QFont font = TemplateFont(t);
    BaseUnits(font, m_baseX, m_baseY);
    // WS_VISIBLE is removed so the window appears only after WM_INITDIALOG and placement, at the
    // end.
    DWORD style = t.style & ~WS_VISIBLE;
    if (modal)
        style &= ~WS_CHILD;
    if (!(style & WS_CHILD))
        style |= WS_POPUP;
    // Template coordinates are in dialog units; with base units of 7 by 13, a width of 100 becomes
    // 175 pixels and a height of 50 becomes 81.
    RECT rc{t.x, t.y, t.x + t.cx, t.y + t.cy};
    MapDialogRect(&rc);
    m_modal = modal;
    if (!CreateEx(t.exStyle, WC_DIALOG, t.caption.c_str(), style, rc.left, rc.top, rc.right - rc.left,
                  rc.bottom - rc.top, hParent, nullptr, nullptr))
        return FALSE;
    HWND self = m_hWnd;
    vxw::WindowRecord* r = vxw::Rec(self);
    r->widget->setFont(font);
    // The dialog and its controls report the template's font (WM_GETFONT),
    // as controls that build fonts of their own start from it.
    if (!m_hDialogFont) {
        LOGFONT lf = vxgdi::LogFontFromQFont(font);
        m_hDialogFont = ::CreateFontIndirect(&lf);
    }
    r->font = m_hDialogFont;
    for (const vxw::DialogItemTemplate& item : t.items) {
        RECT ir{item.x, item.y, item.x + item.cx, item.y + item.cy};
        MapDialogRect(&ir);
        // Each item is forced to be a child; its id travels in the menu argument, as GetDlgItem
        // expects.
        HWND c = CreateWindowEx(item.exStyle, item.className.c_str(), item.text.c_str(), item.style | WS_CHILD, ir.left,
                                ir.top, ir.right - ir.left, ir.bottom - ir.top, self,
                                reinterpret_cast<HMENU>(static_cast<intptr_t>(item.id)), nullptr, nullptr);
        if (!c)
            return FALSE;
        if (vxw::WindowRecord* k = vxw::Rec(c))
            k->font = m_hDialogFont;
        // Fills lists and combo boxes with the strings the template gives for the item.
        vxw::AddInitialStrings(c, item);
    }
    // The first control with a tab stop gets the focus unless
    // OnInitDialog says it has set it.
    const unsigned placementsBefore = r->placements;
    LRESULT focusDefault = ::SendMessage(self, WM_INITDIALOG, 0, 0);
    // The handler may have destroyed the dialog; then creation counts as failed.
    if (!::IsWindow(self))
        return FALSE;
    if (focusDefault) {
        if (CWnd* first = GetNextDlgTabItem(nullptr))
            ::SetFocus(first->m_hWnd);
    }
    // Centred when the template asks for it (or gives no place), unless
    // OnInitDialog has placed the window itself, at the place it had too
    // (a skin's window at 0,0 stays there).
    vxw::WindowRecord* after = vxw::Rec(self);
    const bool placed = after && after->placements != placementsBefore;
    // A modal template at 0,0 without DS_CENTER is still centred; a modeless one stays at 0,0.
    if (!placed && ((t.style & DS_CENTER) || (modal && t.x == 0 && t.y == 0)))
        CenterWindow();
    if (t.style & WS_VISIBLE)
        ::ShowWindow(self, SW_SHOWNORMAL);
    return TRUE;
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM)
{
    return OnInitDialog();
}

// Returning TRUE lets CreateFromTemplate give the focus to the first tab stop.
BOOL CDialog::OnInitDialog()
{
    // Moves the members' values into the controls; a failure is no reason
    // to refuse the dialog.
    UpdateData(FALSE);
    return TRUE;
}

// Returns -1 when the template is missing, when no GUI thread exists or when called off it.
INT_PTR CDialog::DoModal()
{
    const vxw::DialogTemplate* t = FindTemplate();
    vxw::GuiThread* gui = vxw::GuiThread::instance();
    if (!t || !gui || !vxw::GuiThread::isGuiThread())
        return -1;
    CWnd* parent = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    if (parent == this)
        parent = nullptr;
    // The owner is the parent's top-level window, so the whole frame is disabled, not only a child
    // pane.
    HWND hParent = parent ? CWnd::SafeHwnd(parent->GetTopLevelParent()) : nullptr;
    // The owner takes no input while its modal dialog runs.
    bool reenable = false;
    if (hParent && ::IsWindowEnabled(hParent)) {
        ::EnableWindow(hParent, FALSE);
        reenable = true;
    }
    m_nModalResult = -1;
    // Set before creation, so an EndDialog during WM_INITDIALOG clears it; the checks below then
    // skip showing the dialog and running the loop.
    m_bInModalLoop = true;
    INT_PTR result = -1;
    if (CreateFromTemplate(*t, hParent, true)) {
        HWND self = m_hWnd;
        if (m_bInModalLoop)
            ::ShowWindow(self, SW_SHOWNORMAL);
        if (g_modalHook && m_bInModalLoop && ::IsWindow(self))
            g_modalHook(*this);
        if (m_bInModalLoop && ::IsWindow(self))
            gui->runNested([this, self] { return !::IsWindow(self) || !m_bInModalLoop; });
        result = m_nModalResult;
        // The dialog is hidden, the owner re-enabled and brought to the foreground, and only then
        // is the dialog destroyed.
        if (::IsWindow(self)) {
            ::SetWindowPos(self, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER);
        }
    }
    m_bInModalLoop = false;
    if (reenable)
        ::EnableWindow(hParent, TRUE);
    if (hParent && ::IsWindow(hParent))
        ::SetForegroundWindow(hParent);
    DestroyWindow();
    m_modal = false;
    return result;
}

// A modal dialog ends its loop; the result is what DoModal returns.
void CDialog::EndDialog(int nResult)
{
    if (m_modal) {
        EndModalLoop(nResult);
        return;
    }
    // A modeless dialog only hides; its owner destroys it.
    m_nModalResult = nResult;
    ::ShowWindow(m_hWnd, SW_HIDE);
}

void CDialog::OnOK()
{
    // When validation fails, UpdateData has already shown the message and focused the control, and
    // the dialog stays open.
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

namespace {

bool IsKeyMessage(const MSG* m)
{
    // The range covers key-down, key-up and character messages.
    return m && m->message >= WM_KEYDOWN && m->message <= WM_CHAR;
}

// Enter and Escape are the dialog's (its default button, its Cancel) unless
// the focused control asks for every key.
bool IsDialogKey(const MSG* m)
{
    UINT vk = static_cast<UINT>(m->wParam);
    if (vk != VK_RETURN && vk != VK_ESCAPE)
        return false;
    // Asks the focused window for its dialog code; a multi-line edit that wants every key keeps
    // Enter.
    UINT code = static_cast<UINT>(::SendMessage(m->hwnd, WM_GETDLGCODE, vk, reinterpret_cast<LPARAM>(m)));
    return !(code & DLGC_WANTALLKEYS);
}

}  // namespace

BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    if (!IsKeyMessage(pMsg))
        return FALSE;
    if (GetStyle() & WS_CHILD) {
        // A dialog inside another dialog gives its controls the keys they
        // take, so the windows above never see them; Enter and Escape stay
        // the outer dialog's.
        if (pMsg->hwnd != m_hWnd && !::IsChild(m_hWnd, pMsg->hwnd))
            return FALSE;
        if (IsDialogKey(pMsg))
            return FALSE;
        vxw::DispatchKeyMessage(*pMsg);
        return TRUE;
    }
    // A top-level dialog gives keys to the dialog manager below.
    return ::IsDialogMessage(m_hWnd, pMsg);
}

// True when the focused control should get the key itself. Space counts only for controls that
// type, select or are pressed with it. Enter and Escape count only for controls that want every
// key; all other keys count.
BOOL CDialog::ControlTakesKey(const MSG* pMsg)
{
    if (!IsKeyMessage(pMsg) || !::IsWindow(pMsg->hwnd))
        return FALSE;
    UINT vk = static_cast<UINT>(pMsg->wParam);
    UINT code = static_cast<UINT>(::SendMessage(pMsg->hwnd, WM_GETDLGCODE, vk, reinterpret_cast<LPARAM>(pMsg)));
    if (code & DLGC_WANTALLKEYS)
        return TRUE;
    switch (vk) {
    case VK_SPACE:
        // Edits, lists and combo boxes type or select with it; buttons and
        // check boxes are pressed by it.
        return (code & (DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_BUTTON)) != 0;
    case VK_RETURN:
    case VK_ESCAPE:
        return FALSE;
    default:
        return TRUE;
    }
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl)
{
    if (!pWndCtrl)
        return;
    ::SetFocus(pWndCtrl->m_hWnd);
    // Edit-like controls get their whole text selected, so typing replaces it.
    if (::SendMessage(pWndCtrl->m_hWnd, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
        ::SendMessage(pWndCtrl->m_hWnd, EM_SETSEL, 0, -1);
}

void CDialog::NextDlgCtrl() const
{
    // The const_cast is needed because GotoDlgCtrl changes the focus and is not const.
    if (CWnd* next = GetNextDlgTabItem(CWnd::GetFocus(), FALSE))
        const_cast<CDialog*>(this)->GotoDlgCtrl(next);
}

void CDialog::PrevDlgCtrl() const
{
    if (CWnd* prev = GetNextDlgTabItem(CWnd::GetFocus(), TRUE))
        const_cast<CDialog*>(this)->GotoDlgCtrl(prev);
}

void CDialog::SetDefID(UINT nID)
{
    // Handled by DefDialogProc, which moves the default style from the old button to the new one.
    SendMessage(DM_SETDEFID, nID, 0);
}

DWORD CDialog::GetDefID() const
{
    return static_cast<DWORD>(SendMessage(DM_GETDEFID, 0, 0));
}

void CDialog::MapDialogRect(LPRECT lpRect) const
{
    if (!lpRect)
        return;
    // Horizontal values scale by a quarter of the base width, vertical ones by an eighth of the
    // line height.
    lpRect->left = MulDivRound(lpRect->left, m_baseX, 4);
    lpRect->right = MulDivRound(lpRect->right, m_baseX, 4);
    lpRect->top = MulDivRound(lpRect->top, m_baseY, 8);
    lpRect->bottom = MulDivRound(lpRect->bottom, m_baseY, 8);
}

// ---- the dialog manager ----

namespace {

bool IsPushButton(HWND h)
{
    vxw::WindowRecord* r = vxw::Rec(h);
    // Owner-drawn buttons count as push buttons, so Enter presses them when they have the focus.
    if (!r || strcasecmp(r->className.c_str(), "BUTTON") != 0)
        return false;
    DWORD t = r->style & BS_TYPEMASK;
    return t == BS_PUSHBUTTON || t == BS_DEFPUSHBUTTON || t == BS_OWNERDRAW;
}

HWND FindDefaultButton(HWND hDlg)
{
    vxw::WindowRecord* r = vxw::Rec(hDlg);
    if (!r)
        return nullptr;
    // Looks at direct children only, in their stored order, and takes the first one with the
    // default style.
    for (HWND c : r->children) {
        vxw::WindowRecord* k = vxw::Rec(c);
        if (k && strcasecmp(k->className.c_str(), "BUTTON") == 0 && (k->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            return c;
    }
    return nullptr;
}

void ClickCommand(HWND hDlg, int id)
{
    // A disabled button blocks the command. A missing button does not: the command is still sent,
    // with a null control, so Escape reaches IDCANCEL handling without a Cancel button.
    HWND b = ::GetDlgItem(hDlg, id);
    if (b && !::IsWindowEnabled(b))
        return;
    ::SendMessage(hDlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(b));
}

}  // namespace

BOOL IsDialogMessage(HWND hDlg, LPMSG msg)
{
    // FALSE leaves the message to the caller's normal dispatch, also when the focus lies outside
    // this dialog.
    if (!IsKeyMessage(msg) || !::IsWindow(hDlg))
        return FALSE;
    HWND focus = msg->hwnd;
    if (focus != hDlg && !::IsChild(hDlg, focus))
        return FALSE;
    // Every key meant for the dialog is handled here: the dialog's own keys
    // press its buttons, all others go to the focused control.
    if (!IsDialogKey(msg)) {
        vxw::DispatchKeyMessage(*msg);
        return TRUE;
    }
    // The key-up and character of Enter and Escape belong to the key-down.
    if (msg->message != WM_KEYDOWN)
        return TRUE;
    if (static_cast<UINT>(msg->wParam) == VK_ESCAPE) {
        ClickCommand(hDlg, IDCANCEL);
        return TRUE;
    }
    // Enter on a focused push button presses that button rather than the default one.
    if (focus != hDlg && IsPushButton(focus)) {
        if (::IsWindowEnabled(focus))
            ::SendMessage(hDlg, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(focus), BN_CLICKED),
                          reinterpret_cast<LPARAM>(focus));
        return TRUE;
    }
    LRESULT def = ::SendMessage(hDlg, DM_GETDEFID, 0, 0);
    // DM_GETDEFID returns the id in the low word and DC_HASDEFID in the high word; without a
    // default button, Enter means IDOK.
    int id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
    ClickCommand(hDlg, id);
    return TRUE;
}

namespace vxw {

// Returns true with result set when it handles the message; false leaves the message to the
// window's default handling.
bool DefDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM, LRESULT& result)
{
    switch (msg) {
    // Closing the window acts like a click on Cancel, so OnCancel decides what happens.
    case WM_CLOSE:
        ::SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                      reinterpret_cast<LPARAM>(::GetDlgItem(hwnd, IDCANCEL)));
        result = 0;
        return true;
    case DM_GETDEFID: {
        HWND b = FindDefaultButton(hwnd);
        result = b ? MAKELRESULT(::GetDlgCtrlID(b), DC_HASDEFID) : 0;
        return true;
    }
    case DM_SETDEFID: {
        HWND old = FindDefaultButton(hwnd);
        if (old)
            ::SendMessage(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        if (HWND b = ::GetDlgItem(hwnd, static_cast<int>(wParam)))
            ::SendMessage(b, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
        result = TRUE;
        return true;
    }
    // TRUE asks for the default focus on the first tab stop.
    case WM_INITDIALOG:
        result = TRUE;
        return true;
    case WM_NEXTDLGCTL: {
        CWnd* d = CWnd::FromHandle(hwnd);
        // A nonzero wParam moves backwards through the tab order.
        CWnd* target = d ? d->GetNextDlgTabItem(CWnd::GetFocus(), wParam != 0) : nullptr;
        if (target)
            ::SetFocus(target->m_hWnd);
        result = 0;
        return true;
    }
    default:
        return false;
    }
}

}  // namespace vxw
