// The recording thread of a started camera and the motion recording that a
// motion alarm starts on the GUI thread.
//
// The slot mutex of the run guards the schedule record, the recording and
// motion flags and every segment start of the camera object, on both
// threads. The thread calls Connect, StartPlay, StopRecord and Cleanup
// outside it (a stop's file is closed on the player's thread, but Cleanup
// waits for that close and for the stream's end), so a motion alarm on the
// GUI thread never waits for a slow disk or camera; it stops first and then
// clears the flags under the mutex, and while m_bRecording is set the GUI
// thread starts nothing, so a stop never ends a segment the alarm started.
// The thread reads its schedule record as a whole copy taken under the
// mutex at each check, so a reload on the GUI thread never shows it half a
// folder.
#include "recorder/window/CMainDlg.h"

#include "camera/session/CWebWatchNB.h"
#include "recorder/data/RecordFolder.h"
#include "recorder/logic/RecordLogic.h"
#include "recorder/program/AppPath.h"
#include "recorder/program/CGlobalInfo.h"
#include "utility/vx_log.h"

#include <memory>

namespace {

using record_logic::ScheduleKind;

class MutexLock {
public:
    explicit MutexLock(HANDLE mutex) : m_hMutex(mutex)
    {
        if (m_hMutex)
            WaitForSingleObject(m_hMutex, INFINITE);
    }
    ~MutexLock() { Release(); }
    void Release()
    {
        if (m_hMutex)
            ReleaseMutex(m_hMutex);
        m_hMutex = nullptr;
    }
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;

private:
    HANDLE m_hMutex;
};

// What the thread checks against, copied whole under the slot mutex.
STCameraInfoKst Snapshot(STIPCfgKst& rec)
{
    MutexLock lock(rec.m_hMutex);
    rec.m_bScheduleChanged = FALSE;
    return rec.m_stCameraInfo;
}

ScheduleKind KindNow(const STCameraInfoKst& info)
{
    return record_logic::KindNow(info.arrContinuous, info.arrMotion);
}

DWORD RecordLengthMs()
{
    int minutes = GlobalInfo().m_nRecordLength.load(std::memory_order_relaxed);
    if (minutes < 1)
        minutes = 1;
    return static_cast<DWORD>(minutes) * 60000u;
}

enum class Next { MainPass, End };

// How often the recording loop looks whether the stream still plays (a
// flag; its other checks run once a second).
constexpr DWORD kPlayingCheckMs = 100;

// A segment that takes no packet in this time holds nothing a file can
// play: the stream has no track a recording can use.
constexpr DWORD kNothingRecordableMs = 15000;

// The folder a camera records into follows the program folder when that
// was moved while the program runs (the log and the database follow it as
// open files do); a folder elsewhere stays where it was typed. True when the
// camera's folder changed.
bool FollowProgramFolder(STIPCfgKst& rec)
{
    const std::string started = GetRecorderAppPath().GetString();
    std::string folder;
    {
        MutexLock lock(rec.m_hMutex);
        folder = rec.m_stCameraInfo.REC_PATH;
    }
    if (folder.compare(0, started.size(), started) != 0)
        return false;
    const std::string now = CurrentRecorderAppPath().GetString();
    const std::string moved = record_folder::Followed(folder, started, now);
    if (moved == folder)
        return false;
    {
        MutexLock lock(rec.m_hMutex);
        if (folder != rec.m_stCameraInfo.REC_PATH)
            return false;  // reloaded meanwhile
        CopyTextField(rec.m_stCameraInfo.REC_PATH, moved.c_str());
    }
    vx_log(3, "DoRecord camera %d: the program folder was moved to %s; recording into %s instead of %s", rec.CAMERAID,
           now.c_str(), moved.c_str(), folder.c_str());
    return true;
}

int StatusOfFailure(CWebWatchBase::RecordFailure failure)
{
    switch (failure) {
    case CWebWatchBase::RECORD_FAILURE_DISK_FULL:
        return record_logic::kStatusDiskFull;
    case CWebWatchBase::RECORD_FAILURE_WRITE:
        return record_logic::kStatusWriteFailed;
    case CWebWatchBase::RECORD_FAILURE_NO_PICTURE:
        return record_logic::kStatusNotRecordable;
    case CWebWatchBase::RECORD_FAILURE_DELETED:
        return record_logic::kStatusFileDeleted;
    case CWebWatchBase::RECORD_FAILURE_NO_FOLDER:
        return record_logic::kStatusFolderFailed;
    default:
        return 18;
    }
}

}  // namespace

