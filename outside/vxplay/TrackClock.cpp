#include "outside/vxplay/TrackClock.h"

#include <algorithm>

namespace vxplay {

namespace {
// A step larger than this says nothing of the track's pace.
constexpr int64_t kLongestUsualStepUs = 2 * 1000000;
// Steps needed before their median is trusted over the announced one.
constexpr size_t kStepsForMedian = 3;
// How long one window of lateness lasts: the reference is the least of the
// last one or two windows, so it follows a link that became slower, and a
// camera clock that drifts against ours moves it by milliseconds only.
constexpr int64_t kLatenessWindowUs = 10 * 1000000;
}  // namespace

void TrackClock::noteStep(int64_t stepUs)
{
    if (stepUs <= 0 || stepUs > kLongestUsualStepUs)
        return;
    m_recent[m_recentCount % m_recent.size()] = stepUs;
    ++m_recentCount;
}

int64_t TrackClock::medianStepUs() const
{
    const size_t n = std::min(m_recentCount, m_recent.size());
    if (n < kStepsForMedian)
        return 0;
    std::array<int64_t, 15> sorted = m_recent;
    std::nth_element(sorted.begin(), sorted.begin() + n / 2, sorted.begin() + n);
    return sorted[n / 2];
}

int64_t TrackClock::stepUs() const
{
    if (m_lastOwnUs > 0)
        return m_lastOwnUs;
    if (int64_t median = medianStepUs(); median > 0)
        return median;
    return m_nominalUs > 0 ? m_nominalUs : kDefaultStepUs;
}

// A gap is real time when the packet after it came no sooner than the gap
// allows. Packets reach us late by a varying amount (the link, the
// reader's batching), never early, so the least lateness of the track's
// recent packets is what a packet on time shows; one that would show less,
// by more than half a usual step, was stamped ahead of the time that passed.
bool TrackClock::gapIsWitnessed(int64_t atUs, int64_t arrivalUs, int64_t usualUs, int64_t stepUs) const
{
    const Lateness& l = m_lateness;
    if (arrivalUs <= 0 || !(l.any || l.anyBefore))
        return stepUs <= kUnwitnessedGapUs;
    int64_t onTime = l.any ? l.least : l.leastBefore;
    if (l.any && l.anyBefore)
        onTime = std::min(l.least, l.leastBefore);
    const int64_t early = onTime - (arrivalUs - atUs);
    return early <= usualUs / 2;
}

void TrackClock::noteLateness(int64_t latenessUs, int64_t arrivalUs)
{
    Lateness& l = m_lateness;
    if (l.any && arrivalUs - l.windowStartUs < kLatenessWindowUs) {
        l.least = std::min(l.least, latenessUs);
        return;
    }
    if (l.any) {
        l.leastBefore = l.least;
        l.anyBefore = true;
    }
    l.any = true;
    l.least = latenessUs;
    l.windowStartUs = arrivalUs;
}

int64_t TrackClock::place(int64_t cameraUs, int64_t arrivalUs, int64_t ownStepUs, bool& mended)
{
    mended = false;
    if (!m_started) {
        m_started = true;
        m_restarted = false;
    } else {
        const int64_t step = cameraUs - m_lastInUs;
        const int64_t usual = stepUs();
        bool real = !m_restarted && step > 0;
        if (real && step > kMaxStepIntervals * usual)
            real = gapIsWitnessed(m_lastOutUs + step, arrivalUs, usual, step);
        if (real) {
            // Only steps taken as real tell the pace: wrong stamps would
            // stretch the usual step, and with it every mended one.
            noteStep(step);
        } else {
            // Go on one usual step after the previous packet; the stamps
            // that follow count from this one.
            m_originUs = cameraUs - (m_lastOutUs + usual);
            mended = true;
            m_restarted = false;
        }
    }
    m_lastInUs = cameraUs;
    m_lastOwnUs = ownStepUs > 0 ? ownStepUs : 0;
    m_lastOutUs = cameraUs - m_originUs;
    if (arrivalUs > 0)
        noteLateness(arrivalUs - m_lastOutUs, arrivalUs);
    return m_lastOutUs;
}

}  // namespace vxplay
