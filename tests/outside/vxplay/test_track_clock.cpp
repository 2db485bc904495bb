// A recorded track's time line from the camera's stamps: stamps out of line
// (flipped bits, a restarted clock) go one usual step on, while a camera
// whose real pace differs from what it announced is followed as it is.

#include "outside/vxplay/TrackClock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using vxplay::TrackClock;

namespace {

struct Case {
    const char* name;
    int64_t nominalUs;            // announced step, 0 unknown
    std::vector<int64_t> stamps;  // camera times, µs
    int64_t ownUs;                // each packet's own length, 0 unknown
    int64_t expectSpanUs;         // file time of the last packet
    int64_t toleranceUs;
    int64_t longestStepUs;  // no step in the file is longer
};

std::vector<int64_t> steady(int n, int64_t stepUs, int64_t startUs = 5000000)
{
    std::vector<int64_t> out;
    for (int i = 0; i < n; ++i)
        out.push_back(startUs + i * stepUs);
    return out;
}

std::vector<int64_t> flipped(std::vector<int64_t> stamps)
{
    // One bit of the 90-kHz stamp flipped in every seventh packet, the bit
    // moving on each time, as camsim's corruptstamps does.
    for (size_t i = 0, k = 0; i < stamps.size(); i += 7, ++k) {
        const int bit = int(k * 11 % 32);
        uint32_t ticks = uint32_t(stamps[i] * 9 / 100);
        ticks ^= 1u << bit;
        stamps[i] = int64_t(ticks) * 100 / 9;
    }
    return stamps;
}

TEST(TrackClock, TimeLineFollowsThePackets)
{
    const int64_t f15 = 1000000 / 15;
    std::vector<int64_t> restarted = steady(100, 40000);
    for (size_t i = 50; i < restarted.size(); ++i)
        restarted[i] -= 3600LL * 1000000;  // the camera's clock went back an hour
    const std::vector<Case> cases = {
        {"steady", 40000, steady(100, 40000), 0, 99 * 40000, 0, 40000},
        {"flipped bits", f15, flipped(steady(300, f15)), 0, 299 * f15, 2 * f15, 2 * f15 + 1},
        {"restarted clock", 40000, restarted, 0, 99 * 40000, 0, 40000},
        // The first steps go by the announced pace until the real one is known.
        {"slower than announced", 40000, steady(100, 80000), 0, 99 * 80000, 4 * 40000, 80000},
        {"sound of its own length", 0, flipped(steady(200, 40000)), 40000, 199 * 40000, 1000, 80000},
    };
    for (const Case& c : cases) {
        TrackClock clock(c.nominalUs);
        clock.setOrigin(c.stamps.front());
        int64_t last = 0;
        bool first = true;
        for (size_t i = 0; i < c.stamps.size(); ++i) {
            bool mended = false;
            const int64_t at = clock.place(c.stamps[i], c.ownUs, mended);
            if (!first) {
                EXPECT_GT(at - last, 0) << c.name << " packet " << i;
                EXPECT_LE(at - last, c.longestStepUs) << c.name << " packet " << i;
            }
            first = false;
            last = at;
        }
        EXPECT_NEAR(double(last), double(c.expectSpanUs), double(c.toleranceUs)) << c.name;
    }
}

}  // namespace
