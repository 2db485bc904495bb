// The camera database over real SQLite files.
#include "recorder/recorder_test_env.h"

#include "recorder/data/CDBOper.h"
#include "support/FileBytes.h"

#include <sqlite3.h>

#include <sys/stat.h>

#include <cstring>

namespace {

// Each test gets its own temporary folder, holding the SQLite file, the legacy file and the movie
// folder.
struct Db {
    vxtest::TempDir dir;
    CDBOper db;
    Db()
    {
        db.m_nKind = 1;
        db.m_strSqlitePath = dir.file("VXKST.sqlite").c_str();
        db.m_strLegacyPath = dir.file("VXKST.dat").c_str();
        // The trailing slash matters. The expected default camera folder is this path followed by
        // Camera-<id>/.
        db.m_strMoviePath = (dir.path() + "/movies/").c_str();
    }
    // Opens a separate SQLite connection for each statement, outside CDBOper, and returns the
    // SQLite result code.
    int Exec(const char* sql)
    {
        sqlite3* h = nullptr;
        sqlite3_open(db.m_strSqlitePath, &h);
        int rc = sqlite3_exec(h, sql, nullptr, nullptr, nullptr);
        sqlite3_close(h);
        return rc;
    }
    // Returns the first column of the first row, or -1 when the statement cannot be prepared or
    // yields no row.
    int Count(const char* sql)
    {
        sqlite3* h = nullptr;
        sqlite3_open(db.m_strSqlitePath, &h);
        sqlite3_stmt* st = nullptr;
        int n = -1;
        if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        sqlite3_close(h);
        return n;
    }
};

STIPCfgKst Camera(const char* ip, const char* name)
{
    STIPCfgKst c;
    // With an id of -1, SaveCamera inserts and returns the new id, which the tests expect to be at
    // least 1. Saving a camera with a real id keeps that id.
    c.CAMERAID = -1;
    CopyTextField(c.IP, ip);
    CopyTextField(c.NAME, name);
    CopyTextField(c.UID, "admin");
    // The apostrophe in the password checks that a quote is stored and read back unchanged.
    CopyTextField(c.PWD, "pa'ss");
    c.PORT = 80;
    c.TYPE = 2;
    c.RTSP = 554;
    return c;
}

TEST(Database, AFreshFolderGetsBothTablesOnce)
{
    Db d;
    rectest::MessageBoxes boxes;
    d.db.InitDatabase();
    // InitDatabase leaves no connection open after it finishes.
    EXPECT_FALSE(d.db.IsOpen());
    EXPECT_EQ(d.Count("select count(*) from sqlite_master where type='table' and name like 'TBL_%'"), 2);
    // A file that lost its schedule table gets it back; the cameras stay.
    ASSERT_GE(d.db.SaveCamera(Camera("10.0.0.1", "one")), 1);
    // Only the schedule table is removed. The next InitDatabase must recreate it without touching
    // the camera table.
    d.Exec("DROP TABLE TBL_CHANNEL_LIST");
    d.db.InitDatabase();
    EXPECT_EQ(d.Count("select count(*) from sqlite_master where name='TBL_CHANNEL_LIST'"), 1);
    EXPECT_EQ(d.Count("select count(*) from TBL_CAMERA"), 1);
    CArray<STIPCfgKst> cams;
    d.db.LoadCameras(cams);
    EXPECT_EQ(cams.GetSize(), 1);
    EXPECT_TRUE(boxes.calls.empty());
}

TEST(Database, TextsRoundTripAsTyped)
{
    Db d;
    d.db.InitDatabase();
    // Quotes, a semicolon with an SQL fragment, and multi-byte UTF-8 must all come back exactly as
    // saved, and the camera table must survive.
    const char* names[] = {"it's \"quoted\"", "100% sure; DROP TABLE TBL_CAMERA;--", "Kamera Küche ☃"};
    std::vector<int> ids;
    for (const char* n : names)
        ids.push_back(d.db.SaveCamera(Camera("cam.example", n)));
    CArray<STIPCfgKst> cams;
    d.db.LoadCameras(cams);
    ASSERT_EQ(cams.GetSize(), 3);
    for (int i = 0; i < 3; ++i) {
        // Cameras load in the order they were saved, so index i matches the i-th id.
        EXPECT_EQ(cams[i].CAMERAID, ids[static_cast<size_t>(i)]);
        EXPECT_STREQ(cams[i].NAME, names[i]);
        EXPECT_STREQ(cams[i].PWD, "pa'ss");
        EXPECT_EQ(cams[i].TYPE, 2);
        // A camera without a schedule row gets its default folder.
        CString folder;
        folder.Format("%s/movies/Camera-%d/", d.dir.path().c_str(), cams[i].CAMERAID);
        EXPECT_STREQ(cams[i].m_stCameraInfo.REC_PATH, folder.GetString());
        // Loading creates the default folder on disk, not only its path.
        EXPECT_TRUE(PathIsDirectoryA(folder));
    }
    // Editing keeps the id.
    STIPCfgKst edit = cams[1];
    CopyTextField(edit.NAME, "renamed");
    EXPECT_EQ(d.db.SaveCamera(edit), edit.CAMERAID);
    d.db.LoadCameras(cams);
    EXPECT_STREQ(cams[1].NAME, "renamed");
}

TEST(Database, TextsAreCutAtACharacterBoundary)
{
    char field[5];
    // The field holds 4 bytes plus the terminator. "ab" takes 2 bytes and the snowman 3, which
    // makes 5, so the snowman is dropped whole rather than split.
    CopyTextField(field, "ab☃");  // 'a' 'b' and three bytes: does not fit
    EXPECT_STREQ(field, "ab");
    CopyTextField(field, "abcdef");
    EXPECT_STREQ(field, "abcd");
    // 'a' (1 byte) and 'é' (2 bytes) fill 3 bytes. The 3-byte snowman would make 6, which exceeds
    // 4, so it is dropped.
    CopyTextField(field, "aé☃");
    EXPECT_STREQ(field, "aé");
    // A null source gives an empty string.
    CopyTextField(field, nullptr);
    EXPECT_STREQ(field, "");
}

TEST(Database, AFailedInsertIsAFailure)
{
    Db d;
    d.db.InitDatabase();
    ASSERT_GE(d.db.SaveCamera(Camera("a", "first")), 1);
    // The trigger aborts every later insert with the message "full", so the second save must fail.
    ASSERT_EQ(d.Exec("CREATE TRIGGER no_more BEFORE INSERT ON TBL_CAMERA BEGIN SELECT RAISE(ABORT, 'full'); END"),
              SQLITE_OK);
    rectest::MessageBoxes boxes;
    EXPECT_EQ(d.db.SaveCamera(Camera("b", "second")), -1);
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].caption, "Error");
    // The single Error box carries both CDBOper's own prefix and SQLite's message.
    EXPECT_NE(boxes.calls[0].text.find("Failed to save camera: "), std::string::npos);
    EXPECT_NE(boxes.calls[0].text.find("full"), std::string::npos);
    EXPECT_EQ(d.Count("select count(*) from TBL_CAMERA"), 1);
}

