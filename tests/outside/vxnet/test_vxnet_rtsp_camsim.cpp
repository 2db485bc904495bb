// Our RTSP client beside the library's against the simulated camera: the
// same tracks, the same pictures and sound on the same time line, the
// stream's account refused when wrong, and a stream in a format ours does
// not take handed to the library's client.

#include "outside/vxnet/StreamReader.h"
#include "outside/vxnet/vxnet.h"
#include "support/CamsimProcess.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace vxnet;
using namespace std::chrono_literals;

namespace {

struct Packet {
    int media;
    int64_t pts;
    int64_t dts;
    bool key;
};

// What one reader handed over.
struct Seen {
    std::mutex mutex;  // guards all
    std::vector<vxstream_track> tracks;
    std::vector<std::vector<uint8_t>> extradata;
    std::vector<Packet> packets;

    static void onTrack(void* user, const vxstream_track* t)
    {
        auto* s = static_cast<Seen*>(user);
        std::lock_guard lock(s->mutex);
        s->tracks.push_back(*t);
        s->extradata.emplace_back(t->extradata, t->extradata + t->extradata_size);
    }
    static void onData(void* user, int, int media, const uint8_t*, int, int64_t pts, int64_t dts, int flags)
    {
        auto* s = static_cast<Seen*>(user);
        std::lock_guard lock(s->mutex);
        s->packets.push_back({media, pts, dts, (flags & VXSTREAM_FLAG_KEY) != 0});
    }
    StreamCallbacks callbacks() { return {onTrack, this, onData, this, nullptr, nullptr}; }
};

int readFor(const std::string& url, StreamReader::Client client, Seen& seen, std::chrono::milliseconds how_long)
{
    StreamReader reader(url, url, seen.callbacks());
    reader.setClient(client);
    const int rc = reader.open(10000);
    if (rc == VXNET_OK)
        std::this_thread::sleep_for(how_long);
    reader.close();
    return rc;
}

// Steps between one track's successive times other than `step`.
int oddSteps(const std::vector<Packet>& packets, int media, int64_t step)
{
    int odd = 0;
    int64_t last = VXSTREAM_NOPTS;
    for (const Packet& p : packets) {
        if (p.media != media)
            continue;
        if (last != VXSTREAM_NOPTS && p.pts - last != step)
            ++odd;
        last = p.pts;
    }
    return odd;
}

// Seconds the last picture's time is ahead of the last sound's.
double pictureAhead(const std::vector<Packet>& packets)
{
    double picture = 0, sound = 0;
    for (const Packet& p : packets)
        (p.media == VXSTREAM_MEDIA_VIDEO ? picture : sound) =
            p.media == VXSTREAM_MEDIA_VIDEO ? p.pts / 90000.0 : p.pts / 8000.0;
    return picture - sound;
}

class VxnetRtspCamsim : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(vxnet_init(), 0); }
    static void TearDownTestSuite() { vxnet_deinit(); }
};

