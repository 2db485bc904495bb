// The real program and its record folders as a person treats them: a
// camera's folder deleted in the middle of a long segment, and the program
// folder moved to another place and started there.
#include "program_instance.h"
#include "segment_files.h"

#include "support/CamsimProcess.h"
#include "support/RunCommand.h"

#include <dirent.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

using namespace progtest;
namespace fs = std::filesystem;

namespace {

const char* const kCreateCamera =
    "CREATE TABLE TBL_CAMERA (CAMERAID INTEGER PRIMARY KEY AUTOINCREMENT, IP TEXT, NAME TEXT, PORT INTEGER, "
    "CHANNEL INTEGER, UID TEXT, PWD TEXT, TYPE INTEGER, STREAM INTEGER, RTSP INTEGER, PIN TEXT, FLAG INTEGER);";
const char* const kCreateSchedule =
    "CREATE TABLE TBL_CHANNEL_LIST (CAMERAID INTEGER PRIMARY KEY, MON_SREC_TIME TEXT, TUE_SREC_TIME TEXT, "
    "WED_SREC_TIME TEXT, THU_SREC_TIME TEXT, FRI_SREC_TIME TEXT, SAT_SREC_TIME TEXT, SUN_SREC_TIME TEXT, "
    "MON_NACT_TIME TEXT, TUE_NACT_TIME TEXT, WED_NACT_TIME TEXT, THU_NACT_TIME TEXT, FRI_NACT_TIME TEXT, "
    "SAT_NACT_TIME TEXT, SUN_NACT_TIME TEXT, REC_ENABLE INTEGER, REC_PATH TEXT, REC_DAYS INTEGER, "
    "REC_DURATION INTEGER, FLAG INTEGER);";

// A program folder whose cameras record every hour into `folders` (one
// camera each; an empty text is the default folder) in segments of
// `minutes`.
void Prepare(const Folder& f, const CamsimProcess& cam, const std::vector<std::string>& folders, int minutes)
{
    std::ofstream(f.dir.file("config/vxkstcfg.ini"))
        << "[Config]\nlog_level=4\nDataType=1\npreRecordlen=3000\n[SysParam]\nStartRecord=1\nRecordLength=" << minutes
        << "\nFreeSpace=0\n";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(f.dir.file("VXKST.sqlite").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, kCreateCamera, nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, kCreateSchedule, nullptr, nullptr, nullptr), SQLITE_OK);
    std::string hours;
    for (int h = 0; h < 24; ++h)
        hours += std::to_string(h) + ",";
    for (const std::string& folder : folders) {
        std::string sql = "INSERT INTO TBL_CAMERA(IP, NAME, PORT, CHANNEL, UID, PWD, TYPE, STREAM, RTSP, PIN, FLAG) "
                          "VALUES('127.0.0.1', 'cam', "
                          + std::to_string(cam.httpPort()) + ", 0, 'admin', 'admin', 2, 0, "
                          + std::to_string(cam.rtspPort()) + ", '', 0);";
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        std::string schedule = "INSERT INTO TBL_CHANNEL_LIST VALUES(last_insert_rowid()";
        for (int d = 0; d < 7; ++d)
            schedule += ", '" + hours + "'";
        for (int d = 0; d < 7; ++d)
            schedule += ", ''";
        schedule += ", 1, '" + folder + "', 7, 0, 0);";
        ASSERT_EQ(sqlite3_exec(db, schedule.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
    sqlite3_close(db);
}

double Duration(const std::string& path)
{
    return atof(
        vxtest::runCommand("ffprobe -v error -show_entries format=duration -of csv=p=0 '" + path + "' 2>/dev/null")
            .c_str());
}

void Exit(const Folder& f, Instance& program)
{
    {
        Instance ender(f, {"-exit"});
        EXPECT_EQ(ender.Wait(), 0);
    }
    EXPECT_EQ(program.Wait(15), 0);
}

}  // namespace

TEST(RecordFoldersProgram, AFolderDeletedInASegmentCostsSecondsAndTheLogSaysSo)
{
    CamsimProcess cam({"--family", "DY", "--keyint", "15"});
    ASSERT_TRUE(cam.ok()) << cam.error();
    Folder f;
    Prepare(f, cam, {""}, 5);
    const std::string dir = f.dir.file("movies/Camera-1/");
    Instance program(f, {});
    ASSERT_TRUE(WaitUntil([&] { return SegmentsIn(dir).size() == 1 && FileSize(dir + SegmentsIn(dir)[0]) > 0; }, 30))
        << f.Log();
    const std::string first = SegmentsIn(dir)[0];
    std::this_thread::sleep_for(std::chrono::seconds(10));

    // Deleted 10 s into a five-minute segment: a new file is there and
    // growing within seconds, not at the next segment.
    fs::remove_all(dir);
    const auto deleted = std::chrono::steady_clock::now();
    ASSERT_TRUE(WaitUntil([&] { return !SegmentsIn(dir).empty() && FileSize(dir + SegmentsIn(dir)[0]) > 0; }, 10))
        << f.Log();
    const double after = std::chrono::duration<double>(std::chrono::steady_clock::now() - deleted).count();
    EXPECT_LT(after, 5.0);
    const std::string file = dir + SegmentsIn(dir)[0];
    const long long size = FileSize(file);
    ASSERT_TRUE(WaitUntil([&] { return FileSize(file) > size; }, 5));
    std::this_thread::sleep_for(std::chrono::seconds(4));
    const double since = std::chrono::duration<double>(std::chrono::steady_clock::now() - deleted).count();
    Exit(f, program);

    // The new file holds the pre-record from before it was made: what was
    // lost is the time from the deletion to its first picture.
    const double lost = since - Duration(file);
    EXPECT_LT(lost, 5.0) << "new file " << Duration(file) << " s, " << since << " s since the deletion";
    RecordProperty("seconds_lost", std::to_string(lost));
    EXPECT_EQ(SegmentsIn(dir).size(), 1u);
    const std::string log = f.Log();
    EXPECT_NE(log.find("ERROR:"), std::string::npos) << log;
    EXPECT_NE(log.find("was deleted while it was recorded"), std::string::npos) << log;
    EXPECT_EQ(log.find("record ok " + dir + first), std::string::npos) << "the deleted file was reported as recorded";
}

TEST(RecordFoldersProgram, AMovedProgramFolderRecordsOnlyInItsNewPlace)
{
    CamsimProcess cam({"--family", "DY", "--keyint", "15"});
    ASSERT_TRUE(cam.ok()) << cam.error();
    Folder from, to;
    // Camera 1 as older programs stored it (the absolute folder in the
    // program folder), camera 2 in a folder of its own inside it, as the
    // schedule dialog now stores one.
    Prepare(from, cam, {from.dir.file("movies/Camera-1/"), "mine/front/"}, 1);
    fs::create_directories(from.dir.file("movies/Camera-1"));
    fs::create_directories(from.dir.file("mine/front"));

    // Moved as the README says: the program ended, its folder moved.
    for (const char* entry : {"VXKST.sqlite", "config", "movies", "mine"}) {
        fs::remove_all(to.dir.file(entry));
        fs::rename(from.dir.file(entry), to.dir.file(entry));
    }
    Instance program(to, {});
    ASSERT_TRUE(WaitUntil(
        [&] {
            return !SegmentsIn(to.dir.file("movies/Camera-1/")).empty()
                   && !SegmentsIn(to.dir.file("mine/front/")).empty();
        },
        30))
        << to.Log();
    Exit(to, program);
    EXPECT_FALSE(fs::exists(from.dir.file("movies"))) << "the old place was made again";
    EXPECT_FALSE(fs::exists(from.dir.file("mine")));
    const std::string log = to.Log();
    EXPECT_NE(log.find(from.dir.file("movies/Camera-1/")), std::string::npos) << "the log names the old folder";
}

namespace {

// How many lines of the log hold `text`.
size_t LinesWith(const std::string& log, const std::string& text)
{
    size_t n = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size()))
        ++n;
    return n;
}

}  // namespace

