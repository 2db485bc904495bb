// One recorder per program folder, seen from outside: starts with other
// runtime folders reach the running one, a display that does not exist
// aborts nothing, a runtime folder another user took is replaced by a
// private one, and a flood of requests leaves the log readable.
#include "program_instance.h"
#include "recording_folder.h"

#include <sys/socket.h>
#include <sys/un.h>

#include <filesystem>

using namespace progtest;

namespace {

using Clock = std::chrono::steady_clock;

// Polls the log, read anew on each try, until the recorder's dialog has started, within
// WaitUntil's default wait.
bool Started(const Folder& f)
{
    return WaitUntil([&] { return f.Log().find("CMainDlg::OnInitDialog") != std::string::npos; });
}

// Counts matches that do not overlap, because the search goes on after the end of each match. For
// example, "aaaa" searched for "aa" gives 2, not 3.
size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

// What the lock file of the program folder says about the running recorder.
std::string LockLine(const Folder& f, const std::string& key)
{
    // The lock file is read anew on each call, and the key must be followed by a space. For the
    // line "pid 1234\n" and the key "pid": at=0, from=4, and the result is "1234". When there is
    // no final newline, find gives npos and substr takes the rest of the text.
    const std::string text = ReadFile(f.dir.file("vxkst.lock"));
    const size_t at = text.find(key + " ");
    if (at == std::string::npos)
        return {};
    const size_t from = at + key.size() + 1;
    return text.substr(from, text.find('\n', from) - from);
}

// The result of one short run: its exit status and everything it wrote to stdout and stderr.
struct Ended {
    int status = -1;  // the exit status, -1 when it did not end by exit
    std::string out, err;
};

// Runs the program to its end with `run`'s environment.
Ended RunToEnd(const Folder& f, const std::vector<std::string>& args, RunOptions run)
{
    // Each run gets its own numbered output name within the test process. The TempDir and the
    // Instance are destroyed when this function returns, so both output files must be read before
    // then.
    static int n = 0;
    vxtest::TempDir outputs;
    run.output = outputs.file("run" + std::to_string(++n));
    Instance program(f, args, run);
    const int status = program.Wait();
    Ended e;
    // An end by signal is recorded as a failure, but the captured output is still returned, with
    // status -1.
    EXPECT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
    e.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    e.out = ReadFile(run.output + ".out");
    e.err = ReadFile(run.output + ".err");
    return e;
}

// The error_code form yields an empty list for a folder that does not exist instead of throwing.
// This is why a subfolder that was never made counts as holding no socket.
std::vector<std::string> Sockets(const std::string& dir)
{
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        if (e.is_socket())
            out.push_back(e.path().string());
    }
    return out;
}

