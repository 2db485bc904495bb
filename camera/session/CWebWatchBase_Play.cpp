// Live play, recording segments, snapshots and file playback of the camera
// object.
#include "camera/session/CWebWatchBase.h"

#include "camera/session/CameraMessages.h"
#include "camera/session/CgiReply.h"
#include "camera/session/SegmentName.h"
#include "camera/session/StateLock.h"
#include "utility/vx_log.h"

// ---- live play ----

int CWebWatchBase::StartPlay()
{
    return StartLivePlayer(m_bMute);
}

int CWebWatchBase::StartPlay(int bMute)
{
    return StartLivePlayer(bMute);
}

int CWebWatchBase::StartLivePlayer(int bMute)
{
    CStateLock lock(m_hStateLock);
    if (m_player.IsPlaying())
        return 1;
    VXNET_HANDLE session;
    {
        CSectionLock sessionLock(m_csSession);
        session = m_hSession;
    }
    {
        CSectionLock player(m_csPlayer);
        m_player.SetSession(session, &m_csSession);
        if (!m_bRecordOnly)
            m_player.SetNotifyWindow(SelfHwnd());
        if (!m_player.CreatePlayInstance(m_bRecordOnly, m_nPreRecLen))
            return 0;
        m_player.SetMute(m_bRecordOnly ? 0 : bMute);
        if (!m_bRecordOnly)
            m_player.SetRenderWindow(RenderHwnd());
        m_player.SetMedia(GetStreamUrl(), VXVideoPlay::MODE_STREAM);
    }
    // The stream open waits on the camera: under the state and session
    // locks only, so display and recording calls go on meanwhile.
    if (m_player.StartPlay())
        return 1;
    // A start that failed halfway leaves no instance behind.
    ReleasePlayer();
    return 0;
}

void CWebWatchBase::ReleasePlayer()
{
    vxplay_inst inst;
    {
        CSectionLock player(m_csPlayer);
        if (m_player.IsRecordRunning())
            CWebWatchBase::StopRecord();
        inst = m_player.TakeInstance();
    }
    // Closing the stream joins the reader: outside the player and session
    // locks.
    m_player.ReleaseInstance(inst);
}

int CWebWatchBase::StopPlay()
{
    // A live view's stop cuts the stream open or request in flight first.
    const int live = m_bLive;
    if (live)
        InterruptSession(1);
    {
        CStateLock lock(m_hStateLock);
        ReleasePlayer();
    }
    if (live)
        InterruptSession(0);
    // The surface forgets its picture and paints black with its text again.
    if (HWND surface = m_hSurface.load()) {
        ::PostMessage(surface, UM_VX_CAMERA_VIDEO_STOPPED, VxForwardedWParam(m_nIndex, UM_VX_CAMERA_VIDEO_STOPPED), 0);
        ::InvalidateRect(surface, nullptr, TRUE);
    }
    return 1;
}

// ---- recording ----

int CWebWatchBase::StartRecord(int bFlag)
{
    CSectionLock player(m_csPlayer);
    HWND self = SelfHwnd();
    // A segment stopped just before may still be closing: this one starts
    // beside it.
    if (m_player.IsRecordRunning()) {
        PostToParentForwarded(UM_VX_CAMERA_RECORD_STARTED);
        return 1;
    }
    if (m_nRecLenSwitch == 1 && self)
        ::KillTimer(self, TIMER_RECORD_SEGMENT);
    CString folder;
    {
        CSectionLock text(m_csText);
        folder = m_strRecordPath;
    }
    // The name is chosen and the folder made on the stream's thread, where
    // the file is made: a share that answers slowly, or not at all, never
    // holds this caller (the recorder's GUI thread on a motion alarm). A
    // folder or file that cannot be had ends the segment there, as a failed
    // write does: +31 to the parent, and LastRecordFailure says why.
    if (!m_player.StartRecordIn(folder, bFlag))
        return 0;
    PostToParentForwarded(UM_VX_CAMERA_RECORD_STARTED);
    if (m_nRecLenSwitch == 1 && self)
        ::SetTimer(self, TIMER_RECORD_SEGMENT, static_cast<UINT>(m_nRecLen) * 1000u, nullptr);
    return 1;
}

CWebWatchBase::RecordFailure CWebWatchBase::LastRecordFailure() const
{
    switch (m_player.RecordError()) {
    case VXPLAY_OK:
        return RECORD_FAILURE_NONE;
    case VXPLAY_ERR_NO_SPACE:
        return RECORD_FAILURE_DISK_FULL;
    case VXPLAY_ERR_IO:
    case VXPLAY_ERR_EXISTS:
        return RECORD_FAILURE_WRITE;
    case VXPLAY_ERR_NO_PICTURE:
        return RECORD_FAILURE_NO_PICTURE;
    case VXPLAY_ERR_GONE:
        return RECORD_FAILURE_DELETED;
    case VXPLAY_ERR_NO_FOLDER:
        return RECORD_FAILURE_NO_FOLDER;
    default:
        return RECORD_FAILURE_OTHER;
    }
}

int CWebWatchBase::StopRecord()
{
    int closing;
    {
        // Only for taking the recording out of the player: its file is
        // closed on the player's own thread.
        CSectionLock player(m_csPlayer);
        HWND self = SelfHwnd();
        if (m_nRecLenSwitch == 1 && self)
            ::KillTimer(self, TIMER_RECORD_SEGMENT);
        closing = m_player.StopRecord();
    }
    // The close of a recording tells its end once the file is closed; with
    // none running the host hears at once that none records.
    if (!closing)
        PostToParentForwarded(UM_VX_CAMERA_RECORD_STOPPED);
    return 1;
}

