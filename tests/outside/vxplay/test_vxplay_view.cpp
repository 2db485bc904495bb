// Decoding for a viewer: the first-picture notice, pictures handed to the
// window with transform, aspect and on-screen text, and snapshots.

#include "StreamFixture.h"
#include "platform/ui/api/vxsurface.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

namespace fs = std::filesystem;
using vxtest::StreamFixture;

namespace {

// What the window layer was handed, per window.
struct SurfaceLog {
    // Guards every field below. present writes them on the library's thread, and the tests read
    // them on their own thread.
    std::mutex mutex;
    std::condition_variable changed;
    int frames = 0;
    int width = 0, height = 0;
    float aspect = -1;
    std::string osd;
    std::vector<uint32_t> pixels;  // 0xAARRGGBB, rows packed
};
// One log for the whole test binary, never reset between tests, so tests compare frame counts
// against a value taken earlier rather than against an absolute number.
SurfaceLog g_surface;
// Only an identity for the window, never dereferenced. present records frames only for this
// handle.
void* const kWindow = reinterpret_cast<void*>(0x1234);

}  // namespace

// The window layer's side, played by the test.
extern "C" int vx_surface_present(void* hwnd, const vxsurface_frame* f)
{
    // Frames presented to any other handle are refused with -1 and are not recorded.
    if (hwnd != kWindow)
        return -1;
    std::lock_guard lock(g_surface.mutex);
    ++g_surface.frames;
    g_surface.width = f->width;
    g_surface.height = f->height;
    g_surface.aspect = f->aspect;
    // A null text is recorded as an empty string, which is what the test checks after the text is
    // cleared with a null pointer.
    g_surface.osd = f->osd_text ? f->osd_text : "";
    // Rows are copied one at a time because the source stride can be larger than width * 4. With a
    // width of 320, each row copies 1280 bytes and skips any padding after them, and the log ends
    // up with the rows packed.
    g_surface.pixels.resize(size_t(f->width) * size_t(f->height));
    for (int y = 0; y < f->height; ++y)
        memcpy(&g_surface.pixels[size_t(y) * size_t(f->width)], f->pixels + size_t(y) * size_t(f->stride),
               size_t(f->width) * 4);
    // Wakes any test thread waiting on changed.
    g_surface.changed.notify_all();
    return 0;
}

namespace {

// Collects the library's callbacks under one mutex. waitFor evaluates its predicate while holding
// that mutex, so predicates may read the fields and call count directly.
struct Events {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::pair<int, int64_t>> events;
    int decodeCalls = 0;
    std::vector<std::pair<int, std::string>> results;
    std::vector<std::thread::id> resultThreads;

    static void onEvent(void* u, int code, int64_t value)
    {
        auto* e = static_cast<Events*>(u);
        std::lock_guard lock(e->mutex);
        e->events.emplace_back(code, value);
        e->changed.notify_all();
    }
    static void onDecode(void* u, int a, int b)
    {
        auto* e = static_cast<Events*>(u);
        std::lock_guard lock(e->mutex);
        // Only decode callbacks whose two arguments are both zero are counted. Any other pair
        // still wakes waiters but does not change decodeCalls.
        if (a == 0 && b == 0)
            ++e->decodeCalls;
        e->changed.notify_all();
    }
    static void onResult(void* u, int result, const char* path)
    {
        auto* e = static_cast<Events*>(u);
        std::lock_guard lock(e->mutex);
        e->results.emplace_back(result, path);
        // The thread id is kept so a test can check that a result arrives on a thread other than
        // the caller's.
        e->resultThreads.push_back(std::this_thread::get_id());
        e->changed.notify_all();
    }
    template <class P>
    bool waitFor(P pred)
    {
        std::unique_lock lock(mutex);
        // Gives up after 20 s and returns the predicate's last value, so a false result means it
        // timed out.
        return changed.wait_for(lock, std::chrono::seconds(20), pred);
    }
    // Takes no lock. Callers already hold mutex, either inside a waitFor predicate or under an
    // explicit lock_guard.
    int count(int code)
    {
        int n = 0;
        for (auto& e : events)
            n += e.first == code;
        return n;
    }
};

// Width and height from a PNG's header.
std::pair<int, int> pngSize(const std::string& path)
{
    // A missing or short file leaves the buffer zeroed, so the signature check fails and the
    // function returns {0, 0}.
    std::ifstream in(path, std::ios::binary);
    unsigned char h[24] = {};
    in.read(reinterpret_cast<char*>(h), sizeof h);
    if (memcmp(h, "\x89PNG\r\n\x1a\n", 8) != 0)
        return {0, 0};
    // Reads a big-endian 32-bit value. The width is at offset 16 and the height at offset 20, in
    // the header chunk that follows the 8-byte signature; for example, the bytes 00 00 01 40 give
    // 320.
    auto be = [&](int o) { return (h[o] << 24) | (h[o + 1] << 16) | (h[o + 2] << 8) | h[o + 3]; };
    return {be(16), be(20)};
}

// Each test gets a scratch directory named after the test and an instance created with 1, with
// events and decode results routed into ev. TearDown destroys inst, so a test that destroys the
// instance itself has to create a new one before it ends.
class Viewer : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = vxtest::scratchDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        ASSERT_EQ(vxplay_create_instance(&inst, 1, 0), 0);
        vxplay_set_event_callback(inst, &Events::onEvent, &ev);
        vxplay_set_decode_callback(inst, &Events::onDecode, &ev);
        fixture.describe(inst);
    }
    void TearDown() override { vxplay_destroy_instance(inst); }

    const StreamFixture& fixture = StreamFixture::get();
    vxplay_inst inst = nullptr;
    Events ev;
    std::string dir;
};

