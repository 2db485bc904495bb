/*
 * Keeps cameras and their weekly schedules in the SQLite file. Each public operation calls Open,
 * runs its statements through SqliteStatement with bound parameters, then calls Close. LoadCameras
 * keeps the file open across the LoadSchedule it calls for each row, which is why it passes
 * closeAfter as FALSE. Each day's hours are stored as a comma-terminated list such as "8,9,10,",
 * written by HourList and read back by DecodeHours into 7x24 grids. Record folders are resolved
 * against the program folder on load and stored relative to it on save.
 */
#include "recorder/data/CDBOper.h"

#include "recorder/data/RecordFolder.h"
#include "recorder/data/SqliteStatement.h"
#include "utility/vx_log.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char* const kCreateCamera =
    "CREATE TABLE IF NOT EXISTS TBL_CAMERA (CAMERAID INTEGER PRIMARY KEY AUTOINCREMENT, IP TEXT, NAME TEXT, "
    "PORT INTEGER, CHANNEL INTEGER, UID TEXT, PWD TEXT, TYPE INTEGER, STREAM INTEGER, RTSP INTEGER, PIN TEXT, "
    "FLAG INTEGER);";
const char* const kCreateSchedule =
    "CREATE TABLE IF NOT EXISTS TBL_CHANNEL_LIST (CAMERAID INTEGER PRIMARY KEY, MON_SREC_TIME TEXT, "
    "TUE_SREC_TIME TEXT, WED_SREC_TIME TEXT, THU_SREC_TIME TEXT, FRI_SREC_TIME TEXT, SAT_SREC_TIME TEXT, "
    "SUN_SREC_TIME TEXT, MON_NACT_TIME TEXT, TUE_NACT_TIME TEXT, WED_NACT_TIME TEXT, THU_NACT_TIME TEXT, "
    "FRI_NACT_TIME TEXT, SAT_NACT_TIME TEXT, SUN_NACT_TIME TEXT, REC_ENABLE INTEGER, REC_PATH TEXT, "
    "REC_DAYS INTEGER, REC_DURATION INTEGER, FLAG INTEGER);";

const char* const kInsertSchedule =
    "insert into TBL_CHANNEL_LIST (CAMERAID, MON_SREC_TIME, TUE_SREC_TIME, WED_SREC_TIME, THU_SREC_TIME, "
    "FRI_SREC_TIME, SAT_SREC_TIME, SUN_SREC_TIME, MON_NACT_TIME, TUE_NACT_TIME, WED_NACT_TIME, THU_NACT_TIME, "
    "FRI_NACT_TIME, SAT_NACT_TIME, SUN_NACT_TIME, REC_ENABLE, REC_PATH, REC_DAYS, REC_DURATION) "
    "values(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19)";

CString ErrorText(sqlite3* db)
{
    // A null handle means sqlite3_open could not even allocate a connection, so there is no
    // connection to ask for a message.
    return CString(db ? sqlite3_errmsg(db) : "out of memory");
}

}  // namespace

void DatabaseMessage(const CString& text, UINT type)
{
    vx_log(2, "CDBOper: %s", text.GetString());
    // The box has no owner window and blocks the calling thread until the user dismisses it.
    MessageBoxA(nullptr, text, "Error", type);
}

CDBOper::CDBOper() = default;

CDBOper::~CDBOper()
{
    Close();
}

BOOL CDBOper::IsOpen() const
{
    return m_pDb != nullptr;
}

void CDBOper::Close()
{
    if (m_pDb) {
        sqlite3_close(m_pDb);
        m_pDb = nullptr;
    }
}

void CDBOper::Open()
{
    // When the file is already open the call does nothing, which lets LoadSchedule run inside
    // LoadCameras on the same connection.
    if (m_pDb)
        return;
    // sqlite3_open can hand back a connection even when it fails, so the message is read from it
    // before Close frees it.
    if (sqlite3_open(m_strSqlitePath, &m_pDb) != SQLITE_OK) {
        CString text = ErrorText(m_pDb);
        Close();
        DatabaseMessage(text, MB_OK);
        return;
    }
    // A second program on the same file (the schedule of another
    // instance's dialog) waits a little instead of failing at once.
    sqlite3_busy_timeout(m_pDb, 2000);
}

