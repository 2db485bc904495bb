// A recording's time line as the file holds it, picture and sound: a camera
// that pauses or skips frames keeps its real time and its sound with its
// picture, while stamps that cannot be real (flipped bits, a stream opened
// anew, a jump the packets' arrival does not bear out) leave the file as
// long as the time that passed. Each hostile row stands beside the good one
// it could be taken for.

#include "StreamFixture.h"

#include "outside/vxplay/Mp4Recorder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>

using vxtest::FixturePacket;
using vxtest::StreamFixture;

namespace {

constexpr int64_t kSecond = 1000000;
constexpr int64_t kCameraStart = 10000 * kSecond;
constexpr int64_t kBoot = 500 * kSecond;  // the steady clock when the fixture's first packet was made
constexpr double kFrame = 0.04;
constexpr double kRecorded = 20;  // seconds of the fixture each row records

// How late each packet reaches the player: the link, and the reader that
// lets a batch gather after a wait, give 0-80 ms.
int64_t lateness(size_t i)
{
    return i % 3 == 0 ? 80000 : int64_t(i * 37 % 50) * 1000;
}

// One bit of the packet's RTP stamp (in its track's clock) flipped, the
// bit moving on each time, as camsim's corruptstamps does.
int64_t flipBit(int64_t stampUs, int clockRate, int bit)
{
    uint32_t ticks = uint32_t(stampUs * clockRate / kSecond);
    ticks ^= 1u << bit;
    return int64_t(ticks) * kSecond / clockRate;
}

struct Sent {
    int64_t stampUs;
    int64_t arrivalUs;
    bool anew = false;  // from a stream opened again (new track objects)
};
// What a row makes of the fixture's packet n (counted over both tracks):
// its stamp and arrival, or nothing when the camera did not send it.
using Row = std::function<std::optional<Sent>(const FixturePacket&, size_t n)>;

Sent asMade(const FixturePacket& p, size_t n)
{
    const auto at = int64_t(p.seconds * kSecond);
    return Sent{kCameraStart + at, kBoot + at + lateness(n)};
}

struct Result {
    double video = 0;  // span of each track in the file, seconds
    double audio = 0;
};

Result record(const std::string& path, const Row& row)
{
    const StreamFixture& f = StreamFixture::get();
    std::vector<vxplay::TrackPtr> first, again;
    for (const auto& t : f.tracks) {
        first.push_back(vxplay::Track::fromDescription(t));
        again.push_back(vxplay::Track::fromDescription(t));
    }
    int result = 0;
    auto rec = vxplay::Mp4Recorder::start(path, true, &result);
    EXPECT_TRUE(rec) << path;
    if (!rec)
        return {};
    vxplay::StreamPacket sp;
    for (size_t n = 0; n < f.packets.size() && f.packets[n].seconds < kRecorded; ++n) {
        const FixturePacket& p = f.packets[n];
        const std::optional<Sent> s = row(p, n);
        if (!s)
            continue;
        const auto& tracks = s->anew ? again : first;
        sp.track = tracks[size_t(p.stream)];
        sp.pkt = vxwrap::makePacket();
        EXPECT_EQ(av_new_packet(sp.pkt.get(), int(p.data.size())), 0);
        memcpy(sp.pkt->data, p.data.data(), p.data.size());
        sp.pkt->pts = p.pts;
        sp.pkt->dts = p.dts;
        sp.timeUs = s->stampUs;
        sp.arrivalUs = s->arrivalUs;
        sp.key = p.mediaType == VXSTREAM_MEDIA_AUDIO || (p.flags & VXSTREAM_FLAG_KEY);
        EXPECT_EQ(rec->write(sp, tracks), VXPLAY_OK) << path;
    }
    EXPECT_EQ(rec->stop(), VXPLAY_OK) << path;
    vxtest::FileTrack video, audio;
    double duration = 0;
    EXPECT_TRUE(vxtest::readTracks(path, video, audio, duration)) << path;
    return Result{video.span(), audio.span()};
}

struct Case {
    const char* name;
    Row row;
    double tolerance;  // on the picture's span against kRecorded
    double cut = 0;    // seconds the file leaves out of kRecorded
};

TEST(RecordingTimeLine, RealPausesKeepTheirTimeAndImpossibleStampsDoNot)
{
    const auto video = [](const FixturePacket& p) { return p.mediaType == VXSTREAM_MEDIA_VIDEO; };
    const auto within = [](const FixturePacket& p, double from, double to) {
        return p.seconds >= from - 1e-6 && p.seconds < to - 1e-6;
    };
    const std::vector<Case> cases = {
        {"right stamps", [](const FixturePacket& p, size_t n) { return asMade(p, n); }, 0.05},
        // Both tracks pause: the steps across are 3, 4 and 5 frames long.
        {"pauses of 3, 4 and 5 frames",
         [&](const FixturePacket& p, size_t n) -> std::optional<Sent> {
             if (within(p, 5 + kFrame, 5 + 3 * kFrame) || within(p, 10 + kFrame, 10 + 4 * kFrame)
                 || within(p, 15 + kFrame, 15 + 5 * kFrame))
                 return std::nullopt;
             return asMade(p, n);
         },
         0.05},
        {"a pause of 4 s",
         [&](const FixturePacket& p, size_t n) -> std::optional<Sent> {
             if (within(p, 8, 12))
                 return std::nullopt;
             return asMade(p, n);
         },
         0.05},
        // A relay that passes 3 of every 5 pictures, their stamps untouched.
        {"3 of every 5 pictures",
         [&](const FixturePacket& p, size_t n) -> std::optional<Sent> {
             const auto frame = int(p.seconds / kFrame + 0.5);
             if (video(p) && !(p.flags & VXSTREAM_FLAG_KEY) && frame % 5 >= 3)
                 return std::nullopt;
             return asMade(p, n);
         },
         0.1},
        // Hostile: what the wall clock did not see pass.
        {"stamps 4 s ahead from 8 s on, the packets on time",
         [&](const FixturePacket& p, size_t n) {
             Sent s = asMade(p, n);
             if (p.seconds >= 8)
                 s.stampUs += 4 * kSecond;
             return s;
         },
         0.1},
        {"flipped bits",
         [&](const FixturePacket& p, size_t n) {
             Sent s = asMade(p, n);
             if (n % 7 == 0)
                 s.stampUs = flipBit(s.stampUs, video(p) ? 90000 : 8000, int(n / 7 * 11 % 32));
             return s;
         },
         0.15},
        {"clock 1 h forward at 10 s",
         [&](const FixturePacket& p, size_t n) {
             Sent s = asMade(p, n);
             if (p.seconds >= 10)
                 s.stampUs += 3600 * kSecond;
             return s;
         },
         0.1},
        // The stream is opened again after 0.5 s away, its stamps and
        // packets a second later: the time between is not the camera's, the
        // new stream goes on one step after the old one.
        {"stream opened anew at 10 s",
         [&](const FixturePacket& p, size_t n) -> std::optional<Sent> {
             if (within(p, 9.5, 10))
                 return std::nullopt;
             Sent s = asMade(p, n);
             if (p.seconds >= 10) {
                 s.stampUs += kSecond;
                 s.arrivalUs += kSecond;
                 s.anew = true;
             }
             return s;
         },
         0.1, 0.5},
    };
    const std::string dir = vxtest::scratchDir("time_line");
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const Result r = record(dir + "/" + std::to_string(i) + ".mp4", c.row);
        EXPECT_NEAR(r.video, kRecorded - c.cut, c.tolerance) << c.name;
        EXPECT_NEAR(r.audio, r.video, 0.2) << c.name << ": the sound against the picture";
    }
}

}  // namespace
