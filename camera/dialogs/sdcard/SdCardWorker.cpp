/*
 * Runs the card search, the batch download and the single-file fetch on one worker thread. Each
 * Start call goes through Begin, which refuses while busy, joins the previous thread and clears
 * the result and status. The thread connects its own SdCardCamera, does its work and ends in
 * Finish, which deletes the camera, stores the Result and posts UM_SDCARD_DONE. m_mutex guards the
 * camera pointer, the status text and the result, which the GUI thread reads through StatusText
 * and TakeResult. m_bStop is polled by the loops and hooks, and Stop also interrupts the camera's
 * session.
 */
#include "camera/dialogs/sdcard/SdCardWorker.h"

#include "camera/dialogs/sdcard/SdLocalFile.h"
#include "camera/session/CWebWatchNB.h"
#include "camera/session/CgiReply.h"
#include "camera/session/StateLock.h"
#include "utility/vx_log.h"

#include <algorithm>

#include <unistd.h>

// The private camera object; only the worker thread calls it, and Stop cuts
// its calls in flight through the session's interrupt.
class SdCardCamera : public CWebWatchNB {
public:
    SdCardCamera() : CWebWatchNB(0, 34, 0, nullptr) {}
    using CWebWatchBase::InterruptSession;

    // A listing page: 1, 0 on failure, or kPageTooLarge when the camera's
    // reply was over the transport's bound (the search then says so).
    int ReadPage(const CString& path, CString& page)
    {
        // rc starts as a bad-argument code, so a camera without a session reports failure.
        int rc = VXNET_ERR_BAD_ARG;
        char* output = nullptr;
        size_t length = 0;
        {
            // The session lock is held across the call and the copy, so m_hSession stays the same
            // throughout.
            CSectionLock session(m_csSession);
            if (m_hSession)
                rc = vxnet_get_cgi_reply(m_hSession, path, &output, &length, VXNET_METHOD_GET, 5000);
            // By its length: a NUL on the page hides none of the rows after it.
            if (rc == 0 && output)
                page = CString(output, static_cast<int>(length));
        }
        // The reply buffer is freed only after the session lock is released.
        vxnet_free_cgi_output(&output);
        vx_log(VX_LOG_TRACE, "vxnet_get_cgi_command get [%s]-[%d]", static_cast<const char*>(Masked(path)), rc);
        if (rc == VXNET_ERR_TOO_LARGE)
            return CSearchSDCard::kPageTooLarge;
        // A reply that came back but that CgiGetSucceeded rejects counts as a failure, 0.
        return rc == 0 && vxcam::CgiGetSucceeded(page) ? 1 : 0;
    }
    // The file onto localFile within the bounds; the name appears only once
    // the file is whole, and (unless bReplace) never over one that is there.
    // The vxnet result, 0 on success.
    int DownloadWithin(const CString& remote, const CString& localFile, int nTimeoutMs, const sdcard::SizeBounds& b,
                       bool bReplace, vxnet_progress_callback progress, void* user)
    {
        vx_log(VX_LOG_INFO, "download start %s", static_cast<const char*>(Masked(remote)));
        // The third field is 1 when an existing file must not be replaced, which is the case when
        // bReplace is false.
        vxnet_download_bounds bounds{b.minBytes, b.maxBytes, bReplace ? 0 : 1, b.roomBytes};
        int rc = VXNET_ERR_BAD_ARG;
        {
            CSectionLock session(m_csSession);
            if (m_hSession)
                rc = vxnet_download_file_bounded(m_hSession, remote, localFile, nTimeoutMs, &bounds, progress, user);
        }
        vx_log(VX_LOG_INFO, "download end %d-%s", rc, static_cast<const char*>(localFile));
        return rc;
    }

private:
    CString Masked(const CString& text) const
    {
        return vxcam::MaskSecrets(text, m_stCameraInfo.strPwd, m_stCameraInfo.strPwdEncoded);
    }
};