TEST_F(Viewer, FirstPictureIsAnnouncedOncePerStart)
{
    ASSERT_EQ(vxplay_play_start(inst), 0);
    fixture.feed(inst, 0, 3);
    ASSERT_TRUE(ev.waitFor([&] { return ev.count(VXPLAY_EVENT_VOUT) == 1; }));
    // The 200 ms wait gives any further VOUT event or decode call from the rest of the 3 s feed
    // time to arrive, so the counts below prove there is exactly one per start.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    {
        std::lock_guard lock(ev.mutex);
        EXPECT_EQ(ev.count(VXPLAY_EVENT_VOUT), 1);
        EXPECT_EQ(ev.decodeCalls, 1);
    }
    vxplay_play_stop(inst);
    ASSERT_EQ(vxplay_play_start(inst), 0);
    // After a stop and a new start, feeding 4 to 5 s must bring a second VOUT event and a second
    // (0, 0) decode call.
    fixture.feed(inst, 4, 5);
    EXPECT_TRUE(ev.waitFor([&] { return ev.count(VXPLAY_EVENT_VOUT) == 2 && ev.decodeCalls == 2; }));
}

TEST_F(Viewer, PicturesGoToTheWindowTransformedWithAspectAndText)
{
    ASSERT_EQ(vxplay_set_hwnd(inst, 0, kWindow), 0);
    ASSERT_EQ(vxplay_set_osd(inst, 0, "512.00 kbps"), 0);
    ASSERT_EQ(vxplay_set_aspect_ratio(inst, 1.0f), 0);
    ASSERT_EQ(vxplay_play_start(inst), 0);
    fixture.feed(inst, 0, 0.01);  // the first key frame only: one picture
    ASSERT_TRUE(ev.waitFor([&] { return ev.count(VXPLAY_EVENT_VOUT) == 1; }));
    std::vector<uint32_t> upright;
    int before;
    {
        std::lock_guard lock(g_surface.mutex);
        EXPECT_EQ(g_surface.width, StreamFixture::kWidth);
        EXPECT_EQ(g_surface.height, StreamFixture::kHeight);
        EXPECT_FLOAT_EQ(g_surface.aspect, 320.0f / 240.0f);  // exact fit keeps the picture's shape
        EXPECT_EQ(g_surface.osd, "512.00 kbps");
        upright = g_surface.pixels;
        // The frame count is remembered so the test can check that display_last presents exactly
        // one more frame.
        before = g_surface.frames;
    }
    ASSERT_EQ(upright.size(), size_t(StreamFixture::kWidth * StreamFixture::kHeight));
    EXPECT_EQ(upright[0] >> 24, 0xffu);  // opaque

    // Mirror and flip, drawn again by display_last: the same picture turned
    // half round, with the new aspect and no text.
    ASSERT_EQ(vxplay_set_transform(inst, 3), 0);
    ASSERT_EQ(vxplay_set_aspect_ratio(inst, 0.0f), 0);
    ASSERT_EQ(vxplay_set_osd(inst, -1, nullptr), 0);
    ASSERT_EQ(vxplay_display_last(inst), 0);
    // This lock is held until the end of the test while the log is compared.
    std::lock_guard lock(g_surface.mutex);
    EXPECT_EQ(g_surface.frames, before + 1);
    EXPECT_FLOAT_EQ(g_surface.aspect, 0.0f);
    EXPECT_EQ(g_surface.osd, "");
    const int w = StreamFixture::kWidth, h = StreamFixture::kHeight;
    int wrong = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            wrong += g_surface.pixels[size_t(y * w + x)] != upright[size_t((h - 1 - y) * w + (w - 1 - x))];
    EXPECT_EQ(wrong, 0);
    EXPECT_NE(g_surface.pixels, upright);  // the pattern is not symmetric
}

