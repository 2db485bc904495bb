#include "recorder/program/LogFile.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <unistd.h>

namespace {

LogRepeats::Ms SteadyMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<LogRepeats::Ms>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// The local time as vx_log writes it.
std::string LocalTimeText()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    char text[40];
    size_t n = strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    snprintf(text + n, sizeof text - n, ".%03d", static_cast<int>(now.tv_nsec / 1000000));
    return text;
}

}  // namespace

void LogFile::SetClock(Clock clock, TimeText text)
{
    std::lock_guard lock(m_mutex);
    m_clock = clock;
    m_timeText = text;
}

bool LogFile::IsOpen() const
{
    std::lock_guard lock(m_mutex);
    return m_file != nullptr;
}

bool LogFile::Open(const std::string& path)
{
    std::lock_guard lock(m_mutex);
    if (m_file)
        std::fclose(m_file);
    m_path = path;
    m_opened = true;
    // Both files are of this run: the older one of an earlier run would
    // read as this run's beginning.
    std::remove((path + ".1").c_str());
    m_file = std::fopen(path.c_str(), "w+");
    m_size = 0;
    return m_file != nullptr;
}

void LogFile::WriteKept(int level)
{
    std::lock_guard lock(m_mutex);
    std::vector<std::pair<int, std::string>> early;
    early.swap(m_early);
    m_earlyBytes = 0;
    for (const auto& [lineLevel, line] : early) {
        if (lineLevel <= level)
            Put(line);
    }
}

void LogFile::Put(const std::string& line)
{
    if (m_file && m_size > 0 && m_size + static_cast<int64_t>(line.size()) > m_cap) {
        // The cap: this file becomes the older one and a new one begins.
        std::fclose(m_file);
        std::rename(m_path.c_str(), (m_path + ".1").c_str());
        m_file = std::fopen(m_path.c_str(), "w");
        m_size = 0;
    }
    if (!m_file)
        return;
    if (m_lost.lines > 0) {
        // Room again: the gap is told first, in a line of its own.
        const std::string gap = "ERROR:" + (m_timeText ? m_timeText() : LocalTimeText())
                                + " LogFile: " + std::to_string(m_lost.lines) + " lines from " + m_lost.firstText
                                + " to " + m_lost.lastText + " were not written: " + std::strerror(m_lost.error) + "\n";
        if (!PutWhole(gap)) {
            Lost(line);
            return;
        }
        m_lost = {};
    }
    if (!PutWhole(line))
        Lost(line);
}

bool LogFile::PutWhole(const std::string& line)
{
    // Straight to the file, not through the stream's buffer: one write per
    // line, so that a full disk takes all of it or nothing. What a write cut
    // short left is cut off again, and a crash loses no line that was
    // logged before it.
    const int fd = fileno(m_file);
    size_t done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        const int error = n < 0 ? errno : ENOSPC;
        if (done > 0) {
            const off_t end = ::lseek(fd, 0, SEEK_CUR);
            if (end >= static_cast<off_t>(done) && ::ftruncate(fd, end - static_cast<off_t>(done)) == 0)
                ::lseek(fd, end - static_cast<off_t>(done), SEEK_SET);
        }
        m_lost.error = error;
        return false;
    }
    m_size += static_cast<int64_t>(line.size());
    return true;
}

void LogFile::Lost(const std::string& line)
{
    std::string tag, time, message;
    if (!SplitLogLine(line, tag, time, message))
        time = m_timeText ? m_timeText() : LocalTimeText();
    if (m_lost.lines++ == 0)
        m_lost.firstText = time;
    m_lost.lastText = time;
}

void LogFile::Write(int level, const char* line, int length)
{
    if (!line || length <= 0)
        return;
    std::lock_guard lock(m_mutex);
    std::string text(line, static_cast<size_t>(length));
    if (!m_opened) {
        if (m_earlyBytes + text.size() <= kEarlyLimit) {
            m_earlyBytes += text.size();
            m_early.emplace_back(level, std::move(text));
        }
        return;
    }
    if (!m_file)
        return;
    m_out.clear();
    const LogRepeats::Ms now = m_clock ? m_clock() : SteadyMs();
    m_repeats.Take(level, text, now, m_timeText ? m_timeText() : LocalTimeText(), m_out);
    for (const std::string& l : m_out)
        Put(l);
}

void LogFile::Tick()
{
    std::lock_guard lock(m_mutex);
    if (!m_file || m_repeats.Runs() == 0)
        return;
    // Ends are told to the second at best: a caller may tick far more often.
    const LogRepeats::Ms now = m_clock ? m_clock() : SteadyMs();
    if (now - m_lastTick < 1000)
        return;
    m_lastTick = now;
    m_out.clear();
    m_repeats.Ended(now, m_timeText ? m_timeText() : LocalTimeText(), m_out);
    for (const std::string& l : m_out)
        Put(l);
}

void LogFile::Close()
{
    std::lock_guard lock(m_mutex);
    if (m_file) {
        m_out.clear();
        m_repeats.EndAll(m_timeText ? m_timeText() : LocalTimeText(), m_out);
        for (const std::string& l : m_out)
            Put(l);
        std::fclose(m_file);
        m_file = nullptr;
    }
    m_early.clear();
    m_earlyBytes = 0;
}
