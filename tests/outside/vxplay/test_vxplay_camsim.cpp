// The player fed by the transport from the simulated camera, wired as the
// camera object wires them: a live recording and a snapshot.

#include "StreamFixture.h"
#include "outside/vxnet/vxnet.h"
#include "support/CamsimProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

namespace {

struct Wiring {
    vxplay_inst inst = nullptr;
    std::atomic<int> errors{0};

    static void onTrack(void* u, const vxstream_track* t) { vxplay_init_track(static_cast<Wiring*>(u)->inst, t); }
    static void onData(void* u, int index, int type, const uint8_t* data, int size, int64_t pts, int64_t dts, int flags)
    {
        vxplay_input_stream(static_cast<Wiring*>(u)->inst, u, index, type, data, size, pts, dts, flags);
    }
    static void onError(void* u, int) { ++static_cast<Wiring*>(u)->errors; }
};

// A session to the camera whose stream reaches a player with sound on.
void PlayCamera(const CamsimProcess& cam, int preRecordMs, Wiring& w, VXNET_HANDLE& session)
{
    ASSERT_EQ(vxnet_init(), 0);
    STConnectInfo b{};
    std::strcpy(b.szHost, "127.0.0.1");
    b.nHttpPort = cam.httpPort();
    b.nMediaPort = cam.rtspPort();
    std::strcpy(b.szUser, "admin");
    std::strcpy(b.szPassword, "admin");
    b.nStream = 1;
    ASSERT_EQ(vxnet_connect(&b, &session), 0);
    ASSERT_EQ(vxplay_create_instance(&w.inst, 0, preRecordMs), 0);
    ASSERT_EQ(vxplay_play_start(w.inst), 0);
    vxplay_audio_set_enable(w.inst, 1);
    vxnet_set_stream_track_callback(session, &Wiring::onTrack, &w);
    vxnet_set_stream_callback(session, &Wiring::onData, &w);
    vxnet_set_stream_error_callback(session, &Wiring::onError, &w);
    ASSERT_EQ(vxnet_open_stream(session), 0);
}

// Ends what PlayCamera began.
void Close(Wiring& w, VXNET_HANDLE session)
{
    EXPECT_EQ(vxnet_close_stream(session), 0);
    vxplay_destroy_instance(w.inst);
    vxnet_disconnect(session);
    vxnet_deinit();
}

TEST(PlayerWithCamera, RecordsAndSnapshotsTheLiveStream)
{
    CamsimProcess cam({"--width", "320", "--height", "240", "--fps", "25", "--keyint", "25"});
    ASSERT_TRUE(cam.ok()) << cam.error();
    Wiring w;
    VXNET_HANDLE session = nullptr;
    ASSERT_NO_FATAL_FAILURE(PlayCamera(cam, 2000, w, session));
    std::this_thread::sleep_for(std::chrono::seconds(3));  // the pre-record fills

    const std::string dir = vxtest::scratchDir("camsim");
    const std::string path = dir + "/20260101120000.mp4";
    const std::string png = dir + "/live.png";
    ASSERT_EQ(vxplay_record_start(w.inst, path.c_str(), 1, nullptr, nullptr), 0);
    std::atomic<int> snap{1};
    ASSERT_EQ(
        vxplay_snapshot(
            w.inst, png.c_str(), [](void* u, int r, const char*) { *static_cast<std::atomic<int>*>(u) = r; }, &snap),
        0);
    std::this_thread::sleep_for(std::chrono::seconds(4));
    EXPECT_EQ(vxplay_record_stop(w.inst), 0);
    Close(w, session);

    EXPECT_EQ(w.errors, 0);
    EXPECT_EQ(snap, 0);
    const auto r = vxtest::probe(path);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.videoCodec, "h264");
    EXPECT_EQ(r.audioCodec, "aac");
    EXPECT_EQ(r.width, 320);
    EXPECT_TRUE(r.firstFrameKey);
    // 4 s recorded after 2 s (or a little more, back to a key frame) of pre-record.
    EXPECT_GT(r.duration, 5.0);
    EXPECT_LT(r.duration, 9.0);
}

// Starts a recording without pre-record on the wired player, lets `during`
// run, stops it, and gives the file's tracks and the wall time between the
// start and the stop.
struct Recorded {
    vxtest::FileTrack video, audio;
    double duration = 0;  // of the container
    double wall = 0;      // seconds from the start to the stop
};