// The record disk goes away under recording (here: the folder holding
// "moviepath" renamed away and back, as an unmount leaves its mount point
// without it; this sandbox's tests do not mount). Nothing is made in its
// place within a segment's length, one ERROR names the folder, and
// recording goes on once it is back.
TEST(RecordFoldersProgram, ARecordDiskThatGoesAwayIsWaitedForNotMadeAgain)
{
    CamsimProcess cam({"--family", "DY", "--keyint", "15"});
    ASSERT_TRUE(cam.ok()) << cam.error();
    Folder f;
    vxtest::TempDir disk;
    const std::string movies = disk.file("movies");
    fs::create_directories(movies);
    Prepare(f, cam, {""}, 1);
    // Typed without its final '/', as a person types a folder.
    std::string config = ReadFile(f.dir.file("config/vxkstcfg.ini"));
    config.insert(config.find("[Config]\n") + 9, "moviepath=" + movies + "\n");
    std::ofstream(f.dir.file("config/vxkstcfg.ini")) << config;
    const std::string dir = movies + "/Camera-1/";
    Instance program(f, {});
    ASSERT_TRUE(WaitUntil([&] { return !SegmentsIn(dir).empty() && FileSize(dir + SegmentsIn(dir)[0]) > 0; }, 30))
        << f.Log();
    EXPECT_EQ(f.Log().find("is no folder"), std::string::npos);

    fs::rename(movies, disk.file("away"));
    // The open segment ends at its length; the next one finds no folder.
    const std::string error = "the record folder " + dir + " is gone";
    ASSERT_TRUE(WaitUntil([&] { return f.Log().find(error) != std::string::npos; }, 75)) << f.Log();
    std::this_thread::sleep_for(std::chrono::seconds(10));  // retries meanwhile
    EXPECT_FALSE(fs::exists(movies)) << "the record folder was made again in the disk's place";
    EXPECT_EQ(LinesWith(f.Log(), error), 1u) << "one ERROR, not one per retry";
    EXPECT_NE(f.Log().find("ERROR:"), std::string::npos);

    fs::rename(disk.file("away"), movies);
    const size_t before = SegmentsIn(dir).size();
    EXPECT_TRUE(WaitUntil([&] { return SegmentsIn(dir).size() > before; }, 10)) << f.Log();
    EXPECT_TRUE(WaitUntil([&] { return f.Log().find("is back, recording again") != std::string::npos; }, 10));
    Exit(f, program);
}

