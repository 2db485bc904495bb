// The lock of a program folder: who holds it, what a second taker or a
// request learns, and the folders it cannot be had in.
#include "recorder/program/InstanceLock.h"
#include "recorder/program/LogThrottle.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

using Result = InstanceLock::Result;
using vxtest::ReadFile;

TEST(InstanceLock, OneHolderNamesItselfAndOthersFindIt)
{
    vxtest::TempDir dir;
    const std::string folder = dir.file("a/b");
    InstanceLock::Holder holder;
    std::string error;
    // The last argument is how long to wait, in seconds, as the 0.5 case below shows. Find on a
    // folder that does not exist reports NotRunning and creates nothing.
    EXPECT_EQ(InstanceLock::Find(folder, holder, error, 0), Result::NotRunning);
    EXPECT_NE(access(dir.file("a").c_str(), F_OK), 0) << "a request makes nothing";

    InstanceLock mine;
    // Take creates the missing a/b with mode 0700 and writes the lock file, which holds only the
    // pid line.
    ASSERT_EQ(mine.Take(folder, holder, error, 0), Result::Won) << error;
    struct stat st {};
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    const std::string pid = std::to_string(getpid());
    EXPECT_EQ(ReadFile(folder + "/vxkst.lock"), "pid " + pid + "\n");
    // Publish adds an address line after the pid, and other takers and requests read it back from
    // the file.
    ASSERT_TRUE(mine.Publish("/run/x/w-1.sock"));
    EXPECT_EQ(ReadFile(folder + "/vxkst.lock"), "pid " + pid + "\naddress /run/x/w-1.sock\n");

    // flock is held per open file: a second taker in this process meets it
    // as another process would.
    InstanceLock second;
    // Held fills holder with the pid and address from the lock file, but second does not get the
    // lock.
    EXPECT_EQ(second.Take(folder, holder, error, 0), Result::Held);
    EXPECT_FALSE(second.Held());
    EXPECT_EQ(holder.pid, getpid());
    EXPECT_EQ(holder.address, "/run/x/w-1.sock");
    // Cleared so that the address checked next comes from Find, not from the earlier Take.
    holder = {};
    EXPECT_EQ(InstanceLock::Find(folder, holder, error, 0), Result::Held);
    EXPECT_EQ(holder.address, "/run/x/w-1.sock");

    mine.Release();
    EXPECT_EQ(InstanceLock::Find(folder, holder, error, 0), Result::NotRunning);
    EXPECT_EQ(second.Take(folder, holder, error, 0), Result::Won);
}

TEST(InstanceLock, AHolderStillStartingIsWaitedFor)
{
    vxtest::TempDir dir;
    InstanceLock::Holder holder;
    std::string error;
    InstanceLock starting;
    ASSERT_EQ(starting.Take(dir.path(), holder, error, 0), Result::Won);
    {
        // It names its address while the request waits.
        std::thread later([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            starting.Publish("/run/x/w-2.sock");
        });
        // Find waits for the holder to name itself. It ends Held with the address that was
        // published about 300 ms after the wait began.
        EXPECT_EQ(InstanceLock::Find(dir.path(), holder, error, 10), Result::Held);
        later.join();
        EXPECT_EQ(holder.address, "/run/x/w-2.sock");
    }
    {
        // It ends while a start waits: the start takes the lock.
        starting.Publish("");
        std::thread later([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            starting.Release();
        });
        InstanceLock next;
        EXPECT_EQ(next.Take(dir.path(), holder, error, 10), Result::Won);
        later.join();
    }
    {
        // Never named: the wait ends, with the pid.
        InstanceLock silent;
        ASSERT_EQ(silent.Take(dir.file("s"), holder, error, 0), Result::Won);
        holder = {};
        const auto start = std::chrono::steady_clock::now();
        // No address is ever published, so Find waits out its 0.5 s. The check allows 400 ms of
        // slack. It still reports Held, with the pid and an empty address.
        EXPECT_EQ(InstanceLock::Find(dir.file("s"), holder, error, 0.5), Result::Held);
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(400));
        EXPECT_EQ(holder.pid, getpid());
        EXPECT_EQ(holder.address, "");
    }
}

TEST(InstanceLock, AFolderItCannotBeHadInSaysWhy)
{
    vxtest::TempDir dir;
    vxtest::WriteFile(dir.file("file"), "x");
    ASSERT_EQ(mkdir(dir.file("linked").c_str(), 0700), 0);
    ASSERT_EQ(symlink("elsewhere", dir.file("linked/vxkst.lock").c_str()), 0);
    // One path is a regular file, and the other is a folder whose vxkst.lock is a symbolic link.
    // Both fail, and the error names the folder.
    for (const std::string& folder : {dir.file("file"), dir.file("linked")}) {
        SCOPED_TRACE(folder);
        InstanceLock lock;
        InstanceLock::Holder holder;
        std::string error;
        EXPECT_EQ(lock.Take(folder, holder, error, 0), Result::Failed);
        EXPECT_NE(error.find(folder), std::string::npos) << error;
        EXPECT_FALSE(lock.Held());
    }
    EXPECT_NE(access(dir.file("linked/elsewhere").c_str(), F_OK), 0) << "a link is not followed";
}

// Times are in ms. The line at 5000 is written. The lines at 5001 and 5999 are only counted. At
// 6000 a line is written again, with a note of the 2 held back. A day later nothing was held back,
// so the note is empty. Starting from "stale" shows that Take always overwrites note.
TEST(LogThrottle, OneLineASecondAndTheCountOfTheRest)
{
    LogThrottle throttle;
    const struct {
        uint64_t at;
        bool written;
        const char* note;
    } steps[] = {
        {5000, true, ""},
        {5001, false, ""},
        {5999, false, ""},
        {6000, true, " (2 more like it since the last line)"},
        {6500, false, ""},
        {9000, true, " (1 more like it since the last line)"},
        {9000 + 86400000ull, true, ""},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.at);
        std::string note = "stale";
        EXPECT_EQ(throttle.Take(s.at, note), s.written);
        EXPECT_EQ(note, s.note);
    }
}

}  // namespace
