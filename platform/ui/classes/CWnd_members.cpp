// CWnd members that wrap the free window functions.
#include "platform/ui/classes/CWnd.h"

#include "platform/gdi/CGdiObject.h"

#include "platform/ui/native/NativeControl_p.h"
#include "platform/ui/window/GuiThread_p.h"
#include "platform/ui/window/WindowCall_p.h"
#include "platform/ui/window/WindowRegistry_p.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <string>

CWnd* CWnd::GetParent() const
{
    return FromHandle(::GetParent(m_hWnd));
}

// Prefers the GW_OWNER window and falls back to the parent, so a child with no owner of its own
// reports its parent.
CWnd* CWnd::GetOwner() const
{
    HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
    return FromHandle(owner ? owner : ::GetParent(m_hWnd));
}

// Changes the owner only for a window whose record has no parent, so a child keeps its owner as it
// is. A null m_hWnd or an unregistered handle does nothing.
void CWnd::SetOwner(CWnd* pOwner)
{
    vxw::WindowRegistry& reg = vxw::WindowRegistry::instance();
    // The registry lock is held across both the lookup and the write, which is why the Locked form
    // of the lookup is used.
    auto lock = reg.lock();
    if (vxw::WindowRecord* r = m_hWnd ? reg.findLocked(m_hWnd) : nullptr) {
        if (!r->parent)
            r->owner = CWnd::SafeHwnd(pOwner);
    }
}

// Walks up through parents only while the current window has WS_CHILD. The result is the first
// window without WS_CHILD on the way up, or the highest child whose GetParent is null; a window
// that is not a child returns itself.
CWnd* CWnd::GetTopLevelParent() const
{
    HWND h = m_hWnd;
    // Children only: GetParent of a pop-up is its owner.
    while (h && (::GetWindowLong(h, GWL_STYLE) & WS_CHILD)) {
        HWND p = ::GetParent(h);
        if (!p)
            break;
        h = p;
    }
    return FromHandle(h);
}

CWnd* CWnd::GetDlgItem(int nID) const
{
    return FromHandle(::GetDlgItem(m_hWnd, nID));
}

// Leaves *phWnd untouched when phWnd is null.
void CWnd::GetDlgItem(int nID, HWND* phWnd) const
{
    if (phWnd)
        *phWnd = ::GetDlgItem(m_hWnd, nID);
}

int CWnd::GetDlgCtrlID() const
{
    return ::GetDlgCtrlID(m_hWnd);
}

// Writes the ID through GWL_ID and returns whatever ::SetWindowLong reports, narrowed to int.
int CWnd::SetDlgCtrlID(int nID)
{
    return static_cast<int>(::SetWindowLong(m_hWnd, GWL_ID, nID));
}

CWnd* CWnd::GetWindow(UINT nCmd) const
{
    return FromHandle(::GetWindow(m_hWnd, nCmd));
}

namespace {

// A control counts as a tab stop only when it is visible, enabled and has WS_TABSTOP, and all
// three are checked anew on each call.
bool TabStop(HWND h)
{
    return ::IsWindowVisible(h) && ::IsWindowEnabled(h) && (::GetWindowLong(h, GWL_STYLE) & WS_TABSTOP);
}

}  // namespace