void RecordWhile(Wiring& w, const std::string& path, const std::function<void()>& during, Recorded& r)
{
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(vxplay_record_start(w.inst, path.c_str(), 1, nullptr, nullptr), 0);
    during();
    EXPECT_EQ(vxplay_record_stop(w.inst), 0);
    r.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    ASSERT_TRUE(vxtest::readTracks(path, r.video, r.audio, r.duration)) << path;
    ASSERT_GT(r.video.dts.size(), 30u) << path;
    ASSERT_FALSE(r.audio.dts.empty()) << path;
}

// A camera whose RTP time stamps get bits flipped (every seventh packet, a
// different bit each time: steps of microseconds to hours, either way): the
// file is no longer than the time it was recorded, its pictures take one
// frame each, and no packet in it lasts less than nothing or more than two
// frames.
TEST(PlayerWithCamera, CorruptStampsLeaveTheFileWithinItsWallTime)
{
    constexpr int kFps = 15;
    CamsimProcess cam({"--width", "320", "--height", "240", "--fps", "15", "--keyint", "15"});
    ASSERT_TRUE(cam.ok()) << cam.error();
    ASSERT_NE(cam.fault("stream=corruptstamps"), "");
    Wiring w;
    VXNET_HANDLE session = nullptr;
    ASSERT_NO_FATAL_FAILURE(PlayCamera(cam, 0, w, session));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    Recorded r;
    RecordWhile(
        w, vxtest::scratchDir("corrupt") + "/20260101120000.mp4",
        [] { std::this_thread::sleep_for(std::chrono::seconds(8)); }, r);
    Close(w, session);
    if (HasFatalFailure())
        return;

    const double frame = 1.0 / kFps;
    // The file begins at the key frame before the start, up to a second; a
    // wrong stamp whose packet came late enough to hide it (a loaded machine
    // delays the reader by up to a batch) may add its step, about 0.1 s.
    EXPECT_LE(r.video.span(), r.wall + 1.0 + frame + 0.1);
    // Pictures split where a flipped stamp cut one in two add a packet each;
    // one whose wrong stamp hid in how late it came adds its step.
    EXPECT_NEAR(r.video.span(), double(r.video.dts.size()) * frame, 0.3);
    EXPECT_NEAR(r.duration, r.video.span(), 0.3) << "the file's duration against its pictures' span";
    EXPECT_NEAR(r.audio.span(), r.video.span(), 0.3) << "the sound against the picture";
    for (const vxtest::FileTrack* t : {&r.video, &r.audio}) {
        const char* kind = t == &r.video ? "video " : "audio ";
        const double longest = t == &r.video ? 2 * frame + 1e-3 : 0.3;
        for (size_t i = 0; i < t->dts.size(); ++i) {
            EXPECT_GT(t->durations[i], 0) << kind << i;
            EXPECT_LE(t->durations[i], longest) << kind << i;
            if (i > 0) {
                EXPECT_GT(t->dts[i] - t->dts[i - 1], 0) << kind << i;
            }
        }
    }
}

// A camera whose stream pauses twice for 4 s, its session kept: the file
// keeps both pauses, as long as the time it was recorded, the sound with
// the picture.
TEST(PlayerWithCamera, AStalledStreamKeepsItsPausesInTheFile)
{
    CamsimProcess cam({"--width", "320", "--height", "240", "--fps", "15", "--keyint", "5"});
    ASSERT_TRUE(cam.ok()) << cam.error();
    Wiring w;
    VXNET_HANDLE session = nullptr;
    ASSERT_NO_FATAL_FAILURE(PlayCamera(cam, 0, w, session));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    Recorded r;
    RecordWhile(
        w, vxtest::scratchDir("stall") + "/20260101120000.mp4",
        [&] {
            for (int pause = 0; pause < 2; ++pause) {
                std::this_thread::sleep_for(std::chrono::seconds(3));
                ASSERT_NE(cam.fault("stream=stall"), "");
                std::this_thread::sleep_for(std::chrono::seconds(4));
                ASSERT_NE(cam.fault("stream=resume"), "");
            }
            std::this_thread::sleep_for(std::chrono::seconds(3));
        },
        r);
    Close(w, session);
    if (HasFatalFailure())
        return;

    EXPECT_EQ(w.errors, 0) << "the stall ended the session";
    int pauses = 0;
    for (size_t i = 1; i < r.video.dts.size(); ++i)
        pauses += r.video.dts[i] - r.video.dts[i - 1] > 3.0;
    EXPECT_EQ(pauses, 2);
    // The file begins at the key frame before the start, up to a third of a second.
    EXPECT_NEAR(r.video.span(), r.wall, 1.0);
    EXPECT_NEAR(r.duration, r.wall, 1.0);
    EXPECT_NEAR(r.audio.span(), r.video.span(), 0.3) << "the sound against the picture";
}

}  // namespace