TEST(Database, HourLists)
{
    int grid[7][24] = {};
    grid[0][0] = grid[0][23] = 1;
    grid[2][8] = grid[2][9] = grid[2][10] = 1;
    grid[3][5] = 2;  // only exactly 1 counts
    // Each of the seven days becomes a quoted, comma-terminated list of hours followed by ", ",
    // including after the last day. Day 0 gives '0,23,', day 2 gives '8,9,10,', and the day with a
    // 2 stays empty.
    EXPECT_STREQ(CDBOper::EncodeHours(grid).GetString(), "'0,23,', '', '8,9,10,', '', '', '', '', ");

    const struct {
        const char* text;
        std::vector<int> hours;
    } cases[] = {
        {"8,9,10,", {8, 9, 10}}, {"", {}}, {"24,-1,5", {}}, {"3,3,", {3}}, {"0,23,", {0, 23}}, {",,7,", {7}},
    };
    for (const auto& c : cases) {
        int g[7][24] = {};
        // Only row 4 of the 7x24 grid is filled. The loop below checks that every other day stays
        // zero.
        CDBOper::DecodeHours(c.text, 4, &g[0][0]);
        std::vector<int> got;
        for (int h = 0; h < 24; ++h)
            if (g[4][h])
                got.push_back(h);
        EXPECT_EQ(got, c.hours) << c.text;
        for (int day = 0; day < 7; ++day) {
            for (int h = 0; h < 24; ++h) {
                if (day != 4) {
                    EXPECT_EQ(g[day][h], 0);
                }
            }
        }
    }
}

