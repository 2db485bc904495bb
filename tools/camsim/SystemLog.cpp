/*
 * Keeps the camera's event log as one growing string under a mutex: add and addMany put a
 * local-time stamp, taken before the lock, in front of each line, addRaw appends bytes unchanged,
 * clear empties the log, and text returns a copy.
 */
#include "tools/camsim/SystemLog.h"

#include <ctime>

namespace camsim {

namespace {

std::string Stamp(time_t t)
{
    struct tm tm {};
    localtime_r(&t, &tm);
    char stamp[32];
    strftime(stamp, sizeof stamp, "[%Y_%m_%d %H:%M:%S] ", &tm);
    return stamp;
}

}  // namespace

void SystemLog::add(const std::string& text)
{
    std::string stamp = Stamp(clock_.now());
    std::lock_guard<std::mutex> lock(mutex_);
    text_ += stamp + text + "\r\n";
}

void SystemLog::addRaw(const std::string& bytes)
{
    std::lock_guard<std::mutex> lock(mutex_);
    text_ += bytes;
}

void SystemLog::addMany(const std::string& text, int n)
{
    std::string stamp = Stamp(clock_.now());
    std::lock_guard<std::mutex> lock(mutex_);
    // All n lines share one stamp, so they show the same time; an n of zero or less adds nothing.
    for (int i = 1; i <= n; ++i)
        text_ += stamp + text + " " + std::to_string(i) + "\r\n";
}

void SystemLog::clear()
{
    std::lock_guard<std::mutex> lock(mutex_);
    text_.clear();
}

std::string SystemLog::text() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return text_;
}

}  // namespace camsim
