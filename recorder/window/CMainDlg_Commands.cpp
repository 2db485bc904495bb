// Camera commands of the main window: start, stop, add, edit, delete, the
// schedule reload, and the camera objects' motion alarms, hold timers and
// notices. All of them run on the GUI thread.
#include "recorder/window/CMainDlg.h"

#include "camera/session/CWebWatchNB.h"
#include "camera/session/CameraMessages.h"
#include "camera/session/StateLock.h"
#include "recorder/CVSClientApp.h"
#include "recorder/dialogs/CDlgSetIP.h"
#include "recorder/program/CGlobalInfo.h"
#include "resources/VXKSTRes/resource.h"
#include "utility/vx_log.h"

// Returns 1 in every case, whether or not a run was started. A run is made from the slot's current
// record, and a thread is queued for it; the slot's finish event being set is what marks the
// camera as started for the other commands.
int CMainDlg::DoStartCamera(int row)
{
    const int index = SlotOfRow(row);
    if (index < 0 || m_bExit)
        return 1;
    STIPCfgKst& slot = m_arrSlot[index];
    // A slot without a camera, or one that already has a finish event (already started), is left
    // as it is.
    if (slot.CAMERAID <= 0 || slot.m_hFinishEvent)
        return 1;
    // Runs that a timed-out stop let go, and whose threads have ended since, are released here
    // before a new run can take their place.
    ReapEndingRuns(false);

    auto run = std::make_shared<STCameraRun>();
    {
        // Held while the slot's flags, handles and camera object change, because the status and
        // recording threads read the slot table under m_csSlot.
        CSectionLock lock(m_csSlot);
        slot.m_bRecording = FALSE;
        slot.m_bStop = FALSE;
        slot.m_bMotion = FALSE;
        slot.m_bVideoFailed = FALSE;
        // The finish event is auto-reset and the mutex starts unowned; both are closed by
        // FinishRun through the run's copy of the record, not through the slot.
        slot.m_hFinishEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        slot.m_hMutex = CreateMutexA(nullptr, FALSE, nullptr);
        // The camera object is created only the first time; a slot that still holds one from
        // before reuses it with fresh connection settings.
        if (!slot.m_pCamera) {
            vx_log(4, "DoStartCamera new %d-%s-%p", slot.CAMERAID, slot.IP, static_cast<void*>(m_hWnd));
            slot.m_pCamera = new CWebWatchNB(1, slot.CAMERAID, 0, this);
        } else {
            vx_log(4, "DoStartCamera %s", slot.IP);
        }
        slot.m_pCamera->SetCameraInfo(slot.IP, slot.PORT, slot.RTSP, slot.STREAM, slot.CHANNEL, slot.UID, slot.PWD);
        slot.m_pCamera->SetRecordOnly(1);
        slot.m_pOwner = this;
        // The run gets its own copy of the record made after all the settings above; the recording
        // thread works on this copy, so a later change to the slot does not reach it except where
        // ReloadSchedules writes it.
        run->rec = slot;
        // Both events are manual-reset. The stop event stays signalled once set, and hStarted
        // stays signalled so that every ThreadMade wait sees it.
        run->hStopEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        run->hStarted = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        m_arrRun[index] = run;
    }
    // This heap-held shared_ptr is the thread's own reference to the run. It is deleted here only
    // when no thread will ever receive it.
    auto* param = new std::shared_ptr<STCameraRun>(run);
    const int id = slot.CAMERAID;
    // The starter makes the thread: with many cameras starting at once a
    // thread takes long to make, and the window goes on meanwhile.
    const bool queued = run->hStarted && m_starter.Queue(DoRecord, param, [run, param, id](HANDLE thread) {
        // The starter could not make the thread, so nothing else will take the parameter.
        if (!thread) {
            delete param;
            vx_log(2, "DoStartCamera %d: the recording thread could not be started", id);
        }
        // hThread is stored before hStarted is signalled, so any code that ThreadMade releases
        // already sees the final handle, or null.
        run->hThread = thread;
        SetEvent(run->hStarted);
    });
    // This is reached when hStarted could not be created or the starter refused the job. hStarted
    // is then closed and nulled so ThreadMade answers true at once, and the thread is made here on
    // the GUI thread.
    if (!queued) {
        if (run->hStarted) {
            CloseHandle(run->hStarted);
            run->hStarted = nullptr;
        }
        run->hThread = CreateThread(nullptr, 0, DoRecord, param, 0, nullptr);
        if (!run->hThread) {
            delete param;
            vx_log(2, "DoStartCamera %d: the recording thread could not be started", id);
        }
    }
    return 1;
}