namespace {

// Progress state for one file: status is the prefix of each line, and shown starts at -1 so the
// first callback always reports.
struct FileProgress {
    SdCardWorker* worker;
    CString status;  // "Downloading files... ( i / n )"
    int64_t shown = -1;
};

// Why a file found no place in the folder: the folder's state, or else
// every free name taken.
SdCardWorker::Failure NoPlaceFailure(const CString& folder)
{
    // The folder's state decides the reason. A Ready folder means the free names ran out.
    switch (sdcard::PrepareFolder(folder, false)) {
    case sdcard::FolderState::Gone:
        return SdCardWorker::Failure::FolderGone;
    case sdcard::FolderState::NotAFolder:
        return SdCardWorker::Failure::NotAFolder;
    case sdcard::FolderState::Ready:
        break;
    }
    return SdCardWorker::Failure::NoFreeName;
}

}  // namespace

SdCardWorker::Failure SdCardWorker::FailureOf(int vxnetCode)
{
    // A code not listed, 0 included, maps to Other; callers judge success from rc themselves.
    switch (vxnetCode) {
    case VXNET_ERR_NO_ROOM:
        return Failure::NoRoom;
    case VXNET_ERR_TOO_LARGE:
        return Failure::Larger;
    case VXNET_ERR_SHORT:
        return Failure::Smaller;
    case VXNET_ERR_NOT_FOUND:
        return Failure::NotOnCard;
    case VXNET_ERR_HTTP:
        return Failure::Refused;
    case VXNET_ERR_PROTOCOL:
        return Failure::BrokeOff;
    case VXNET_ERR_TIMEOUT:
        return Failure::Silent;
    case VXNET_ERR_CONNECT:
        return Failure::Unreachable;
    case VXNET_ERR_AUTH:
        return Failure::Login;
    case VXNET_ERR_FILE:
        return Failure::NotWritten;
    default:
        return Failure::Other;
    }
}

SdCardWorker::SdCardWorker(HWND notify) : m_hNotify(notify), m_nReserveBytes(sdcard::kReserveBytes) {}

SdCardWorker::~SdCardWorker()
{
    // Stopping and joining here means the thread, which uses this, never outlives the worker.
    Stop();
}

bool SdCardWorker::Begin(const STWatchCameraInfo& info)
{
    // m_bBusy is set here and cleared only in Finish, so a second job is refused while one runs.
    if (m_bBusy.load())
        return false;
    // A finished thread is joined before m_thread is assigned again; assigning to a joinable
    // std::thread would call std::terminate.
    Join();
    m_bStop = false;
    m_bBusy = true;
    // m_info is copied before the thread starts, and the thread reads only this copy.
    m_info = info;
    std::lock_guard lock(m_mutex);
    m_result = Result();
    m_strStatus.Empty();
    return true;
}

bool SdCardWorker::StartSearch(const STWatchCameraInfo& info, const COleDateTime& start, const COleDateTime& end,
                               int bRecord)
{
    if (!Begin(info))
        return false;
    // The thread captures this; the destructor's Stop joins it.
    m_thread = std::thread([this, start, end, bRecord] { RunSearch(start, end, bRecord); });
    return true;
}

bool SdCardWorker::StartDownload(const STWatchCameraInfo& info, std::vector<Row> rows, const CString& folder,
                                 int nTimeoutMs, const CString& statusFormat)
{
    if (!Begin(info))
        return false;
    m_thread = std::thread([this, rows = std::move(rows), folder, nTimeoutMs, statusFormat]() mutable {
        RunDownload(std::move(rows), folder, nTimeoutMs, statusFormat);
    });
    return true;
}

bool SdCardWorker::StartFetch(const STWatchCameraInfo& info, const Row& row, const CString& localFile, int nTimeoutMs)
{
    if (!Begin(info))
        return false;
    m_thread = std::thread([this, row, localFile, nTimeoutMs] { RunFetch(row, localFile, nTimeoutMs); });
    return true;
}

void SdCardWorker::Stop()
{
    // m_bStop is set before the camera is checked. A camera that ConnectCamera publishes later
    // sees the flag and interrupts itself.
    m_bStop = true;
    {
        std::lock_guard lock(m_mutex);
        // The pointer is read under m_mutex, so Finish cannot delete the camera while it is being
        // interrupted.
        if (m_pCamera)
            m_pCamera->InterruptSession(1);
    }
    Join();
}

void SdCardWorker::Join()
{
    if (m_thread.joinable())
        m_thread.join();
}

CString SdCardWorker::StatusText() const
{
    std::lock_guard lock(m_mutex);
    return m_strStatus;
}