TEST_F(VxnetRtspCamsim, BothClientsGiveTheSameTracksPicturesAndTimeLine)
{
    CamsimProcess cam({"--width", "320", "--height", "240", "--fps", "15", "--keyint", "15"});
    ASSERT_TRUE(cam.ok()) << cam.error();
    Seen own, library;
    ASSERT_EQ(readFor(cam.rtspUrl("/"), StreamReader::Client::Own, own, 4s), VXNET_OK);
    ASSERT_EQ(readFor(cam.rtspUrl("/"), StreamReader::Client::Library, library, 4s), VXNET_OK);

    ASSERT_EQ(own.tracks.size(), 2u);
    ASSERT_EQ(library.tracks.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const vxstream_track& a = own.tracks[i];
        const vxstream_track& b = library.tracks[i];
        EXPECT_EQ(a.stream_index, b.stream_index);
        EXPECT_EQ(a.track_count, b.track_count);
        EXPECT_EQ(a.media_type, b.media_type);
        EXPECT_EQ(a.codec_id, b.codec_id);
        EXPECT_EQ(a.time_base_num, b.time_base_num);
        EXPECT_EQ(a.time_base_den, b.time_base_den);
        EXPECT_EQ(a.width, b.width);
        EXPECT_EQ(a.height, b.height);
        EXPECT_EQ(a.frame_rate_num, b.frame_rate_num);
        EXPECT_EQ(a.frame_rate_den, b.frame_rate_den);
        EXPECT_EQ(a.sample_rate, b.sample_rate);
        EXPECT_EQ(a.channels, b.channels);
        EXPECT_EQ(a.bits_per_coded_sample, b.bits_per_coded_sample);
        EXPECT_EQ(a.block_align, b.block_align);
        EXPECT_EQ(a.bit_rate, b.bit_rate);
        EXPECT_EQ(own.extradata[i], library.extradata[i]);
    }
    for (Seen* s : {&own, &library}) {
        const char* who = s == &own ? "own" : "library";
        int keys = 0, pictures = 0;
        for (const Packet& p : s->packets) {
            EXPECT_EQ(p.dts, p.pts) << who;
            pictures += p.media == VXSTREAM_MEDIA_VIDEO;
            keys += p.key;
            EXPECT_TRUE(!p.key || p.media == VXSTREAM_MEDIA_VIDEO) << who;
        }
        // Four seconds at 15 fps with a key picture every second.
        EXPECT_GE(pictures, 45) << who;
        EXPECT_GE(keys, 3) << who;
        // A picture every 6000 ticks and 320 samples per sound packet, but
        // for the step where the first sender report places the track.
        EXPECT_LE(oddSteps(s->packets, VXSTREAM_MEDIA_VIDEO, 6000), 1) << who;
        EXPECT_LE(oddSteps(s->packets, VXSTREAM_MEDIA_AUDIO, 320), 1) << who;
        // Sound and picture together, as sent.
        EXPECT_NEAR(pictureAhead(s->packets), 0.0, 0.25) << who;
    }
    EXPECT_NEAR(pictureAhead(own.packets), pictureAhead(library.packets), 0.15);
}

TEST_F(VxnetRtspCamsim, StreamAccountIsRefusedWhenWrongAndTakenWhenRight)
{
    CamsimProcess cam({"--password", "secret", "--rtsp-auth"});
    ASSERT_TRUE(cam.ok()) << cam.error();
    const std::string wrong = "rtsp://admin:nope@127.0.0.1:" + std::to_string(cam.rtspPort()) + "/";
    const std::string right = "rtsp://admin:secret@127.0.0.1:" + std::to_string(cam.rtspPort()) + "/";
    for (StreamReader::Client client : {StreamReader::Client::Own, StreamReader::Client::Library}) {
        Seen refused, taken, none;
        EXPECT_EQ(readFor(wrong, client, refused, 0s), VXNET_ERR_AUTH);
        EXPECT_TRUE(refused.tracks.empty());
        EXPECT_EQ(readFor("rtsp://127.0.0.1:" + std::to_string(cam.rtspPort()) + "/", client, none, 0s),
                  VXNET_ERR_AUTH);
        ASSERT_EQ(readFor(right, client, taken, 1500ms), VXNET_OK);
        std::lock_guard lock(taken.mutex);
        EXPECT_EQ(taken.tracks.size(), 2u);
        EXPECT_FALSE(taken.packets.empty());
    }
}

TEST_F(VxnetRtspCamsim, AFormatOursDoesNotTakeGoesToTheLibrarysClient)
{
    CamsimProcess cam({"--unusable-stream"});
    ASSERT_TRUE(cam.ok()) << cam.error();
    LogCapture log;
    Seen own, library;
    const int ownResult = readFor(cam.rtspUrl("/"), StreamReader::Client::Own, own, 1s);
    EXPECT_NE(log.Text().find("read by the library's client"), std::string::npos) << log.Text();
    EXPECT_EQ(ownResult, readFor(cam.rtspUrl("/"), StreamReader::Client::Library, library, 1s));
    EXPECT_EQ(own.tracks.size(), library.tracks.size());
}

}  // namespace