const STIPCfgKst* CMainDlg::RunRecord(int slot) const
{
    if (slot < 0 || slot >= MAX_CAMERA || !m_arrRun[slot])
        return nullptr;
    return &m_arrRun[slot]->rec;
}

int CMainDlg::ConnectServer(STIPCfgKst* slot)
{
    if (!slot || !slot->m_pCamera)
        return 18;
    CWebWatchNB* camera = slot->m_pCamera;
    if (!camera->Connect()) {
        vx_log(6, "ConnectServer::Connect err");
        return camera->IsLoginRefused() ? REC_STATE_LOGIN_REFUSED : 17;
    }
    if (!camera->StartPlay()) {
        vx_log(6, "ConnectServer::StartPlay err");
        // Logged in without a stream: the next pass must connect again, not
        // find a session and fail to record on it for ever.
        camera->Cleanup();
        return 18;
    }
    return 2;
}

DWORD WINAPI CMainDlg::DoRecord(LPVOID param)
{
    std::unique_ptr<std::shared_ptr<STCameraRun>> holder(static_cast<std::shared_ptr<STCameraRun>*>(param));
    std::shared_ptr<STCameraRun> run = *holder;
    holder.reset();
    CMainDlg* dlg = run->rec.m_pOwner;
    if (dlg)
        dlg->RecordLoop(*run);
    // The window waits for this signal, then releases the run's object.
    SetEvent(run->rec.m_hFinishEvent);
    return 0;
}

