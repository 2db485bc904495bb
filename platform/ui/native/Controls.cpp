// The members of the control classes that are more than one message.
#include "platform/ui/controls/CButton.h"
#include "platform/ui/controls/CComboBox.h"
#include "platform/ui/controls/CEdit.h"
#include "platform/ui/controls/CHeaderCtrl.h"
#include "platform/ui/controls/CListBox.h"
#include "platform/ui/controls/CStatic.h"

#include <string>

// Each entry pairs with the DECLARE_DYNAMIC in its class and names CWnd as the base.
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CHeaderCtrl, CWnd)

HBITMAP CButton::SetBitmap(HBITMAP hBitmap)
{
    // No message is sent: the handle is only kept in m_hBitmap, and Invalidate queues a repaint so
    // the next paint uses it. The previous handle is returned to the caller.
    HBITMAP old = m_hBitmap;
    m_hBitmap = hBitmap;
    Invalidate();
    return old;
}

HICON CButton::SetIcon(HICON hIcon)
{
    HICON old = m_hIcon;
    m_hIcon = hIcon;
    Invalidate();
    return old;
}

// A WM_DRAWITEM reflected back from the parent goes to DrawItem and reports TRUE, so it counts as
// handled. Every other message falls through to CWnd.
BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_DRAWITEM) {
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        return TRUE;
    }
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

BOOL CStatic::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_DRAWITEM) {
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        return TRUE;
    }
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

void CComboBox::GetLBText(int i, CString& s) const
{
    // The length excludes the terminator. A negative result, as for a bad index, leaves s empty
    // instead of sizing a buffer.
    int len = GetLBTextLen(i);
    if (len < 0) {
        s.Empty();
        return;
    }
    // One extra byte holds the terminator; for a 5-character entry the buffer is 6 bytes.
    std::string buf(static_cast<size_t>(len) + 1, '\0');
    GetLBText(i, buf.data());
    // Built from c_str, so the CString ends at the first NUL the control wrote.
    s = CString(buf.c_str());
}

void CListBox::GetText(int i, CString& s) const
{
    // Same approach as GetLBText: a negative length empties s, and otherwise a buffer of len + 1
    // bytes is filled.
    int len = GetTextLen(i);
    if (len < 0) {
        s.Empty();
        return;
    }
    std::string buf(static_cast<size_t>(len) + 1, '\0');
    GetText(i, buf.data());
    s = CString(buf.c_str());
}

// ---- tab control ----
#include "platform/ui/controls/CTabCtrl.h"

IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)

LONG CTabCtrl::InsertItem(int nItem, LPCSTR lpszItem)
{
    // Zero-initialised, so every field outside mask is 0. The const_cast is only there because
    // TCITEM's text field is non-const; insertion reads the text.
    TCITEM it{};
    it.mask = TCIF_TEXT;
    it.pszText = const_cast<LPSTR>(lpszItem);
    return InsertItem(nItem, &it);
}

LONG CTabCtrl::InsertItem(int nItem, LPCSTR lpszItem, int nImage)
{
    TCITEM it{};
    it.mask = TCIF_TEXT | TCIF_IMAGE;
    it.pszText = const_cast<LPSTR>(lpszItem);
    // TCIF_IMAGE makes the control use iImage as the index into the image list set with
    // SetImageList.
    it.iImage = nImage;
    return InsertItem(nItem, &it);
}

CImageList* CTabCtrl::SetImageList(CImageList* pImageList)
{
    // A null pImageList sends a null handle, which removes the list; the old handle comes back
    // wrapped.
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(
        SendMessage(TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(pImageList ? pImageList->m_hImageList : nullptr))));
}

CImageList* CTabCtrl::GetImageList() const
{
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(SendMessage(TCM_GETIMAGELIST)));
}

BOOL CTabCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_DRAWITEM) {
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        return TRUE;
    }
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