// Scans this window's registry child list in stored order, wrapping around, for the next or
// previous tab stop after pWndCtl. If pWndCtl is not a child, the scan starts at the first child
// going forward or the last going back; if it appears more than once, its last position is used.
// Null means no record, no children or no tab stop.
CWnd* CWnd::GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious) const
{
    vxw::WindowRecord* r = vxw::Rec(m_hWnd);
    if (!r || r->children.empty())
        return nullptr;
    const auto& kids = r->children;
    int n = static_cast<int>(kids.size());
    int start = -1;
    for (int i = 0; i < n; ++i) {
        if (kids[static_cast<size_t>(i)] == CWnd::SafeHwnd(pWndCtl))
            start = i;
    }
    // Because step runs up to n, pWndCtl itself is the last candidate, so it is returned when it
    // is the only tab stop.
    for (int step = 1; step <= n; ++step) {
        // The double modulo keeps the index in range when start minus step is negative, because %
        // can give a negative result in C++. With n = 4 and start = 0 going back, step 1 gives ((0
        // - 1) % 4 + 4) % 4 = 3, and going forward from start = 3, step 1 gives 0.
        int i = start < 0 ? (bPrevious ? n - step : step - 1) : ((start + (bPrevious ? -step : step)) % n + n) % n;
        if (TabStop(kids[static_cast<size_t>(i)]))
            return FromHandle(kids[static_cast<size_t>(i)]);
    }
    return nullptr;
}

// Cycles within pWndCtl's group among visible, enabled children, ignoring WS_TABSTOP. It returns
// null when there is no record, pWndCtl is null or not a child, or nothing in the group qualifies;
// a lone qualifying pWndCtl returns itself.
CWnd* CWnd::GetNextDlgGroupItem(CWnd* pWndCtl, BOOL bPrevious) const
{
    vxw::WindowRecord* r = vxw::Rec(m_hWnd);
    if (!r || !pWndCtl)
        return nullptr;
    const auto& kids = r->children;
    auto it = std::find(kids.begin(), kids.end(), pWndCtl->m_hWnd);
    if (it == kids.end())
        return nullptr;
    // The group runs from a WS_GROUP control up to the next one.
    size_t i = static_cast<size_t>(it - kids.begin());
    // first stops at the nearest control at or before i that has WS_GROUP, or at index 0. last
    // stops just before the next WS_GROUP control after i, or at the end. With styles [G, -, -, G,
    // -] and i = 1, first = 0, last = 2 and count = 3.
    size_t first = i;
    while (first > 0 && !(::GetWindowLong(kids[first], GWL_STYLE) & WS_GROUP))
        --first;
    size_t last = i;
    while (last + 1 < kids.size() && !(::GetWindowLong(kids[last + 1], GWL_STYLE) & WS_GROUP))
        ++last;
    size_t count = last - first + 1;
    for (size_t step = 1; step <= count; ++step) {
        // Offsets are taken relative to first so that the wrap stays inside the group. In the
        // example above, forward steps visit 2, 0, then 1, and backward steps visit 0, 2, then 1;
        // adding count before subtracting step keeps the unsigned value from going below zero.
        size_t k = bPrevious ? first + (i - first + count - step) % count : first + (i - first + step) % count;
        if (::IsWindowVisible(kids[k]) && ::IsWindowEnabled(kids[k]))
            return FromHandle(kids[k]);
    }
    return nullptr;
}

BOOL CWnd::IsChild(const CWnd* pWnd) const
{
    return ::IsChild(m_hWnd, CWnd::SafeHwnd(pWnd));
}

CWnd* CWnd::GetFocus()
{
    return FromHandle(::GetFocus());
}

CWnd* CWnd::SetFocus()
{
    return FromHandle(::SetFocus(m_hWnd));
}

CWnd* CWnd::GetCapture()
{
    return FromHandle(::GetCapture());
}

CWnd* CWnd::SetCapture()
{
    return FromHandle(::SetCapture(m_hWnd));
}

CWnd* CWnd::GetForegroundWindow()
{
    return FromHandle(::GetForegroundWindow());
}

CWnd* CWnd::GetActiveWindow()
{
    return FromHandle(::GetActiveWindow());
}

BOOL CWnd::SetForegroundWindow()
{
    return ::SetForegroundWindow(m_hWnd);
}

// Reads the active window before asking for the foreground change, so the returned pointer is the
// previously active window. The activation itself goes through ::SetForegroundWindow.
CWnd* CWnd::SetActiveWindow()
{
    HWND old = ::GetActiveWindow();
    ::SetForegroundWindow(m_hWnd);
    return FromHandle(old);
}

