#pragma once
// One recorded track's time line: the camera's time stamps moved onto the
// file's, where a step that is out of line (backwards, standing still, or
// more than kMaxStepIntervals of the track's usual step, as a flipped bit
// in an RTP time stamp gives) is taken as one usual step instead. The file's
// time line so follows its packets, and every step it holds lies within
// (0, kMaxStepIntervals] usual steps. The usual step is the median of the
// recent steps the camera stamped, right or wrong, so a camera whose real
// frame rate differs from the one it announced is followed after a few
// frames; sound whose packets tell their own length uses that.
//
// Threads: not thread-safe; its Mp4Recorder's caller owns it.

#include <array>
#include <cstddef>
#include <cstdint>

namespace vxplay {

class TrackClock {
public:
    // Over TCP nothing is lost on the way: a step this much larger than the
    // usual one is a wrong stamp (or frames the camera itself dropped),
    // never time the file should show.
    static constexpr int kMaxStepIntervals = 2;
    static constexpr int64_t kDefaultStepUs = 40000;

    // nominalStepUs: the step the track announced (a video frame interval),
    // 0 when unknown.
    explicit TrackClock(int64_t nominalStepUs = 0) : m_nominalUs(nominalStepUs) {}

    bool started() const { return m_started; }
    // The camera time that is 0 in the file.
    int64_t originUs() const { return m_originUs; }
    void setOrigin(int64_t originUs) { m_originUs = originUs; }

    // The file time of the next packet, stamped cameraUs by the camera.
    // ownStepUs: how long the packet itself lasts when it says (sound whose
    // length follows from its size), else 0. mended is set when the stamp
    // was out of line and the packet was put one usual step on instead.
    int64_t place(int64_t cameraUs, int64_t ownStepUs, bool& mended);
    // The step expected after the latest packet: what a packet's duration is
    // written as.
    int64_t stepUs() const;

private:
    void noteStep(int64_t stepUs);
    int64_t medianStepUs() const;

    int64_t m_nominalUs;
    bool m_started = false;
    int64_t m_originUs = 0;
    int64_t m_lastInUs = 0;
    int64_t m_lastOutUs = 0;
    int64_t m_lastOwnUs = 0;             // the latest packet's own length, 0 when it told none
    std::array<int64_t, 15> m_recent{};  // the latest positive steps the camera stamped, a ring
    size_t m_recentCount = 0;            // how many the ring has taken in all
};

}  // namespace vxplay
