#include "outside/vxplay/TrackClock.h"

#include <algorithm>

namespace vxplay {

namespace {
// A step larger than this says nothing of the track's pace.
constexpr int64_t kLongestUsualStepUs = 2 * 1000000;
// Steps needed before their median is trusted over the announced one.
constexpr size_t kStepsForMedian = 3;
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

int64_t TrackClock::place(int64_t cameraUs, int64_t ownStepUs, bool& mended)
{
    mended = false;
    if (!m_started) {
        m_started = true;
    } else {
        const int64_t step = cameraUs - m_lastInUs;
        const int64_t usual = stepUs();
        noteStep(step);
        if (step <= 0 || step > kMaxStepIntervals * usual) {
            // Go on one usual step after the previous packet; the stamps
            // that follow count from this one.
            m_originUs = cameraUs - (m_lastOutUs + usual);
            mended = true;
        }
    }
    m_lastInUs = cameraUs;
    m_lastOwnUs = ownStepUs > 0 ? ownStepUs : 0;
    m_lastOutUs = cameraUs - m_originUs;
    return m_lastOutUs;
}

}  // namespace vxplay