// Returns true when the run never used the starter (hStarted is null) or the starter signalled
// within ms; hThread may still be null after a true result if creation failed.
bool CMainDlg::ThreadMade(STCameraRun& run, DWORD ms)
{
    return !run.hStarted || WaitForSingleObject(run.hStarted, ms) == WAIT_OBJECT_0;
}

// Called with m_csSlot held by DoStopAll, and without it by DoStopCamera; the stop is announced
// three ways: the flag, the manual-reset event and the camera's interrupt.
void CMainDlg::SetRunStop(STCameraRun& run)
{
    run.rec.m_bStop = TRUE;
    if (run.hStopEvent)
        SetEvent(run.hStopEvent);
    // The thread may wait on a camera that does not answer: its calls end
    // now, so the wait for it below is short. The object goes with the run.
    if (run.rec.m_pCamera)
        run.rec.m_pCamera->InterruptSession(1);
}

// This blocks until the thread has ended, so it is called only once the finish event was seen, or
// on let-go runs whose threads are known to be finished.
void CMainDlg::FinishRun(STCameraRun& run)
{
    ThreadMade(run, INFINITE);  // the starter always gets to it
    if (run.hThread) {
        WaitForSingleObject(run.hThread, INFINITE);
        CloseHandle(run.hThread);
        run.hThread = nullptr;
    }
    if (run.rec.m_pCamera) {
        vx_log(6, "DoStopCamera delete instance");
        delete run.rec.m_pCamera;
        run.rec.m_pCamera = nullptr;
    }
    for (HANDLE* h : {&run.rec.m_hFinishEvent, &run.rec.m_hMutex, &run.hStopEvent, &run.hStarted}) {
        if (*h) {
            CloseHandle(*h);
            *h = nullptr;
        }
    }
}