// Only raises the window's widget when the handle has one; without a widget nothing happens.
void CWnd::BringWindowToTop()
{
    if (QWidget* w = vxw::WidgetOf(m_hWnd))
        w->raise();
}

CWnd* CWnd::WindowFromPoint(POINT point)
{
    return FromHandle(::WindowFromPoint(point));
}

BOOL CWnd::IsWindowVisible() const
{
    return ::IsWindowVisible(m_hWnd);
}

BOOL CWnd::IsWindowEnabled() const
{
    return ::IsWindowEnabled(m_hWnd);
}

BOOL CWnd::EnableWindow(BOOL bEnable)
{
    return ::EnableWindow(m_hWnd, bEnable);
}

BOOL CWnd::ShowWindow(int nCmdShow)
{
    return ::ShowWindow(m_hWnd, nCmdShow);
}

BOOL CWnd::IsIconic() const
{
    return ::IsIconic(m_hWnd);
}

BOOL CWnd::IsZoomed() const
{
    return ::IsZoomed(m_hWnd);
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint)
{
    ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
}

// Converts the rectangle to a position plus width and height, so {10, 20, 110, 70} moves to (10,
// 20) at 100 by 50. A null rectangle is ignored.
void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint)
{
    if (lpRect)
        ::MoveWindow(m_hWnd, lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top,
                     bRepaint);
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
{
    // The special insert-after values arrive as CWnd pointers cast from HWNDs.
    HWND after = reinterpret_cast<HWND>(const_cast<CWnd*>(pWndInsertAfter));
    // A pointer to a live window is replaced by its handle. Any other value, including null, is
    // passed on as the raw pointer bits.
    if (pWndInsertAfter && ::IsWindow(CWnd::SafeHwnd(pWndInsertAfter)))
        after = pWndInsertAfter->m_hWnd;
    return ::SetWindowPos(m_hWnd, after, x, y, cx, cy, nFlags);
}

// On failure a non-null rectangle is zeroed rather than left with its previous contents;
// GetWindowRect below does the same.
void CWnd::GetClientRect(LPRECT lpRect) const
{
    if (!::GetClientRect(m_hWnd, lpRect) && lpRect)
        *lpRect = RECT{0, 0, 0, 0};
}

void CWnd::GetWindowRect(LPRECT lpRect) const
{
    if (!::GetWindowRect(m_hWnd, lpRect) && lpRect)
        *lpRect = RECT{0, 0, 0, 0};
}

void CWnd::ClientToScreen(LPPOINT lpPoint) const
{
    ::ClientToScreen(m_hWnd, lpPoint);
}

// Converts the rectangle as two points: left/top and right/bottom lie next to each other in RECT,
// so each pair is read as a POINT.
void CWnd::ClientToScreen(LPRECT lpRect) const
{
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&lpRect->left));
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&lpRect->right));
}

void CWnd::ScreenToClient(LPPOINT lpPoint) const
{
    ::ScreenToClient(m_hWnd, lpPoint);
}

void CWnd::ScreenToClient(LPRECT lpRect) const
{
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&lpRect->left));
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&lpRect->right));
}

// Each point goes from this window's client coordinates to the screen and then, when pwndTo is
// given, into pwndTo's client coordinates. With a null pwndTo the points end in screen
// coordinates.
void CWnd::MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const
{
    for (UINT i = 0; i < nCount; ++i) {
        ::ClientToScreen(m_hWnd, &lpPoint[i]);
        if (pwndTo)
            ::ScreenToClient(pwndTo->m_hWnd, &lpPoint[i]);
    }
}

// Maps a rectangle as its two corner points, relying on the same RECT layout as ClientToScreen.
void CWnd::MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const
{
    MapWindowPoints(pwndTo, reinterpret_cast<LPPOINT>(lpRect), 2);
}

