#pragma once
// A program folder whose one camera records all week, for the tests that
// run the real program against camsim: its segments, and the socket the
// running program listens on.

#include "program_instance.h"

#include "support/CamsimProcess.h"

#include <dirent.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace progtest {

// One camera that records all week; ten-second groups of pictures, so a
// program that dies instead of closing its file loses seconds of them.
class RecordingFolder {
public:
    explicit RecordingFolder(const CamsimProcess& cam)
    {
        std::ofstream(f.dir.file("config/vxkstcfg.ini")) << "[Config]\nlog_level=4\nDataType=1\n"
                                                            "[SysParam]\nStartRecord=1\nRecordLength=5\nFreeSpace=0\n";
        sqlite3* db = nullptr;
        sqlite3_open(f.dir.file("VXKST.sqlite").c_str(), &db);
        std::string hours;
        for (int h = 0; h < 24; ++h)
            hours += std::to_string(h) + ",";
        std::string sql =
            "CREATE TABLE TBL_CAMERA (CAMERAID INTEGER PRIMARY KEY AUTOINCREMENT, IP TEXT, NAME TEXT, PORT INTEGER, "
            "CHANNEL INTEGER, UID TEXT, PWD TEXT, TYPE INTEGER, STREAM INTEGER, RTSP INTEGER, PIN TEXT, FLAG INTEGER);"
            "CREATE TABLE TBL_CHANNEL_LIST (CAMERAID INTEGER PRIMARY KEY, MON_SREC_TIME TEXT, TUE_SREC_TIME TEXT, "
            "WED_SREC_TIME TEXT, THU_SREC_TIME TEXT, FRI_SREC_TIME TEXT, SAT_SREC_TIME TEXT, SUN_SREC_TIME TEXT, "
            "MON_NACT_TIME TEXT, TUE_NACT_TIME TEXT, WED_NACT_TIME TEXT, THU_NACT_TIME TEXT, FRI_NACT_TIME TEXT, "
            "SAT_NACT_TIME TEXT, SUN_NACT_TIME TEXT, REC_ENABLE INTEGER, REC_PATH TEXT, REC_DAYS INTEGER, "
            "REC_DURATION INTEGER, FLAG INTEGER);"
            "INSERT INTO TBL_CAMERA(IP, NAME, PORT, CHANNEL, UID, PWD, TYPE, STREAM, RTSP, PIN, FLAG) VALUES("
            "'127.0.0.1', 'A', "
            + std::to_string(cam.httpPort()) + ", 0, 'admin', 'admin', 2, 0, " + std::to_string(cam.rtspPort())
            + ", '', 0);INSERT INTO TBL_CHANNEL_LIST VALUES(1";
        for (int d = 0; d < 7; ++d)
            sql += ", '" + hours + "'";
        for (int d = 0; d < 7; ++d)
            sql += ", ''";
        sql += ", 1, '', 7, 0, 0);";
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }

    std::vector<std::string> Segments() const
    {
        std::vector<std::string> files;
        if (DIR* d = opendir(folder().c_str())) {
            while (dirent* e = readdir(d)) {
                std::string n = e->d_name;
                if (n.size() == 18 && n.compare(14, 4, ".mp4") == 0)
                    files.push_back(folder() + n);
            }
            closedir(d);
        }
        std::sort(files.begin(), files.end());
        return files;
    }
    std::string folder() const { return f.dir.file("movies/Camera-1/"); }
    // The broadcast socket a running program listens on.
    std::string Socket(pid_t pid) const { return f.dir.file("rt/w-" + std::to_string(pid) + ".sock"); }

    // Waits for the first segment; when it appeared.
    bool WaitForSegment(std::chrono::steady_clock::time_point& appeared) const
    {
        bool ok = WaitUntil([&] { return !Segments().empty(); }, 30);
        appeared = std::chrono::steady_clock::now();
        return ok;
    }

    Folder f;
};

}  // namespace progtest