TEST(Database, AtMost300CamerasLoad)
{
    Db d;
    d.db.InitDatabase();
    d.Exec("BEGIN");
    std::string sql;
    for (int i = 1; i <= 301; ++i)
        sql += "INSERT INTO TBL_CAMERA(CAMERAID, IP, FLAG) VALUES(" + std::to_string(i) + ", 'h', 0);";
    sql += "INSERT INTO TBL_CAMERA(CAMERAID, IP, FLAG) VALUES(1000, 'hidden', 1);";
    ASSERT_EQ(d.Exec(("BEGIN;" + sql + "COMMIT;").c_str()), SQLITE_OK);
    CArray<STIPCfgKst> cams;
    d.db.LoadCameras(cams);
    // Only 300 cameras load, ids 1 to 300 in order, so id 301 and the flagged row are left out.
    ASSERT_EQ(cams.GetSize(), 300);
    EXPECT_EQ(cams[0].CAMERAID, 1);
    EXPECT_EQ(cams[299].CAMERAID, 300);
}

TEST(Database, SchedulesApplyToAllKeepEachCamerasOwnFields)
{
    Db d;
    d.db.InitDatabase();
    CArray<STCameraInfoKst> list;
    for (int i = 0; i < 3; ++i) {
        STCameraInfoKst s;
        s.CAMERAID = 10 + i;
        s.REC_ENABLE = i % 2;
        s.REC_DAYS = 3 + i;
        s.REC_DURATION = 7 * i;
        std::string path = d.dir.file("own-" + std::to_string(i) + "-it's/");
        CopyTextField(s.REC_PATH, path.c_str());
        // Each camera marks its own cells: continuous[i][i] and motion[6][20+i].
        s.arrContinuous[i][i] = 1;
        s.arrMotion[6][20 + i] = 1;
        list.Add(s);
    }
    // With index 2 and TRUE, camera 12's hour grids go to all three cameras. Enable, days,
    // duration and path stay each camera's own, as the checks below show.
    d.db.SaveSchedules(list, 2, TRUE);
    for (int i = 0; i < 3; ++i) {
        STCameraInfoKst s;
        s.CAMERAID = 10 + i;
        d.db.LoadSchedule(s, TRUE);
        EXPECT_EQ(s.arrContinuous[2][2], 1);
        // The camera's own cell survives only for i equal to 2, whose grid was the one applied.
        EXPECT_EQ(s.arrContinuous[i][i], i == 2 ? 1 : 0);
        EXPECT_EQ(s.arrMotion[6][22], 1);
        EXPECT_EQ(s.REC_ENABLE, i % 2);
        EXPECT_EQ(s.REC_DAYS, 3 + i);
        EXPECT_EQ(s.REC_DURATION, 7 * i);
        EXPECT_STREQ(s.REC_PATH, d.dir.file("own-" + std::to_string(i) + "-it's/").c_str());
    }
    EXPECT_FALSE(d.db.IsOpen());
}

