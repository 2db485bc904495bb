#pragma once
// One log line a second at most for a request that anyone of the user can
// send at any rate (a second start in a loop, datagrams to the recorder's
// socket): a flood of them must not fill the log, nor push its history
// into the older file and out. The lines held back are counted, and the
// next line written says how many there were.
//
// One object per kind of request, used by one thread (the GUI thread); no
// lock.

#include <cstdint>
#include <string>

class LogThrottle {
public:
    explicit LogThrottle(uint64_t intervalMs = 1000) : m_interval(intervalMs) {}

    // Whether a line may be written at `nowMs` (a steady clock). When it
    // may, `note` gets what to add to it: empty, or " (N more like it
    // since the last line)".
    bool Take(uint64_t nowMs, std::string& note);

private:
    uint64_t m_interval;
    uint64_t m_last = 0;
    bool m_any = false;
    unsigned long m_heldBack = 0;
};
