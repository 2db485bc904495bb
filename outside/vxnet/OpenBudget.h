#pragma once
// The bytes a camera may send before its RTSP stream plays. FFmpeg's RTSP
// client keeps a reply's whole body in memory as it arrives, as large as the
// camera announces, and reads header lines for as long as they come; nothing
// of its own bounds either. It tells no caller what it reads except through
// its byte-level protocol trace (every header byte, every header line, every
// interleaved packet it skips), which reaches our log callback on the thread
// that reads. A budget counts those bytes, and an announced body as soon as
// its Content-Length line is read, before FFmpeg takes the body in: the
// stream's interrupt callback then ends the open at its next read. Our own
// RTSP client adds every byte it receives before the stream plays.
//
// Threads: one budget belongs to one reader thread. Scope makes it that
// thread's budget for the open; noteTrace() and add() are called on the same
// thread (the former by the log callback); exceeded() may be read from any
// thread. Lock-free.

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <string>

namespace vxnet {

class OpenBudget {
public:
    // More than this before the stream plays is not a camera setting a
    // stream up: a description is a few kilobytes.
    static constexpr int64_t kMaxBytes = 1024 * 1024;

    explicit OpenBudget(int64_t max_bytes = kMaxBytes) : m_max(max_bytes) {}

    // Makes the budget the calling thread's until the scope ends.
    class Scope {
    public:
        explicit Scope(OpenBudget& budget);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        OpenBudget* m_previous;
    };

    // One of FFmpeg's trace messages, on the thread that logged it: counted
    // against that thread's budget, if it has one.
    static void noteTrace(const char* fmt, va_list args);

    bool exceeded() const { return m_exceeded.load(std::memory_order_acquire); }
    int64_t bytes() const { return m_bytes.load(std::memory_order_relaxed); }
    // The largest body a reply announced, 0 when none did.
    int64_t largestBody() const { return m_largestBody.load(std::memory_order_relaxed); }

    // What went over the budget, for the log.
    std::string describe() const;

    // Bytes received, and a body a reply announced (our own client counts
    // what it reads; FFmpeg's is counted from its trace).
    void add(int64_t bytes);
    void announceBody(int64_t bytes);

private:
    const int64_t m_max;
    std::atomic<int64_t> m_bytes{0};
    std::atomic<int64_t> m_largestBody{0};
    std::atomic<bool> m_exceeded{false};
};

}  // namespace vxnet