TEST(ProgramInstance, OneRecorderPerProgramFolderWhateverRuntimeFolderAStartHas)
{
    CamsimProcess cam({"--family", "DY"});
    ASSERT_TRUE(cam.ok()) << cam.error();
    RecordingFolder r(cam);
    Instance first(r.f, {});
    Clock::time_point appeared;
    ASSERT_TRUE(r.WaitForSegment(appeared)) << r.f.Log();
    // The first log line is kept so that it can be checked at the end; a rewritten log would start
    // differently.
    const std::string firstLine = r.f.Log().substr(0, r.f.Log().find('\n'));
    ASSERT_NE(firstLine.find("log level 4"), std::string::npos) << firstLine;
    // The lock file must name the first recorder's pid, since later starts find it from there.
    EXPECT_EQ(LockLine(r.f, "pid"), std::to_string(first.pid()));

    // A service's own folder, a desktop session's, and cron's or su's
    // without either.
    vxtest::TempDir other;
    for (const char* d : {"own", "xdg", "tmp"})
        ASSERT_EQ(mkdir(other.file(d).c_str(), 0700), 0);
    const struct {
        std::vector<std::string> env;
        std::vector<std::string> args;
        const char* handled;
    } starts[] = {
        {{"VX_RUNTIME_DIR=" + other.file("own")}, {}, "OnInstanceMsg"},
        {{"VX_RUNTIME_DIR", "XDG_RUNTIME_DIR=" + other.file("xdg")}, {"-start_rec"}, "OnStartRecMsg"},
        {{"VX_RUNTIME_DIR", "XDG_RUNTIME_DIR", "TMPDIR=" + other.file("tmp")}, {"-stop_rec"}, "OnStopRecMsg"},
    };
    for (const auto& s : starts) {
        SCOPED_TRACE(s.env.back());
        // Counting before the start means that only a new occurrence shows that this start, and
        // not an earlier one, reached the running recorder.
        const size_t before = Count(r.f.Log(), s.handled);
        const Ended second = RunToEnd(r.f, s.args, {.env = s.env});
        EXPECT_EQ(second.status, 0) << second.err;
        EXPECT_EQ(second.err, "");
        EXPECT_TRUE(WaitUntil([&] { return Count(r.f.Log(), s.handled) > before; })) << r.f.Log();
    }
    // A second recorder would have begun a file of its own by now.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    // Still one segment after three more seconds: none of the three starts began a recorder of its
    // own.
    EXPECT_EQ(r.Segments().size(), 1u);
    const std::string log = r.f.Log();
    EXPECT_EQ(log.substr(0, firstLine.size()), firstLine) << "the log was written anew";
    EXPECT_EQ(Count(log, "CMainDlg::OnInitDialog"), 1u);
    // No socket may appear in any of the other runtime folders, because only the first recorder's
    // socket is listened on.
    for (const char* d : {"own", "xdg/vxkst", "tmp"})
        EXPECT_TRUE(Sockets(other.file(d)).empty()) << d;

    // The exit is sent from the desktop-session environment, and the check that follows comes from
    // the service's own folder. Both must reach, or no longer find, the same recorder.
    const Ended exit = RunToEnd(r.f, {"-exit"}, {.env = starts[1].env});
    EXPECT_EQ(exit.status, 0) << exit.err;
    EXPECT_EQ(first.Wait(), 0);
    EXPECT_EQ(RunToEnd(r.f, {"-exit"}, {.env = starts[0].env}).err, "VXKST-HD is not running\n");
}

TEST(ProgramInstance, ARecorderThatCannotBeReachedIsNamedNotDoubled)
{
    Folder f;
    Instance first(f, {});
    ASSERT_TRUE(Started(f));
    const std::string address = LockLine(f, "address");
    ASSERT_FALSE(address.empty()) << ReadFile(f.dir.file("vxkst.lock"));
    // Removing the socket leaves the lock naming a live pid that no start can reach.
    ASSERT_EQ(unlink(address.c_str()), 0) << address;
    // Both a plain start and "-exit" must fail with status 1 and name the folder and the pid. The
    // OnInitDialog count below shows that neither started a second recorder.
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, std::vector<std::string>{"-exit"}}) {
        const Ended e = RunToEnd(f, args, {});
        EXPECT_EQ(e.status, 1);
        EXPECT_NE(e.err.find("program folder " + f.dir.path()), std::string::npos) << e.err;
        EXPECT_NE(e.err.find("(pid " + std::to_string(first.pid()) + ")"), std::string::npos) << e.err;
    }
    EXPECT_EQ(Count(f.Log(), "CMainDlg::OnInitDialog"), 1u);
    kill(first.pid(), SIGTERM);
    EXPECT_EQ(first.Wait(), 0);
}

