/*
 * Lets a line through once the interval has passed since the last one let through, and counts
 * those refused between.
 */
#include "recorder/program/LogThrottle.h"

bool LogThrottle::Take(uint64_t nowMs, std::string& note)
{
    // The note is cleared on every call, so a refused line leaves it empty and a note is never
    // carried over to a later line.
    note.clear();
    if (m_any && nowMs - m_last < m_interval) {
        ++m_heldBack;
        return false;
    }
    if (m_heldBack > 0)
        note = " (" + std::to_string(m_heldBack) + " more like it since the last line)";
    m_any = true;
    m_last = nowMs;
    m_heldBack = 0;
    return true;
}