// Does nothing for a handle without a record or a widget. The size is kept, and only the position
// changes, without touching z-order or activation.
void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    vxw::WindowRecord* r = vxw::Rec(m_hWnd);
    if (!r || !r->widget)
        return;
    RECT me{};
    GetWindowRect(&me);
    int w = me.right - me.left;
    int h = me.bottom - me.top;
    RECT area{};
    // The reference is the alternate owner if one is given, else the parent, else the owner. A
    // child, however, is centred in its parent's client rect even when an alternate owner is
    // passed.
    HWND center = pAlternateOwner ? pAlternateOwner->m_hWnd : (r->parent ? r->parent : r->owner);
    if (r->parent) {
        ::GetClientRect(r->parent, &area);
    } else if (center && ::IsWindowVisible(center) && !::IsIconic(center)) {
        ::GetWindowRect(center, &area);
    } else {
        // With no usable reference, or one that is hidden or minimised, the primary screen's
        // available area is used, or a 1024 by 768 area at the origin if there is no screen.
        QScreen* s = QGuiApplication::primaryScreen();
        QRect g = s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
        area = RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
    }
    // With an area 1000 wide starting at 0 and a window 300 wide, x = 0 + (1000 - 300) / 2 = 350.
    // A window wider than the area gets a negative offset from the area's left edge.
    int x = area.left + ((area.right - area.left) - w) / 2;
    int y = area.top + ((area.bottom - area.top) - h) / 2;
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWnd::SetWindowText(LPCSTR lpszString)
{
    ::SetWindowText(m_hWnd, lpszString);
}

int CWnd::GetWindowText(LPSTR lpszStringBuf, int nMaxCount) const
{
    return ::GetWindowText(m_hWnd, lpszStringBuf, nMaxCount);
}

void CWnd::GetWindowText(CString& rString) const
{
    int len = ::GetWindowTextLength(m_hWnd);
    // The buffer holds len characters plus a terminator. The CString is built from the count
    // GetWindowText actually copied, so a shorter result brings no trailing zeros into the string.
    std::string buf(static_cast<size_t>(len) + 1, '\0');
    int got = ::GetWindowText(m_hWnd, buf.data(), len + 1);
    rString = CString(buf.data(), got);
}

int CWnd::GetWindowTextLength() const
{
    return ::GetWindowTextLength(m_hWnd);
}

// Sends WM_SETFONT with the raw handle, or null for a null pFont. It then stores the CFont object
// itself in the record, so GetFont can return the caller's object instead of a new wrapper.
void CWnd::SetFont(CFont* pFont, BOOL bRedraw)
{
    HFONT h = pFont ? static_cast<HFONT>(pFont->m_hObject) : nullptr;
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(h), bRedraw);
    vxw::WindowRecord* r = vxw::Rec(m_hWnd);
    if (r)
        r->userFont = pFont;
}

CFont* CWnd::GetFont() const
{
    vxw::WindowRecord* r = vxw::Rec(m_hWnd);
    if (!r || !r->font)
        return nullptr;
    // The stored object is returned only while its handle still equals the record's current font;
    // otherwise a wrapper for the current handle is returned. No record or no font gives null.
    if (r->userFont && static_cast<HFONT>(r->userFont->m_hObject) == r->font)
        return r->userFont;
    return CFont::FromHandle(r->font);
}

HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon)
{
    return reinterpret_cast<HICON>(
        SendMessage(WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(hIcon)));
}

// Reads the icon from the record rather than sending a message, picking the big or small slot.
HICON CWnd::GetIcon(BOOL bBigIcon) const
{
    vxw::WindowRecord* r = vxw::Rec(m_hWnd);
    return r ? (bBigIcon ? r->iconBig : r->iconSmall) : nullptr;
}

DWORD CWnd::GetStyle() const
{
    return static_cast<DWORD>(::GetWindowLong(m_hWnd, GWL_STYLE));
}

