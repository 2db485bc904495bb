/*
 * Runs the wait dialog of one long camera operation. OnInitDialog picks a mode: an upload worker,
 * a countdown alone, or a countdown plus a CGI worker. Workers report only by posting
 * UM_PROGRESS_SENT and UM_PROGRESS_DONE to the dialog's handle. OnDone either moves the bar near
 * its end (CGI) or resets the bar to count the camera's restart (upload). OnTimer steps the bar
 * once a second and calls End once the bar reaches m_nDuration. End, DoModal and the destructor
 * all call StopWorker, so the result members are read only after the join.
 */
#include "camera/dialogs/window/CProgressDlg.h"

#include "camera/dialogs/CVXCamApp.h"
#include "camera/dialogs/window/UploadFirmware.h"
#include "camera/session/CCgiCmd.h"
#include "camera/session/CWebWatchNB.h"
#include "resources/vxcam/resource.h"
#include "utility/vx_log.h"

#include <algorithm>
#include <climits>

namespace {
constexpr UINT_PTR kCountdownTimer = 1;
}

BEGIN_MESSAGE_MAP(CProgressDlg, CDialog)
ON_WM_TIMER()
ON_MESSAGE(UM_PROGRESS_DONE, OnDone)
ON_MESSAGE(UM_PROGRESS_SENT, OnSent)
ON_MESSAGE(UM_PROGRESS_END_OK, OnEndOk)
ON_MESSAGE(UM_PROGRESS_END_CANCEL, OnEndCancel)
END_MESSAGE_MAP()

CProgressDlg::CProgressDlg(CWnd* pParent) : CDialog(IDD_PROGRESS, pParent) {}

CProgressDlg::~CProgressDlg()
{
    StopWorker();
}

int CProgressDlg::RequestTimeoutMs(int nDurationSeconds)
{
    // The product is formed in long long so a large budget cannot overflow. Examples: 40 s gives
    // 30000 ms, 5 s gives -5000, which is raised to 1000, and anything past INT_MAX is capped.
    long long ms = static_cast<long long>(nDurationSeconds) * 1000 - 10000;
    return static_cast<int>(std::clamp<long long>(ms, 1000, INT_MAX));
}

void CProgressDlg::SetFilePath(const CString& strPath)
{
    m_strPath = strPath;
    // ReverseFind returns -1 when there is no separator, so slash + 1 is 0: the name is the whole
    // path and the folder is empty. For "a/b\c.bin" the larger index is 3, giving the name "c.bin"
    // and the folder "a/b\".
    int slash = std::max(strPath.ReverseFind('/'), strPath.ReverseFind('\\'));
    m_strFileName = strPath.Mid(slash + 1);
    m_strFolder = strPath.Left(slash + 1);
}

INT_PTR CProgressDlg::DoModal()
{
    INT_PTR result;
    {
        // The template and the texts are the library's own, whoever calls.
        AFX_MANAGE_STATE(VxcamModuleState());
        result = CDialog::DoModal();
    }
    // This also joins the worker when the dialog ended without End, as when a page's OnDestroy
    // calls EndDialog directly.
    StopWorker();
    return result;
}

BOOL CProgressDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (m_nTextId != 0)
        SetDlgItemText(IDC_PROGRESS_TEXT, VxcamString(static_cast<UINT>(m_nTextId)));
    m_strResult.Empty();
    m_nResult = 0;
    // At least one second, so the bar's range is never empty. It is stored back because OnTimer,
    // OnDone and ShowRestartLeft all compare against m_nDuration.
    int duration = std::max(m_nDuration, 1);
    m_nDuration = duration;
    SendDlgItemMessage(IDC_PROGRESS_BAR, PBM_SETRANGE32, 0, duration);
    SendDlgItemMessage(IDC_PROGRESS_BAR, PBM_SETPOS, 0);
    SendDlgItemMessage(IDC_PROGRESS_BAR, PBM_SETSTEP, 1);

    m_bStop = false;
    m_bSent = false;
    if (m_bUpgrade) {
        // The transfer first: the bar counts the share taken, in percent.
        SendDlgItemMessage(IDC_PROGRESS_BAR, PBM_SETRANGE32, 0, 100);
        HWND self = GetSafeHwnd();
        // The worker gets the raw handle and posts with ::PostMessage, never touching the CWnd.
        m_worker = std::thread([this, self] { RunUpload(self); });
    } else if (m_nTextId == IDS_PROGRESS_UPNP || m_bCallerRequest) {
        StartTimer();
    } else {
        // The countdown runs while the camera is asked.
        StartTimer();
        HWND self = GetSafeHwnd();
        m_worker = std::thread([this, self] { RunCgi(self); });
    }
    return TRUE;
}

void CProgressDlg::RunCgi(HWND notify)
{
    // The value -5 stays when there is no camera, a stop was asked, or GetCgi failed; then wParam
    // is 0.
    int result = -5;
    if (m_pCamera && !m_bStop) {
        CString reply;
        if (m_pCamera->GetCgi(m_strPath, reply, RequestTimeoutMs(m_nDuration)))
            result = CCgiCmd::GetCgiValueInt3(reply, m_nTextId == IDS_PROGRESS_WIRELESS ? "chkres" : "result");
    }
    m_nResult = result;
    ::PostMessage(notify, UM_PROGRESS_DONE, result != -5 ? 1 : 0, 0);
}