TEST_F(Viewer, SettersRejectValuesOutOfRange)
{
    // Transforms are valid from 0 to 3, and a negative or NaN aspect is refused. The first
    // argument of set_osd takes -1 and 0 elsewhere, but 3 is refused here. display_last with
    // nothing decoded yet gives NO_PICTURE, and a null handle gives ERR_ARG.
    EXPECT_EQ(vxplay_set_transform(inst, 4), VXPLAY_ERR_ARG);
    EXPECT_EQ(vxplay_set_transform(inst, -1), VXPLAY_ERR_ARG);
    EXPECT_EQ(vxplay_set_aspect_ratio(inst, -1.0f), VXPLAY_ERR_ARG);
    EXPECT_EQ(vxplay_set_aspect_ratio(inst, std::numeric_limits<float>::quiet_NaN()), VXPLAY_ERR_ARG);
    EXPECT_EQ(vxplay_set_osd(inst, 3, "x"), VXPLAY_ERR_ARG);
    EXPECT_EQ(vxplay_display_last(inst), VXPLAY_ERR_NO_PICTURE);
    EXPECT_EQ(vxplay_set_transform(nullptr, 0), VXPLAY_ERR_ARG);
}

TEST_F(Viewer, SnapshotOfAViewerIsAPngOfTheStreamsSize)
{
    ASSERT_EQ(vxplay_play_start(inst), 0);
    fixture.feed(inst, 0, 1);
    ASSERT_TRUE(ev.waitFor([&] { return ev.count(VXPLAY_EVENT_VOUT) == 1; }));
    const std::string path = dir + "/live_260101120000.png";
    ASSERT_EQ(vxplay_snapshot(inst, path.c_str(), &Events::onResult, &ev), 0);
    ASSERT_TRUE(ev.waitFor([&] { return ev.results.size() == 1; }));
    EXPECT_EQ(ev.results[0].first, 0);
    EXPECT_EQ(ev.results[0].second, path);
    // Encoded and written on the library's thread, not the caller's (a
    // window's GUI thread).
    EXPECT_NE(ev.resultThreads[0], std::this_thread::get_id());
    EXPECT_EQ(pngSize(path), std::make_pair(StreamFixture::kWidth, StreamFixture::kHeight));
    // The same name again: the first picture stays as it was.
    const auto size = fs::file_size(path);
    // A snapshot to a path that already exists is refused at once with EXISTS, and the file's size
    // shows it was not rewritten.
    EXPECT_EQ(vxplay_snapshot(inst, path.c_str(), &Events::onResult, &ev), VXPLAY_ERR_EXISTS);
    EXPECT_EQ(fs::file_size(path), size);
    // Taken and then left by a destroy at once: the picture is still written
    // whole, and no callback comes after the destroy.
    const std::string left = dir + "/live_260101120001.png";
    ASSERT_EQ(vxplay_snapshot(inst, left.c_str(), &Events::onResult, &ev), 0);
    ASSERT_EQ(vxplay_destroy_instance(inst), 0);
    size_t told;
    {
        std::lock_guard lock(ev.mutex);
        // The number of results is taken right after destroy returns. If it is the same after the
        // pending writes finish, no result callback came after destroy.
        told = ev.results.size();
    }
    // Once vxplay_wait_files returns 0, the snapshot left by the destroy is expected to be on disk
    // at full size.
    EXPECT_EQ(vxplay_wait_files(-1), 0);
    EXPECT_EQ(pngSize(left), std::make_pair(StreamFixture::kWidth, StreamFixture::kHeight));
    std::lock_guard lock(ev.mutex);
    EXPECT_EQ(ev.results.size(), told);
    // A new instance is created only so that TearDown has a live handle to destroy.
    ASSERT_EQ(vxplay_create_instance(&inst, 1, 0), 0);  // for TearDown
}