DWORD CWnd::GetExStyle() const
{
    return static_cast<DWORD>(::GetWindowLong(m_hWnd, GWL_EXSTYLE));
}

// Removal is applied before addition, so a bit in both dwRemove and dwAdd ends up set. An
// unchanged style returns FALSE and repositions nothing. Otherwise the style is written, a
// top-level widget's flags are rebuilt when a caption, maximise or minimise bit changed, and a
// non-zero nFlags is applied through SetWindowPos without moving, sizing or reordering.
BOOL CWnd::ModifyStyle(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    DWORD style = static_cast<DWORD>(::GetWindowLong(hWnd, GWL_STYLE));
    DWORD next = (style & ~dwRemove) | dwAdd;
    if (style == next)
        return FALSE;
    ::SetWindowLong(hWnd, GWL_STYLE, static_cast<LONG>(next));
    if (vxw::WindowRecord* r = vxw::Rec(hWnd)) {
        // A top-level window's caption comes and goes with WS_CAPTION, its
        // frame's maximise with WS_MAXIMIZEBOX.
        if (!r->parent && r->widget && ((style ^ next) & (WS_CAPTION | WS_MAXIMIZEBOX | WS_MINIMIZEBOX))) {
            // Stay-on-top and tool flags are not derived from the style, so they are carried over
            // from the widget's current flags.
            const Qt::WindowFlags kept = r->widget->windowFlags() & (Qt::WindowStaysOnTopHint | Qt::Tool);
            const Qt::WindowFlags f = vxw::TopLevelWindowFlags(next, 0, r->owner != nullptr) | kept;
            if (f != r->widget->windowFlags()) {
                // QWidget::setWindowFlags hides a visible widget, so visibility is read first and
                // restored with show().
                bool visible = r->widget->isVisible();
                r->widget->setWindowFlags(f);
                if (visible)
                    r->widget->show();
            }
        }
    }
    if (nFlags)
        ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

// Follows the same rule as ModifyStyle for the extended style, with no widget update.
BOOL CWnd::ModifyStyleEx(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    DWORD style = static_cast<DWORD>(::GetWindowLong(hWnd, GWL_EXSTYLE));
    DWORD next = (style & ~dwRemove) | dwAdd;
    if (style == next)
        return FALSE;
    ::SetWindowLong(hWnd, GWL_EXSTYLE, static_cast<LONG>(next));
    if (nFlags)
        ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyStyle(m_hWnd, dwRemove, dwAdd, nFlags);
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyStyleEx(m_hWnd, dwRemove, dwAdd, nFlags);
}

void CWnd::Invalidate(BOOL bErase)
{
    ::InvalidateRect(m_hWnd, nullptr, bErase);
}

void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase)
{
    ::InvalidateRect(m_hWnd, lpRect, bErase);
}

void CWnd::ValidateRect(LPCRECT) {}

void CWnd::UpdateWindow()
{
    ::UpdateWindow(m_hWnd);
}

BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, void*, UINT flags)
{
    return ::RedrawWindow(m_hWnd, lpRectUpdate, nullptr, flags);
}

void CWnd::SetRedraw(BOOL bRedraw)
{
    SendMessage(WM_SETREDRAW, bRedraw, 0);
}

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer)
{
    return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent)
{
    return ::KillTimer(m_hWnd, nIDEvent);
}

void CWnd::CheckDlgButton(int nIDButton, UINT nCheck)
{
    ::CheckDlgButton(m_hWnd, nIDButton, nCheck);
}

UINT CWnd::IsDlgButtonChecked(int nIDButton) const
{
    return ::IsDlgButtonChecked(m_hWnd, nIDButton);
}

void CWnd::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton)
{
    ::CheckRadioButton(m_hWnd, nIDFirstButton, nIDLastButton, nIDCheckButton);
}

