// The real program, offscreen, with a program folder and a runtime folder of
// its own: single instance, a second start's command line, log levels, a
// database nobody can answer for, and the crash report of the next start.
#include "program_instance.h"

#include <sqlite3.h>
#include <sys/resource.h>

#include <filesystem>

using namespace progtest;

namespace {

// This waits for a line that the window writes to the log during its setup. Folder's default level
// 6 keeps that line. The tests with a low level wait for the database file instead.
bool Started(const Folder& f)
{
    return WaitUntil([&] { return f.Log().find("CMainDlg::OnInitDialog") != std::string::npos; });
}

// Each case gets a fresh folder and a first instance, so a first instance that ended in one case
// cannot affect the next.
TEST(Program, ASecondStartForwardsItsCommandLine)
{
    const struct {
        std::vector<std::string> args;
        bool exits;
    } cases[] = {
        {{"-stop_rec", "-exit"}, true},
        {{"-exit", "-stop_rec"}, true},
        {{"--exit"}, true},
        {{}, false},
    };
    for (const auto& c : cases) {
        Folder f;
        Instance first(f, {});
        ASSERT_TRUE(Started(f));
        // The log and the database are copied before the second start, so the case where nothing
        // should change can compare against them.
        std::string logBefore = f.Log();
        std::string dbBefore = ReadFile(f.dir.file("VXKST.sqlite"));
        Instance second(f, c.args);
        // In every case the second start ends with 0: it passes its command line on and does not
        // stay running itself.
        EXPECT_EQ(second.Wait(), 0);
        if (c.exits) {
            EXPECT_EQ(first.Wait(), 0) << "the first instance ends";
            EXPECT_NE(f.Log().find("OnExitMsg"), std::string::npos);
        } else {
            // Without an exit option, the first instance only logs the forwarded message and keeps
            // running.
            EXPECT_TRUE(WaitUntil([&] { return f.Log().find("OnInstanceMsg") != std::string::npos; }));
            EXPECT_EQ(f.Log().find("OnExitMsg"), std::string::npos);
            // The second start touched neither the log nor the database.
            EXPECT_EQ(f.Log().substr(0, logBefore.size()), logBefore);
            EXPECT_EQ(ReadFile(f.dir.file("VXKST.sqlite")), dbBefore);
            // The first instance is still running here, so a third start ends it.
            Instance ender(f, {"-exit"});
            EXPECT_EQ(ender.Wait(), 0);
            EXPECT_EQ(first.Wait(), 0);
        }
    }
}

// Every file of the program folder but the runtime folder, with its size.
std::vector<std::string> Contents(const Folder& f)
{
    // Paths are relative to the folder, for example "/config/vxkstskin.ini 1234". Entries other
    // than regular files are listed without a size.
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(f.dir.path())) {
        std::string rel = e.path().string().substr(f.dir.path().size());
        // The runtime folder is left out of the comparison, so only files written in the program
        // folder count.
        if (rel.rfind("/rt", 0) == 0)
            continue;
        out.push_back(rel + (e.is_regular_file() ? " " + std::to_string(e.file_size()) : ""));
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST(Program, ARequestForARecorderThatDoesNotRunEndsAtOnce)
{
    const struct {
        std::vector<std::string> args;
        int status;
        const char* out;
        const char* err;
    } cases[] = {
        {{"-exit"}, 1, "", "VXKST-HD is not running\n"},
        {{"-stop_rec"}, 1, "", "VXKST-HD is not running\n"},
        {{"-stop_rec", "-exit"}, 1, "", "VXKST-HD is not running\n"},
        {{"--help"}, 0, "-stop_rec", ""},
        {{"--version"}, 0, "VXKST-HD " VX_VERSION "\n", ""},
        {{"--bogus"}, 2, "", "unknown option \"--bogus\""},
        {{"-start_rec", "-h"}, 0, "Usage: VXKST-HD", ""},
    };
    // The output files go into a separate temporary folder, so they never show up in Contents(f).
    vxtest::TempDir outputs;
    for (const auto& c : cases) {
        // The trace label uses the first two arguments, for example "-stop_rec -exit".
        std::string what = c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : "");
        SCOPED_TRACE(what);
        Folder f;
        const std::vector<std::string> before = Contents(f);
        const std::string output = outputs.file("run");
        Instance run(f, c.args, false, {}, output);
        const int status = run.Wait();
        // A run that does not end in time or is killed by a signal fails here, and the remaining
        // checks of that case are skipped.
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), c.status);
        const std::string out = ReadFile(output + ".out"), err = ReadFile(output + ".err");
        // Standard output holds the usage and nothing else: no log line.
        EXPECT_EQ(out.find("INFO:"), std::string::npos) << out;
        // An empty expected output means standard output must not show the usage text.
        if (*c.out) {
            EXPECT_NE(out.find(c.out), std::string::npos) << out;
        } else {
            EXPECT_EQ(out.find("Usage"), std::string::npos) << out;
        }
        if (*c.err) {
            EXPECT_NE(err.find(c.err), std::string::npos) << err;
        }
        // Nothing nobody asked for: no log line, no toolkit warning.
        if (c.status < 2) {
            // For status 0 or 1, standard error must equal the expected text exactly. For status 2
            // it only has to contain that text and, as checked below, the usage.
            EXPECT_EQ(err, c.err);
        }

