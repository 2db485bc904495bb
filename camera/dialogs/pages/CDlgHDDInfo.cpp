/*
 * Shows the camera's SD card status, total and free space from a getserverinfo reply, and lets the
 * user format the card. Formatting runs as a RequestJob posted to the owner's worker. The job
 * posts UM_FORMAT_DONE back to this window while a one-second timer steps the progress bar.
 * m_formatJob holds the running job: it blocks a second format, keeps the format button off across
 * reloads, and is cleared when the done message arrives. The owner's watchdog is stopped for the
 * format and restarted when it ends or fails to post.
 */
#include "camera/dialogs/pages/CDlgHDDInfo.h"

#include "camera/dialogs/CVXCamApp.h"
#include "camera/dialogs/forms/ScheduleForms.h"
#include "camera/dialogs/window/CCameraSetupDlg.h"
#include "camera/session/CCgiCmd.h"
#include "camera/session/CWebWatchNB.h"
#include "resources/vxcam/resource.h"

namespace {

// Timer id, told apart from other timers in OnTimer.
constexpr UINT_PTR kProgressTimer = 810;
// With one step per second over 40 steps, the bar stands at 30 of 40 when this time-out is
// reached.
constexpr int kFormatTimeoutMs = 30000;
constexpr int kBarSteps = 40;

}  // namespace

BEGIN_MESSAGE_MAP(CDlgHDDInfo, CSettingsPage)
ON_BN_CLICKED(IDC_FORMAT, OnFormat)
ON_WM_TIMER()
ON_MESSAGE(UM_FORMAT_DONE, OnFormatDone)
END_MESSAGE_MAP()

// The page has no apply button: "Format" takes its place, with rules of its own.
CDlgHDDInfo::CDlgHDDInfo(CCameraSetupDlg* pOwner) : CSettingsPage(IDD_STORAGE, IDS_PAGE_STORAGE, pOwner, 0) {}

BOOL CDlgHDDInfo::OnInitDialog()
{
    CSettingsPage::OnInitDialog();
    if (CWnd* bar = GetDlgItem(IDC_FORMAT_PROGRESS)) {
        bar->SendMessage(PBM_SETRANGE, 0, MAKELPARAM(0, kBarSteps));
        bar->SendMessage(PBM_SETSTEP, 1);
    }
    ShowFormatting(false);
    EnableItem(IDC_FORMAT, false);
    return TRUE;
}

void CDlgHDDInfo::EnableItem(int id, bool on)
{
    if (CWnd* w = GetDlgItem(id))
        w->EnableWindow(on);
}

void CDlgHDDInfo::ShowFormatting(bool on)
{
    if (CWnd* bar = GetDlgItem(IDC_FORMAT_PROGRESS)) {
        // Reset to 0 on both show and hide, so each format starts with an empty bar.
        bar->SendMessage(PBM_SETPOS, 0);
        bar->ShowWindow(on ? SW_SHOW : SW_HIDE);
    }
}

CString CDlgHDDInfo::LoadPath()
{
    // The button stays off while a load runs, until ShowLoaded knows whether a card is in.
    EnableItem(IDC_FORMAT, false);
    return "/cgi-bin/hi3510/param.cgi?cmd=getserverinfo";
}

void CDlgHDDInfo::ShowLoaded(const CString& reply)
{
    CString status = CCgiCmd::GetCgiValue2(reply, "sdstatus");
    // Any status but "out", in any case, counts as a card; without one the status box says None.
    m_bCard = status.CompareNoCase("out") != 0;
    SetDlgItemText(IDC_CARD_STATUS, m_bCard ? status : CString("None"));
    SetDlgItemText(IDC_CARD_TOTAL, SdSizeText(CCgiCmd::GetCgiValue2(reply, "sdtotalspace")));
    SetDlgItemText(IDC_CARD_FREE, SdSizeText(CCgiCmd::GetCgiValue2(reply, "sdfreespace")));
    // Stays off during a format even when a reload shows a card.
    EnableItem(IDC_FORMAT, m_bCard && !m_formatJob);
}

void CDlgHDDInfo::OnFormat()
{
    // Only after a load that showed a card, and never twice at once.
    if (m_formatJob || IsRequestPending() || !IsLoaded() || !m_bCard)
        return;
    CWebWatchNB* camera = Camera();
    if (!camera || !camera->IsLogin() || !m_pOwner) {
        ShowError(IDS_FORMAT_FAILED);
        return;
    }
    if (!Confirm(IDS_PAGE_STORAGE, IDS_FORMAT_CONFIRM))
        return;
    auto job = std::make_shared<RequestJob>();
    job->call = [camera](CString& reply) {
        return camera->GetCgi("/cgi-bin/hi3510/param.cgi?cmd=sdfrmt", reply, kFormatTimeoutMs);
    };
    job->notify = GetSafeHwnd();
    job->message = UM_FORMAT_DONE;
    // Stopped before posting so the link check stays out of the long call; restarted at once if
    // posting fails.
    m_pOwner->StopWatchdog();
    if (!m_pOwner->Worker().Post(job)) {
        m_pOwner->StartWatchdog();
        ShowError(IDS_FORMAT_FAILED);
        return;
    }
    m_formatJob = std::move(job);
    EnableItem(IDC_REFRESH, false);
    EnableItem(IDC_FORMAT, false);
    ShowFormatting(true);
    SetTimer(kProgressTimer, 1000, nullptr);
}

void CDlgHDDInfo::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kProgressTimer) {
        CSettingsPage::OnTimer(nIDEvent);
        return;
    }
    if (CWnd* bar = GetDlgItem(IDC_FORMAT_PROGRESS))
        bar->SendMessage(PBM_STEPIT);
}

LRESULT CDlgHDDInfo::OnFormatDone(WPARAM, LPARAM)
{
    // Ignores the message when no job is running or the job is not marked done.
    if (!m_formatJob || !m_formatJob->done)
        return 0;
    std::shared_ptr<RequestJob> job = std::move(m_formatJob);
    // The camera says "[Succeed]" when the card is formatted; anything else,
    // a time-out included, is a failure.
    bool ok = job->called && vxcam::CgiReplyHasLine(job->reply, "[Succeed]");
    KillTimer(kProgressTimer);
    ShowFormatting(false);
    m_pOwner->StartWatchdog();
    EnableItem(IDC_REFRESH, true);
    EnableItem(IDC_FORMAT, m_bCard);
    if (ok) {
        // The card info is reloaded only when ShowInfo returns true.
        if (ShowInfo(IDS_FORMAT_DONE))
            Load();
    } else {
        ShowError(IDS_FORMAT_FAILED);
    }
    return 0;
}
