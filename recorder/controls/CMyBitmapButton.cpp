/*
 * Gives the skinned button its drawing and behaviour. SetBitmaps attaches the three state images
 * and, when the key colour is in use, shapes the window by the normal image's non-key pixels.
 * DrawItem paints the image that matches the item state. Mouse messages go on to the tooltip,
 * which SetToolTipText creates on its first call. The button owns the region and the hand cursor
 * and frees them in OnDestroy or the destructor; the image handles are only attached and detached.
 */
#include "recorder/controls/CMyBitmapButton.h"

#include "resources/VXKSTRes/resource.h"

namespace vxkst {

CMyToolTipCtrl::~CMyToolTipCtrl() = default;

BEGIN_MESSAGE_MAP(CMyToolTipCtrl, CToolTipCtrl)
END_MESSAGE_MAP()

}  // namespace vxkst

BEGIN_MESSAGE_MAP(CMyBitmapButton, CButton)
ON_WM_ERASEBKGND()
ON_WM_SETCURSOR()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CMyBitmapButton::CMyBitmapButton()
{
    // The cursor is looked up in whichever loaded module holds the hand-cursor resource; when none
    // does, m_hCursor stays null and OnSetCursor falls back to the standard cursor.
    HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCE(IDC_HAND_CURSOR), RT_GROUP_CURSOR);
    if (module)
        m_hCursor = ::LoadCursor(module, MAKEINTRESOURCE(IDC_HAND_CURSOR));
}

CMyBitmapButton::~CMyBitmapButton()
{
    // Detaching first keeps the CBitmap destructors from deleting the image handles, which the
    // button does not own.
    Detach();
    if (m_hRegion)
        ::DeleteObject(m_hRegion);
    if (m_hCursor)
        ::DestroyCursor(m_hCursor);
}

void CMyBitmapButton::Detach()
{
    m_bmpNormal.Detach();
    m_bmpPressed.Detach();
    m_bmpDisabled.Detach();
}

BOOL CMyBitmapButton::SetBitmaps(HBITMAP normal, HBITMAP pressed, HBITMAP disabled)
{
    // Handles from an earlier call are released without being deleted before the new ones are
    // attached; a null normal image therefore leaves the button with no images, and DrawItem then
    // draws nothing.
    Detach();
    if (!normal || !m_bmpNormal.Attach(normal))
        return FALSE;
    BOOL ok = TRUE;
    // A null pressed or disabled image is allowed and simply not attached; for that state DrawItem
    // falls back to the normal image.
    if (pressed && !m_bmpPressed.Attach(pressed))
        ok = FALSE;
    if (disabled && !m_bmpDisabled.Attach(disabled))
        ok = FALSE;
    if (m_bUseKey) {
        // The region comes from the normal image only, so the pressed and disabled images are
        // clipped to its outline.
        HRGN region = BitmapToRegion(normal, m_crKey);
        if (region && m_hWnd) {
            // The window takes a region of its own; ours stays ours.
            HRGN forWindow = ::CreateRectRgn(0, 0, 0, 0);
            ::CombineRgn(forWindow, region, nullptr, RGN_COPY);
            ::SetWindowRgn(m_hWnd, forWindow, TRUE);
            if (HDC dc = ::GetDC(m_hWnd)) {
                ::SelectClipRgn(dc, region);
                ::ReleaseDC(m_hWnd, dc);
            }
        }
        // The region is replaced only while the key is in use, and it may become null when the
        // image cannot be read; a call with m_bUseKey false keeps the earlier region.
        if (m_hRegion)
            ::DeleteObject(m_hRegion);
        m_hRegion = region;
    }
    if (m_hWnd)
        Invalidate();
    return ok;
}

void CMyBitmapButton::SetToolTipText(const CString& text, const CString& title)
{
    m_strTip = text;
    m_strTipTitle = title;
    // The tool is registered once, with id 0, over the client rectangle as it is at that moment;
    // later calls only change its text.
    if (!m_tip.m_hWnd) {
        if (!m_tip.Create(this))
            return;
        CRect rc;
        GetClientRect(&rc);
        m_tip.AddTool(this, m_strTip, &rc, 0);
        m_tip.Activate(TRUE);
    } else {
        m_tip.UpdateTipText(m_strTip, this, 0);
    }
}