        if (c.status == 2) {
            EXPECT_NE(err.find("Usage: VXKST-HD"), std::string::npos) << err;
        }
        EXPECT_EQ(Contents(f), before) << "nothing is written";
    }
    // "-start_rec" and no option start the recorder.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"-start_rec"}, std::vector<std::string>{}}) {
        Folder f;
        Instance first(f, args);
        ASSERT_TRUE(Started(f));
        Instance ender(f, {"-exit"});
        EXPECT_EQ(ender.Wait(), 0);
        EXPECT_EQ(first.Wait(), 0);
    }
}

// Without a display nobody can answer the database's Retry box: a file that
// is no database ends the start with the reason, and a locked one is tried
// again, ever more slowly, while "-exit" and SIGTERM still end the program.
// The file stays as it was.
TEST(Program, AnUnreadableDatabaseWithoutADisplayNeitherSpinsNorWaitsForAnAnswer)
{
    vxtest::TempDir outputs;
    {
        Folder f(4);
        std::string garbage(64 * 1024, '\0');
        unsigned seed = 42;
        for (char& c : garbage)
            c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 16);
        std::ofstream(f.dir.file("VXKST.sqlite"), std::ios::binary) << garbage;
        Instance run(f, {}, false, {}, outputs.file("garbage"));
        int status = run.Wait(15);
        // If the program has not ended after 15 seconds, SIGTERM gives it 5 more. If it still
        // returns -1, that is not an exit status, and the assertion reports it.
        if (status == -1) {
            kill(run.pid(), SIGTERM);
            status = run.Wait(5);
        }
        ASSERT_TRUE(WIFEXITED(status)) << status << " (-1: it did not end)";
        EXPECT_NE(WEXITSTATUS(status), 0);
        const std::string err = ReadFile(outputs.file("garbage.err"));
        EXPECT_NE(err.find("cannot be read: file is not a database"), std::string::npos) << err;
        EXPECT_NE(f.Log().find("FATAL:"), std::string::npos) << f.Log();
        // A start that kept retrying would keep growing the log past this size.
        EXPECT_LT(f.Log().size(), 20000u) << "no retry loop";
        EXPECT_EQ(ReadFile(f.dir.file("VXKST.sqlite")), garbage);
    }
    for (const bool bySignal : {false, true}) {
        SCOPED_TRACE(bySignal ? "SIGTERM" : "-exit");
        Folder f(4);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(f.dir.file("VXKST.sqlite").c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE T(a);", nullptr, nullptr, nullptr), SQLITE_OK);
        // Read before the lock: closing any other descriptor of the file in
        // this process would drop the lock.
        const std::string before = ReadFile(f.dir.file("VXKST.sqlite"));
        // This connection holds an exclusive transaction for the whole run, so the program finds
        // the database locked until the rollback below.
        ASSERT_EQ(sqlite3_exec(db, "BEGIN EXCLUSIVE; INSERT INTO T VALUES(1);", nullptr, nullptr, nullptr), SQLITE_OK);
        Instance run(f, {});
        ASSERT_TRUE(WaitUntil([&] { return f.Log().find("database is locked") != std::string::npos; }, 30)) << f.Log();
        // The two seconds give the program time to retry more than once before it is asked to end.
        std::this_thread::sleep_for(std::chrono::seconds(2));
        const auto asked = std::chrono::steady_clock::now();
        if (bySignal) {
            kill(run.pid(), SIGTERM);
        } else {
            Instance ender(f, {"-exit"});
            EXPECT_EQ(ender.Wait(), 0);
        }
        const int status = run.Wait(10);
        ASSERT_TRUE(WIFEXITED(status)) << status << " (-1: it did not end)";
        EXPECT_EQ(WEXITSTATUS(status), 0);
        // "-exit" and SIGTERM must each end the program within 5 seconds of being sent, even while
        // it is retrying.
        EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(5));
        EXPECT_LT(f.Log().size(), 20000u) << f.Log();
        // The rollback comes only after the run has ended, so the file must again match its bytes
        // from before the lock.
        sqlite3_exec(db, "ROLLBACK;", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        EXPECT_EQ(ReadFile(f.dir.file("VXKST.sqlite")), before);
    }
}

