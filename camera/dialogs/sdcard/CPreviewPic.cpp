/*
 * Shows one picture file in a modal dialog. OnInitDialog starts a detached thread that decodes the
 * file into a Decode object it shares with the dialog. The thread then posts UM_PREVIEW_DECODED,
 * and OnDecoded swaps the decoded picture into m_picture and repaints only the picture frame.
 * m_bDecoded becomes true once the decode has come back. It also becomes true at once when there
 * is no path or no thread could be started. OnPaint draws whatever m_picture holds, which stays
 * empty until the swap.
 */
#include "camera/dialogs/sdcard/CPreviewPic.h"

#include "camera/dialogs/CVXCamApp.h"
#include "resources/vxcam/resource.h"
#include "utility/vx_log.h"

#include <system_error>
#include <thread>

BEGIN_MESSAGE_MAP(CPreviewPic, CDialog)
ON_WM_PAINT()
ON_MESSAGE(UM_PREVIEW_DECODED, OnDecoded)
END_MESSAGE_MAP()

CPreviewPic::CPreviewPic(const CString& strPath, const CString& strName, CWnd* pParent)
    : CDialog(IDD_SD_PREVIEW, pParent), m_strPath(strPath), m_strName(strName)
{}

INT_PTR CPreviewPic::DoModal()
{
    // Resource lookups made during the modal loop, such as the dialog template, use the module
    // state that VxcamModuleState returns.
    AFX_MANAGE_STATE(VxcamModuleState());
    return CDialog::DoModal();
}

BOOL CPreviewPic::OnInitDialog()
{
    CDialog::OnInitDialog();
    CString caption;
    caption.Format(VxcamString(IDS_PREVIEW_CAPTION), static_cast<const char*>(m_strName));
    SetWindowText(caption);
    // With no path there is nothing to decode, so the dialog counts as decoded and shows an empty
    // frame.
    if (m_strPath.IsEmpty()) {
        m_bDecoded = true;
        return TRUE;
    }
    // The file is the camera's: its decode runs beside the window.
    m_decode = std::make_shared<Decode>();
    try {
        // The lambda holds its own shared_ptr copy, so the Decode outlives a reset of m_decode or
        // the dialog itself. It captures the window handle, not this.
        std::thread([decode = m_decode, path = m_strPath, hwnd = GetSafeHwnd()] {
            decode->picture.SetImage(path);
            ::PostMessage(hwnd, UM_PREVIEW_DECODED, 0, 0);
        }).detach();
    } catch (const std::system_error&) {
        vx_log(VX_LOG_ERROR, "CPreviewPic: cannot start a thread to decode %s", m_strPath.GetString());
        // With no decode pending, a stray UM_PREVIEW_DECODED finds m_decode empty and is ignored.
        m_decode.reset();
        m_bDecoded = true;
    }
    return TRUE;
}

LRESULT CPreviewPic::OnDecoded(WPARAM, LPARAM)
{
    // A message that comes after m_decode was reset has nothing to take over.
    if (!m_decode)
        return 0;
    // Swap moves the pixels without copying them; the Decode, now holding the old empty picture,
    // is released on the next line.
    m_picture.Swap(m_decode->picture);
    m_decode.reset();
    m_bDecoded = true;
    InvalidateFrame();
    return 0;
}

void CPreviewPic::InvalidateFrame()
{
    if (CWnd* frame = GetDlgItem(IDC_PREVIEW_PICTURE)) {
        CRect r;
        frame->GetWindowRect(&r);
        ScreenToClient(&r);
        InvalidateRect(&r);
    }
}

BOOL CPreviewPic::PreTranslateMessage(MSG* pMsg)
{
    // Enter is swallowed here, and OnOK is empty too, so Enter does not close the preview.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN)
        return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

void CPreviewPic::OnPaint()
{
    CPaintDC dc(this);
    CWnd* frame = GetDlgItem(IDC_PREVIEW_PICTURE);
    if (!frame)
        return;
    CRect r;
    frame->GetWindowRect(&r);
    ScreenToClient(&r);
    // Drawing stays one pixel inside each edge of the frame control, so a frame two pixels wide or
    // narrower draws nothing.
    r.DeflateRect(1, 1);
    if (r.Width() > 0 && r.Height() > 0)
        m_picture.DrawImage(dc.GetSafeHdc(), r.left, r.top, r.Width(), r.Height());
}
