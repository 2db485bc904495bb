#include "outside/vxplay/SnapshotWriter.h"

#include "utility/vx_log.h"

#include <exception>
#include <system_error>

namespace vxplay {

bool SnapshotWriter::queue(Job job)
{
    std::thread done;
    bool writeHere = false;
    {
        std::lock_guard lock(m_mutex);
        if (m_finished)
            return false;
        m_queue.push_back(std::move(job));
        if (m_busy)
            return true;
        m_busy = true;
        done = std::move(m_thread);  // a writer that ran out of work: it is leaving
        try {
            m_thread = std::thread([this] { writeLoop(); });
        } catch (const std::system_error&) {
            vx_log(VX_LOG_ERROR, "vxplay cannot start a thread for a snapshot: writing it here");
            writeHere = true;
        }
    }
    if (done.joinable())
        done.join();
    if (writeHere)
        writeLoop();
    return true;
}

bool SnapshotWriter::busy()
{
    std::lock_guard lock(m_mutex);
    return m_busy;
}

bool SnapshotWriter::onOwnThread()
{
    std::lock_guard lock(m_mutex);
    return m_thread.get_id() == std::this_thread::get_id();
}

void SnapshotWriter::finish()
{
    std::thread writer;
    {
        std::unique_lock lock(m_mutex);
        m_finished = true;
        if (m_thread.get_id() != std::this_thread::get_id())
            m_idle.wait(lock, [&] { return !m_busy; });
        writer = std::move(m_thread);
    }
    if (!writer.joinable())
        return;
    if (writer.get_id() == std::this_thread::get_id())
        writer.detach();  // finished from its own report: it leaves when the report returns
    else
        writer.join();
}

void SnapshotWriter::writeLoop()
{
    for (;;) {
        Job job;
        {
            std::lock_guard lock(m_mutex);
            if (m_queue.empty()) {
                m_busy = false;
                m_idle.notify_all();
                return;
            }
            job = std::move(m_queue.front());
            m_queue.pop_front();
        }
        int result = VXPLAY_ERR_NOMEM;
        try {
            result = m_converter.writePng(job.frame.get(), job.transform, job.path);
        } catch (const std::exception& e) {
            // Nothing may leave the thread; writeNewFile leaves no half file.
            vx_log(VX_LOG_ERROR, "vxplay snapshot %s: %s", job.path.c_str(), e.what());
        }
        job.frame.reset();  // the picture goes before the report, which may end its player
        m_report(job, result);
    }
}

}  // namespace vxplay