TEST(Program, AnUnreadableLegacyFileIsReportedAndLeftAlone)
{
    Folder f;
    // 8192 copies of one byte stand in for a legacy file that cannot be read.
    std::string bytes(8192, '\x5a');
    std::ofstream(f.dir.file("VXKST.dat"), std::ios::binary) << bytes;
    Instance first(f, {});
    ASSERT_TRUE(Started(f));
    std::string log = f.Log();
    EXPECT_NE(log.find("ERROR:"), std::string::npos);
    EXPECT_NE(log.find("cannot be read"), std::string::npos) << log;
    EXPECT_EQ(ReadFile(f.dir.file("VXKST.dat")), bytes);
    // The ender is not waited on; waiting for the first instance is enough to show that the exit
    // arrived.
    Instance ender(f, {"-exit"});
    EXPECT_EQ(first.Wait(), 0);
}

TEST(Program, StartsWithoutADisplay)
{
    Folder f;
    // noDisplay leaves both the display and the offscreen platform unset, for the first start and
    // for the ender alike.
    Instance first(f, {}, true);
    ASSERT_TRUE(Started(f));
    Instance ender(f, {"-exit"}, true);
    EXPECT_EQ(ender.Wait(), 0);
    EXPECT_EQ(first.Wait(), 0);
}

TEST(Program, LogLevels)
{
    {
        Folder f(0);
        Instance first(f, {});
        // Level 0 writes no log, so Started cannot be used. Instead the test waits for the
        // database file and then allows 500 ms before the exit.
        ASSERT_TRUE(WaitUntil([&] { return access(f.dir.file("VXKST.sqlite").c_str(), F_OK) == 0; }));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        Instance ender(f, {"-exit"});
        EXPECT_EQ(first.Wait(), 0);
        EXPECT_NE(access(f.dir.file("vxkst.log").c_str(), F_OK), 0) << "level 0 writes no log";
    }
    for (int level : {3, 4}) {
        Folder f(level);
        // A leftover log shows whether the start empties it.
        std::ofstream(f.dir.file("vxkst.log")) << "an older run\n";
        // Refused while the settings are read, before the log opens.
        std::ofstream(f.dir.file("config/vxkstcfg.ini"), std::ios::app) << "moviepath=D:\\video\n";
        Instance first(f, {});
        ASSERT_TRUE(WaitUntil([&] { return access(f.dir.file("VXKST.sqlite").c_str(), F_OK) == 0; }));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        Instance ender(f, {"-exit"});
        EXPECT_EQ(first.Wait(), 0);
        std::string log = f.Log();
        EXPECT_EQ(log.find("an older run"), std::string::npos) << "emptied at start";
        EXPECT_NE(log.find("moviepath D:\\video names a drive letter"), std::string::npos) << log;
        // Only at level 4 does the first line report the level and the pre-record length. At level
        // 3 that line is absent.
        if (level == 3) {
            EXPECT_EQ(log.find("log level"), std::string::npos);
        } else {
            std::string firstLine = log.substr(0, log.find('\n'));
            EXPECT_NE(firstLine.find("log level 4, pre-record 5000"), std::string::npos) << firstLine;
        }
    }
}

