// The camera window: the video surface inside it, the segment timer, and the
// player's and reconnect worker's messages on their way to the parent.
#include "camera/session/CWebWatchBase.h"

#include "camera/session/CStateBar.h"
#include "camera/session/CameraMessages.h"
#include "camera/session/StateLock.h"
#include "utility/vx_log.h"

// Every camera code goes to the same handler, OnCameraMessage, which tells the codes apart by the
// current message's id.
BEGIN_MESSAGE_MAP(CWebWatchBase, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_DESTROY()
ON_WM_TIMER()
ON_MESSAGE(UM_VX_CAMERA_ALARM_BLINK, OnCameraMessage)
ON_MESSAGE(UM_VX_CAMERA_CONNECTING, OnCameraMessage)
ON_MESSAGE(UM_VX_CAMERA_CONNECT_FAILED, OnCameraMessage)
ON_MESSAGE(UM_VX_CAMERA_VIDEO_STARTING, OnCameraMessage)
ON_MESSAGE(UM_VX_CAMERA_VIDEO_FAILED, OnCameraMessage)
ON_MESSAGE(UM_VX_CAMERA_VIDEO_STOPPED, OnCameraMessage)
ON_MESSAGE(UM_VX_CAMERA_PLAYER_EVENT_28, OnCameraMessage)
ON_MESSAGE(UM_VX_CAMERA_DISCONNECTING, OnCameraMessage)
ON_MESSAGE(UM_VX_CAMERA_DISCONNECTED, OnCameraMessage)
ON_MESSAGE(UM_VX_CAMERA_RECORD_STOPPED, OnCameraMessage)
ON_MESSAGE(UM_VX_CAMERA_FILE_END, OnCameraMessage)
ON_MESSAGE(UM_VX_CAMERA_VIDEO_VOUT, OnCameraMessage)
ON_MESSAGE(UM_VX_CAMERA_FILE_LENGTH, OnCameraMessage)
ON_MESSAGE(UM_VX_CAMERA_FILE_POSITION, OnCameraMessage)
ON_MESSAGE(UM_VX_CAMERA_PLAYER_EVENT_40, OnCameraMessage)
END_MESSAGE_MAP()

int CWebWatchBase::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // Workers post to m_hSelf; it lives from here until OnDestroy clears it.
    m_hSelf = m_hWnd;
    m_pStateBar = new CStateBar();
    // When the surface can't be made, m_hSurface stays unset and the object is still deleted later
    // by DestroyStateBar.
    if (m_pStateBar->CreateSurface(this, m_nIndex, m_hParentWnd, m_bLive)) {
        m_pStateBar->SetIgnoreRightClick(m_bIgnoreRightClick);
        // Asked on the GUI thread when the menu opens; flags only, no lock.
        m_pStateBar->SetMenuStateSource([this] {
            CStateBar::MenuState state;
            state.bPlaying = m_player.IsPlaying();
            state.bShowBitrate = m_bShowBitrate;
            state.bExactFit = m_bExactFit;
            const int type = m_stCameraInfo.nEntryType;
            // Entry types 0 to 3 have properties, except a P2P-ID entry of chip type 72 that does
            // not use the IP.
            state.bHasProperties =
                type >= 0 && type <= 3 && !(type == WATCH_ENTRY_P2P_ID && GetChipType() == 72 && !GetUseIPForP2P());
            return state;
        });
        m_hSurface = m_pStateBar->GetSafeHwnd();
    }
    return 0;
}

void CWebWatchBase::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    // A resize can come before the surface exists or after its creation failed, so layout runs
    // only on a live window.
    if (m_pStateBar && ::IsWindow(m_pStateBar->GetSafeHwnd()))
        m_pStateBar->Layout();
    SetExactFit();
}

void CWebWatchBase::OnDestroy()
{
    // Workers stop posting here from now on; their messages go nowhere.
    m_hSelf = nullptr;
    m_hSurface = nullptr;
    // Cleared before the state bar goes, so the player no longer notifies a window that is being
    // destroyed.
    m_player.SetNotifyWindow(nullptr);
    // Stops segment rollover, so no StartRecord runs after destruction.
    KillTimer(TIMER_RECORD_SEGMENT);
    DestroyStateBar();
    CWnd::OnDestroy();
}

void CWebWatchBase::DestroyStateBar()
{
    // Cleared before the null check, so the handle is gone even when no state bar was made.
    m_hSurface = nullptr;
    if (!m_pStateBar)
        return;
    // The window may already be gone; the C++ object is deleted either way.
    if (::IsWindow(m_pStateBar->GetSafeHwnd()))
        m_pStateBar->DestroyWindow();
    delete m_pStateBar;
    m_pStateBar = nullptr;
}

void CWebWatchBase::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == TIMER_RECORD_SEGMENT) {
        // The next segment: the old file closes (on the player's thread), a
        // new one opens at once.
        if (m_player.IsRecordRunning()) {
            // The stop comes first, so the new segment starts a new file and doesn't reuse the
            // running record.
            StopRecord();
            StartRecord(1);
        }
        return;
    }
    CWnd::OnTimer(nIDEvent);
}

LRESULT CWebWatchBase::OnCameraMessage(WPARAM wParam, LPARAM lParam)
{
    // Every code shares this handler; the message itself tells which it is.
    const MSG* msg = GetCurrentMessage();
    // Without a current message, the code is taken from the low word of wParam.
    const UINT code = msg ? msg->message : static_cast<UINT>(wParam & 0xFFFF);
    // The blink only redraws the last frame and is never forwarded.
    if (code == UM_VX_CAMERA_ALARM_BLINK) {
        m_player.DisplayLast();
        return 0;
    }
    // Parent and surface both get the same wParam, built from this camera's index and the code.
    const WPARAM forwarded = VxForwardedWParam(m_nIndex, code);
    PostToParent(code, forwarded, lParam);
    PostToSurface(code, forwarded, lParam);
    switch (code) {
    case UM_VX_CAMERA_VIDEO_FAILED:
        // Live view ignores this; only file playback stops.
        if (!m_bLive)
            StopPlayFile();
        break;
    case UM_VX_CAMERA_FILE_END:
        if (!m_bLive)
            PlayNextOrStop(1);
        break;
    case UM_VX_CAMERA_VIDEO_VOUT:
        vx_log(VX_LOG_INFO, "CWebWatchBase::OnMessage UM_VX_CAMERA_VIDEO_VOUT");
        // Once video output exists, the transform, fit and bitrate display are applied to it
        // again.
        SetTransform();
        SetExactFit();
        SetShowBitRate();
        break;
    case UM_VX_CAMERA_FILE_POSITION:
        // SendNotifyMessage does not wait when the parent belongs to another thread; wParam 2 goes
        // with the position in lParam.
        if (!m_bLive && m_hParentWnd)
            ::SendNotifyMessage(m_hParentWnd, UM_VX_PLAYFILE_NOTIFY, 2, lParam);
        break;
    case UM_VX_CAMERA_PLAYER_EVENT_40:
        if (!m_bLive && m_hParentWnd)
            ::SendNotifyMessage(m_hParentWnd, UM_VX_PLAYFILE_NOTIFY2, 2, lParam);
        break;
    default:
        break;
    }
    return 0;
}
