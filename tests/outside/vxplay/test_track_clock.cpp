// A recorded track's time line from the camera's stamps: pauses and skipped
// frames keep their time, while stamps that cannot be real (flipped bits, a
// restarted or reset clock, a jump the packets' arrival does not bear out)
// go one usual step on. Each hostile row stands beside the good one it
// could be taken for.

#include "outside/vxplay/TrackClock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

using vxplay::TrackClock;

namespace {

constexpr int64_t kSecond = 1000000;
constexpr int64_t kF25 = kSecond / 25;
constexpr int64_t kF15 = kSecond / 15;
constexpr int64_t kCameraStart = 5 * kSecond;
constexpr int64_t kBoot = 1000 * kSecond;  // the steady clock at the first packet

struct Packet {
    int64_t stampUs;
    int64_t arrivalUs;  // 0: not known
};

// How late each packet reaches the player: the link, and the reader that
// lets a batch gather after a wait, give 0-80 ms.
constexpr int64_t kMaxLateness = 80000;
int64_t lateness(size_t i)
{
    return i % 3 == 0 ? kMaxLateness : int64_t(i * 37 % 50) * 1000;
}

// n packets a step apart, each stamped when it was made and arriving late
// as above; keep(i) false leaves packet i out (the camera skipped it).
std::vector<Packet> stream(int n, int64_t stepUs, const std::function<bool(int)>& keep = nullptr)
{
    std::vector<Packet> out;
    for (int i = 0; i < n; ++i) {
        if (keep && !keep(i))
            continue;
        out.push_back({kCameraStart + i * stepUs, kBoot + i * stepUs + lateness(size_t(i))});
    }
    return out;
}

// The stamps from packet `from` on moved by `byUs`; their arrival stays.
std::vector<Packet> shifted(std::vector<Packet> p, size_t from, int64_t byUs)
{
    for (size_t i = from; i < p.size(); ++i)
        p[i].stampUs += byUs;
    return p;
}

std::vector<Packet> withoutArrival(std::vector<Packet> p)
{
    for (auto& x : p)
        x.arrivalUs = 0;
    return p;
}

std::vector<Packet> flipped(std::vector<Packet> p)
{
    // One bit of the 90-kHz stamp flipped in every seventh packet, the bit
    // moving on each time, as camsim's corruptstamps does.
    for (size_t i = 0, k = 0; i < p.size(); i += 7, ++k) {
        const int bit = int(k * 11 % 32);
        uint32_t ticks = uint32_t(p[i].stampUs * 9 / 100);
        ticks ^= 1u << bit;
        p[i].stampUs = int64_t(ticks) * 100 / 9;
    }
    return p;
}

std::vector<Packet> randomStamps(std::vector<Packet> p)
{
    std::mt19937_64 rng(43);
    std::uniform_int_distribution<int64_t> any(0, 2 * 3600 * kSecond);
    for (auto& x : p)
        x.stampUs = any(rng);
    return p;
}

struct Case {
    const char* name;
    int64_t nominalUs;  // announced step, 0 unknown
    std::vector<Packet> packets;
    int64_t ownUs;         // each packet's own length, 0 unknown
    int64_t expectSpanUs;  // file time of the last packet
    int64_t toleranceUs;
    int restartAt = -1;  // the stream is opened anew before this packet
};

TEST(TrackClock, RealTimeIsKeptAndImpossibleStampsGoOneStepOn)
{
    const int64_t oneStep = 99 * kF25;  // 100 packets, each one step after the last
    const auto pauses = [](int i) { return !(i > 20 && i < 23) && !(i > 40 && i < 44) && !(i > 60 && i < 65); };
    const auto threeOfFive = [](int i) { return i % 5 < 3; };
    const auto fourSeconds = [](int i) { return i < 40 || i >= 140; };
    const std::vector<Case> cases = {
        {"steady", kF25, stream(100, kF25), 0, oneStep, 0},
        {"pauses of 3, 4 and 5 frames", kF25, stream(100, kF25, pauses), 0, oneStep, 0},
        {"3 of every 5 frames", kF25, stream(100, kF25, threeOfFive), 0, 97 * kF25, 0},
        {"a pause of 4 s", kF25, stream(200, kF25, fourSeconds), 0, 199 * kF25, 0},
        {"a pause of 4 s with no arrival times", kF25, withoutArrival(stream(200, kF25, fourSeconds)), 0, 199 * kF25,
         0},
        // Hostile: stamps that run ahead of the time that passed.
        {"stamps 4 s ahead of the wall clock", kF25, shifted(stream(100, kF25), 40, 4 * kSecond), 0, oneStep, 0},
        {"every fifth frame stamped 0.5 s on", kF25,
         [] {
             auto p = stream(100, kF25);
             for (size_t i = 0; i < p.size(); ++i)
                 p[i].stampUs += int64_t(i / 5) * kSecond / 2;
             return p;
         }(),
         0, oneStep, 0},
        {"a jump of 8 s with no arrival times", kF25, withoutArrival(shifted(stream(100, kF25), 40, 8 * kSecond)), 0,
         oneStep, 0},
        {"flipped bits", kF15, flipped(stream(300, kF15)), 0, 299 * kF15, 2 * kF15},
        {"clock 1 h back", kF25, shifted(stream(100, kF25), 50, -3600 * kSecond), 0, oneStep, 0},
        {"clock 1 h forward", kF25, shifted(stream(100, kF25), 50, 3600 * kSecond), 0, oneStep, 0},
        {"clock 2 s back", kF25, shifted(stream(100, kF25), 50, -2 * kSecond), 0, oneStep, 0},
        {"random stamps", kF25, randomStamps(stream(100, kF25)), 0, oneStep, 0},
        // A stream opened anew counts from elsewhere, however plausible.
        {"restarted stream", kF25, shifted(stream(100, kF25), 50, kSecond), 0, oneStep, 0, 50},
        // The first steps go by the announced pace until the real one is known.
        {"slower than announced", kF25, stream(100, 2 * kF25), 0, 99 * 2 * kF25, 4 * kF25},
        {"sound of its own length", 0, flipped(stream(200, kF25)), kF25, 199 * kF25, 2 * kF25},
    };
    for (const Case& c : cases) {
        TrackClock clock(c.nominalUs);
        clock.setOrigin(c.packets.front().stampUs);
        int64_t last = 0;
        for (size_t i = 0; i < c.packets.size(); ++i) {
            if (int(i) == c.restartAt)
                clock.restart();
            bool mended = false;
            const int64_t at = clock.place(c.packets[i].stampUs, c.packets[i].arrivalUs, c.ownUs, mended);
            if (i > 0) {
                EXPECT_GT(at - last, 0) << c.name << " packet " << i;
                // The file never runs ahead of the time that passed since
                // the first packet was made (kBoot), but for a wrong stamp
                // hidden in how late its packet came (and half a step).
                if (c.packets[i].arrivalUs > 0) {
                    EXPECT_LE(at, c.packets[i].arrivalUs - kBoot + kMaxLateness + kF15 / 2)
                        << c.name << " packet " << i;
                }
            }
            last = at;
        }
        EXPECT_NEAR(double(last), double(c.expectSpanUs), double(c.toleranceUs)) << c.name;
    }
}

}  // namespace