// The program folder moved while the program records: the next segments go
// to its new place, and the old one is not made again.
TEST(RecordFoldersProgram, AProgramFolderMovedWhileRecordingRecordsOnlyInItsNewPlace)
{
    CamsimProcess cam({"--family", "DY", "--keyint", "15"});
    ASSERT_TRUE(cam.ok()) << cam.error();
    Folder f;
    Prepare(f, cam, {""}, 1);
    const std::string old = f.dir.path();
    const std::string moved = old + "-moved";
    Instance program(f, {});
    ASSERT_TRUE(WaitUntil([&] { return !SegmentsIn(f.dir.file("movies/Camera-1/")).empty(); }, 30)) << f.Log();

    fs::rename(old, moved);
    const std::string now = moved + "/movies/Camera-1/";
    const size_t before = SegmentsIn(now).size();
    const bool next = WaitUntil([&] { return SegmentsIn(now).size() > before; }, 75);
    const bool oldMade = fs::exists(old);
    // Its single-instance socket moved with it: ended by the signal, as a
    // desktop's log-out ends it.
    kill(program.pid(), SIGTERM);
    EXPECT_EQ(program.Wait(20), 0);
    const std::string log = ReadFile(moved + "/vxkst.log");
    fs::remove_all(old);
    fs::rename(moved, old);
    EXPECT_TRUE(next) << log;
    EXPECT_FALSE(oldMade) << "the old place was made again";
    EXPECT_NE(log.find("the program folder was moved to " + moved + "/"), std::string::npos) << log;
}