// A schedule reloaded after the program folder was moved away under the
// running program: the folder it names inside the old program folder is not
// made again there (that would start a second program folder in the old
// place); a folder deleted alone in a program folder that is there still is.
TEST(Database, AReloadNeverMakesAFolderOfAProgramFolderThatIsGone)
{
    Db d;
    d.db.InitDatabase();
    const std::string program = d.dir.file("program/");
    // The schedule's folder lies inside this program folder, which does not exist yet.
    d.db.m_strProgramPath = program.c_str();
    CArray<STCameraInfoKst> list;
    STCameraInfoKst s;
    s.CAMERAID = 4;
    CopyTextField(s.REC_PATH, (program + "movies/Camera-4/").c_str());
    list.Add(s);
    d.db.SaveSchedules(list, 0, FALSE);

    STCameraInfoKst gone;
    gone.CAMERAID = 4;
    ASSERT_TRUE(d.db.LoadSchedule(gone, TRUE));
    EXPECT_STREQ(gone.REC_PATH, (program + "movies/Camera-4/").c_str());
    // After loading, the name is kept but the missing program folder is not created.
    EXPECT_FALSE(PathIsDirectoryA(program.c_str()));

    // Once the program folder exists, the same load must create movies/Camera-4/ inside it.
    ASSERT_EQ(mkdir(program.c_str(), 0700), 0);
    STCameraInfoKst there;
    there.CAMERAID = 4;
    ASSERT_TRUE(d.db.LoadSchedule(there, TRUE));
    EXPECT_STREQ(there.REC_PATH, (program + "movies/Camera-4/").c_str());
    EXPECT_TRUE(PathIsDirectoryA((program + "movies/Camera-4/").c_str()));
}

TEST(Database, ASavedScheduleReplacesAllRowsAtOnce)
{
    Db d;
    d.db.InitDatabase();
    CArray<STCameraInfoKst> list;
    STCameraInfoKst a;
    a.CAMERAID = 1;
    list.Add(a);
    STCameraInfoKst b;
    b.CAMERAID = 2;
    list.Add(b);
    EXPECT_TRUE(d.db.SaveSchedules(list, -1, FALSE));
    EXPECT_EQ(d.Count("select count(*) from TBL_CHANNEL_LIST"), 2);
    // A failing row shows its message; the others are still written.
    rectest::MessageBoxes boxes;
    // The second schedule now has the same camera id as the first, so its row violates the key.
    list[1].CAMERAID = 1;  // a duplicate key
    EXPECT_FALSE(d.db.SaveSchedules(list, -1, FALSE));
    EXPECT_EQ(boxes.calls.size(), 1u);
    // Only one row remains. The two earlier rows were replaced, and just one of the duplicates was
    // written.
    EXPECT_EQ(d.Count("select count(*) from TBL_CHANNEL_LIST"), 1);
}

// A file another program holds locked: the start-up's table creation shows
// no box of its own (the load of the list shows the one box, with Retry),
// and the load says the file was busy, so a recorder nobody watches tries
// again; a file that is no database is no busy one.
TEST(Database, ALockedFileGivesNoBoxOfItsOwnAndIsToldApartFromADamagedOne)
{
    Db d;
    d.db.InitDatabase();
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(d.db.m_strSqlitePath, &holder), SQLITE_OK);
    // The other connection holds an exclusive transaction with an uncommitted delete, which keeps
    // CDBOper out of the file.
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE; DELETE FROM TBL_CAMERA;", nullptr, nullptr, nullptr), SQLITE_OK);
    rectest::MessageBoxes boxes;
    d.db.InitDatabase();
    EXPECT_EQ(boxes.calls.size(), 0u);
    CArray<STIPCfgKst> cameras;
    CString why;
    bool busy = false;
    // The load fails, reports busy, and gives a reason containing "locked".
    EXPECT_FALSE(d.db.LoadCameras(cameras, &why, &busy));
    EXPECT_TRUE(busy) << why.GetString();
    EXPECT_NE(why.Find("locked"), -1) << why.GetString();
    sqlite3_exec(holder, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    // After the holder rolls back and closes, the same load succeeds.
    EXPECT_TRUE(d.db.LoadCameras(cameras, &why, &busy));

    // The file is overwritten with 4096 bytes that form no SQLite header.
    vxtest::WriteFile(d.db.m_strSqlitePath.GetString(), std::string(4096, '\x5a'));
    d.db.InitDatabase();
    EXPECT_EQ(boxes.calls.size(), 0u);
    EXPECT_FALSE(d.db.LoadCameras(cameras, &why, &busy));
    // A damaged file is not reported as busy, and the reason contains "not a database".
    EXPECT_FALSE(busy);
    EXPECT_NE(why.Find("not a database"), -1) << why.GetString();
}

}  // namespace

VX_UI_TEST_MAIN()
