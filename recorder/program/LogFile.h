#pragma once
// The recorder's log file, vxkst.log in the program folder: written anew at
// each start, one write per line (whole or not at all, also on a full
// disk; a line logged is in the file when a crash follows), bounded for a
// program that runs for months. At its cap (10 MB) the file becomes
// vxkst.log.1 (the one before it goes) and a new vxkst.log begins; lines
// lost to a full disk are told by one line once there is room again;
// failures that repeat are thinned out by LogRepeats. Lines that come
// before the file opens (the settings are read first, as they hold the
// level) are kept, up to 64 kB, and written once it opens.
//
// Any thread: Write, Tick and Close take the one lock of the object; no
// other lock is taken under it.

#include "recorder/program/LogRepeats.h"

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

class LogFile {
public:
    static constexpr int64_t kDefaultCap = 10 * 1024 * 1024;
    static constexpr size_t kEarlyLimit = 64 * 1024;

    explicit LogFile(int64_t cap = kDefaultCap) : m_cap(cap) {}
    ~LogFile() { Close(); }
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // Opens path anew (its older file path.1 of an earlier run goes); no
    // more lines are kept from now on. False when the file cannot be made.
    bool Open(const std::string& path);
    // Writes the lines kept before the opening whose level is at most
    // `level` (after the log's own first line), and forgets them.
    void WriteKept(int level);
    // A line of vx_log: written (or held back as a repeat); kept for Open
    // while no file is open yet.
    void Write(int level, const char* line, int length);
    // Writes the end of each repeated failure that has stopped; called now
    // and then by a service thread, so the end shows without a next line.
    void Tick();
    // Ends the runs still held back, closes the file and forgets the kept
    // lines.
    void Close();
    bool IsOpen() const;

    // The steady clock in milliseconds and the local time as a line shows
    // it; a test sets both.
    using Clock = LogRepeats::Ms (*)();
    using TimeText = std::string (*)();
    void SetClock(Clock clock, TimeText text);

private:
    // Writes a line whole or not at all; lines that cannot be written (a
    // full disk) are counted and told in one line once writing works again.
    void Put(const std::string& line);
    bool PutWhole(const std::string& line);
    void Lost(const std::string& line);

    mutable std::mutex m_mutex;  // guards everything below
    int64_t m_cap;
    std::string m_path;
    FILE* m_file = nullptr;
    int64_t m_size = 0;
    bool m_opened = false;  // Open has run: no more lines are kept
    std::vector<std::pair<int, std::string>> m_early;
    size_t m_earlyBytes = 0;
    LogRepeats m_repeats;
    Clock m_clock = nullptr;
    TimeText m_timeText = nullptr;
    LogRepeats::Ms m_lastTick = 0;
    std::vector<std::string> m_out;  // reused for each line
    struct LostLines {
        long lines = 0;
        std::string firstText, lastText;  // their times
        int error = 0;
    } m_lost;
};