TEST(Program, ACrashIsOfferedAtTheNextStart)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer owns the signals";
#else
    // A core file would hold every camera's password: none is written,
    // even where the limit allows one, unless VX_CORE_DUMPS=1 asks for it.
    // The crash report comes either way.
    rlimit limit{};
    getrlimit(RLIMIT_CORE, &limit);
    const rlimit before = limit;
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_CORE, &limit);
    // Whether a core was written can only be judged when the limit is above zero and core_pattern
    // starts with "core", which names a plain file rather than a pipe.
    const bool coreFilesHere = limit.rlim_cur != 0 && ReadFile("/proc/sys/kernel/core_pattern").rfind("core", 0) == 0;
    Folder f;
    // Both passes share one folder. The first pass deletes its crash file, so the file the next
    // start offers comes from the default pass.
    for (const bool asked : {true, false}) {
        SCOPED_TRACE(asked ? "VX_CORE_DUMPS=1" : "by default");
        vxtest::TempDir cwd;
        // A bare "VX_CORE_DUMPS" removes the variable from the environment, so the default pass
        // runs without it even if the test's own environment sets it.
        RunOptions run{.env = {asked ? "VX_CORE_DUMPS=1" : "VX_CORE_DUMPS"}, .cwd = cwd.path()};
        Instance first(f, {}, run);
        ASSERT_TRUE(Started(f));
        kill(first.pid(), SIGSEGV);
        int status = first.Wait();
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), SIGSEGV);
        if (!asked || coreFilesHere) {
            // When no core is asked for, WCOREDUMP must be clear in any case. When one is asked
            // for, the check is made only where a core could be seen.
            EXPECT_EQ(WCOREDUMP(status) != 0, asked);
        }
        EXPECT_EQ(access(f.dir.file("VXKST.crash").c_str(), F_OK), 0);
        if (asked)
            unlink(f.dir.file("VXKST.crash").c_str());
        // The log is removed so that Started in the next pass waits for that run's own line rather
        // than matching the old one.
        unlink(f.dir.file("vxkst.log").c_str());
    }
    setrlimit(RLIMIT_CORE, &before);
    // No dump exists until a start has offered the crash.
    EXPECT_EQ(access(f.dir.file("VXKST.dmp").c_str(), F_OK), -1);
    // Offscreen nobody answers: the question's default, Yes, keeps it. The
    // window asks once it runs.
    Instance next(f, {});
    ASSERT_TRUE(Started(f));
    ASSERT_TRUE(WaitUntil([&] { return access(f.dir.file("VXKST.dmp").c_str(), F_OK) == 0; }));
    std::string dump = ReadFile(f.dir.file("VXKST.dmp"));
    EXPECT_EQ(dump.rfind("signal 11\n", 0), 0u);
    EXPECT_NE(dump.find("\nbacktrace\n"), std::string::npos);
    EXPECT_NE(dump.find("\nmaps\n"), std::string::npos);
    // Once the dump is written, the crash file is gone, so the crash is offered only once.
    EXPECT_NE(access(f.dir.file("VXKST.crash").c_str(), F_OK), 0);
    Instance ender(f, {"-exit"});
    EXPECT_EQ(next.Wait(), 0);
#endif
}

}  // namespace
