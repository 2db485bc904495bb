// Child processes the layer starts (the desktop's opener): a waitable
// handle that is signalled when the child ends, and its exit code. A
// watcher thread of its own waits for the child, so nobody else has to and
// no child is left unreaped.

#include "platform/kernel/Process_p.h"

#include "platform/kernel/KernelObject_p.h"
#include "platform/kernel/synch.h"

#include <sys/wait.h>

#include <cerrno>
#include <thread>

namespace vxk {
namespace {

class Process final : public KernelObject {
public:
    bool isWaitable() const override { return true; }
    bool isSignalled(DWORD) const override { return m_ended; }

    // Under lock().
    void end(DWORD code, WakeList& wakes)
    {
        m_ended = true;
        m_code = code;
        wakeWaiters(wakes);
    }
    DWORD code() const { return m_ended ? m_code : STILL_ACTIVE; }

private:
    bool m_ended = false;
    DWORD m_code = 0;
};

}  // namespace

HANDLE WatchChild(pid_t pid)
{
    auto* process = new Process;
    process->addRef();  // the watcher's
    HANDLE handle = InsertHandle(process);
    std::thread([process, pid] {
        int status = 0;
        pid_t r;
        do {
            r = waitpid(pid, &status, 0);
        } while (r < 0 && errno == EINTR);
        DWORD code = 1;
        if (r == pid && WIFEXITED(status))
            code = static_cast<DWORD>(WEXITSTATUS(status));
        else if (r == pid && WIFSIGNALED(status))
            code = 128u + static_cast<DWORD>(WTERMSIG(status));
        {
            WakeList wakes;
            std::lock_guard<std::mutex> guard(process->lock());
            process->end(code, wakes);
        }
        process->release();
    }).detach();
    return handle;
}

}  // namespace vxk

BOOL GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode)
{
    vxk::Ref<vxk::Process> p = vxk::LookupHandleAs<vxk::Process>(hProcess);
    if (!p)
        return FALSE;
    if (!lpExitCode) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::mutex> guard(p->lock());
    *lpExitCode = p->code();
    return TRUE;
}
