/*
 * Makes a button that is painted only by pictures, chosen per state. The SetImage overloads and
 * SharePictures fill five CMyPicture faces and switch the control to owner draw. DrawItem asks
 * FaceFor which face fits the item state and stretches it over the item. Hover works without a
 * timer: the first mouse move asks for hover and leave notices, hover presses the button's state
 * so it draws as selected, and leave unpresses it and rearms tracking. Mouse messages are also
 * relayed to the tooltip, which is created on the first SetToolTipText after the window exists.
 */
#include "ui/controls/CMyPictureButton.h"

#include <utility>

IMPLEMENT_DYNAMIC(CMyPictureButton, CButton)

BEGIN_MESSAGE_MAP(CMyPictureButton, CButton)
ON_WM_ERASEBKGND()
ON_WM_SETCURSOR()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_DESTROY()
ON_WM_MOUSEHOVER()
ON_WM_MOUSELEAVE()
ON_WM_ENABLE()
END_MESSAGE_MAP()

CMyPictureButton::CMyPictureButton()
    : m_crColourKey(RGB(255, 255, 255)), m_bTransparent(FALSE), m_hHandCursor(nullptr), m_bButtonOn(FALSE),
      m_bButtonOff(FALSE), m_bTrackArmed(TRUE)
{}

CMyPictureButton::~CMyPictureButton()
{
    if (m_hHandCursor)
        DestroyCursor(m_hHandCursor);
}

// Loading every face at once sets each one's transparency too; the return reports only the normal
// face, because without it nothing is drawn.
int CMyPictureButton::SetImage(UINT normal, UINT hot, UINT on, UINT off, UINT disabled, const char* resType,
                               BOOL transparent, COLORREF key, BOOL repaint)
{
    // Without BS_OWNERDRAW the system paints the button and DrawItem is never called; the style is
    // set only once a window exists.
    if (m_hWnd)
        SetButtonStyle(BS_OWNERDRAW, TRUE);
    m_picNormal.SetImage(normal, resType, transparent, key);
    m_picOn.SetImage(on, resType, transparent, key);
    m_picOff.SetImage(off, resType, transparent, key);
    m_picHot.SetImage(hot, resType, transparent, key);
    m_picDisabled.SetImage(disabled, resType, transparent, key);
    if (repaint && m_hWnd)
        Invalidate();
    return m_picNormal.HasImage();
}

int CMyPictureButton::SetImage(CString normal, CString hot, CString on, CString off, CString disabled, BOOL repaint)
{
    if (m_hWnd)
        SetButtonStyle(BS_OWNERDRAW, TRUE);
    m_picNormal.SetImage(normal);
    m_picOn.SetImage(on);
    m_picOff.SetImage(off);
    m_picHot.SetImage(hot);
    m_picDisabled.SetImage(disabled);
    if (repaint && m_hWnd)
        Invalidate();
    return m_picNormal.HasImage();
}

int CMyPictureButton::SharePictures(const CMyPicture* normal, const CMyPicture* hot, const CMyPicture* on,
                                    const CMyPicture* off, const CMyPicture* disabled, BOOL repaint)
{
    if (m_hWnd)
        SetButtonStyle(BS_OWNERDRAW, TRUE);
    const std::pair<CMyPicture*, const CMyPicture*> faces[] = {
        {&m_picNormal, normal}, {&m_picOn, on}, {&m_picOff, off}, {&m_picHot, hot}, {&m_picDisabled, disabled}};
    // Each face either shares a decoded picture or is emptied by an empty path, so no face keeps a
    // picture from an earlier call.
    for (const auto& [face, picture] : faces) {
        if (picture)
            face->ShareImage(*picture);
        else
            face->SetImage(CString());
    }
    if (repaint && m_hWnd)
        Invalidate();
    return m_picNormal.HasImage();
}

// The button keeps the switch and key as well, since SetFitTransparentRegion checks its own
// switch; this also clears the on switch.
void CMyPictureButton::SetTransparent(BOOL transparent, COLORREF key)
{
    m_bTransparent = transparent;
    m_crColourKey = key;
    for (CMyPicture* pic : {&m_picNormal, &m_picHot, &m_picOn, &m_picOff, &m_picDisabled})
        pic->SetTransparent(transparent, key);
    m_bButtonOn = FALSE;
}

void CMyPictureButton::SetButtonOnOff(BOOL on, BOOL off)
{
    m_bButtonOn = on;
    m_bButtonOff = off;
    // UpdateWindow paints at once, so the new on or off face shows before the call returns.
    if (m_hWnd) {
        Invalidate();
        UpdateWindow();
    }
}