// Uses an instance created with 0, which decodes nothing while playing. A snapshot request waits
// for the next key frame, which the 1 to 3 s feed supplies at 2 s.
TEST(RecorderSnapshot, ARecordOnlyInstanceDecodesOnlyForASnapshot)
{
    const StreamFixture& fixture = StreamFixture::get();
    const std::string dir = vxtest::scratchDir("recorder-snapshot");
    vxplay_inst inst = nullptr;
    Events ev;
    ASSERT_EQ(vxplay_create_instance(&inst, 0, 0), 0);
    vxplay_set_event_callback(inst, &Events::onEvent, &ev);
    vxplay_set_decode_callback(inst, &Events::onDecode, &ev);
    fixture.describe(inst);
    ASSERT_EQ(vxplay_play_start(inst), 0);
    fixture.feed(inst, 0, 1);
    EXPECT_EQ(vxplay_display_last(inst), VXPLAY_ERR_NO_PICTURE);  // nothing was decoded
    const std::string path = dir + "/snap.png";
    ASSERT_EQ(vxplay_snapshot(inst, path.c_str(), &Events::onResult, &ev), 0);
    fixture.feed(inst, 1, 3);  // the next key frame is at 2 s
    ASSERT_TRUE(ev.waitFor([&] { return ev.results.size() == 1; }));
    EXPECT_EQ(ev.results[0].first, 0);
    EXPECT_EQ(pngSize(path), std::make_pair(StreamFixture::kWidth, StreamFixture::kHeight));

    vxplay_destroy_instance(inst);

    // A snapshot still waiting when the instance goes fails, before destroy
    // returns: this one sees no key frame.
    ASSERT_EQ(vxplay_create_instance(&inst, 0, 0), 0);
    fixture.describe(inst);
    const std::string never = dir + "/never.png";
    ASSERT_EQ(vxplay_snapshot(inst, never.c_str(), &Events::onResult, &ev), 0);
    // The 0.1 to 1.9 s range holds no key frame, since key frames fall at 0 and 2 s, so the
    // snapshot is still pending when destroy is called.
    fixture.feed(inst, 0.1, 1.9);
    vxplay_destroy_instance(inst);
    std::lock_guard lock(ev.mutex);
    // Checked right after destroy returns, with no wait: the pending snapshot must already have
    // reported its NO_PICTURE failure.
    ASSERT_EQ(ev.results.size(), 2u);
    EXPECT_EQ(ev.results[1].first, VXPLAY_ERR_NO_PICTURE);
    EXPECT_FALSE(fs::exists(never));
    // Across both instances, not one (0, 0) decode callback was made.
    EXPECT_EQ(ev.decodeCalls, 0);  // a recorder shows no pictures
}

}  // namespace

namespace {

struct SelfDestroy {
    vxplay_inst inst = nullptr;
    std::atomic<int> calls{0};
    // Starts at 1 so that the polling loop can tell a destroy that has not run yet apart from one
    // that returned 0.
    std::atomic<int> destroyResult{1};
};

TEST(ViewerLifetime, DestroyFromInsideItsOwnCallbackEndsIt)
{
    const StreamFixture& fixture = StreamFixture::get();
    SelfDestroy s;
    ASSERT_EQ(vxplay_create_instance(&s.inst, 1, 0), 0);
    vxplay_set_event_callback(
        s.inst,
        [](void* u, int code, int64_t) {
            auto* self = static_cast<SelfDestroy*>(u);
            ++self->calls;
            if (code == VXPLAY_EVENT_VOUT)
                self->destroyResult = vxplay_destroy_instance(self->inst);
        },
        &s);
    fixture.describe(s.inst);
    vxplay_play_start(s.inst);
    fixture.feed(s.inst, 0, 2);
    // Polls for up to 500 × 10 ms = 5 s for the destroy inside the callback to report success.
    for (int i = 0; i < 500 && s.destroyResult != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(s.destroyResult, 0);
    const int calls = s.calls;
    // Packets fed to the destroyed handle must not produce any more callbacks.
    fixture.feed(s.inst, 2, 3);  // the handle is gone: ignored
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(s.calls, calls);
    // The old handle is refused with ERR_ARG.
    EXPECT_EQ(vxplay_play_start(s.inst), VXPLAY_ERR_ARG);
}

}  // namespace
