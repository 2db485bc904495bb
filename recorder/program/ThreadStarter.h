#pragma once
// Makes threads for the GUI thread. Making a thread maps its stack, and with
// hundreds of cameras starting at once that waits (for tens of milliseconds
// and more each) behind the threads already started: the GUI thread only
// queues a start here, and the starter's own thread makes it.
//
// Threads: Queue and the destructor are called on one thread (the GUI
// thread); the starter thread runs from the first Queue until the
// destructor, making the queued threads in their order. Lock: m_cs guards
// the queue and the stop flag, held for moments and never while a thread is
// made or `made` runs.

#include "platform/platform.h"

#include <deque>
#include <functional>

class ThreadStarter {
public:
    ThreadStarter();
    // Makes what is still queued, then ends the starter thread.
    ~ThreadStarter();
    ThreadStarter(const ThreadStarter&) = delete;
    ThreadStarter& operator=(const ThreadStarter&) = delete;

    // Soon a thread runs proc(param); `made` is called on the starter thread
    // with its handle, or with nullptr when none could be made (the caller
    // then still owns param). False when the starter itself cannot run:
    // nothing was queued.
    bool Queue(LPTHREAD_START_ROUTINE proc, LPVOID param, std::function<void(HANDLE)> made);

private:
    struct Start {
        LPTHREAD_START_ROUTINE proc;
        LPVOID param;
        std::function<void(HANDLE)> made;
    };
    static DWORD WINAPI Run(LPVOID self);
    void Loop();

    CRITICAL_SECTION m_cs;
    std::deque<Start> m_queue;
    bool m_bStop = false;
    HANDLE m_hWake = nullptr;  // auto-reset: a start was queued, or the stop
    HANDLE m_hThread = nullptr;
};