void CMainDlg::RecordLoop(STCameraRun& run)
{
    STIPCfgKst& rec = run.rec;
    const int id = rec.CAMERAID;
    auto post = [&](int code) {
        if (!run.bDetached)
            PostRecordMsg(id, code, "");
    };
    auto stopped = [&] { return rec.m_bStop.load(); };
    // A wait that a stop ends at once; true when stopped.
    auto wait = [&](DWORD ms) { return WaitForSingleObject(run.hStopEvent, ms) == WAIT_OBJECT_0 || stopped(); };
    auto cleanUp = [&] {
        if (!run.bDetached && m_hWnd)
            ::KillTimer(m_hWnd, MOTION_TIMER_BASE + id);
        if (rec.m_pCamera)
            rec.m_pCamera->Cleanup();
        MutexLock lock(rec.m_hMutex);
        rec.m_bRecording = FALSE;
        rec.m_bMotion = FALSE;
    };
    // When the stream last played: a camera that drops out is tried again
    // quickly at first (see record_logic::ConnectRetryMs).
    bool hasPlayed = false;
    DWORD playedAt = 0;
    auto connected = [&] {
        const bool up = rec.m_pCamera && rec.m_pCamera->IsLogin() && rec.m_pCamera->IsPlaying();
        if (up) {
            hasPlayed = true;
            playedAt = GetTickCount();
        }
        return up;
    };
    // The retry after a failed connect; in its quick first seconds the row
    // keeps the failure instead of flashing "Idle" between tries.
    bool quickRetry = false;
    auto waitToRetry = [&] {
        const DWORD ms = record_logic::ConnectRetryMs(hasPlayed, GetTickCount() - playedAt);
        quickRetry = ms < record_logic::kRetryMs;
        return wait(ms);
    };
    // The recording loop's second, cut short when the stream ends: a camera
    // that drops out is connected again at once, not up to a second later.
    auto waitWhilePlaying = [&](DWORD ms) {
        for (DWORD waited = 0; waited < ms; waited += kPlayingCheckMs) {
            if (wait(kPlayingCheckMs))
                return true;
            if (!rec.m_pCamera || !rec.m_pCamera->IsPlaying())
                return false;
        }
        return false;
    };
    auto low = [&](const STCameraInfoKst& info) { return GetDriveInfo(info.REC_PATH).bLow != FALSE; };
    // The status of the latest segment that could not start or ended by
    // itself: it stays in the list while the thread retries, instead of
    // "Connecting" every 3 s.
    int failure = 0;
    // The stream gave no segment a packet yet: "cannot be recorded" stays
    // over segment changes until a packet really reaches a file, instead of
    // "Recording" for the first seconds of every segment.
    bool nothingRecordable = false;
    // A file was deleted under the recording: the segment that replaced it
    // says so until it ends.
    bool afterDeletion = false;
    // The record folder cannot be had (its disk not mounted, the folder
    // above it moved away): said once in the log, and once when it is back.
    bool folderMissing = false;
    // Waits after a segment found no folder; true when stopped. Ends early
    // as soon as the folder can be had again.
    auto waitForFolder = [&](const std::string& folder) {
        for (int step = 0; step < 12; ++step) {
            if (wait(250))
                return true;
            if (record_folder::CanBeHad(folder))
                return false;
        }
        return false;
    };
    auto recordingCode = [&] {
        if (nothingRecordable)
            return static_cast<int>(record_logic::kStatusNotRecordable);
        return afterDeletion ? static_cast<int>(record_logic::kStatusFileDeleted) : 2;
    };

    // A stream that cannot be opened again after its pictures stopped is
    // most likely the same fault: the row keeps saying what is known.
    auto connectFailure = [&](int result) {
        return result == 18 && failure == record_logic::kStatusNoPicture ? failure : result;
    };

    if (id <= 0) {
        post(16);
        return;
    }
    for (;;) {
        // ---- main pass ----
        if (stopped())
            return;
        STCameraInfoKst info = Snapshot(rec);
        // A connection left idle by a segment change or the end of a motion
        // hold must not stay open for hours in the states below.
        if (low(info)) {
            if (connected() || rec.m_bRecording)
                cleanUp();
            post(5);
            if (wait(1000))
                return;
            continue;
        }
        if (!info.REC_ENABLE) {
            if (connected() || rec.m_bRecording)
                cleanUp();
            post(4);
            if (wait(1000))
                return;
            continue;
        }
        ScheduleKind kind = KindNow(info);
        if (kind == record_logic::kOffSchedule) {
            if (connected() || rec.m_bRecording)
                cleanUp();
            post(3);
            if (wait(1000))
                return;
            continue;
        }
        if (rec.m_bRecording)
            post(recordingCode());
        else if (!failure && !nothingRecordable && !quickRetry)
            post(1);

        if (kind == record_logic::kMotion) {
            // ---- motion path ----
            rec.m_bVideoFailed = FALSE;
            if (!connected()) {
                int result = ConnectServer(&rec);
                if (result != 2) {
                    if (!stopped())
                        post(connectFailure(result));
                    if (waitToRetry())
                        return;
                    rec.m_bRecording = FALSE;
                    continue;
                }
                quickRetry = false;
            }
            bool toContinuous = false;
            for (;;) {
                if (stopped()) {
                    vx_log(6, "DoRecord [motion] stop checked");
                    cleanUp();
                    return;
                }
                info = Snapshot(rec);
                kind = KindNow(info);
                if (!info.REC_ENABLE || kind == record_logic::kOffSchedule || low(info)
                    || (rec.TYPE == 2 && rec.m_bVideoFailed) || !connected()) {
                    cleanUp();
                    break;
                }
                if (kind != record_logic::kMotion || rec.m_bMotion) {
                    toContinuous = true;
                    break;
                }
                post(7);
                if (wait(1000)) {
                    vx_log(6, "DoRecord [motion]  stop checked when sleep");
                    cleanUp();
                    return;
                }
            }
            if (!toContinuous)
                continue;
        }

        // ---- continuous path ----
        if (!connected()) {
            rec.m_bVideoFailed = FALSE;
            int result = ConnectServer(&rec);
            if (result != 2) {
                if (!stopped())
                    post(connectFailure(result));
                if (waitToRetry())
                    return;
                rec.m_bRecording = FALSE;
                continue;
            }
            quickRetry = false;
        }
        if (!rec.m_bRecording)
            FollowProgramFolder(rec);
        {
            MutexLock lock(rec.m_hMutex);
            if (!rec.m_bRecording) {
                bool started = false;
                int why = 18;
                // The camera object makes the folder where it makes the file
                // (its last name only, when the folder above it is there),
                // so this thread and a motion alarm's start never wait for
                // the disk here.
                if (rec.m_pCamera) {
                    rec.m_pCamera->SetRecordPath(rec.m_stCameraInfo.REC_PATH);
                    started = rec.m_pCamera->StartRecord(1) != 0;
                    if (!started)
                        why = StatusOfFailure(rec.m_pCamera->LastRecordFailure());
                }
                if (started) {
                    // After a failure the row keeps saying so until a packet
                    // reaches the new file.
                    if (!stopped()) {
                        rec.m_bRecording = TRUE;
                        if (!failure)
                            post(recordingCode());
                    }
                    rec.m_dwSegmentStart = GetTickCount();
                } else {
                    // Release first: the GUI thread's motion alarm takes the
                    // mutex without a time-out.
                    lock.Release();
                    failure = why;
                    if (!stopped())
                        post(why);
                    if (wait(3000)) {
                        vx_log(6, "DoRecord [continious] stop checked when start record failed");
                        cleanUp();
                        return;
                    }
                    rec.m_bRecording = FALSE;
                    continue;
                }
            }
        }

        // ---- recording loop ----
        const int64_t packetsAtStart = rec.m_pCamera ? rec.m_pCamera->RecordedPackets() : 0;
        for (;;) {
            if (stopped()) {
                vx_log(6, "DoRecord [continious] stop checked");
                cleanUp();
                return;
            }
            if (GetTickCount() - rec.m_dwSegmentStart.load() >= RecordLengthMs()) {
                vx_log(6, "DoRecord [continious] record length reached, switch");
                if (rec.m_pCamera)
                    rec.m_pCamera->StopRecord();
                MutexLock lock(rec.m_hMutex);
                rec.m_bRecording = FALSE;
                afterDeletion = false;
                break;
            }
            if (rec.TYPE == 2 && rec.m_bVideoFailed) {
                cleanUp();
                break;
            }
            if (!rec.m_pCamera || !rec.m_pCamera->IsPlaying()) {
                vx_log(6, "DoRecord [continious] no video checked length reached");
                cleanUp();
                // The camera stopped giving pictures: the row says so while
                // the thread connects again, until a segment starts.
                failure = record_logic::kStatusNoPicture;
                post(failure);
                break;
            }
            hasPlayed = true;
            playedAt = GetTickCount();
            if (rec.m_bRecording && !rec.m_pCamera->IsRecording()) {
                // The player closed the segment by itself: writing it failed
                // (a full disk, a folder gone). What reached the file plays;
                // the next pass starts the next one as soon as it can. Only
                // this thread clears m_bRecording, and the GUI thread starts
                // nothing while it is set.
                failure = StatusOfFailure(rec.m_pCamera->LastRecordFailure());
                rec.m_pCamera->StopRecord();
                {
                    MutexLock lock(rec.m_hMutex);
                    rec.m_bRecording = FALSE;
                }
                if (failure == record_logic::kStatusFolderFailed) {
                    if (FollowProgramFolder(rec)) {
                        failure = 0;
                        break;  // the next pass starts in the program folder's new place
                    }
                    if (!folderMissing) {
                        vx_log(2,
                               "DoRecord camera %d: the record folder %s is gone and the folder it was in too "
                               "(a disk not mounted, a folder moved or removed); it is not made elsewhere, "
                               "recording goes on when it is back",
                               id, info.REC_PATH);
                        folderMissing = true;
                    }
                    post(failure);
                    if (waitForFolder(info.REC_PATH)) {
                        cleanUp();
                        return;
                    }
                    break;
                }
                if (failure == record_logic::kStatusFileDeleted) {
                    // Nothing is wrong with the disk: the folder is made
                    // again and the next segment starts now, with the
                    // pre-record from the stream's latest pictures.
                    vx_log(2,
                           "DoRecord camera %d: its segment file in %s was deleted while it was recorded; "
                           "making the folder again and starting a new segment",
                           id, info.REC_PATH);
                    afterDeletion = true;
                    break;
                }
                vx_log(2, "DoRecord the segment of camera %d ended by itself, status %d", id, failure);
                post(failure);
                if (wait(3000)) {
                    cleanUp();
                    return;
                }
                break;
            }
            // The stream plays but gives the file nothing: say so instead of
            // "Recording" for a file that will be removed empty.
            const bool tookNothing = rec.m_pCamera->RecordedPackets() == packetsAtStart;
            if (failure && !tookNothing) {
                // The segment after a failure holds pictures: recording again.
                if (folderMissing)
                    vx_log(4, "DoRecord camera %d: the record folder %s is back, recording again", id, info.REC_PATH);
                folderMissing = false;
                failure = 0;
                post(recordingCode());
            }
            const bool takesNothing =
                tookNothing
                && (nothingRecordable || GetTickCount() - rec.m_dwSegmentStart.load() >= kNothingRecordableMs);
            if (takesNothing != nothingRecordable) {
                nothingRecordable = takesNothing;
                post(recordingCode());
            }
            info = Snapshot(rec);
            if (!info.REC_ENABLE) {
                cleanUp();
                break;
            }
            kind = KindNow(info);
            if (kind == record_logic::kOffSchedule) {
                cleanUp();
                post(3);
                break;
            }
            if (kind == record_logic::kMotion && !rec.m_bMotion) {
                // An alarm that opens a hold from here on only extends it
                // (m_bRecording is set): the next pass starts a segment for it.
                if (rec.m_pCamera && rec.m_pCamera->StopRecord()) {
                    MutexLock lock(rec.m_hMutex);
                    rec.m_bRecording = FALSE;
                }
                post(7);
                break;
            }
            if (low(info)) {
                cleanUp();
                post(5);
                break;
            }
            if (waitWhilePlaying(1000)) {
                vx_log(6, "DoRecord [continious] close checked when sleep");
                cleanUp();
                return;
            }
        }
    }
}