// Returns the first ID in the inclusive range whose button reports BST_CHECKED, or 0 if none does
// or the range is empty (first greater than last).
int CWnd::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton)
{
    for (int id = nIDFirstButton; id <= nIDLastButton; ++id) {
        if (::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED)
            return id;
    }
    return 0;
}

void CWnd::SetDlgItemText(int nID, LPCSTR lpszString)
{
    ::SetDlgItemText(m_hWnd, nID, lpszString);
}

int CWnd::GetDlgItemText(int nID, LPSTR lpStr, int nMaxCount) const
{
    return static_cast<int>(::GetDlgItemText(m_hWnd, nID, lpStr, nMaxCount));
}

// Empties the string first, so a missing control gives an empty string and a result of 0.
int CWnd::GetDlgItemText(int nID, CString& rString) const
{
    rString.Empty();
    if (CWnd* w = GetDlgItem(nID))
        w->GetWindowText(rString);
    return rString.GetLength();
}

void CWnd::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned)
{
    ::SetDlgItemInt(m_hWnd, nID, nValue, bSigned);
}

UINT CWnd::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const
{
    return ::GetDlgItemInt(m_hWnd, nID, lpTrans, bSigned);
}

LRESULT CWnd::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::SendDlgItemMessage(m_hWnd, nID, message, wParam, lParam);
}

int CWnd::MessageBox(LPCSTR lpszText, LPCSTR lpszCaption, UINT nType)
{
    return ::MessageBox(m_hWnd, lpszText, lpszCaption, nType);
}

// For SB_CTL this window is itself the scroll bar: range and position come from SBM_ messages,
// every field is filled whatever nMask says, the track position equals the position and the page
// is 0. SB_VERT reads the record's vertical state and any other bar the horizontal one. A null
// pointer or a handle without a record gives FALSE.
BOOL CWnd::GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask)
{
    if (!lpScrollInfo)
        return FALSE;
    vxw::WindowRecord* r = vxw::Rec(m_hWnd);
    if (!r)
        return FALSE;
    auto& s = nBar == SB_VERT ? r->vscroll : r->hscroll;
    if (nBar == SB_CTL) {
        int lo = 0;
        int hi = 0;
        SendMessage(SBM_GETRANGE, reinterpret_cast<WPARAM>(&lo), reinterpret_cast<LPARAM>(&hi));
        lpScrollInfo->nMin = lo;
        lpScrollInfo->nMax = hi;
        lpScrollInfo->nPos = static_cast<int>(SendMessage(SBM_GETPOS));
        lpScrollInfo->nTrackPos = lpScrollInfo->nPos;
        lpScrollInfo->nPage = 0;
        return TRUE;
    }
    if (nMask & SIF_RANGE) {
        lpScrollInfo->nMin = s.nMin;
        lpScrollInfo->nMax = s.nMax;
    }
    if (nMask & SIF_PAGE)
        lpScrollInfo->nPage = s.nPage;
    if (nMask & SIF_POS)
        lpScrollInfo->nPos = s.nPos;
    // No separate tracking position is stored, so SIF_TRACKPOS reports the stored position.
    if (nMask & SIF_TRACKPOS)
        lpScrollInfo->nTrackPos = s.nPos;
    return TRUE;
}

// The redraw flag is ignored for window bars, while SB_CTL forwards range and position as SBM_
// messages with redraw on. The range is stored before the position, so a call with both clamps the
// position to the new range.
BOOL CWnd::SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, BOOL)
{
    vxw::WindowRecord* r = vxw::Rec(m_hWnd);
    if (!r || !lpScrollInfo)
        return FALSE;
    if (nBar == SB_CTL) {
        if (lpScrollInfo->fMask & SIF_RANGE)
            SendMessage(SBM_SETRANGE, static_cast<WPARAM>(lpScrollInfo->nMin), lpScrollInfo->nMax);
        if (lpScrollInfo->fMask & SIF_POS)
            SendMessage(SBM_SETPOS, static_cast<WPARAM>(lpScrollInfo->nPos), TRUE);
        return TRUE;
    }
    auto& s = nBar == SB_VERT ? r->vscroll : r->hscroll;
    if (lpScrollInfo->fMask & SIF_RANGE) {
        s.nMin = lpScrollInfo->nMin;
        s.nMax = lpScrollInfo->nMax;
    }
    if (lpScrollInfo->fMask & SIF_PAGE)
        s.nPage = lpScrollInfo->nPage;
    if (lpScrollInfo->fMask & SIF_POS)
        s.nPos = std::clamp(lpScrollInfo->nPos, s.nMin, std::max(s.nMin, s.nMax));
    return TRUE;
}