void CDBOper::CreateTables()
{
    // Logged only: a file that cannot take the tables (locked, damaged)
    // cannot give the rows either, and the load of the list that follows
    // says so in its one box.
    for (const char* statement : {kCreateCamera, kCreateSchedule}) {
        char* error = nullptr;
        if (sqlite3_exec(m_pDb, statement, nullptr, nullptr, &error) != SQLITE_OK)
            vx_log(2, "CDBOper: Failed to init %s data: %s", statement == kCreateCamera ? "camera" : "schedule",
                   error ? error : "");
        // sqlite3_free accepts null, so the error text is freed whether or not the statement
        // failed.
        sqlite3_free(error);
    }
}

void CDBOper::InitDatabase()
{
    Open();
    if (!IsOpen())
        return;
    // Both tables, each only when missing: a file with only one of them
    // gets the other.
    CreateTables();
    // Kind 1 never imports. Otherwise the import runs only when a legacy path is set and that file
    // exists, and ImportLegacy itself skips a database already marked or already holding cameras.
    if (m_nKind != 1 && !m_strLegacyPath.IsEmpty() && PathFileExistsA(m_strLegacyPath))
        ImportLegacy();
    Close();
}

BOOL CDBOper::LoadCameras(CArray<STIPCfgKst>& cameras, CString* why, bool* busy)
{
    // Cleared here and again on any error, so a FALSE return always leaves the list empty.
    cameras.RemoveAll();
    if (busy)
        *busy = false;
    Open();
    if (!IsOpen()) {
        if (why)
            *why = "the database cannot be opened";
        return FALSE;
    }
    CString error;
    {
        // Only rows with FLAG=0 are read, in ascending id order.
        SqliteStatement st(m_pDb, "select CAMERAID, IP, NAME, PORT, CHANNEL, UID, PWD, TYPE, STREAM, RTSP, PIN from "
                                  "TBL_CAMERA where FLAG=0 ORDER BY CAMERAID ASC");
        if (!st) {
            error = ErrorText(m_pDb);
        } else {
            // At most MAX_CAMERA rows are read; any further rows are ignored without an error.
            while (cameras.GetSize() < MAX_CAMERA) {
                const int rc = st.Step();
                if (rc == SQLITE_DONE)
                    break;
                if (rc != SQLITE_ROW) {
                    error = ErrorText(m_pDb);
                    break;
                }
                STIPCfgKst c;
                c.CAMERAID = st.Int(0);
                CopyTextField(c.IP, st.Text(1));
                CopyTextField(c.NAME, st.Text(2));
                c.PORT = st.Int(3);
                c.CHANNEL = st.Int(4);
                CopyTextField(c.UID, st.Text(5));
                CopyTextField(c.PWD, st.Text(6));
                c.TYPE = st.Int(7);
                c.STREAM = st.Int(8);
                c.RTSP = st.Int(9);
                CopyTextField(c.PIN, st.Text(10));
                c.m_stCameraInfo.CAMERAID = c.CAMERAID;
                // Each schedule is read on the same open connection, with closeAfter FALSE so the
                // next row can still step; a failed schedule read fails the whole load.
                if (!LoadSchedule(c.m_stCameraInfo, FALSE, &error))
                    break;
                cameras.Add(c);
            }
        }
    }
    if (busy && !error.IsEmpty()) {
        // Extended result codes keep the primary code in their low byte, so masking with 0xff maps
        // SQLITE_BUSY_SNAPSHOT to SQLITE_BUSY.
        const int code = sqlite3_errcode(m_pDb) & 0xff;
        *busy = code == SQLITE_BUSY || code == SQLITE_LOCKED;
    }
    Close();
    if (error.IsEmpty())
        return TRUE;
    vx_log(2, "CDBOper::LoadCameras: %s", error.GetString());
    cameras.RemoveAll();
    if (why)
        *why = error;
    return FALSE;
}