SdCardWorker::Result SdCardWorker::TakeResult()
{
    // TakeResult blocks until the thread has ended, then hands over the result and leaves an empty
    // one in its place.
    Join();
    std::lock_guard lock(m_mutex);
    Result r = std::move(m_result);
    m_result = Result();
    return r;
}

void SdCardWorker::SetStatus(const CString& text)
{
    {
        std::lock_guard lock(m_mutex);
        // The text is stored under the lock and posted after it is released, so the GUI thread
        // reads it through StatusText.
        m_strStatus = text;
    }
    ::PostMessage(m_hNotify, UM_SDCARD_STATUS, 0, 0);
}

bool SdCardWorker::ConnectCamera()
{
    const bool p2p = m_info.nEntryType == WATCH_ENTRY_P2P_ID;
    if (!p2p)
        vx_log(VX_LOG_TRACE, "download file connect ip");
    // Each job gets a new camera, which Finish deletes.
    auto* camera = new SdCardCamera();
    camera->SetCameraInfo(&m_info);
    {
        std::lock_guard lock(m_mutex);
        m_pCamera = camera;
    }
    // A Stop that came before the camera was known still cuts its connect.
    if (m_bStop)
        camera->InterruptSession(1);
    // Connect returning 1 is success; a pending stop skips the connect.
    bool ok = !m_bStop && camera->Connect() == 1;
    if (p2p || !ok)
        vx_log(VX_LOG_TRACE, ok ? "download file connect ok" : "download file connect failed");
    return ok;
}

void SdCardWorker::Finish(Result result)
{
    SdCardCamera* camera;
    {
        std::lock_guard lock(m_mutex);
        // The camera is taken out under the lock, so a later Stop no longer reaches it before it
        // is deleted.
        camera = m_pCamera;
        m_pCamera = nullptr;
    }
    if (camera) {
        camera->Cleanup();
        delete camera;
    }
    // stopped is true when the job said so or when Stop was asked at any point, even if the work
    // then completed.
    result.stopped = result.stopped || m_bStop.load();
    {
        std::lock_guard lock(m_mutex);
        m_result = std::move(result);
    }
    // m_bBusy is cleared before UM_SDCARD_DONE is posted, so a Begin from its handler is accepted
    // and joins this thread.
    m_bBusy = false;
    ::PostMessage(m_hNotify, UM_SDCARD_DONE, 0, 0);
}

void SdCardWorker::RunSearch(COleDateTime start, COleDateTime end, int bRecord)
{
    Result r;
    r.search = true;
    r.connected = ConnectCamera();
    if (r.connected) {
        SdCardCamera* camera = m_pCamera;  // this thread's own until Finish
        CSearchSDCard::Hooks hooks;
        hooks.read = [camera](const CString& path, CString& page) { return camera->ReadPage(path, page); };
        hooks.progress = [this](int pages, int files) {
            CString text;
            text.Format("Searching... %d folders read, %d files found", pages, files);
            SetStatus(text);
        };
        hooks.cancelled = [this] { return m_bStop.load(); };
        // The search uses the default Limits.
        r.outcome = CSearchSDCard::SearchFiles(hooks, start, end, r.files, bRecord);
    }
    Finish(std::move(r));
}

