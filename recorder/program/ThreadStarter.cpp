/*
 * Makes threads on one starter thread, in the order the GUI thread queued them. Queue appends a
 * start under m_cs and signals the auto-reset event. Loop takes one start at a time under the
 * lock, makes the thread outside it and hands the handle to `made`. The destructor sets the stop
 * flag under the lock and wakes the loop, which still makes every start left in the queue before
 * it returns.
 */
#include "recorder/program/ThreadStarter.h"

#include "camera/session/StateLock.h"
#include "utility/vx_log.h"

ThreadStarter::ThreadStarter()
{
    InitializeCriticalSection(&m_cs);
    m_hWake = CreateEventA(nullptr, FALSE, FALSE, nullptr);
}

ThreadStarter::~ThreadStarter()
{
    {
        CSectionLock lock(m_cs);
        // The flag is set under m_cs so that Loop reads it in the same hold as the queue's state;
        // the SetEvent below wakes a loop that is already waiting.
        m_bStop = true;
    }
    if (m_hThread) {
        SetEvent(m_hWake);
        WaitForSingleObject(m_hThread, INFINITE);
        CloseHandle(m_hThread);
    }
    if (m_hWake)
        CloseHandle(m_hWake);
    DeleteCriticalSection(&m_cs);
}

bool ThreadStarter::Queue(LPTHREAD_START_ROUTINE proc, LPVOID param, std::function<void(HANDLE)> made)
{
    if (!m_hWake)
        return false;
    // The first start makes the starter: before any camera runs, so that
    // one thread is made at once.
    if (!m_hThread) {
        m_hThread = CreateThread(nullptr, 0, &ThreadStarter::Run, this, 0, nullptr);
        if (!m_hThread) {
            vx_log(2, "ThreadStarter: the starter thread could not be made");
            return false;
        }
    }
    {
        CSectionLock lock(m_cs);
        m_queue.push_back(Start{proc, param, std::move(made)});
    }
    SetEvent(m_hWake);
    return true;
}

DWORD WINAPI ThreadStarter::Run(LPVOID self)
{
    vxk::SetCurrentThreadName("vx-starter");
    static_cast<ThreadStarter*>(self)->Loop();
    return 0;
}

void ThreadStarter::Loop()
{
    for (;;) {
        Start start{};
        bool have = false;
        bool stop = false;
        {
            CSectionLock lock(m_cs);
            if (!m_queue.empty()) {
                start = std::move(m_queue.front());
                m_queue.pop_front();
                have = true;
            }
            // The flag is read with the queue. An empty queue and a set flag end the loop; starts
            // still queued are made first, one per pass.
            stop = m_bStop;
        }
        if (have) {
            HANDLE h = CreateThread(nullptr, 0, start.proc, start.param, 0, nullptr);
            if (!h)
                vx_log(2, "ThreadStarter: a thread could not be made");
            // On failure `made` gets nullptr, which tells the caller that param is still its own.
            if (start.made)
                start.made(h);
            // No wait here: the event is auto-reset and one signal may stand for several queued
            // starts, so the queue is emptied before the loop waits again.
            continue;
        }
        if (stop)
            return;
        WaitForSingleObject(m_hWake, INFINITE);
    }
}
