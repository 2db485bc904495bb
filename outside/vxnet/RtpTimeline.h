#pragma once
// Presentation times of a session's RTP tracks, each in its own clock's
// units (1/90000 s for video, 1/sample-rate for sound), on one time line.
//
// Until a track's first sender report, its times count from the session's
// start: the RTP time the PLAY reply's RTP-Info gave for the track (else its
// first packet's) is 0, plus the start of the played range; 32-bit RTP time
// is unwrapped. Once any track's sender report has come, every track of a
// session with several tracks is placed by the wall-clock (NTP) time of its
// own reports, the first report's moment being that track's time then, so
// picture and sound stay together as the camera's clock keeps them. This is
// the time line the library's RTSP reader gave, which stored recordings
// and the players' sound-against-picture handling expect.
//
// Threads: owned by one reader thread; no locks.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace vxnet {

class RtpTimeline {
public:
    // The next track's index, counted from 0.
    int addTrack(int clock_rate);
    // The played range's start, in seconds (the PLAY reply's "npt=" value).
    void setRangeStart(double seconds);
    // The RTP time of the track at the start of the range (RTP-Info).
    void setStart(int track, uint32_t rtp_time);

    int64_t pts(int track, uint32_t rtp_time);
    void senderReport(int track, uint64_t ntp_time, uint32_t rtp_time);

private:
    struct Track {
        int rate = 90000;
        int64_t rangeOffset = 0;
        std::optional<uint32_t> base;
        bool seen = false;
        uint32_t last = 0;
        int64_t unwrapped = 0;
        std::optional<uint64_t> firstNtp;
        std::optional<uint64_t> lastNtp;
        uint32_t lastReportRtp = 0;
        int64_t reportOffset = 0;  // the track's time at the first report
    };
    std::vector<Track> m_tracks;
};

// The NTP and RTP time of the sender report in an RTCP compound packet.
// False when it holds none or is malformed.
bool readSenderReport(const uint8_t* data, size_t size, uint64_t& ntp_time, uint32_t& rtp_time);

}  // namespace vxnet
