#pragma once
// Encodes snapshots as PNG and writes them on a thread of its own, so that
// the caller of a snapshot (a window's GUI thread, the decode thread that
// shows pictures) never waits for the encoder or the disk. The thread runs
// while there is a snapshot to write and leaves when the queue is empty.
//
// Threads: queue(), busy() and onOwnThread() from any thread; finish() from
// any thread but the writer's own (from there it only lets the writer go).
// The report runs on the writer thread with no lock held. Lock: m_mutex
// alone, never held while encoding, writing or reporting.

#include "outside/vxplay/Picture.h"
#include "outside/vxplay/vxplay.h"
#include "outside/wrap/FfmpegHandles.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace vxplay {

class SnapshotWriter {
public:
    struct Job {
        vxwrap::FramePtr frame;  // a reference of its own to the picture
        int transform = 0;
        std::string path;
        vxplay_result_func func = nullptr;
        void* user = nullptr;
    };
    using Report = std::function<void(const Job& job, int result)>;

    explicit SnapshotWriter(Report report) : m_report(std::move(report)) {}
    ~SnapshotWriter() { finish(); }
    SnapshotWriter(const SnapshotWriter&) = delete;
    SnapshotWriter& operator=(const SnapshotWriter&) = delete;

    // False once finished: nothing is written then.
    bool queue(Job job);
    // A snapshot waits or is being written.
    bool busy();
    bool onOwnThread();
    // Writes every snapshot queued and takes no more.
    void finish();

private:
    void writeLoop();

    const Report m_report;
    PictureConverter m_converter;  // the writer thread's only

    std::mutex m_mutex;  // guards the members below
    std::condition_variable m_idle;
    std::deque<Job> m_queue;
    std::thread m_thread;
    bool m_busy = false;      // a writer works through the queue
    bool m_finished = false;  // takes no more
};

}  // namespace vxplay