int CDBOper::SaveCamera(STIPCfgKst c)
{
    Open();
    if (!IsOpen())
        return -1;
    bool exists = false;
    // A negative id means a new camera. A non-negative id is updated only when that row exists;
    // otherwise a fresh row is inserted, and it gets a new id rather than the one given.
    if (c.CAMERAID >= 0) {
        SqliteStatement q(m_pDb, "select CAMERAID from TBL_CAMERA where CAMERAID=?1");
        if (!q) {
            Close();
            return -1;
        }
        q.Bind(1, c.CAMERAID);
        exists = q.Step() == SQLITE_ROW;
    }
    int result = -1;
    {
        // Both statements set FLAG to 0, so a saved camera is always among the rows LoadCameras
        // reads.
        SqliteStatement st(m_pDb, exists
                                      ? "UPDATE TBL_CAMERA SET IP=?1, PORT=?2, CHANNEL=?3, NAME=?4, UID=?5, PWD=?6, "
                                        "FLAG=0, TYPE=?7, STREAM=?8, RTSP=?9, PIN=?10 where CAMERAID=?11"
                                      : "INSERT INTO TBL_CAMERA(IP, PORT, CHANNEL, NAME, UID, PWD, FLAG, TYPE, STREAM, "
                                        "RTSP, PIN) VALUES(?1, ?2, ?3, ?4, ?5, ?6, 0, ?7, ?8, ?9, ?10)");
        int rc = SQLITE_ERROR;
        if (st) {
            st.Bind(1, c.IP);
            st.Bind(2, c.PORT);
            st.Bind(3, c.CHANNEL);
            st.Bind(4, c.NAME);
            st.Bind(5, c.UID);
            st.Bind(6, c.PWD);
            st.Bind(7, c.TYPE);
            st.Bind(8, c.STREAM);
            st.Bind(9, c.RTSP);
            st.Bind(10, c.PIN);
            // Parameter 11 appears only in the UPDATE text.
            if (exists)
                st.Bind(11, c.CAMERAID);
            rc = st.Step();
        }
        if (rc == SQLITE_DONE) {
            // Only a statement that succeeded yields an id: a failed insert
            // is a failure, not the id of an older row.
            result = exists ? c.CAMERAID : static_cast<int>(sqlite3_last_insert_rowid(m_pDb));
        } else {
            DatabaseMessage(CString("Failed to save camera: ") + ErrorText(m_pDb), MB_ICONERROR);
        }
    }
    Close();
    return result;
}

void CDBOper::SettleRecordFolder(STCameraInfoKst& info)
{
    const std::string program = m_strProgramPath.GetString();
    std::string folder = record_folder::Resolved(info.REC_PATH, program);
    bool usable = !folder.empty();
    // True only when the folder lies under the program folder and that program folder is no longer
    // on disk.
    const bool programGone = usable && !program.empty() && folder.compare(0, program.size(), program) == 0
                             && !PathIsDirectoryA(program.c_str());
    if (programGone && !PathIsDirectoryA(folder.c_str())) {
        // The program folder itself is gone (moved while the program runs):
        // made again, its folders would start a second program folder in the
        // old place. Kept as it is: the recording thread follows the move,
        // or says that it cannot.
        vx_log(3, "CDBOper::LoadSchedule camera %d: the program folder %s is gone; %s is not made again there",
               info.CAMERAID, program.c_str(), folder.c_str());
    } else if (usable && !PathIsDirectoryA(folder.c_str())) {
        std::string withSlash = folder;
        if (withSlash.back() != '/')
            withSlash += '/';
        // The parent keeps its slash. For "/mnt/disk/rec/" the search starts before the final
        // slash, finds the slash at index 9, and yields "/mnt/disk/".
        const std::string parent = withSlash.substr(0, withSlash.find_last_of('/', withSlash.size() - 2) + 1);
        const bool inProgram = !program.empty() && withSlash.compare(0, program.size(), program) == 0;
        // Only an absolute folder outside the program folder is redirected; a relative folder, or
        // one inside the program folder, is simply made.
        if (!inProgram && folder[0] == '/' && !PathIsDirectoryA(parent.c_str())) {
            // Gone with the folder it was in: made again, it would take the
            // recordings to a place the user left (an older row of a program
            // folder moved since, a disk not mounted). The same folder in
            // this program folder, else the camera's default one, and the
            // log says which.
            const std::string moved = record_folder::MovedInto(withSlash, program);
            CString instead = moved.empty() ? DefaultFolder(info.CAMERAID) : CString(moved.c_str());
            vx_log(2,
                   "CDBOper::LoadSchedule camera %d: the record folder %s is gone with the folder it was in; "
                   "recording into %s instead (choose the folder again in the schedule to keep another)",
                   info.CAMERAID, folder.c_str(), instead.GetString());
            folder = instead.GetString();
            withSlash = folder;
        }
        // The folder counts as usable only if it exists after the attempt to make it.
        usable = MakeSureDirectoryPathExists(withSlash.c_str()) && PathIsDirectoryA(folder.c_str());
    }
    // An empty folder, or one that could not be made, is replaced by the camera's default folder;
    // the default is stored whether or not making it succeeded.
    if (!usable) {
        CString fallback = DefaultFolder(info.CAMERAID);
        if (!PathIsDirectoryA(fallback))
            MakeSureDirectoryPathExists(fallback);
        folder = fallback.GetString();
    }
    CopyTextField(info.REC_PATH, folder.c_str());
    size_t n = std::strlen(info.REC_PATH);
    // A slash is appended only when two more bytes fit, so a path that fills the field is kept
    // without one.
    if (n > 0 && info.REC_PATH[n - 1] != '/' && n + 1 < sizeof info.REC_PATH) {
        info.REC_PATH[n] = '/';
        info.REC_PATH[n + 1] = '\0';
    }
}

