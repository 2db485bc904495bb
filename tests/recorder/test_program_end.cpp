// The real program recording camsim ended from outside: SIGTERM (a service
// stop, kill, a logout) runs the same exit as a second start's "-exit", a
// second signal soon after joins that exit, a display that goes away ends
// it without a crash, and a mistyped option ends nothing.
#include "program_instance.h"
#include "recording_folder.h"

#include "support/CamsimProcess.h"
#include "support/RunCommand.h"

#include <dirent.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

using namespace progtest;

namespace {

using Clock = std::chrono::steady_clock;

CamsimProcess LongGroups()
{
    return CamsimProcess({"--family", "DY", "--fps", "15", "--keyint", "150"});
}

double Duration(const std::string& path)
{
    return atof(
        vxtest::runCommand("ffprobe -v error -show_entries format=duration -of csv=p=0 '" + path + "' 2>/dev/null")
            .c_str());
}

double SecondsSince(Clock::time_point t)
{
    return std::chrono::duration<double>(Clock::now() - t).count();
}

// What an orderly end leaves: the exit in the log, the segment closed with
// everything up to the end (not only up to its last key frame), no socket,
// no crash report.
void ExpectOrderlyEnd(const RecordingFolder& r, pid_t pid, const char* why, double recordedSeconds)
{
    const std::string log = r.f.Log();
    EXPECT_NE(log.find(why), std::string::npos) << log;
    EXPECT_NE(log.find("CMainDlg::DoExit done"), std::string::npos) << log;
    EXPECT_EQ(access(r.Socket(pid).c_str(), F_OK), -1) << "the socket is left behind";
    EXPECT_EQ(access(r.f.dir.file("VXKST.crash").c_str(), F_OK), -1) << "a crash report";
    const auto segments = r.Segments();
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_GE(Duration(segments[0]), recordedSeconds - 1.0) << "the open fragment is lost";
}

TEST(ProgramEnd, SigtermEndsTheProgramAsAnExitDoes)
{
    CamsimProcess cam = LongGroups();
    ASSERT_TRUE(cam.ok()) << cam.error();
    RecordingFolder r(cam);
    Instance program(r.f, {});
    Clock::time_point appeared;
    ASSERT_TRUE(r.WaitForSegment(appeared)) << r.f.Log();
    const pid_t pid = program.pid();
    EXPECT_EQ(access(r.Socket(pid).c_str(), F_OK), 0);
    std::this_thread::sleep_for(std::chrono::seconds(7));
    const double recorded = SecondsSince(appeared);
    kill(pid, SIGTERM);
    const int status = program.Wait(30);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ExpectOrderlyEnd(r, pid, "CMainDlg::OnEndSession", recorded);
}

// A service manager signals the whole group, a person presses Ctrl-C twice:
// the second signal joins the orderly exit under way instead of ending the
// program by the signal's default with its file open and its socket left.
TEST(ProgramEnd, ASecondSignalSoonAfterTheFirstJoinsTheOrderlyExit)
{
    CamsimProcess cam = LongGroups();
    ASSERT_TRUE(cam.ok()) << cam.error();
    RecordingFolder r(cam);
    Instance program(r.f, {});
    Clock::time_point appeared;
    ASSERT_TRUE(r.WaitForSegment(appeared)) << r.f.Log();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const double recorded = SecondsSince(appeared);
    const pid_t pid = program.pid();
    // The kernel keeps one pending signal of a kind, so a second SIGTERM
    // sent this soon could merge with the first; a SIGINT cannot.
    kill(pid, SIGTERM);
    kill(pid, SIGINT);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    kill(pid, SIGTERM);
    const int status = program.Wait(30);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ExpectOrderlyEnd(r, pid, "CMainDlg::OnEndSession", recorded);
}

// A stop script's typo fails whether or not a recorder runs, and the
// running recorder records on, untouched.
TEST(ProgramEnd, AMistypedOptionFailsAndTheRecorderRecordsOn)
{
    CamsimProcess cam = LongGroups();
    ASSERT_TRUE(cam.ok()) << cam.error();
    RecordingFolder r(cam);
    Instance program(r.f, {});
    Clock::time_point appeared;
    ASSERT_TRUE(r.WaitForSegment(appeared)) << r.f.Log();
    vxtest::TempDir outputs;
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"-stop-rec"}, {"--bogus"}, {"-EXIT"}, {"--program-dir"}, {"-exit", "-stopp_rec"}}) {
        SCOPED_TRACE(args[0]);
        Instance typo(r.f, args, false, {}, outputs.file("typo"));
        const int status = typo.Wait();
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 2);
        const std::string err = ReadFile(outputs.file("typo.err"));
        EXPECT_NE(err.find("unknown option"), std::string::npos) << err;
        EXPECT_NE(err.find("Usage: VXKST-HD"), std::string::npos) << err;
    }
    const auto segments = r.Segments();
    ASSERT_EQ(segments.size(), 1u);
    const auto size = std::filesystem::file_size(segments[0]);
    EXPECT_TRUE(WaitUntil([&] { return std::filesystem::file_size(segments[0]) > size; }, 10)) << "still recording";
    EXPECT_EQ(r.f.Log().find("a second start"), std::string::npos) << "nothing was forwarded";
    kill(program.pid(), SIGTERM);
    EXPECT_EQ(program.Wait(30), 0);
}

// An X server of the test's own on a free display number.
class Xvfb {
public:
    Xvfb()
    {
        if (vxtest::runCommand("command -v Xvfb").empty())
            return;
        int fds[2];
        if (pipe(fds) != 0)
            return;
        std::string fd = std::to_string(fds[1]);
        std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-nolisten", "tcp", "-screen", "0", "1280x800x24"};
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&m_pid, "Xvfb", &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        std::string number;
        char c;
        while (m_pid > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (!number.empty())
            m_display = ":" + number;
    }
    ~Xvfb() { Stop(); }
    void Stop()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
    }
    const std::string& display() const { return m_display; }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

TEST(ProgramEnd, ALostDisplayEndsTheProgramWithoutACrash)
{
    Xvfb x;
    if (x.display().empty())
        GTEST_SKIP() << "Xvfb is not installed: the lost display is not tried";
    CamsimProcess cam = LongGroups();
    ASSERT_TRUE(cam.ok()) << cam.error();
    RecordingFolder r(cam);
    Instance program(r.f, {}, false, {"DISPLAY=" + x.display(), "QT_QPA_PLATFORM=xcb"});
    Clock::time_point appeared;
    ASSERT_TRUE(r.WaitForSegment(appeared)) << r.f.Log();
    std::this_thread::sleep_for(std::chrono::seconds(7));
    const double recorded = SecondsSince(appeared);
    const pid_t pid = program.pid();
    x.Stop();
    const int status = program.Wait(30);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ExpectOrderlyEnd(r, pid, "CMainDlg::OnEndSession", recorded);
}

}  // namespace
