#pragma once
// The modal player of one recording on the camera's memory card: a private
// camera object inside the dialog plays the file over HTTP (the camera's
// account in the URL, percent-encoded), with play, pause, stop, mute, a
// position slider that jumps to the clicked point, elapsed and total time,
// and full screen on the monitor under the mouse.
//
//   CDlgServerRecordPlay dlg;
//   dlg.m_pSetupDlg = settingsWindow;
//   dlg.m_strLink = "/sd/20261210/record000/REC_100000.avi";
//   dlg.m_strName = "REC_100000.avi";
//   dlg.DoModal();
//
// Times travel in microseconds (64 bits) from the player to this dialog; the
// slider counts milliseconds, so a recording of days still fits its range.
//
// Threads: the dialog and the camera object's window on the GUI thread. The
// worker "play sd record" only opens the file through the camera object and
// posts its result (UM_SDPLAY_OPENED); it touches no control. Stop and close
// cut an open that waits on a silent camera and join the worker before they
// stop playback. No lock of its own.

#include "camera/dialogs/sdcard/CVXSliderCtrl.h"
#include "camera/session/STRecordFile.h"
#include "camera/session/STWatchCameraInfo.h"
#include "platform/platform.h"
#include "ui/controls/CIconButton.h"
#include "utility/vx_thread.h"

#include <atomic>
#include <cstdint>
#include <memory>

class CCameraSetupDlg;
class CWebWatchNB;

#define UM_SDPLAY_OPENED (WM_APP + 150)  // wParam: 1 when the file plays; lParam: the worker's number

class CDlgServerRecordPlay : public CDialog {
public:
    explicit CDlgServerRecordPlay(CWnd* pParent = nullptr);
    ~CDlgServerRecordPlay() override;

    INT_PTR DoModal() override;

    // "HH:MM:SS" of whole seconds; hours run past 99 ("100:00:00").
    static CString FormatPlayTime(int64_t nMicroseconds);
    // "http://USER:SECRET@HOST:PORT/LINK" with user, secret and the link's
    // characters outside the URL's plain set percent-encoded; without an
    // account no credentials at all. Empty for a link that is no path.
    static CString RecordUrl(const STWatchCameraInfo& info, const CString& strLink);

    // ---- set by the creator before DoModal ----
    CCameraSetupDlg* m_pSetupDlg = nullptr;
    CString m_strLink;
    CString m_strName;

    // ---- state, read by tests on the GUI thread ----
    CWebWatchNB* PlayCamera() const { return m_pCamera.get(); }
    int IsPlaying() const { return m_bPlaying; }
    int IsPaused() const { return m_bPaused; }
    int WorkersStarted() const { return m_nWorkers; }

protected:
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnOK() override {}
    void OnCancel() override {}
    void OnClose();
    void OnDestroy();
    void OnPlay();
    void OnPause();
    void OnStop();
    void OnSoundOff();
    void OnSoundOn();
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    LRESULT OnPlayFileNotify(WPARAM wParam, LPARAM lParam);
    LRESULT OnFileLength(WPARAM wParam, LPARAM lParam);
    LRESULT OnFullscreen(WPARAM wParam, LPARAM lParam);
    LRESULT OnExitFullscreen(WPARAM wParam, LPARAM lParam);
    LRESULT OnIgnored(WPARAM wParam, LPARAM lParam);
    LRESULT OnOpened(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    static unsigned WorkerMain(void* arg);
    void SetupButton(CIconButton& button, int nControl, int nIcon);
    void ShowControl(int nId, bool bShow);
    void EnableControl(int nId, bool bEnable);
    void ShowSoundButtons();
    // Cuts an open in flight, joins and frees the worker.
    void JoinWorker();
    void ShowStopped();
    void EnterFullscreen();
    void LeaveFullscreen();
    void Teardown();

    CIconButton m_btnPlay;
    CIconButton m_btnStop;
    CIconButton m_btnPause;
    CIconButton m_btnSoundOff;
    CIconButton m_btnSoundOn;
    CVXSliderCtrl m_slider;
    std::unique_ptr<CWebWatchNB> m_pCamera;
    int m_bMuted = 1;
    int m_bPlaying = 0;
    int m_bPaused = 0;
    int m_bDragging = 0;
    int m_bFullscreen = 0;
    CRect m_rcWindow;  // the window's place before full screen
    STRecordFile m_stRecord;
    vx_thread* m_pWorker = nullptr;
    // The worker's copy of what it needs, written before it runs.
    HWND m_hSelf = nullptr;
    int m_bWorkerMuted = 1;
    std::atomic<int> m_bWorkerOpened{0};
    // Set by the worker as its last step: the GUI thread waits on it (and so
    // keeps answering the messages the open sends it) before the join.
    HANDLE m_hWorkerDone = nullptr;
    int m_nWorkers = 0;  // workers started; the number tells a stale result
    bool m_bTornDown = false;
};