CString CDBOper::DefaultFolder(int cameraId) const
{
    CString folder;
    // A slash is inserted only when m_strMoviePath lacks one: for camera 3, both "/var/movies" and
    // "/var/movies/" give "/var/movies/Camera-3/".
    if (m_strMoviePath.Right(1) == "/")
        folder.Format("%sCamera-%d/", m_strMoviePath.GetString(), cameraId);
    else
        folder.Format("%s/Camera-%d/", m_strMoviePath.GetString(), cameraId);
    return folder;
}

BOOL CDBOper::LoadSchedule(STCameraInfoKst& info, BOOL closeAfter, CString* why)
{
    Open();
    if (!IsOpen()) {
        if (why)
            *why = "the database cannot be opened";
        return FALSE;
    }
    // The row is decoded into a copy whose grids are cleared, and copied back only on success, so
    // a failed read leaves info unchanged; CAMERAID and the other fields come from info.
    STCameraInfoKst read = info;
    std::memset(read.arrMotion, 0, sizeof read.arrMotion);
    std::memset(read.arrContinuous, 0, sizeof read.arrContinuous);
    CString error;
    {
        SqliteStatement st(m_pDb, "select MON_SREC_TIME, TUE_SREC_TIME, WED_SREC_TIME, THU_SREC_TIME, FRI_SREC_TIME, "
                                  "SAT_SREC_TIME, SUN_SREC_TIME, MON_NACT_TIME, TUE_NACT_TIME, WED_NACT_TIME, "
                                  "THU_NACT_TIME, FRI_NACT_TIME, SAT_NACT_TIME, SUN_NACT_TIME, REC_ENABLE, REC_PATH, "
                                  "REC_DAYS, REC_DURATION, FLAG from TBL_CHANNEL_LIST where CAMERAID=?1");
        if (!st) {
            error = ErrorText(m_pDb);
        } else {
            st.Bind(1, read.CAMERAID);
            const int rc = st.Step();
            // No row (SQLITE_DONE) is not an error: the grids stay empty, the other fields keep
            // their incoming values, and the record folder is still settled.
            if (rc == SQLITE_ROW) {
                for (int day = 0; day < 7; ++day) {
                    // Columns 0-6 hold the continuous hours for Monday to Sunday and columns 7-13
                    // the motion hours; each grid is addressed as a flat array, day*24+hour.
                    DecodeHours(st.Text(day), day, &read.arrContinuous[0][0]);
                    DecodeHours(st.Text(7 + day), day, &read.arrMotion[0][0]);
                }
                read.REC_ENABLE = st.Int(14);
                CopyTextField(read.REC_PATH, st.Text(15));
                read.REC_DAYS = st.Int(16);
                read.REC_DURATION = st.Int(17);
            } else if (rc != SQLITE_DONE) {
                error = ErrorText(m_pDb);
            }
        }
    }
    if (!error.IsEmpty()) {
        vx_log(2, "CDBOper::LoadSchedule %d: %s", info.CAMERAID, error.GetString());
        if (why)
            *why = error;
        // LoadCameras passes FALSE and closes the connection itself at its own end.
        if (closeAfter)
            Close();
        return FALSE;
    }
    info = read;
    SettleRecordFolder(info);
    if (closeAfter)
        Close();
    return TRUE;
}