// The index advances only when nothing is erased, since an erase moves the next run into position
// i. With wait false, a run is finished only if its starter has answered and its thread, if any,
// has ended.
void CMainDlg::ReapEndingRuns(bool wait)
{
    for (size_t i = 0; i < m_vecEnding.size();) {
        STCameraRun& run = *m_vecEnding[i];
        if (wait || (ThreadMade(run, 0) && (!run.hThread || WaitForSingleObject(run.hThread, 0) == WAIT_OBJECT_0))) {
            FinishRun(run);
            m_vecEnding.erase(m_vecEnding.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

int CMainDlg::DoStopCamera(int row)
{
    const int index = SlotOfRow(row);
    if (index < 0)
        return 1;
    STIPCfgKst& slot = m_arrSlot[index];
    // The motion hold timer of this camera is killed even when the camera is not running.
    KillTimer(MOTION_TIMER_BASE + slot.CAMERAID);
    if (slot.CAMERAID <= 0 || !slot.m_hFinishEvent)
        return 1;
    // The local copy keeps the run alive after m_arrRun[index] is reset below.
    std::shared_ptr<STCameraRun> run = m_arrRun[index];
    if (run) {
        SetRunStop(*run);
        vx_log(6, "DoStopCamera waiting");
        // The total wait can reach twice s_dwStopWaitMs: with 10000 ms, up to 10 s for the starter
        // and 10 s for the finish event. A run whose thread was never made gets WAIT_TIMEOUT and
        // goes to m_vecEnding, where the next reap finishes it at once.
        DWORD result = ThreadMade(*run, s_dwStopWaitMs) && run->hThread
                           ? WaitForSingleObject(run->rec.m_hFinishEvent, s_dwStopWaitMs)
                           : WAIT_TIMEOUT;
        vx_log(6, "DoStopCamera finish signal got");
        if (result == WAIT_OBJECT_0) {
            FinishRun(*run);
        } else {
            // The thread is still inside a camera library call: the run's
            // object, mutex and events stay its own until it ends, and are
            // released here afterwards. The slot is free for a new start.
            vx_log(3, "DoStopCamera %d: the recording thread has not ended yet", slot.CAMERAID);
            run->bDetached = true;
            m_vecEnding.push_back(run);
        }
    }
    {
        // The slot's handles and camera pointer are only forgotten here: the same handles and
        // object sit in the run's record, which FinishRun has already released or will release
        // later.
        CSectionLock lock(m_csSlot);
        m_arrRun[index].reset();
        slot.m_hFinishEvent = nullptr;
        slot.m_hMutex = nullptr;
        slot.m_pCamera = nullptr;
        slot.m_bStop = FALSE;
        slot.m_bRecording = FALSE;
        slot.m_bMotion = FALSE;
    }
    // A status with code 0 and empty text is queued for the camera.
    PostRecordMsg(slot.CAMERAID, 0, "");
    return 1;
}

void CMainDlg::DoStopAll()
{
    vx_log(6, "DoStopAll set flag");
    {
        // Every run is told to stop first, so that all their threads wind down together and the
        // waits in DoStopCamera below mostly find their threads already ended.
        CSectionLock lock(m_csSlot);
        for (auto& run : m_arrRun) {
            if (run)
                SetRunStop(*run);
        }
    }
    vx_log(6, "DoStopAll wait finish");
    for (int row = 0; row < m_listCamera.GetItemCount(); ++row) {
        DoStopCamera(row);
        Sleep(0);
    }
    vx_log(6, "DoStopAll finish");
}

void CMainDlg::ReloadSchedules()
{
    CGlobalInfo& global = GlobalInfo();
    // The lock order is m_csSlot, then each run's mutex, as the class requires.
    CSectionLock lock(m_csSlot);
    for (int i = 0; i < MAX_CAMERA; ++i) {
        STIPCfgKst& slot = m_arrSlot[i];
        if (slot.CAMERAID <= 0)
            continue;
        STCameraInfoKst info;
        info.CAMERAID = slot.CAMERAID;
        // A row that cannot be read now keeps the schedule the camera has.
        if (!global.m_db.LoadSchedule(info, TRUE))
            continue;
        // The new schedule goes into the slot, into the running thread's copy under that copy's
        // mutex, and into the global camera entry.
        slot.m_stCameraInfo = info;
        slot.m_bScheduleChanged = TRUE;
        if (m_arrRun[i]) {
            STIPCfgKst& rec = m_arrRun[i]->rec;
            WaitForSingleObject(rec.m_hMutex, INFINITE);
            rec.m_stCameraInfo = info;
            rec.m_bScheduleChanged = TRUE;
            ReleaseMutex(rec.m_hMutex);
        }
        for (INT_PTR k = 0; k < global.m_arrCameras.GetSize(); ++k) {
            if (global.m_arrCameras[k].CAMERAID == slot.CAMERAID) {
                global.m_arrCameras[k].m_stCameraInfo = info;
                break;
            }
        }
    }
}

void CMainDlg::EditCamera(int cameraId, int row)
{
    CGlobalInfo& global = GlobalInfo();
    CDlgSetIP dlg(nullptr);
    dlg.m_nCameraID = cameraId;
    // Nothing changes when the dialog is cancelled, reports no change, or leaves no camera id.
    if (dlg.DoModal() != IDOK || !dlg.m_bChanged || dlg.m_nCameraID < 0)
        return;
    // If no global entry has the dialog's camera id, no row is written.
    for (INT_PTR i = 0; i < global.m_arrCameras.GetSize(); ++i) {
        if (global.m_arrCameras[i].CAMERAID != dlg.m_nCameraID)
            continue;
        STIPCfgKst entry = global.m_arrCameras[i];
        if (dlg.m_bNew) {
            InsertCameraItem(entry, -1);
            // A new camera is appended as the last row, so that is the row started when cameras
            // are set to record on start.
            if (global.m_nStartRecord == 1)
                DoStartCamera(m_listCamera.GetItemCount() - 1);
        } else {
            InsertCameraItem(entry, row);
        }
        return;
    }
}

void CMainDlg::DeleteCamera(int row)
{
    const int index = SlotOfRow(row);
    if (index < 0)
        return;
    STIPCfgKst& slot = m_arrSlot[index];
    // A running camera is not deleted; the caller must stop it first.
    if (slot.CAMERAID <= 0 || slot.m_hFinishEvent)
        return;
    CGlobalInfo& global = GlobalInfo();
    {
        CSectionLock lock(m_csSlot);
        const int id = slot.CAMERAID;
        int listIndex = -1;
        // The position in the global camera array is used as the list row, so this relies on both
        // keeping the same order.
        for (INT_PTR i = 0; i < global.m_arrCameras.GetSize(); ++i) {
            if (global.m_arrCameras[i].CAMERAID == id) {
                listIndex = static_cast<int>(i);
                break;
            }
        }
        global.m_db.DeleteCamera(id);
        delete slot.m_pCamera;
        slot.Clear();
        if (listIndex >= 0) {
            global.m_arrCameras.RemoveAt(listIndex);
            m_nCameraCount = static_cast<int>(global.m_arrCameras.GetSize());
            m_listCamera.DeleteItem(listIndex);
            // The number column of each later row is rewritten. For example, deleting row 1 of
            // five makes the former rows 2, 3 and 4, now at rows 1 to 3, show 2, 3 and 4.
            for (int r = listIndex; r < m_listCamera.GetItemCount(); ++r) {
                CString number;
                number.Format("%d", r + 1);
                m_listCamera.SetItemText(r, 1, number);
            }
        }
    }
    UpdateButtons();
}

void CMainDlg::OnBtnAddCamera()
{
    // UpdateButtons returns 1 at the camera limit, and in that case no dialog opens.
    if (UpdateButtons())
        return;
    EditCamera(-1, -1);
    UpdateButtons();
}

void CMainDlg::OnMenuEditCamera()
{
    const int index = SlotOfRow(m_nSelItem);
    if (index < 0 || m_arrSlot[index].CAMERAID <= 0 || m_arrSlot[index].m_hFinishEvent)
        return;
    EditCamera(m_arrSlot[index].CAMERAID, m_nSelItem);
    UpdateButtons();
}

void CMainDlg::OnMenuDeleteCamera()
{
    if (AppMessageBox(this, IDS_CAPTION, IDS_ASK_DELETE_CAMERA, MB_YESNO) != IDYES)
        return;
    DeleteCamera(m_nSelItem);
}

void CMainDlg::OnBtnDeleteAll()
{
    UINT question = AnyCameraRunning() ? IDS_ASK_DELETE_ALL_RUNNING : IDS_ASK_DELETE_ALL;
    if (AppMessageBox(this, IDS_CAPTION, question, MB_YESNO) != IDYES)
        return;
    CWaitCursor wait;
    // DeleteCamera refuses running cameras, so all of them are stopped first. Deleting from the
    // last row backwards keeps the rows not yet visited in place.
    DoStopAll();
    for (int row = m_listCamera.GetItemCount() - 1; row >= 0; --row)
        DeleteCamera(row);
    UpdateButtons();
}

void CMainDlg::OnMenuStartCamera()
{
    DoStartCamera(m_nSelItem);
}

void CMainDlg::OnMenuStopCamera()
{
    CWaitCursor wait;
    DoStopCamera(m_nSelItem);
}

void CMainDlg::OnBtnStartAll()
{
    if (AppMessageBox(this, IDS_CAPTION, IDS_ASK_START_ALL, MB_YESNO) != IDYES)
        return;
    CWaitCursor wait;
    for (int row = 0; row < m_listCamera.GetItemCount(); ++row) {
        DoStartCamera(row);
        Sleep(0);
    }
}

void CMainDlg::OnBtnStopAll()
{
    if (AppMessageBox(this, IDS_CAPTION, IDS_ASK_STOP_ALL, MB_YESNO) != IDYES)
        return;
    CWaitCursor wait;
    DoStopAll();
}

void CMainDlg::LogRequest(LogThrottle& throttle, const char* text)
{
    // A flood of requests (a script in a loop, anyone of this user sending
    // to the socket) must not fill the log.
    std::string note;
    // Take decides by the tick count whether this line may be written; note is appended to the
    // text as given.
    if (throttle.Take(GetTickCount64(), note))
        vx_log(4, "%s%s", text, note.c_str());
}

LRESULT CMainDlg::OnStartRecMsg(WPARAM, LPARAM)
{
    if (m_bExit)
        return 0;
    LogRequest(m_logStartRecMsg, "CMainDlg::OnStartRecMsg a second start asks to record");
    CWaitCursor wait;
    for (int row = 0; row < m_listCamera.GetItemCount(); ++row) {
        DoStartCamera(row);
        Sleep(0);
    }
    return 0;
}

LRESULT CMainDlg::OnStopRecMsg(WPARAM, LPARAM)
{
    if (m_bExit)
        return 0;
    LogRequest(m_logStopRecMsg, "CMainDlg::OnStopRecMsg a second start asks to stop recording");
    CWaitCursor wait;
    DoStopAll();
    return 0;
}

// wParam carries the camera id. Only a running camera's run record is passed on to DoMotionRecord.
LRESULT CMainDlg::OnMotionDetected(WPARAM wParam, LPARAM)
{
    const int id = static_cast<int>(wParam);
    vx_log(6, "OnMotionDetected %d", id);
    if (id <= 0 || m_bExit)
        return 0;
    for (int i = 0; i < MAX_CAMERA; ++i) {
        if (m_arrSlot[i].CAMERAID == id) {
            if (m_arrRun[i])
                DoMotionRecord(&m_arrRun[i]->rec);
            break;
        }
    }
    return 0;
}

void CMainDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == static_cast<UINT_PTR>(LOAD_RETRY_TIMER)) {
        RetryLoadCameraList();
        return;
    }
    // Timer 9100 is the load retry, and timer ids above 9101 are motion holds: camera 7 uses 9108.
    // Anything else goes to the base class.
    if (nIDEvent <= static_cast<UINT_PTR>(MOTION_TIMER_BASE)) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    const int id = static_cast<int>(nIDEvent - MOTION_TIMER_BASE);
    for (int i = 0; i < MAX_CAMERA; ++i) {
        if (m_arrSlot[i].CAMERAID == id) {
            if (m_arrRun[i])
                m_arrRun[i]->rec.m_bMotion = FALSE;
            m_arrSlot[i].m_bMotion = FALSE;
            break;
        }
    }
    // The hold timer is a single shot: it is killed once it has cleared the motion flags.
    KillTimer(nIDEvent);
}

LRESULT CMainDlg::OnMessage(WPARAM wParam, LPARAM)
{
    // Here wParam packs the notice code in its low word and the camera id in its high word. Of the
    // notices, only video failure is acted upon, and it sets the flag in the running record only.
    const UINT code = LOWORD(wParam);
    const int id = HIWORD(wParam);
    if (code != UM_VX_CAMERA_VIDEO_FAILED)
        return 0;
    vx_log(6, "OnMessage UM_VX_CAMERA_VIDEO_FAILED %d", id);
    for (int i = 0; i < MAX_CAMERA; ++i) {
        if (m_arrSlot[i].CAMERAID == id && id > 0) {
            if (m_arrRun[i])
                m_arrRun[i]->rec.m_bVideoFailed = TRUE;
            break;
        }
    }
    return 0;
}