int CWnd::GetScrollPos(int nBar) const
{
    // SB_CTL asks the control itself; other bars read the record's position, or 0 without a
    // record.
    if (nBar == SB_CTL)
        return static_cast<int>(SendMessage(SBM_GETPOS));
    vxw::WindowRecord* r = vxw::Rec(m_hWnd);
    return r ? (nBar == SB_VERT ? r->vscroll.nPos : r->hscroll.nPos) : 0;
}

int CWnd::SetScrollPos(int nBar, int nPos, BOOL bRedraw)
{
    // The previous position is read before the update so that it can be returned; SetScrollInfo
    // clamps the new one.
    int old = GetScrollPos(nBar);
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, nPos, 0};
    SetScrollInfo(nBar, &si, bRedraw);
    return old;
}

void CWnd::SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw)
{
    // Only SIF_RANGE is set, so the stored page and position are left unchanged by this call.
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE, nMinPos, nMaxPos, 0, 0, 0};
    SetScrollInfo(nBar, &si, bRedraw);
}

void CWnd::GetScrollRange(int nBar, LPINT lpMinPos, LPINT lpMaxPos) const
{
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE, 0, 0, 0, 0, 0};
    // GetScrollInfo is not const, hence the cast. If it fails, the zero-initialised fields are
    // reported, and null output pointers are skipped.
    const_cast<CWnd*>(this)->GetScrollInfo(nBar, &si, SIF_RANGE);
    if (lpMinPos)
        *lpMinPos = si.nMin;
    if (lpMaxPos)
        *lpMaxPos = si.nMax;
}

CMenu* CWnd::GetMenu() const
{
    return nullptr;
}

CMenu* CWnd::GetSystemMenu(BOOL) const
{
    return nullptr;
}

void CWnd::DragAcceptFiles(BOOL) {}

// The nested loop in RunModalLoop keeps running for as long as this returns true, that is until
// EndModalLoop clears the flag.
BOOL CWnd::ContinueModal()
{
    return m_bInModalLoop;
}

// The result is stored even when no loop is running. Only a running loop is stopped, by clearing
// the flag and waking the nested loop so that it re-checks its exit condition.
void CWnd::EndModalLoop(int nResult)
{
    m_nModalResult = nResult;
    if (m_bInModalLoop) {
        m_bInModalLoop = false;
        if (vxw::GuiThread* gui = vxw::GuiThread::instance())
            gui->wakeNested();
    }
}

// Returns -1 at once without a GUI thread. Otherwise it runs a nested event loop until the window
// is destroyed or ContinueModal turns false, then returns the last result passed to EndModalLoop;
// if the window was destroyed first, that is whatever m_nModalResult already held.
int CWnd::RunModalLoop(DWORD)
{
    vxw::GuiThread* gui = vxw::GuiThread::instance();
    if (!gui)
        return -1;
    m_bInModalLoop = true;
    HWND self = m_hWnd;
    // The handle is captured before the loop and checked with ::IsWindow first, so ContinueModal
    // is only consulted while the window still exists.
    gui->runNested([this, self] { return !::IsWindow(self) || !ContinueModal(); });
    m_bInModalLoop = false;
    return m_nModalResult;
}