// ---- snapshots ----

int CWebWatchBase::Snapshot(int bLive, CString strFolder, int bSound)
{
    CSectionLock player(m_csPlayer);
    CString base = strFolder;
    if (base.IsEmpty()) {
        CSectionLock text(m_csText);
        base = m_strRecordPath;
    }
    // Without any folder the program's own folder takes the snapshots, not
    // the root or whatever the current directory happens to be.
    if (base.IsEmpty())
        base = vxk::ProgramDirectory().c_str();
    const CString folder = vxcam::JoinFolder(base, "snapshot/");
    // The folder is made and the name chosen where the picture is taken, off
    // this thread: 1 means the player took the request; a folder that cannot
    // be made is logged there.
    VXVideoPlay::SnapshotRequest request;
    request.strFolder = folder;
    request.strFormat = bLive ? "live_%y%m%d%H%M%S" : "playback_%y%m%d%H%M%S";
    request.strCamera = m_stCameraInfo.strName;
    if (bSound && !m_strShutterFile.IsEmpty())
        request.strShutter = vxcam::JoinFolder(m_strShutterDir, m_strShutterFile);
    return m_player.SnapshotIn(request);
}

// ---- file playback ----

int CWebWatchBase::StartPlayFile(CWnd*, const CArray<STRecordFile>& list, int bMute)
{
    CStateLock lock(m_hStateLock);
    StopPlayFile();
    m_arrPlayList.Copy(list);
    m_nPlayIndex = 0;
    return SetPlayNextFile(bMute, 1);
}

int CWebWatchBase::StopPlayFile()
{
    CStateLock lock(m_hStateLock);
    StopPlayFileLocked();
    return 1;
}

void CWebWatchBase::StopPlayFileLocked()
{
    CWebWatchBase::StopPlay();
    if (m_hParentWnd)
        ::SendNotifyMessage(m_hParentWnd, UM_VX_PLAYFILE_NOTIFY, 3, 0);
}

int CWebWatchBase::SetPlayNextFile(int bMute, int nDirection)
{
    CStateLock lock(m_hStateLock);
    CWebWatchBase::StopPlay();
    if (nDirection == 0)
        ++m_nPlayIndex;
    else
        --m_nPlayIndex;
    if (m_nPlayIndex < 0)
        m_nPlayIndex = 0;
    // Past the end there is no next file: the caller stops playback (an empty
    // list plays nothing).
    if (m_nPlayIndex >= m_arrPlayList.GetSize())
        return 0;
    if (m_player.IsPlaying())
        return 1;
    return PlayListEntry(bMute, m_arrPlayList[m_nPlayIndex].strPath);
}

int CWebWatchBase::PlayListEntry(int bMute, const CString& strPath)
{
    const STRecordFile& entry = m_arrPlayList[m_nPlayIndex];
    if (!m_player.CreatePlayInstance(m_bRecordOnly, m_nPreRecLen))
        return 0;
    vx_log(VX_LOG_TRACE, "play file: %s", static_cast<const char*>(vxcam::MaskSecrets(strPath, "", "")));
    if (!m_bRecordOnly)
        m_player.SetNotifyWindow(SelfHwnd());
    if (entry.nMode == VXVideoPlay::MODE_STREAM) {
        CSectionLock session(m_csSession);
        m_player.SetSession(m_hSession, &m_csSession);
    }
    m_player.SetMedia(strPath, entry.nMode);
    m_player.SetMute(m_bRecordOnly ? 0 : bMute);
    m_player.SetRenderWindow(m_bRecordOnly ? nullptr : RenderHwnd());
    // A file that cannot be opened (gone, refused, no media) fails here, so
    // the caller shows the failure instead of waiting for pictures.
    if (!m_player.StartPlay()) {
        CWebWatchBase::StopPlay();
        return 0;
    }
    if (m_hParentWnd) {
        ::SendNotifyMessage(m_hParentWnd, UM_VX_PLAYFILE_NOTIFY, 0, entry.nNotifyValue);
        ::SendNotifyMessage(m_hParentWnd, UM_VX_PLAYFILE_NOTIFY, 1, static_cast<LPARAM>(m_player.GetFileLength()));
    }
    return 1;
}

int CWebWatchBase::PlayNextOrStop(int bMute)
{
    if (!SetPlayNextFile(bMute, 0))
        StopPlayFile();
    return 1;
}

int CWebWatchBase::PausePlayFile()
{
    CStateLock lock(m_hStateLock);
    if (m_player.IsPlaying())
        m_player.Pause();
    return 1;
}

int CWebWatchBase::ContinuePlayFile()
{
    CStateLock lock(m_hStateLock);
    if (m_player.IsPlaying())
        m_player.Resume();
    return 1;
}

int CWebWatchBase::PlayFilePos(int64_t nPosition)
{
    CStateLock lock(m_hStateLock);
    if (!m_player.IsPlaying())
        return 1;
    if (nPosition < m_player.GetFileLength()) {
        m_player.SetPosition(nPosition);
        return 1;
    }
    return PlayNextOrStop(1);
}

int CWebWatchBase::PlayFilePosPercent(double fFraction)
{
    CStateLock lock(m_hStateLock);
    if (!m_player.IsPlaying())
        return 1;
    if (fFraction >= 1.0)
        return PlayNextOrStop(1);
    return 1;
}

int CWebWatchBase::PlayFast(int bFast)
{
    m_bFastPlay = bFast;
    return 1;
}
