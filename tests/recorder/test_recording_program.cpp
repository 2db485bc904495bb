// The real program recording two simulated cameras for about two and a half
// minutes: segments of the record length, a camera that vanishes and comes
// back, "-stop_rec", "-start_rec" and "-exit" from second starts, and every
// segment playable afterwards.
#include "program_instance.h"

#include "support/CamsimProcess.h"
#include "support/RunCommand.h"

#include <dirent.h>
#include <sqlite3.h>

#include <algorithm>
#include <ctime>

using namespace progtest;

namespace {

// The camera table's columns are listed in full so that AddCamera's INSERT can name them in the
// same order.
const char* const kCreateCamera =
    "CREATE TABLE TBL_CAMERA (CAMERAID INTEGER PRIMARY KEY AUTOINCREMENT, IP TEXT, NAME TEXT, PORT INTEGER, "
    "CHANNEL INTEGER, UID TEXT, PWD TEXT, TYPE INTEGER, STREAM INTEGER, RTSP INTEGER, PIN TEXT, FLAG INTEGER);";
// The schedule row is keyed by CAMERAID. Each weekday has two TEXT columns, and the row ends with
// REC_ENABLE, REC_PATH, REC_DAYS, REC_DURATION and FLAG, which AddCamera fills positionally.
const char* const kCreateSchedule =
    "CREATE TABLE TBL_CHANNEL_LIST (CAMERAID INTEGER PRIMARY KEY, MON_SREC_TIME TEXT, TUE_SREC_TIME TEXT, "
    "WED_SREC_TIME TEXT, THU_SREC_TIME TEXT, FRI_SREC_TIME TEXT, SAT_SREC_TIME TEXT, SUN_SREC_TIME TEXT, "
    "MON_NACT_TIME TEXT, TUE_NACT_TIME TEXT, WED_NACT_TIME TEXT, THU_NACT_TIME TEXT, FRI_NACT_TIME TEXT, "
    "SAT_NACT_TIME TEXT, SUN_NACT_TIME TEXT, REC_ENABLE INTEGER, REC_PATH TEXT, REC_DAYS INTEGER, "
    "REC_DURATION INTEGER, FLAG INTEGER);";

void AddCamera(sqlite3* db, const CamsimProcess& cam, const std::string& name)
{
    std::string sql = "INSERT INTO TBL_CAMERA(IP, NAME, PORT, CHANNEL, UID, PWD, TYPE, STREAM, RTSP, PIN, FLAG) "
                      "VALUES('127.0.0.1', '"
                      + name + "', " + std::to_string(cam.httpPort()) + ", 0, 'admin', 'admin', 2, 0, "
                      + std::to_string(cam.rtspPort()) + ", '', 0);";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    // Builds "0,1,2,...,23," so that every hour of the day is listed.
    std::string hours;
    for (int h = 0; h < 24; ++h)
        hours += std::to_string(h) + ",";
    // last_insert_rowid() ties the schedule to the camera inserted just before on this connection,
    // so the two inserts must stay in this order with nothing inserted between them.
    std::string schedule = "INSERT INTO TBL_CHANNEL_LIST VALUES(last_insert_rowid()";
    for (int d = 0; d < 7; ++d)
        schedule += ", '" + hours + "'";
    for (int d = 0; d < 7; ++d)
        schedule += ", ''";
    // The seven hour lists fill the seven *_SREC_TIME columns and the seven empty strings fill
    // *_NACT_TIME. The row then ends with REC_ENABLE 1, an empty REC_PATH, REC_DAYS 7,
    // REC_DURATION 0 and FLAG 0.
    schedule += ", 1, '', 7, 0, 0);";
    ASSERT_EQ(sqlite3_exec(db, schedule.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
}

// The folder's camera database: the cameras by name, each recorded all week.
void WriteDatabase(const Folder& f, const std::vector<std::pair<const CamsimProcess*, const char*>>& cameras)
{
    sqlite3* db = nullptr;
    // The database file goes in the folder's directory under the name VXKST.sqlite, and both
    // tables are created before any rows are added.
    ASSERT_EQ(sqlite3_open(f.dir.file("VXKST.sqlite").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, kCreateCamera, nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, kCreateSchedule, nullptr, nullptr, nullptr), SQLITE_OK);
    for (const auto& [cam, name] : cameras)
        AddCamera(db, *cam, name);
    sqlite3_close(db);
}

// Lists the segment files of a directory sorted by name, or an empty list if the directory cannot
// be opened.
std::vector<std::string> Segments(const std::string& dir)
{
    std::vector<std::string> files;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            // Only names of exactly 18 characters qualify: a 14-character stamp followed by
            // ".mp4". Because the stamp is fixed-width year-to-second, sorting by name also sorts
            // by start time.
            if (n.size() == 18 && n.compare(14, 4, ".mp4") == 0)
                files.push_back(n);
        }
        closedir(d);
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The start time in a segment's name.
time_t StartOf(const std::string& name)
{
    struct tm t {};
    // Returns 0 when the first 14 characters do not parse as a timestamp.
    if (!strptime(name.substr(0, 14).c_str(), "%Y%m%d%H%M%S", &t))
        return 0;
    // A value of -1 lets mktime decide for itself whether daylight saving applies at that local
    // time.
    t.tm_isdst = -1;
    return mktime(&t);
}

// Returns -1 when stat fails, so in Snapshot a vanished file compares unequal to an empty one.
long long Size(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

// The sizes of every segment of the folders, by path.
std::vector<std::pair<std::string, long long>> Snapshot(const std::vector<std::string>& dirs)
{
    std::vector<std::pair<std::string, long long>> all;
    for (const auto& dir : dirs) {
        for (const auto& f : Segments(dir))
            all.emplace_back(dir + f, Size(dir + f));
    }
    return all;
}

// ffprobe prints the codec name and the duration on separate lines. Replacing each newline with a
// comma gives text like "h264,<seconds>,", which the test then checks by prefix.
std::string Probe(const std::string& path)
{
    std::string out = vxtest::runCommand("ffprobe -v error -select_streams v:0 -show_entries "
                                         "stream=codec_name:format=duration -of csv=p=0 '"
                                         + path + "' 2>/dev/null");
    std::replace(out.begin(), out.end(), '\n', ',');
    return out;
}

double Duration(const std::string& path)
{
    std::string out =
        vxtest::runCommand("ffprobe -v error -show_entries format=duration -of csv=p=0 '" + path + "' 2>/dev/null");
    return atof(out.c_str());
}

}  // namespace

TEST(RecordingProgram, SegmentsReconnectsAndTheSecondStartsCommands)
{
    // Both simulators use a key-frame interval of 15.
    CamsimProcess a({"--family", "DY", "--keyint", "15"});
    CamsimProcess b({"--family", "DY", "--keyint", "15"});
    ASSERT_TRUE(a.ok() && b.ok());
    Folder f;
    // RecordLength=1 is checked below as a cut at 60 seconds, and preRecordlen=2000 is part of the
    // 2.0 allowance in the duration bound. FreeSpace=0 is also set here.
    std::ofstream(f.dir.file("config/vxkstcfg.ini")) << "[Config]\nlog_level=4\nDataType=1\npreRecordlen=2000\n"
                                                        "[SysParam]\nStartRecord=1\nRecordLength=1\nFreeSpace=0\n";
    ASSERT_NO_FATAL_FAILURE(WriteDatabase(f, {{&a, "A"}, {&b, "B"}}));
    const std::string dirA = f.dir.file("movies/Camera-1/"), dirB = f.dir.file("movies/Camera-2/");

    Instance program(f, {});
    // The test waits until each camera has produced at least one file, failing with the program's
    // log if that does not happen.
    ASSERT_TRUE(WaitUntil([&] { return !Segments(dirA).empty() && !Segments(dirB).empty(); }, 30)) << f.Log();
    const time_t firstA = StartOf(Segments(dirA)[0]);

    // B vanishes for 10 s: its file ends, a new one starts soon after it
    // is back.
    std::this_thread::sleep_for(std::chrono::seconds(5));
    b.fault("vanish=10");
    // The expected return time is now plus the 10 of the vanish fault. B's newest segment must
    // start no later than that, plus 5, plus 1 for the whole-second stamp. For example, a fault at
    // second 100 allows a start up to second 116.
    const time_t back = time(nullptr) + 10;
    ASSERT_TRUE(WaitUntil([&] { return Segments(dirB).size() >= 2; }, 40)) << f.Log();
    EXPECT_LE(StartOf(Segments(dirB).back()), back + 5 + 1);

    // A's first segment is cut at the record length.
    ASSERT_TRUE(WaitUntil([&] { return Segments(dirA).size() >= 2; }, 90)) << f.Log();
    // Segment names are whole seconds, so the 60-second record length is checked to within 3.
    EXPECT_NEAR(static_cast<double>(StartOf(Segments(dirA)[1]) - firstA), 60.0, 3.0);

    // "-stop_rec": every file closes and none follows.
    {
        // A second instance started in the same folder carries the command. The scope destroys it
        // before the checks run.
        Instance stop(f, {"-stop_rec"});
        EXPECT_EQ(stop.Wait(), 0);
    }
    // Files get 3 seconds to close. After that, every path and size must stay identical for
    // another 5 seconds, and no new path may appear.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    auto stopped = Snapshot({dirA, dirB});
    std::this_thread::sleep_for(std::chrono::seconds(5));
    EXPECT_EQ(Snapshot({dirA, dirB}), stopped) << "a file grew or came after -stop_rec";
    // These counts are taken after the stop so that the restart can be shown to add at least one
    // new file per camera.
    const size_t countA = Segments(dirA).size(), countB = Segments(dirB).size();

    // "-start_rec": both record again.
    {
        Instance start(f, {"-start_rec"});
        EXPECT_EQ(start.Wait(), 0);
    }
    EXPECT_TRUE(WaitUntil([&] { return Segments(dirA).size() > countA && Segments(dirB).size() > countB; }, 30));
    std::this_thread::sleep_for(std::chrono::seconds(4));

    // "-exit": the program ends cleanly.
    auto exitAt = std::chrono::steady_clock::now();
    {
        Instance ender(f, {"-exit"});
        EXPECT_EQ(ender.Wait(), 0);
    }
    // The main instance must end with code 0 within 15, and the whole exit is measured against 16
    // seconds from when the command was sent.
    EXPECT_EQ(program.Wait(15), 0);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - exitAt).count(), 16.0);
    // access returns -1 when no VXKST.dmp file was left in the folder.
    EXPECT_EQ(access(f.dir.file("VXKST.dmp").c_str(), F_OK), -1);

    // Every segment plays; a full one lasts the record length plus at most
    // the pre-record and a key-frame interval.
    for (const auto& dir : {dirA, dirB}) {
        std::vector<std::string> files = Segments(dir);
        for (size_t i = 0; i < files.size(); ++i) {
            std::string probe = Probe(dir + files[i]);
            EXPECT_EQ(probe.rfind("h264,", 0), 0u) << files[i] << ": " << probe;
            double d = Duration(dir + files[i]);
            EXPECT_GT(d, 0.0) << files[i];
            // The allowance sums to 64.5: 60 for the record length, 2.0 for the pre-record, and
            // 1.0 plus 1.5 of further tolerance.
            EXPECT_LE(d, 60.0 + 2.0 + 1.0 + 1.5) << files[i];
        }
    }
    // A's first segment was cut at the record length, not by a stop, so it must last nearly the
    // whole 60.
    const double full = Duration(dirA + Segments(dirA)[0]);
    EXPECT_GE(full, 58.0);
    std::string log = f.Log();
    EXPECT_EQ(log.find("FATAL:"), std::string::npos) << log;
}

namespace {

// The segments of the folder that hold data (their header reached the disk).
std::vector<std::string> SegmentsWithData(const std::string& dir)
{
    std::vector<std::string> files;
    for (const auto& name : Segments(dir)) {
        if (Size(dir + name) > 0)
            files.push_back(name);
    }
    return files;
}

}  // namespace

TEST(RecordingProgram, ACameraBackFromAShortOutageRecordsAgainWithinASecond)
{
    // RecordLength=5 is used in this test, against 1 in the other one.
    CamsimProcess cam({"--family", "DY", "--keyint", "15"});
    ASSERT_TRUE(cam.ok());
    Folder f;
    std::ofstream(f.dir.file("config/vxkstcfg.ini")) << "[Config]\nlog_level=4\nDataType=1\n"
                                                        "[SysParam]\nStartRecord=1\nRecordLength=5\nFreeSpace=0\n";
    ASSERT_NO_FATAL_FAILURE(WriteDatabase(f, {{&cam, "Gate"}}));
    const std::string dir = f.dir.file("movies/Camera-1/");
    Instance program(f, {});
    // Only files with a non-zero size count, so a file created but not yet written does not pass
    // the wait.
    ASSERT_TRUE(WaitUntil([&] { return !SegmentsWithData(dir).empty(); }, 30)) << f.Log();
    std::this_thread::sleep_for(std::chrono::seconds(2));

    // Twice: the second outage follows a recording that began after the first.
    for (int outage = 0; outage < 2; ++outage) {
        const size_t before = SegmentsWithData(dir).size();
        // An empty reply from the fault request stops the test, because the outage timing below
        // would be meaningless without it.
        ASSERT_FALSE(cam.fault("vanish=5").empty());
        // Waiting for the simulator to stop and then to serve again fixes the moment of return
        // from the simulator's own state, not from a guess.
        ASSERT_TRUE(WaitUntil([&] { return !cam.serving(); }, 5));
        ASSERT_TRUE(WaitUntil([&] { return cam.serving(); }, 15));
        const auto back = std::chrono::steady_clock::now();
        ASSERT_TRUE(WaitUntil([&] { return SegmentsWithData(dir).size() > before; }, 20)) << f.Log();
        const double after = std::chrono::duration<double>(std::chrono::steady_clock::now() - back).count();
        // The recorder must have a new file holding data within 1 second of the camera serving
        // again.
        EXPECT_LE(after, 1.0) << "outage " << outage << "\n" << f.Log();
        std::this_thread::sleep_for(std::chrono::seconds(2));
    }
    {
        Instance ender(f, {"-exit"});
        EXPECT_EQ(ender.Wait(), 0);
    }
    EXPECT_EQ(program.Wait(15), 0);
}
