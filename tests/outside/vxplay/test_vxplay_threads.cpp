// Every entry point from several threads at once, and destroy in the middle
// of it: no crash, no deadlock, no callback after destroy returns.

#include "StreamFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

using vxtest::StreamFixture;

namespace {

// Counts every callback the instance makes, and separately counts those that arrive once destroyed
// is set. The three statics cast the user pointer back to the Counter given at registration, so
// the Counter has to stay alive until every thread using the instance has been joined.
struct Counter {
    std::atomic<bool> destroyed{false};
    std::atomic<int> afterDestroy{0};
    std::atomic<int> calls{0};

    void hit()
    {
        ++calls;
        // destroyed is set only after vxplay_destroy_instance has returned, so a hit counted here
        // is a callback delivered after destroy.
        if (destroyed)
            ++afterDestroy;
    }
    static void onEvent(void* u, int, int64_t) { static_cast<Counter*>(u)->hit(); }
    static void onDecode(void* u, int, int) { static_cast<Counter*>(u)->hit(); }
    static void onResult(void* u, int, const char*) { static_cast<Counter*>(u)->hit(); }
};

TEST(PlayerThreads, CallsFromManyThreadsThenDestroy)
{
    const StreamFixture& fixture = StreamFixture::get();
    const std::string dir = vxtest::scratchDir("threads");
    // Runs once with 0 and once with 1 as the second argument of create, the record-only and the
    // viewer forms the view tests use.
    for (int display = 0; display <= 1; ++display) {
        SCOPED_TRACE(display);
        vxplay_inst inst = nullptr;
        Counter counter;
        ASSERT_EQ(vxplay_create_instance(&inst, display, 1000), 0);
        vxplay_set_event_callback(inst, &Counter::onEvent, &counter);
        vxplay_set_decode_callback(inst, &Counter::onDecode, &counter);
        fixture.describe(inst);
        vxplay_audio_set_enable(inst, 1);
        vxplay_play_start(inst);

        std::atomic<bool> stop{false};
        // Feeds 0 to 4 s over and over until stop is set, so that packets keep arriving while the
        // other threads record, snapshot and destroy.
        std::thread feeder([&] {
            while (!stop)
                fixture.feed(inst, 0, 4);  // the clock jumps back each round: a restarted camera
        });
        std::thread recorder([&] {
            for (int i = 0; !stop; ++i) {
                const std::string path = dir + "/" + std::to_string(display) + "-" + std::to_string(i) + ".mp4";
                // Both forms of start and stop: the files made and closed on
                // the caller, on the feeding thread and on the closer.
                if (i % 4 < 2)
                    vxplay_record_start(inst, path.c_str(), i % 2, &Counter::onResult, &counter);
                else
                    vxplay_record_request(inst, path.c_str(), i % 2, &Counter::onResult, &counter);
                // Keeps each recording open for a short while, so that the stop races with the
                // packets the feeder is still sending.
                std::this_thread::sleep_for(std::chrono::milliseconds(15));
                // The start form cycles every 4 rounds and the stop form every 3. Because 3 and 4
                // share no factor, rounds 0 to 11 pair every start form and flag with every stop
                // form: round 0 uses record_start with 0 then record_stop, and round 2 uses
                // record_request with 0 then record_stop_request.
                if (i % 3 == 0)
                    vxplay_record_stop(inst);
                else
                    vxplay_record_stop_request(inst);
            }
        });
        std::thread viewer([&] {
            for (int i = 0; !stop; ++i) {
                const std::string path = dir + "/" + std::to_string(display) + "-" + std::to_string(i) + ".png";
                vxplay_snapshot(inst, path.c_str(), &Counter::onResult, &counter);
                vxplay_set_transform(inst, i % 4);
                vxplay_set_osd(inst, i % 2 ? -1 : 0, "text");
                vxplay_display_last(inst);
                vxplay_record_status(inst);
                vxplay_record_files_open(inst);
                // Every 7th round stops and restarts playback while the feeder and recorder keep
                // calling.
                if (i % 7 == 0) {
                    vxplay_play_stop(inst);
                    vxplay_play_start(inst);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
        // Lets the three threads run for 1.5 s, then destroys the instance while they are still
        // calling into it.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        ASSERT_EQ(vxplay_destroy_instance(inst), 0);
        counter.destroyed = true;
        // For 200 ms the threads keep calling on the destroyed handle, and any callback those
        // calls set off lands in afterDestroy.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        stop = true;
        // All threads are joined before inst and counter go out of scope, because the thread
        // lambdas capture both by reference.
        feeder.join();
        recorder.join();
        viewer.join();
        EXPECT_GT(counter.calls, 0);
        EXPECT_EQ(counter.afterDestroy, 0);
    }
}

}  // namespace