BOOL CDBOper::SaveSchedules(CArray<STCameraInfoKst>& list, int sourceIndex, BOOL applyToAll)
{
    Open();
    if (!IsOpen())
        return FALSE;
    // One transaction: a crash between the delete and the inserts keeps the
    // old schedules.
    if (sqlite3_exec(m_pDb, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        DatabaseMessage(CString("Failed to save schedule data: ") + ErrorText(m_pDb), MB_ICONERROR);
        Close();
        return FALSE;
    }
    bool ok = true;
    // Every row is deleted and then rewritten from list, so a camera missing from list loses its
    // schedule row.
    sqlite3_exec(m_pDb, "delete from TBL_CHANNEL_LIST", nullptr, nullptr, nullptr);
    // With applyToAll and a valid sourceIndex, every camera gets the source's hour grids but keeps
    // its own id, enable flag, folder, days and duration; with an out-of-range index each camera
    // keeps its own grids.
    const bool fromSource = applyToAll && sourceIndex != -1 && sourceIndex >= 0 && sourceIndex < list.GetSize();
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        const STCameraInfoKst& own = list[i];
        const STCameraInfoKst& grids = fromSource ? list[sourceIndex] : own;
        SqliteStatement st(m_pDb, kInsertSchedule);
        int rc = SQLITE_ERROR;
        if (st) {
            st.Bind(1, own.CAMERAID);
            for (int day = 0; day < 7; ++day) {
                st.Bind(2 + day, HourList(grids.arrContinuous[day]));
                st.Bind(9 + day, HourList(grids.arrMotion[day]));
            }
            st.Bind(16, own.REC_ENABLE);
            // Inside the program folder relative to it, so that the
            // folder moves with it.
            st.Bind(17, record_folder::Stored(own.REC_PATH, m_strProgramPath.GetString()).c_str());
            st.Bind(18, own.REC_DAYS);
            st.Bind(19, own.REC_DURATION);
            rc = st.Step();
        }
        // A failed row stops neither the loop nor the commit, so the other rows are still written.
        if (rc != SQLITE_DONE) {
            DatabaseMessage(CString("Failed to save schedule data: ") + ErrorText(m_pDb), MB_ICONERROR);
            ok = false;
        }
    }
    // ROLLBACK is tried only when COMMIT fails; if the transaction is still open, the old rows
    // stay in place.
    if (sqlite3_exec(m_pDb, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        DatabaseMessage(CString("Failed to save schedule data: ") + ErrorText(m_pDb), MB_ICONERROR);
        sqlite3_exec(m_pDb, "ROLLBACK", nullptr, nullptr, nullptr);
        ok = false;
    }
    Close();
    return ok ? TRUE : FALSE;
}

void CDBOper::DeleteCamera(int cameraId)
{
    Open();
    if (!IsOpen())
        return;
    // The schedule row goes first, then the camera row; each delete runs whatever the other's
    // outcome, and errors are only logged.
    for (const char* sql :
         {"DELETE FROM TBL_CHANNEL_LIST WHERE CAMERAID=?1", "DELETE FROM TBL_CAMERA WHERE CAMERAID=?1"}) {
        SqliteStatement st(m_pDb, sql);
        if (st) {
            st.Bind(1, cameraId);
            if (st.Step() != SQLITE_DONE)
                vx_log(2, "CDBOper::DeleteCamera %d: %s", cameraId, sqlite3_errmsg(m_pDb));
        }
    }
    Close();
}

CString CDBOper::HourList(const int hours[24])
{
    CString s;
    for (int h = 0; h < 24; ++h) {
        // Only cells equal to 1 count: hours 8, 9 and 10 give "8,9,10,", and a day with no hours
        // gives an empty string.
        if (hours[h] == 1) {
            CString n;
            n.Format("%d,", h);
            s += n;
        }
    }
    return s;
}

CString CDBOper::EncodeHours(int grid[7][24])
{
    CString s;
    for (int day = 0; day < 7; ++day)
        s += "'" + HourList(grid[day]) + "', ";
    return s;
}

void CDBOper::DecodeHours(CString text, int day, int* grid)
{
    // Cells are only ever set to 1, never cleared, so the caller must clear the grid before
    // decoding.
    if (!grid || day < 0 || day > 6)
        return;
    const char* p = text.GetString();
    for (;;) {
        const char* comma = std::strchr(p, ',');
        if (!comma)
            break;  // text after the last comma is ignored
        // An empty piece between two commas, as in "8,,9,", is skipped.
        if (comma > p) {
            std::string piece(p, static_cast<size_t>(comma - p));
            // atoi reads the leading number, so " 8" gives 8; numbers outside 0-23 are dropped.
            int h = std::atoi(piece.c_str());
            if (h >= 0 && h <= 23)
                grid[day * 24 + h] = 1;
        }
        p = comma + 1;
    }
}