void SdCardWorker::RunDownload(std::vector<Row> rows, CString folder, int nTimeoutMs, CString statusFormat)
{
    Result r;
    r.reserveBytes = m_nReserveBytes;
    // A folder cleaned away since the page showed is made again.
    sdcard::PrepareFolder(folder, true);
    r.connected = ConnectCamera();
    const int count = static_cast<int>(rows.size());
    // When the connect fails, the loop does not run and both counts stay zero.
    for (int i = 0; r.connected && i < count; ++i) {
        vx_log(VX_LOG_TRACE, "downloading %d/%d", i + 1, count);
        if (m_bStop) {
            vx_log(VX_LOG_TRACE, "download stop");
            break;
        }
        CString status;
        // statusFormat takes the 1-based index and the count, so the third of ten files gives "3"
        // and "10".
        status.Format(statusFormat, i + 1, count);
        SetStatus(status);
        const Row& row = rows[static_cast<size_t>(i)];
        // A row without a name is named by its link in the failure box.
        const CString shown = CSearchSDCard::ShownText(
            row.strName.IsEmpty() ? CString(CSearchSDCard::PercentDecoded(row.strLink.view())) : row.strName);
        CString name = sdcard::LocalName(row.strName, row.strLink);
        // No local path is sought when the row has no usable name or no link.
        CString local = name.IsEmpty() || row.strLink.IsEmpty() ? CString() : sdcard::FreeLocalPath(folder, name);
        bool ok = false;
        Failure why = Failure::Other;
        if (local.IsEmpty()) {
            vx_log(VX_LOG_TRACE, "get file error");
            // Without a name or link the reason is NoName; otherwise it comes from the folder's
            // state.
            why = name.IsEmpty() || row.strLink.IsEmpty() ? Failure::NoName : NoPlaceFailure(folder);
        } else {
            FileProgress progress{this, status};
            // The size bounds come from the row's size text, the folder's free bytes and the
            // reserve.
            sdcard::SizeBounds bounds = sdcard::DownloadBounds(row.strSize, sdcard::FreeBytes(folder), m_nReserveBytes);
            int rc = m_pCamera->DownloadWithin(row.strLink, local, nTimeoutMs, bounds, false,
                                               &SdCardWorker::OnFileProgress, &progress);
            ok = rc == 0;
            why = FailureOf(rc);
            // The folder may have gone while the file came: say that, not
            // that the file could not be written.
            if (why == Failure::NotWritten && NoPlaceFailure(folder) != Failure::NoFreeName)
                why = NoPlaceFailure(folder);
        }
        vx_log(VX_LOG_TRACE, ok ? "download ok %s" : "download error %s", static_cast<const char*>(shown));
        if (ok) {
            ++r.downloaded;
        } else {
            ++r.failed;
            // An empty shown name is listed as "?".
            r.failedNames.push_back(shown.IsEmpty() ? CString("?") : shown);
            r.failedWhy.push_back(why);
            // The list row is kept so the page can mark which rows failed.
            r.failedRows.push_back(row.nListRow);
        }
        // A stop ends the loop only after this file's outcome has been recorded.
        if (m_bStop)
            break;
        SetStatus(status + (ok ? " - Success" : " - Failed"));
        if (i + 1 < count) {
            // The pause between files is at most 100 ms, in 10 ms steps that each check m_bStop.
            for (int w = 0; w < 10 && !m_bStop; ++w)
                ::usleep(10000);
        }
    }
    Finish(std::move(r));
}

int SdCardWorker::OnFileProgress(void* user, int64_t received, int64_t total)
{
    auto* p = static_cast<FileProgress*>(user);
    SdCardWorker* self = p->worker;
    // Returns 1 once Stop has been asked, and 0 otherwise.
    if (self->m_bStop)
        return 1;
    // Whole percent when the camera gave the length, else whole kilobytes:
    // the page hears only of a change it can show.
    int64_t value = total > 0 ? std::min<int64_t>(100, received * 100 / total) : received / 1024;
    if (value != p->shown) {
        p->shown = value;
        CString text;
        if (total > 0)
            text.Format("%s %d%%", static_cast<const char*>(p->status), static_cast<int>(value));
        else
            text.Format("%s %lld KB", static_cast<const char*>(p->status), static_cast<long long>(value));
        self->SetStatus(text);
    }
    return 0;
}

void SdCardWorker::RunFetch(Row row, CString localFile, int nTimeoutMs)
{
    Result r;
    r.fetch = true;
    r.connected = ConnectCamera();
    if (r.connected && !m_bStop) {
        // The folder is the part up to and including the last "/"; with no "/", ReverseFind gives
        // -1 and the folder is empty.
        CString folder = localFile.Left(localFile.ReverseFind('/') + 1);
        sdcard::SizeBounds bounds = sdcard::DownloadBounds(row.strSize, sdcard::FreeBytes(folder), m_nReserveBytes);
        // The preview's file is the page's own: the picture replaces it when whole.
        r.fetched = m_pCamera->DownloadWithin(row.strLink, localFile, nTimeoutMs, bounds, true, nullptr, nullptr) == 0;
    }
    vx_log(VX_LOG_TRACE, r.fetched ? "preview download ok %s" : "preview download error %s",
           static_cast<const char*>(row.strName));
    Finish(std::move(r));
}
