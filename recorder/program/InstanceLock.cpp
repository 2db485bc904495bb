/*
 * Keeps one recorder per folder by holding a flock on a fixed-name file in that folder. The file's
 * text names the holder. Take makes the folder, opens or creates the file and tries the exclusive
 * lock without blocking; if the lock is held it polls until the holder names an address, lets go
 * or time runs out. On winning it writes "pid N", and Publish rewrites the text with an "address"
 * line once the recorder is reachable. Find, used by another start, only opens the file and tries
 * a shared lock: getting one means no recorder holds it. The lock lasts as long as m_fd stays
 * open, until Release.
 */
#include "recorder/program/InstanceLock.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

std::string LockPath(const std::string& folder)
{
    std::string path = folder;
    // Makes sure exactly one '/' joins the folder and the file name.
    if (path.empty() || path.back() != '/')
        path += '/';
    return path + InstanceLock::kFileName;
}

bool MakeFolders(const std::string& path)
{
    // Creates each prefix that ends at a '/', and then the whole path: "/run/vx" makes "/run" and
    // then "/run/vx". EEXIST is accepted, and index 0 is skipped so the root itself is never made.
    for (size_t at = 1; at <= path.size(); ++at) {
        if (at != path.size() && path[at] != '/')
            continue;
        const std::string part = path.substr(0, at);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

int OpenLock(const std::string& path, int flags)
{
    int fd;
    do
        fd = open(path.c_str(), flags | O_CLOEXEC | O_NOFOLLOW, 0600);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// 0 when the lock was had, else errno (EWOULDBLOCK: someone holds it).
int TryLock(int fd, int op)
{
    int rc;
    do
        rc = flock(fd, op | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    return rc == 0 ? 0 : errno;
}

// "pid N" and "address PATH" lines; false until a pid is there (a holder
// that has just won writes it at once).
bool ReadHolder(int fd, InstanceLock::Holder& holder)
{
    char buf[4096];
    // pread reads from offset 0 without moving the descriptor's offset, and at most 4095 bytes.
    ssize_t n = pread(fd, buf, sizeof buf - 1, 0);
    if (n <= 0)
        return false;
    std::istringstream lines(std::string(buf, static_cast<size_t>(n)));
    InstanceLock::Holder read;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("pid ", 0) == 0)
            read.pid = std::strtol(line.c_str() + 4, nullptr, 10);
        else if (line.rfind("address ", 0) == 0)
            read.address = line.substr(8);
    }
    // An empty file or one without a pid is treated as not yet named: the holder may be between
    // the ftruncate and the pwrite in Write.
    if (read.pid <= 0)
        return false;
    holder = read;
    return true;
}

// Someone holds the lock of `fd`: waits until the holder names its
// address, or lets go (then `won`: the lock is had with `op`), or the time
// is up (Held, with what the holder wrote so far).
InstanceLock::Result WaitForHolder(int fd, int op, double seconds, InstanceLock::Holder& holder, bool& won)
{
    using Clock = std::chrono::steady_clock;
    // The deadline is on a steady clock, so a change to the system time does not stretch or cut
    // the wait.
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    won = false;
    for (;;) {
        InstanceLock::Holder read;
        const bool named = ReadHolder(fd, read);
        if (named)
            holder = read;
        // Stops as soon as the holder has published an address; a pid alone keeps it polling every
        // 50 ms.
        if (named && !read.address.empty())
            return InstanceLock::Result::Held;
        if (Clock::now() >= end)
            return InstanceLock::Result::Held;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Tried after each pause, because the holder may have exited during the wait.
        if (TryLock(fd, op) == 0) {
            won = true;
            return InstanceLock::Result::Won;
        }
    }
}

}  // namespace

InstanceLock::Result InstanceLock::Take(const std::string& folder, Holder& holder, std::string& error,
                                        double waitSeconds)
{
    // Releasing first matters because flock locks from two opens of the file conflict even within
    // one process, so an old lock would block this attempt.
    Release();
    const std::string path = LockPath(folder);
    if (!MakeFolders(folder)) {
        error = "cannot make " + folder + ": " + std::strerror(errno);
        return Result::Failed;
    }
    int fd = OpenLock(path, O_RDWR | O_CREAT);
    if (fd < 0) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return Result::Failed;
    }
    int err = TryLock(fd, LOCK_EX);
    if (err == EWOULDBLOCK) {
        bool won = false;
        // The returned Result is not needed here; only `won` decides whether the lock was had.
        WaitForHolder(fd, LOCK_EX, waitSeconds, holder, won);
        err = won ? 0 : EWOULDBLOCK;
    }
    if (err == EWOULDBLOCK) {
        close(fd);
        return Result::Held;
    }
    if (err != 0) {
        error = "cannot lock " + path + ": " + std::strerror(err);
        close(fd);
        return Result::Failed;
    }
    // The descriptor now belongs to this object, and the lock lasts until Release closes it.
    m_fd = fd;
    // Only the pid is written, so a Find sees a named holder without an address and keeps waiting
    // until Publish.
    Write({});
    return Result::Won;
}

InstanceLock::Result InstanceLock::Find(const std::string& folder, Holder& holder, std::string& error,
                                        double waitSeconds)
{
    const std::string path = LockPath(folder);
    // Opened without O_CREAT, so a missing file or folder means no recorder has run there.
    int fd = OpenLock(path, O_RDONLY);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return Result::NotRunning;
        error = "cannot open " + path + ": " + std::strerror(errno);
        return Result::Failed;
    }
    // A shared lock is had only while nobody holds the exclusive one.
    int err = TryLock(fd, LOCK_SH);
    Result result = Result::NotRunning;
    if (err == EWOULDBLOCK) {
        bool won = false;
        result = WaitForHolder(fd, LOCK_SH, waitSeconds, holder, won);
        // Winning the shared lock means the holder let go during the wait, so nothing is running.
        if (won)
            result = Result::NotRunning;
    } else if (err != 0) {
        error = "cannot lock " + path + ": " + std::strerror(err);
        result = Result::Failed;
    }
    // Closed in every case, so this start's shared lock never stands in the way of a Take trying
    // for the exclusive one.
    close(fd);
    return result;
}

bool InstanceLock::Write(const std::string& address)
{
    if (m_fd < 0)
        return false;
    std::string text = "pid " + std::to_string(getpid()) + "\n";
    if (!address.empty())
        text += "address " + address + "\n";
    // Truncated first so a shorter text leaves no tail of an older address. Until pwrite
    // completes, readers see an empty file, which ReadHolder treats as not yet named.
    if (ftruncate(m_fd, 0) != 0)
        return false;
    return pwrite(m_fd, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size());
}

bool InstanceLock::Publish(const std::string& address)
{
    return Write(address);
}

void InstanceLock::Release()
{
    if (m_fd >= 0) {
        // Closing drops the lock but leaves the file and its text; a later Find then gets the
        // shared lock and reports NotRunning.
        close(m_fd);
        m_fd = -1;
    }
}
