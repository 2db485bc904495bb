#pragma once
// The log's memory of failures that repeat. A camera that cannot connect
// fails the same way at every retry, for hours or months; the log keeps its
// first line, then the same line again at growing intervals (1, 2, 4 ...
// minutes, at most an hour apart) with how often it came, and one line when
// it has stopped coming, instead of every retry.
//
// A line is the log's own: tag, local time with milliseconds, message. Only
// errors and warnings are held back; the key is the message itself, which
// names the camera (its address or name), so two cameras failing alike are
// two runs; only memory addresses in it ("0x7f...") count as alike, and in
// FFmpeg's own lines ("ffmpeg: ...") the numbers standing alone, which its
// muxer tells with each packet of a warning that comes with every packet.
// Lines of other shapes pass unchanged.
//
// Not thread-safe: the log file calls it under its own lock.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class LogRepeats {
public:
    // Milliseconds of a steady clock.
    using Ms = int64_t;

    // What to write for the line that came at now: nothing (held back), the
    // line itself, or the line with " [repeated N times since TIME]".
    // Runs that have ended by now come first in `out`.
    void Take(int level, const std::string& line, Ms now, const std::string& nowText, std::vector<std::string>& out);
    // The lines of runs that have ended by now (a failure not seen again for
    // four of its intervals, at least 30 s): "TAG NOW MESSAGE [ended: N times
    // from FIRST to LAST]". nowText is the local time as a line has it.
    void Ended(Ms now, const std::string& nowText, std::vector<std::string>& out);
    // Every run with lines held back, as ended (at the log's close).
    void EndAll(const std::string& nowText, std::vector<std::string>& out);
    size_t Runs() const { return m_runs.size(); }

    static constexpr Ms kFirstInterval = 60 * 1000;
    static constexpr Ms kLongestInterval = 60 * 60 * 1000;
    static constexpr Ms kShortestEnd = 30 * 1000;
    // Distinct failures remembered at once; the oldest go beyond it.
    static constexpr size_t kMaxRuns = 512;

private:
    struct Run {
        std::string tag;        // "ERROR:"
        std::string message;    // its latest wording
        std::string firstText;  // the time of its first line
        std::string lastText;   // the time of its latest line
        Ms first = 0, last = 0, nextDue = 0, interval = kFirstInterval;
        long count = 0;  // lines of the run so far
        long held = 0;   // lines held back since the last one written
    };
    bool IsOver(const Run& run, Ms now) const;
    static std::string EndedLine(const Run& run, const std::string& nowText);

    std::unordered_map<std::string, Run> m_runs;  // by message, addresses made alike
};

// The parts of a log line: its tag ("ERROR:"), its time text and its message
// (without the newline). False for a line of another shape.
bool SplitLogLine(const std::string& line, std::string& tag, std::string& time, std::string& message);