TEST(ProgramInstance, EveryCommandWorksUnderADisplayThatDoesNotExist)
{
    // Guards against a real display :474, which would make the test meaningless.
    ASSERT_NE(access("/tmp/.X11-unix/X474", F_OK), 0) << "display :474 exists here";
    const RunOptions gone{.env = {"DISPLAY=:474", "WAYLAND_DISPLAY"}};
    Folder f;
    const struct {
        std::vector<std::string> args;
        int status;
        const char* out;
        const char* err;
    } alone[] = {
        {{"--help"}, 0, "Usage: VXKST-HD", ""},
        {{"--version"}, 0, "VXKST-HD ", ""},
        {{"-exit"}, 1, "", "VXKST-HD is not running\n"},
        {{"-stop_rec"}, 1, "", "VXKST-HD is not running\n"},
        {{"-stop-rec"}, 2, "", "VXKST-HD: unknown option \"-stop-rec\"\n"},
    };
    // rfind(x, 0) == 0 is a prefix check. An empty expected text therefore accepts any output.
    for (const auto& c : alone) {
        SCOPED_TRACE(c.args[0]);
        const Ended e = RunToEnd(f, c.args, gone);
        EXPECT_EQ(e.status, c.status);
        EXPECT_EQ(e.out.rfind(c.out, 0), 0u) << e.out;
        EXPECT_EQ(e.err.rfind(c.err, 0), 0u) << e.err;
    }
    vxtest::TempDir outputs;
    RunOptions start = gone;
    start.output = outputs.file("start");
    Instance first(f, {}, start);
    ASSERT_TRUE(Started(f)) << ReadFile(start.output + ".err");
    EXPECT_EQ(ReadFile(start.output + ".err"),
              "VXKST-HD: the display cannot be opened (DISPLAY=:474): running without a window (offscreen)\n");
    // The empty option stands for a plain start, passed as an empty argument list. "-exit" comes
    // last so that first.Wait() below returns.
    for (const char* option : {"", "-start_rec", "-stop_rec", "-exit"}) {
        SCOPED_TRACE(option);
        const Ended e = RunToEnd(f, *option ? std::vector<std::string>{option} : std::vector<std::string>{}, gone);
        EXPECT_EQ(e.status, 0) << e.err;
        EXPECT_EQ(e.err, "");
    }
    EXPECT_EQ(first.Wait(), 0);
    const std::string log = f.Log();
    for (const char* handled : {"OnInstanceMsg", "OnStartRecMsg", "OnStopRecMsg", "OnExitMsg"})
        EXPECT_NE(log.find(handled), std::string::npos) << handled;
}