HBITMAP CMyBitmapButton::ImageForState(UINT state) const
{
    // Pressed wins when both bits are set. A missing state image yields the normal one, and with
    // no normal image the result is null.
    if ((state & ODS_SELECTED) && m_bmpPressed.m_hObject)
        return static_cast<HBITMAP>(m_bmpPressed.m_hObject);
    if ((state & ODS_DISABLED) && m_bmpDisabled.m_hObject)
        return static_cast<HBITMAP>(m_bmpDisabled.m_hObject);
    return static_cast<HBITMAP>(m_bmpNormal.m_hObject);
}

void CMyBitmapButton::DrawItem(LPDRAWITEMSTRUCT dis)
{
    if (!dis || !m_bmpNormal.m_hObject)
        return;
    CMyBitmap* image = &m_bmpNormal;
    // This must choose the same image as ImageForState, which tests use to check DrawItem's
    // choice, so the two have to change together.
    if ((dis->itemState & ODS_SELECTED) && m_bmpPressed.m_hObject)
        image = &m_bmpPressed;
    else if ((dis->itemState & ODS_DISABLED) && m_bmpDisabled.m_hObject)
        image = &m_bmpDisabled;
    CDC* dc = CDC::FromHandle(dis->hDC);
    // The whole rcItem is passed; DrawCopy uses its top-left corner as the source position in the
    // image and its size as the size copied.
    image->Draw(dc, &dis->rcItem, m_crKey, m_bUseKey);
    // The keyboard's place: a dotted frame inside the button's face.
    if ((dis->itemState & ODS_FOCUS) && !(dis->itemState & ODS_NOFOCUSRECT)) {
        CRect focus(dis->rcItem);
        // Three pixels in on each side: an item 40x24 gets a focus frame 34x18.
        focus.DeflateRect(3, 3);
        dc->DrawFocusRect(&focus);
    }
}

BOOL CMyBitmapButton::OnEraseBkgnd(CDC*)
{
    // Returning TRUE without erasing leaves the whole background to DrawItem's image.
    return TRUE;
}

BOOL CMyBitmapButton::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // A disabled button gets the default cursor, so the hand shows only when a click can act.
    if (IsWindowEnabled() && m_hCursor) {
        ::SetCursor(m_hCursor);
        return TRUE;
    }
    return CButton::OnSetCursor(pWnd, nHitTest, message);
}

void CMyBitmapButton::RelayToTip(UINT message, UINT flags, CPoint point)
{
    if (!m_tip.m_hWnd)
        return;
    // The tooltip decides when to show and hide from these MSG records; time is left at 0 and pt
    // carries the client coordinates as they were received.
    MSG msg{};
    msg.hwnd = m_hWnd;
    msg.message = message;
    msg.wParam = flags;
    msg.lParam = MAKELPARAM(point.x, point.y);
    msg.time = 0;
    msg.pt = {point.x, point.y};
    m_tip.RelayEvent(&msg);
}

void CMyBitmapButton::OnLButtonDown(UINT nFlags, CPoint point)
{
    RelayToTip(WM_LBUTTONDOWN, nFlags, point);
    CButton::OnLButtonDown(nFlags, point);
}

void CMyBitmapButton::OnLButtonUp(UINT nFlags, CPoint point)
{
    RelayToTip(WM_LBUTTONUP, nFlags, point);
    CButton::OnLButtonUp(nFlags, point);
}

void CMyBitmapButton::OnMouseMove(UINT nFlags, CPoint point)
{
    RelayToTip(WM_MOUSEMOVE, nFlags, point);
    CButton::OnMouseMove(nFlags, point);
}

void CMyBitmapButton::OnDestroy()
{
    // Freed here as well as in the destructor; resetting the handles to null keeps the destructor
    // from freeing them a second time.
    CButton::OnDestroy();
    if (m_hRegion) {
        ::DeleteObject(m_hRegion);
        m_hRegion = nullptr;
    }
    if (m_hCursor) {
        ::DestroyCursor(m_hCursor);
        m_hCursor = nullptr;
    }
}
