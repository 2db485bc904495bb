#pragma once
// A slow disk for tests and benchmarks: this program's own fdatasync, which
// the libraries it loads call instead of the C library's (the program's
// definition comes first in the dynamic lookup), and which a test makes slow
// (every sync takes a fixed time more) or holds (every sync waits until the
// test lets it go, so the test orders events around a sync in progress),
// for every file or only for those whose path holds a given part (a
// recording's ".mp4", not a database's journal). Nothing of it is in the
// product. Include it in one source of a program.
//
// Threads: any thread syncs; the test arms and releases from its own. One
// mutex, held for moments and never across the sleep.

#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace vxtest {

class SyncGate {
public:
    static SyncGate& Get()
    {
        static SyncGate gate;
        return gate;
    }
    // Every sync from now on takes ms longer (0: as the disk is).
    void Delay(int ms)
    {
        std::lock_guard lock(m_mutex);
        m_delayMs = ms;
    }
    // Every sync from now on waits until Release, or at most `limit` (a
    // program whose sync is never let go must still end).
    void Hold(std::chrono::milliseconds limit = std::chrono::seconds(20))
    {
        std::lock_guard lock(m_mutex);
        m_hold = true;
        m_limit = limit;
    }
    // Delay and Hold touch only files whose path holds `part` ("" for all).
    void OnlyPathsWith(const std::string& part)
    {
        std::lock_guard lock(m_mutex);
        m_pathPart = part;
    }
    // The held syncs go on; later ones no longer wait.
    void Release()
    {
        std::lock_guard lock(m_mutex);
        m_hold = false;
        m_changed.notify_all();
    }
    // Syncs waiting in Hold now.
    int Waiting()
    {
        std::lock_guard lock(m_mutex);
        return m_waiting;
    }
    // Syncs that came since the program started.
    int Entered()
    {
        std::lock_guard lock(m_mutex);
        return m_entered;
    }
    // True as soon as `count` syncs wait in Hold; false after `limit`.
    bool WaitForWaiting(int count, std::chrono::milliseconds limit)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, limit, [&] { return m_waiting >= count; });
    }

    // The hook of the program's fdatasync.
    void Enter(int fd)
    {
        bool anyPath;
        {
            std::lock_guard lock(m_mutex);
            anyPath = m_pathPart.empty();
        }
        EnterPath(anyPath ? std::string() : PathOf(fd));
    }
    // The same for a call that names its path (support/FolderGate.h).
    void EnterPath(const std::string& path)
    {
        std::unique_lock lock(m_mutex);
        ++m_entered;
        if (!m_pathPart.empty() && path.find(m_pathPart) == std::string::npos)
            return;
        const int delayMs = m_delayMs;
        if (m_hold) {
            ++m_waiting;
            m_changed.notify_all();
            m_changed.wait_for(lock, m_limit, [&] { return !m_hold; });
            --m_waiting;
        }
        lock.unlock();
        if (delayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    }

private:
    static std::string PathOf(int fd)
    {
        char path[4096];
        const std::string link = "/proc/self/fd/" + std::to_string(fd);
        const ssize_t n = ::readlink(link.c_str(), path, sizeof path - 1);
        return n > 0 ? std::string(path, size_t(n)) : std::string();
    }

    std::mutex m_mutex;
    std::string m_pathPart;
    std::condition_variable m_changed;
    int m_delayMs = 0;
    bool m_hold = false;
    std::chrono::milliseconds m_limit{0};
    int m_waiting = 0;
    int m_entered = 0;
};

}  // namespace vxtest

// Weak, so that a second source including this header does not clash; the
// dynamic lookup still finds it before the C library's.
extern "C" __attribute__((weak)) int fdatasync(int fd)
{
    vxtest::SyncGate::Get().Enter(fd);
    return static_cast<int>(::syscall(SYS_fdatasync, fd));
}
