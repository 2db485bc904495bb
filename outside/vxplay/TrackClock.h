#pragma once
// One recorded track's time line: the camera's time stamps moved onto the
// file's. Every step the camera stamped is kept while it can be real time:
// a frame interval, a few frames the camera skipped (a busy link, a capped
// bit rate) or a pause of the stream. A step that cannot be real is taken
// as one usual step instead:
// - it goes backwards or stands still, or the stream was opened anew;
// - it is longer than kMaxStepIntervals usual steps, and the packet came
//   sooner than such a step allows: stamps count forward no faster than
//   the time that passes, and every packet reaches us after it was sent, so
//   a packet that seems to arrive earlier than any of its track did lately
//   carries a stamp that ran ahead (a flipped bit in an RTP time stamp, a
//   camera that set its clock);
// - with no arrival time to witness it, it is longer than
//   kUnwitnessedGapUs.
// A wrong stamp whose packet came late enough to hide it (the link, the
// reader's batching: up to about 100 ms) is kept, and moves the file by at
// most that much.
// The usual step is the median of the recent steps taken as real, so a
// camera whose real frame rate differs from the one it announced is followed
// after a few frames; sound whose packets tell their own length uses that.
//
// Threads: not thread-safe; its Mp4Recorder's caller owns it.

#include <array>
#include <cstddef>
#include <cstdint>

namespace vxplay {

class TrackClock {
public:
    // Up to this many usual steps a step is taken as it is; a longer one is
    // a gap that the packet's arrival must confirm.
    static constexpr int kMaxStepIntervals = 2;
    // The longest gap taken without an arrival time to confirm it.
    static constexpr int64_t kUnwitnessedGapUs = 5 * 1000000;
    static constexpr int64_t kDefaultStepUs = 40000;

    // nominalStepUs: the step the track announced (a video frame interval),
    // 0 when unknown.
    explicit TrackClock(int64_t nominalStepUs = 0) : m_nominalUs(nominalStepUs) {}

    bool started() const { return m_started; }
    // The camera time that is 0 in the file.
    int64_t originUs() const { return m_originUs; }
    void setOrigin(int64_t originUs) { m_originUs = originUs; }

    // The file time of the next packet, stamped cameraUs by the camera.
    // arrivalUs: when the packet reached the player, on a steady clock; 0
    // when not known. ownStepUs: how long the packet itself lasts when it
    // says (sound whose length follows from its size), else 0. mended is set
    // when the stamp could not be real and the packet was put one usual
    // step on instead.
    int64_t place(int64_t cameraUs, int64_t arrivalUs, int64_t ownStepUs, bool& mended);
    // The stream was opened anew: its stamps count from elsewhere, and the
    // next packet goes one usual step on.
    void restart() { m_restarted = true; }
    // The step expected after the latest packet: what a packet's duration is
    // written as.
    int64_t stepUs() const;

private:
    // The least lateness (arrival less file time) of the track's recent
    // packets, over two windows of arrival time: what a packet on time shows.
    struct Lateness {
        int64_t windowStartUs = 0;
        int64_t least = 0;
        int64_t leastBefore = 0;  // of the window before
        bool any = false;
        bool anyBefore = false;
    };

    void noteStep(int64_t stepUs);
    int64_t medianStepUs() const;
    bool gapIsWitnessed(int64_t atUs, int64_t arrivalUs, int64_t usualUs, int64_t stepUs) const;
    void noteLateness(int64_t latenessUs, int64_t arrivalUs);

    int64_t m_nominalUs;
    bool m_started = false;
    bool m_restarted = false;
    int64_t m_originUs = 0;
    int64_t m_lastInUs = 0;
    int64_t m_lastOutUs = 0;
    int64_t m_lastOwnUs = 0;             // the latest packet's own length, 0 when it told none
    std::array<int64_t, 15> m_recent{};  // the latest steps taken as real, a ring
    size_t m_recentCount = 0;            // how many the ring has taken in all
    Lateness m_lateness;
};

}  // namespace vxplay