int CMainDlg::DoMotionRecord(STIPCfgKst* slot)
{
    if (!slot || slot->m_bStop || !slot->m_hMutex)
        return 1;
    MutexLock lock(slot->m_hMutex);
    const STCameraInfoKst& info = slot->m_stCameraInfo;
    if (!info.REC_ENABLE || KindNow(info) != record_logic::kMotion)
        return 1;
    const UINT_PTR timer = MOTION_TIMER_BASE + slot->CAMERAID;
    if (!slot->m_bRecording) {
        CWebWatchNB* camera = slot->m_pCamera;
        // Only on a stream that plays: the thread connects, never this one.
        if (!camera || !camera->IsLogin() || !camera->IsPlaying())
            return 0;
        // Nothing here looks at the disk: the folder is made and the name
        // chosen where the file is made, and a folder that cannot be had
        // ends the segment there, which the recording thread reports.
        camera->SetRecordPath(info.REC_PATH);
        if (!camera->StartRecord(1))
            return 0;
        slot->m_dwSegmentStart = GetTickCount();
        slot->m_bMotion = TRUE;
        slot->m_bRecording = TRUE;
        PostRecordMsg(slot->CAMERAID, 2, "");
        SetTimer(timer, MOTION_HOLD_MS, nullptr);
        return 1;
    }
    KillTimer(timer);
    SetTimer(timer, MOTION_HOLD_MS, nullptr);
    slot->m_bMotion = TRUE;
    return 1;
}