TEST(ProgramInstance, ARuntimeFolderAnotherUserTookIsReplacedByAPrivateOne)
{
    CamsimProcess cam({"--family", "DY"});
    ASSERT_TRUE(cam.ok()) << cam.error();
    // The per-user folder name that the program looks for in TMPDIR.
    const std::string name = "vxkst-" + std::to_string(getuid());
    const struct {
        const char* what;
        const char* says;
        // take builds the taken folder inside a fresh TMPDIR. It returns false with errno set when
        // it cannot.
        std::function<bool(const std::string& tmp)> take;
    } cases[] = {
        {"another user's", "belongs to another user (owner uid 4242, mode 0700)",
         [&](const std::string& tmp) {
             // chown to another uid needs root, so an ordinary user gets EPERM and the case is
             // only skipped.
             return mkdir((tmp + "/" + name).c_str(), 0700) == 0 && chown((tmp + "/" + name).c_str(), 4242, 4242) == 0;
         }},
        {"open to others", "is open to other users (owner",
         [&](const std::string& tmp) {
             return mkdir((tmp + "/" + name).c_str(), 0700) == 0 && chmod((tmp + "/" + name).c_str(), 0777) == 0;
         }},
        {"a link", "is a symbolic link (owner",
         [&](const std::string& tmp) {
             return mkdir((tmp + "/mine").c_str(), 0700) == 0 && symlink("mine", (tmp + "/" + name).c_str()) == 0;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        vxtest::TempDir tmp;
        if (!c.take(tmp.path())) {
            // Only root gives a folder to another user.
            if (errno == EPERM)
                std::printf("skipped: %s (%s)\n", c.what, strerror(errno));
            else
                ADD_FAILURE() << "cannot make the folder: " << strerror(errno);
            continue;
        }
        const RunOptions noRuntime{.env = {"VX_RUNTIME_DIR", "XDG_RUNTIME_DIR", "TMPDIR=" + tmp.path()}};
        RecordingFolder r(cam);
        RunOptions start = noRuntime;
        start.output = tmp.file("start");
        Instance first(r.f, {}, start);
        Clock::time_point appeared;
        ASSERT_TRUE(r.WaitForSegment(appeared)) << r.f.Log() << ReadFile(start.output + ".err");
        // The stderr line must begin with the folder's path and the reason it was refused.
        const std::string said = "VXKST-HD: the runtime folder " + tmp.file(name) + " " + c.says;
        const std::string err = ReadFile(start.output + ".err");
        EXPECT_EQ(err.rfind(said, 0), 0u) << err;
        EXPECT_NE(err.find("using " + r.f.dir.file(".runtime") + " instead\n"), std::string::npos) << err;
        EXPECT_EQ(Count(err, "\n"), 1u) << "one line, nothing else: " << err;
        // substr(10) drops the 10-character "VXKST-HD: " prefix, so the log must hold the same
        // message without the program's name.
        EXPECT_NE(r.f.Log().find(said.substr(10)), std::string::npos) << r.f.Log();
        EXPECT_EQ(RunToEnd(r.f, {}, noRuntime).status, 0);
        EXPECT_TRUE(WaitUntil([&] { return r.f.Log().find("OnInstanceMsg") != std::string::npos; }));
        EXPECT_EQ(RunToEnd(r.f, {"-exit"}, noRuntime).status, 0);
        EXPECT_EQ(first.Wait(), 0);
        EXPECT_EQ(RunToEnd(r.f, {"-exit"}, noRuntime).err, "VXKST-HD is not running\n");
        // The taken folder is left as it was; nothing else is made in TMPDIR
        // (no folder for the toolkit either).
        struct stat st {};
        // lstat does not follow a link, so the taken entry itself must still exist.
        ASSERT_EQ(lstat(tmp.file(name).c_str(), &st), 0);
        EXPECT_TRUE(Sockets(tmp.file(name)).empty());
        std::vector<std::string> made;
        for (const auto& e : std::filesystem::directory_iterator(tmp.path()))
            made.push_back(e.path().filename().string());
        std::sort(made.begin(), made.end());
        // Only the taken folder and the first start's output files are expected. RunToEnd writes
        // its output in a TempDir of its own, so its files are not counted.
        std::vector<std::string> expected = {name, "start.err", "start.out"};
        if (std::string(c.what) == "a link")
            expected.push_back("mine");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(made, expected);
    }
}

// A same-user program may send the recorder's socket anything at any rate.
TEST(ProgramInstance, AFloodOfRequestsWritesALineASecond)
{
    const std::string id = "83C65C1E_9B89_48B1_BA10_7E64BDA10C08";
    const struct {
        const char* message;
        const char* handled;
    } floods[] = {
        {"_MSG", "OnInstanceMsg"},
        {"_MSG_STOP_REC", "OnStopRecMsg"},
        {"_MSG_START_REC", "OnStartRecMsg"},
        {"_MSG_EXIT", "OnExitMsg"},
    };
    for (const auto& flood : floods) {
        SCOPED_TRACE(flood.message);
        Folder f(4);
        Instance first(f, {});
        ASSERT_TRUE(Started(f));
        const std::string address = LockLine(f, "address");
        sockaddr_un to{};
        to.sun_family = AF_UNIX;
        // The address and its terminating NUL must fit in sun_path, since memcpy copies size() + 1
        // bytes.
        ASSERT_LT(address.size(), sizeof to.sun_path);
        std::memcpy(to.sun_path, address.c_str(), address.size() + 1);
        const std::string datagram = "VXBC1 " + id + flood.message + " 0 0\n";
        // A non-blocking socket reports a full queue as EAGAIN, which is met with a short pause.
        // Any other error ends the loop, and that is how the exit flood ends once the socket goes.
        int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        ASSERT_GE(fd, 0);
        long sent = 0;
        const auto start = Clock::now();
        while (Clock::now() - start < std::chrono::seconds(3)) {
            if (sendto(fd, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to) > 0)
                ++sent;
            else if (errno == EAGAIN)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            else
                break;
        }
        close(fd);
        const bool exits = std::string(flood.message) == "_MSG_EXIT";
        // The exit ends the flood: its socket goes.
        EXPECT_GT(sent, exits ? 0 : 1000);
        if (!exits) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            EXPECT_EQ(RunToEnd(f, {"-exit"}, {}).status, 0);
        }
        EXPECT_EQ(first.Wait(), 0);
        const std::string log = f.Log();
        const size_t lines = Count(log, flood.handled);
        EXPECT_GE(lines, 1u);
        // About four seconds of flood at one line a second allows up to 6 lines. The exit is
        // handled once.
        EXPECT_LE(lines, exits ? 1u : 6u) << sent << " sent";
        if (!exits) {
            // The lines that were held back must be summed up on a logged line rather than dropped
            // without a word.
            EXPECT_NE(log.find("more like it since the last line)"), std::string::npos) << log.substr(0, 4000);
        }
    }
}

}  // namespace