// ---- the range controls, pickers and tooltips ----
#include "platform/ui/controls/CDateTimeCtrl.h"
#include "platform/ui/controls/CIPAddressCtrl.h"
#include "platform/ui/controls/CProgressCtrl.h"
#include "platform/ui/controls/CScrollBar.h"
#include "platform/ui/controls/CSliderCtrl.h"
#include "platform/ui/controls/CSpinButtonCtrl.h"
#include "platform/ui/controls/CToolTipCtrl.h"

IMPLEMENT_DYNAMIC(CSliderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)
IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)
IMPLEMENT_DYNAMIC(CDateTimeCtrl, CWnd)
IMPLEMENT_DYNAMIC(CIPAddressCtrl, CWnd)
IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)

BOOL CDateTimeCtrl::SetRange(const SYSTEMTIME* pMinRange, const SYSTEMTIME* pMaxRange)
{
    // Both slots start zeroed, and flags tells the control which one to use. Passing only
    // pMinRange sends GDTR_MIN with st[1] left unused; passing both nulls sends flags 0.
    SYSTEMTIME st[2]{};
    WPARAM flags = 0;
    if (pMinRange) {
        st[0] = *pMinRange;
        flags |= GDTR_MIN;
    }
    if (pMaxRange) {
        st[1] = *pMaxRange;
        flags |= GDTR_MAX;
    }
    return static_cast<BOOL>(SendMessage(DTM_SETRANGE, flags, reinterpret_cast<LPARAM>(st)));
}

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle)
{
    // WS_POPUP is always added, and the window starts at 0,0 with zero size. The parent handle
    // goes in as owner, and there is no menu or ID.
    return CWnd::CreateEx(0, TOOLTIPS_CLASS, "", WS_POPUP | dwStyle, 0, 0, 0, 0, CWnd::SafeHwnd(pParentWnd), nullptr);
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCSTR lpszText, LPCRECT lpRectTool, UINT_PTR nIDTool)
{
    TOOLINFO ti{};
    ti.cbSize = sizeof(ti);
    ti.hwnd = CWnd::SafeHwnd(pWnd);
    // TTF_IDISHWND only when there is neither an id nor a rectangle; then uId holds the window
    // handle. For example, AddTool(pBtn, "Save") makes the whole button the tool. With an id, uId
    // is that id and the tool covers lpRectTool.
    ti.uFlags = nIDTool == 0 && !lpRectTool ? TTF_IDISHWND : 0;
    ti.uId = ti.uFlags & TTF_IDISHWND ? reinterpret_cast<UINT_PTR>(ti.hwnd) : nIDTool;
    if (lpRectTool)
        ti.rect = *lpRectTool;
    ti.lpszText = const_cast<LPSTR>(lpszText);
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti)));
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool, UINT_PTR nIDTool)
{
    CString text;
    // The string resource is loaded into a local CString, and its buffer is passed on for the
    // length of the AddTool call.
    text.LoadString(nIDText);
    return AddTool(pWnd, text.GetString(), lpRectTool, nIDTool);
}

void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR nIDTool)
{
    TOOLINFO ti{};
    ti.cbSize = sizeof(ti);
    ti.hwnd = CWnd::SafeHwnd(pWnd);
    // The tool is matched by hwnd and uId. Id 0 means the tool whose uId is the window handle
    // itself.
    ti.uFlags = nIDTool == 0 ? TTF_IDISHWND : 0;
    ti.uId = nIDTool == 0 ? reinterpret_cast<UINT_PTR>(ti.hwnd) : nIDTool;
    SendMessage(TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&ti));
}

void CToolTipCtrl::UpdateTipText(LPCSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool)
{
    TOOLINFO ti{};
    ti.cbSize = sizeof(ti);
    ti.hwnd = CWnd::SafeHwnd(pWnd);
    // Identifies the tool in the same way as DelTool, then sends the new text pointer.
    ti.uFlags = nIDTool == 0 ? TTF_IDISHWND : 0;
    ti.uId = nIDTool == 0 ? reinterpret_cast<UINT_PTR>(ti.hwnd) : nIDTool;
    ti.lpszText = const_cast<LPSTR>(lpszText);
    SendMessage(TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&ti));
}
