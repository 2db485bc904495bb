// Registered messages broadcast by a second program of the same user reach
// this program's top-level windows; sockets of programs that are gone are
// cleared away; unknown datagrams are dropped.
#include "platform/ui/ui_test_env.h"
#include "support/TempDir.h"

#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

// Handed to posix_spawn so the child runs with the VX_RUNTIME_DIR that main sets, and so it uses
// the same directory as this process.
extern char** environ;

namespace {

// The one name both programs register; it goes to the child as its last argument and is spelled
// out by hand in the well-formed datagram below.
constexpr const char* kName = "vx-test-broadcast-show";
// Set in main before any test runs; the test expects each program's socket here as w-<pid>.sock.
std::string g_dir;

class ReceiverWnd : public CWnd {
public:
    int received = 0;
    WPARAM lastW = 0;

protected:
    LRESULT OnShow(WPARAM w, LPARAM)
    {
        ++received;
        lastW = w;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

// Registered during static initialisation, so the id exists before the message map below reads it.
UINT g_show = RegisterWindowMessage(kName);

BEGIN_MESSAGE_MAP(ReceiverWnd, CWnd)
ON_REGISTERED_MESSAGE(g_show, OnShow)
END_MESSAGE_MAP()

int RunSecondStart(const char* name)
{
    // A second program registers other names first: ids differ, names match.
    RegisterWindowMessage("something-else-first");
    // Registering another name first lets this id differ from the parent's, so a delivery cannot
    // come from a match by number alone.
    UINT msg = RegisterWindowMessage(name);
    DWORD recipients = BSM_APPLICATIONS;
    // The exit code carries the result back: 0 only when the broadcast reports a positive count,
    // which the parent checks through WEXITSTATUS.
    return BroadcastSystemMessage(BSF_POSTMESSAGE, &recipients, msg, 5, 0) > 0 ? 0 : 1;
}

void Datagram(const std::string& path, const std::string& text)
{
    int fd = socket(AF_UNIX, SOCK_DGRAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof(addr.sun_path) - 1);
    sendto(fd, text.data(), text.size(), 0, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    close(fd);
}

TEST(Broadcast, ASecondProgramReachesTheTopLevelWindowsByName)
{
    ReceiverWnd w;
    ASSERT_TRUE(w.CreateEx(0, "VxReceiver", "r", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));

    // A socket left behind by a program that crashed.
    std::string stale = g_dir + "/w-999999.sock";
    {
        int fd = socket(AF_UNIX, SOCK_DGRAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, stale.c_str(), sizeof(addr.sun_path) - 1);
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        // Closing without unlinking leaves the socket file on disk with no reader, and the
        // broadcast is expected to remove it.
        close(fd);
    }

    // The child is this same test binary; main sees --second-start and runs RunSecondStart instead
    // of the tests.
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string arg1 = "--second-start";
    std::string arg2 = kName;
    char* argv[] = {self.data(), arg1.data(), arg2.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, environ), 0);
    int status = 0;
    // WNOHANG keeps each poll from blocking, so WaitFor can retry until its limit of 20000.
    ASSERT_TRUE(WaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 20000));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(WaitFor([&] { return w.received == 1; }));
    EXPECT_EQ(w.lastW, 5u);
    EXPECT_FALSE(std::filesystem::exists(stale));

    // Malformed or unregistered datagrams change nothing.
    std::string own = g_dir + "/w-" + std::to_string(getpid()) + ".sock";
    ASSERT_TRUE(std::filesystem::exists(own));
    Datagram(own, "garbage");
    Datagram(own, "VXBC1");
    Datagram(own, std::string(600, 'A'));
    // Only this datagram is well formed (header, name, wParam 9, lParam 0, newline), so the count
    // goes from 1 to 2.
    Datagram(own, std::string("VXBC1 ") + kName + " 9 0\n");
    ASSERT_TRUE(WaitFor([&] { return w.received == 2; }));
    EXPECT_EQ(w.lastW, 9u);
    // A fixed wait with a predicate that never holds gives any late delivery of the bad datagrams
    // time to show up as a third call.
    WaitFor([] { return false; }, 100);
    EXPECT_EQ(w.received, 2);
}

TEST(Broadcast, OnlyRegisteredMessagesAreBroadcast)
{
    DWORD recipients = BSM_APPLICATIONS;
    // WM_CLOSE is not a registered id, so the broadcast is refused with -1.
    EXPECT_EQ(BroadcastSystemMessage(BSF_POSTMESSAGE, &recipients, WM_CLOSE, 0, 0), -1);
}

}  // namespace

int main(int argc, char** argv)
{
    // The child mode is checked before InitGoogleTest, so the flag never reaches the test
    // framework.
    if (argc == 3 && std::strcmp(argv[1], "--second-start") == 0)
        return RunSecondStart(argv[2]);
    vxtest::TempDir dir("vx-ui-broadcast");
    if (!dir.ok())
        return 2;
    g_dir = dir.path();
    setenv("VX_RUNTIME_DIR", dir.path().c_str(), 1);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new UiEnvironment());
    return RUN_ALL_TESTS();
}