void CMyPictureButton::SetFitImageSize()
{
    if (!m_hWnd || !m_picNormal.HasImage())
        return;
    // Only the size changes; position, Z order and activation stay as they are.
    SetWindowPos(nullptr, 0, 0, m_picNormal.GetWidth(), m_picNormal.GetHeight(),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CMyPictureButton::SetFitTransparentRegion()
{
    if (!m_hWnd || !m_bTransparent || !m_picNormal.HasImage())
        return;
    CRect rc;
    GetWindowRect(&rc);
    CDC* pDC = GetWindowDC();
    // The region is built for the whole window's size from the normal face, whatever face is shown
    // later.
    HRGN rgn = m_picNormal.GetRgn(pDC ? pDC->m_hDC : nullptr, rc.Width(), rc.Height());
    ReleaseDC(pDC);
    if (!rgn)
        return;
    SetWindowRgn(rgn, FALSE);
    // The window keeps a copy of the region.
    DeleteObject(rgn);
}

void CMyPictureButton::SetHandCursor()
{
    if (m_hHandCursor)
        DestroyCursor(m_hHandCursor);
    m_hHandCursor = LoadCursor(nullptr, IDC_HAND);
}

void CMyPictureButton::SetToolTipText(CString text, CString text2)
{
    m_strToolTip = text;
    m_strToolTip2 = text2;
    // Once the tooltip exists only its text changes; before the button has a window nothing is
    // created and the texts are only stored.
    if (m_ToolTip.m_hWnd) {
        m_ToolTip.UpdateTipText(text, this, 0);
        return;
    }
    if (!m_hWnd || !m_ToolTip.Create(this))
        return;
    m_ToolTip.AddTool(this, text, nullptr, 0);
    m_ToolTip.SetDelayTime(TTDT_AUTOMATIC, 200);
    m_ToolTip.Activate(TRUE);
}

// Picks between the two stored texts, so a two-state button can show the one that fits.
void CMyPictureButton::SetToolTipText(BOOL first)
{
    if (m_ToolTip.m_hWnd)
        m_ToolTip.UpdateTipText(first ? m_strToolTip : m_strToolTip2, this, 0);
}

// Without a normal picture the button draws nothing, even when other faces are loaded.
CMyPicture* CMyPictureButton::FaceFor(UINT itemState)
{
    if (!m_picNormal.HasImage())
        return nullptr;
    CMyPicture* base = &m_picNormal;
    if (m_bButtonOn && m_picOn.HasImage())
        base = &m_picOn;
    // When both switches are set and both faces are loaded, off wins over on.
    if (m_bButtonOff && m_picOff.HasImage())
        base = &m_picOff;
    // Hot wins over disabled: a pressed or hovered button shows the hot face even when it is
    // disabled, if one is loaded.
    if ((itemState & (ODS_SELECTED | ODS_HOTLIGHT)) && m_picHot.HasImage())
        return &m_picHot;
    if ((itemState & ODS_DISABLED) && m_picDisabled.HasImage())
        return &m_picDisabled;
    return base;
}

void CMyPictureButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CMyPicture* face = FaceFor(lpDrawItemStruct->itemState);
    if (!face)
        return;
    const RECT& rc = lpDrawItemStruct->rcItem;
    face->DrawImage(lpDrawItemStruct->hDC, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
}

BOOL CMyPictureButton::OnEraseBkgnd(CDC*)
{
    // Nothing is painted before the picture, so the area outside the picture's transparent pixels
    // is never filled by the erase.
    return TRUE;
}

BOOL CMyPictureButton::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // A disabled button, or one without a hand cursor, keeps the system cursor.
    if (IsWindowEnabled() && m_hHandCursor) {
        SetCursor(m_hHandCursor);
        return TRUE;
    }
    return static_cast<BOOL>(Default());
}

void CMyPictureButton::OnLButtonDown(UINT nFlags, CPoint point)
{
    m_ToolTip.RelayEvent(m_hWnd, WM_LBUTTONDOWN, nFlags, MAKELPARAM(point.x, point.y));
    Default();
}

void CMyPictureButton::OnLButtonUp(UINT nFlags, CPoint point)
{
    m_ToolTip.RelayEvent(m_hWnd, WM_LBUTTONUP, nFlags, MAKELPARAM(point.x, point.y));
    Default();
}

void CMyPictureButton::OnMouseMove(UINT nFlags, CPoint point)
{
    m_ToolTip.RelayEvent(m_hWnd, WM_MOUSEMOVE, nFlags, MAKELPARAM(point.x, point.y));
    // Tracking is asked for once per entry: a leave notice ends it, and OnMouseLeave rearms the
    // flag for the next entry.
    if (m_bTrackArmed) {
        TRACKMOUSEEVENT tme{};
        tme.cbSize = sizeof(tme);
        tme.dwFlags = TME_HOVER | TME_LEAVE;
        tme.hwndTrack = m_hWnd;
        // A hover time of 2 ms makes the hot face appear almost at once.
        tme.dwHoverTime = 2;
        TrackMouseEvent(&tme);
        m_bTrackArmed = FALSE;
    }
    Default();
}

void CMyPictureButton::OnDestroy()
{
    // The tooltip is destroyed while the button's window still exists.
    if (m_ToolTip.m_hWnd)
        m_ToolTip.DestroyWindow();
    Default();
}

void CMyPictureButton::OnMouseHover(UINT, CPoint)
{
    // Pressing the state makes the next DrawItem see ODS_SELECTED and choose the hot face.
    SetState(TRUE);
}

void CMyPictureButton::OnMouseLeave()
{
    m_bTrackArmed = TRUE;
    SetState(FALSE);
}

void CMyPictureButton::OnEnable(BOOL bEnable)
{
    // Focus moves off a button that is being disabled, to the next tab item or, when there is none
    // but this one, to the parent.
    if (!bEnable) {
        if (CWnd* parent = GetParent()) {
            CWnd* next = parent->GetNextDlgTabItem(this);
            if (next && next != this)
                next->SetFocus();
            else
                parent->SetFocus();
        }
    }
    Default();
}