void CProgressDlg::RunUpload(HWND notify)
{
    UploadOptions o;
    o.idleMs = m_nUploadIdleMs;
    o.minBytesPerSecond = m_nUploadMinBytesPerSecond;
    o.stop = &m_bStop;
    int lastShare = -1;
    // Posts only when the whole percent changes. For example, 512 of 1000 bytes gives 51, and a
    // later 515 also gives 51 and posts nothing.
    o.progress = [notify, &lastShare](int64_t taken, int64_t total) {
        // 100 % is the camera's answer (OnDone), not the last byte taken.
        int share = total > 0 ? static_cast<int>(std::min<int64_t>(99, taken * 100 / total)) : 99;
        if (share != lastShare) {
            lastShare = share;
            ::PostMessage(notify, UM_PROGRESS_SENT, static_cast<WPARAM>(share), 0);
        }
    };
    int ok = UploadFirmware(m_strPath, m_strHost, m_nPort, m_strUser, m_strPwd, o);
    if (!ok)
        vx_log(VX_LOG_TRACE, "update error");
    ::PostMessage(notify, UM_PROGRESS_DONE, ok ? 1 : 0, 0);
}

LRESULT CProgressDlg::OnSent(WPARAM wParam, LPARAM)
{
    // A share that comes after the transfer ended moves nothing.
    if (m_bTimerSet)
        return 0;
    CString share;
    share.Format("%d%%", static_cast<int>(wParam));
    SetDlgItemText(IDC_PROGRESS_SHARE, share);
    SendDlgItemMessage(IDC_PROGRESS_BAR, PBM_SETPOS, wParam);
    return 0;
}

void CProgressDlg::StartTimer()
{
    if (!m_bTimerSet) {
        SetTimer(kCountdownTimer, 1000);
        m_bTimerSet = true;
    }
}

LRESULT CProgressDlg::OnDone(WPARAM wParam, LPARAM)
{
    if (m_bUpgrade) {
        // Sent: the countdown runs its whole length while the camera
        // writes and restarts. Failed: it ends at the next tick.
        SendDlgItemMessage(IDC_PROGRESS_BAR, PBM_SETRANGE32, 0, m_nDuration);
        SendDlgItemMessage(IDC_PROGRESS_BAR, PBM_SETPOS, 0);
        if (wParam) {
            // From here the bar counts the camera's restart, and the text
            // says so with the seconds left.
            m_bSent = true;
            SendDlgItemMessage(IDC_PROGRESS_BAR, PBM_STEPIT);
            ShowRestartLeft();
        } else {
            m_strResult = "Error";
            SendDlgItemMessage(IDC_PROGRESS_BAR, PBM_SETPOS, static_cast<WPARAM>(m_nDuration));
        }
        StartTimer();
        return 0;
    }
    // The countdown ends about two ticks from now.
    SendDlgItemMessage(IDC_PROGRESS_BAR, PBM_SETPOS, static_cast<WPARAM>(m_nDuration - 1));
    return 0;
}

void CProgressDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kCountdownTimer) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    int pos = static_cast<int>(SendDlgItemMessage(IDC_PROGRESS_BAR, PBM_GETPOS));
    // With a duration of 40, a position of 39 steps to 40, and the next tick finds 40 and ends.
    if (pos < m_nDuration) {
        SendDlgItemMessage(IDC_PROGRESS_BAR, PBM_STEPIT);
        if (m_bSent)
            ShowRestartLeft();
        return;
    }
    End(IDOK);
}

void CProgressDlg::ShowRestartLeft()
{
    int pos = static_cast<int>(SendDlgItemMessage(IDC_PROGRESS_BAR, PBM_GETPOS));
    CString text;
    // With a duration of 240 and a position of 1, the text shows 239 seconds.
    text.Format(VxcamString(IDS_PROGRESS_RESTART), std::max(0, m_nDuration - pos));
    SetDlgItemText(IDC_PROGRESS_SHARE, text);
}

LRESULT CProgressDlg::OnEndOk(WPARAM, LPARAM)
{
    m_strResult.Empty();
    End(IDOK);
    return 0;
}

LRESULT CProgressDlg::OnEndCancel(WPARAM wParam, LPARAM)
{
    // IDS_UPGRADE_DONE reports success, so the result text stays empty.
    if (wParam == IDS_UPGRADE_DONE)
        m_strResult.Empty();
    else
        m_strResult = VxcamString(static_cast<UINT>(wParam));
    End(IDCANCEL);
    return 0;
}

void CProgressDlg::StopWorker()
{
    m_bStop = true;
    // Countdown-only modes never start a worker, and a joined thread is no longer joinable, so
    // repeated calls are harmless.
    if (m_worker.joinable())
        m_worker.join();
}

void CProgressDlg::End(int nResult)
{
    // Killing the timer first keeps later ticks from reaching End again.
    if (m_bTimerSet) {
        KillTimer(kCountdownTimer);
        m_bTimerSet = false;
    }
    // The results are read once the worker is gone.
    {
        // The join blocks the GUI thread; in upload mode the stop flag is what lets UploadFirmware
        // return early.
        CWaitCursor wait;
        StopWorker();
    }
    EndDialog(nResult);
}
