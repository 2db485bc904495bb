// A finished segment's header tells its length, so that every player shows
// it; the length is written only once the media is on the disk, and a
// crash at any point leaves a file that plays.

#include "StreamFixture.h"

#include "support/SyncGate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <thread>

using vxtest::StreamFixture;

namespace {

std::vector<uint8_t> readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint64_t bigEndian(const std::vector<uint8_t>& d, size_t at, int bytes)
{
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | d.at(at + size_t(i));
    return v;
}

// The length fields of an MP4 header as the test reads them: where each
// lies, what it holds and the time scale it counts in.
struct LengthField {
    size_t at = 0;
    int bytes = 0;
    uint64_t value = 0;
    uint64_t timescale = 0;
};
struct HeaderLengths {
    LengthField movie;                      // mvhd
    std::map<uint32_t, LengthField> track;  // tkhd, by track id
    std::map<uint32_t, LengthField> media;  // mdhd, by the track id of its trak
    std::vector<std::pair<size_t, int>> all() const
    {
        std::vector<std::pair<size_t, int>> out{{movie.at, movie.bytes}};
        for (const auto& [id, f] : track)
            out.emplace_back(f.at, f.bytes);
        for (const auto& [id, f] : media)
            out.emplace_back(f.at, f.bytes);
        return out;
    }
};

// Walks moov's boxes: mvhd, then each trak's tkhd and mdia/mdhd.
void walk(const std::vector<uint8_t>& d, size_t from, size_t to, HeaderLengths& h, uint32_t& trackId)
{
    for (size_t at = from; at + 8 <= to;) {
        const size_t size = size_t(bigEndian(d, at, 4));
        const std::string type(reinterpret_cast<const char*>(&d[at + 4]), 4);
        if (size < 8 || at + size > to || type == "moof")
            return;  // the header ends where the first fragment begins
        const size_t body = at + 8;
        const bool v1 = d[body] == 1;
        const int time = v1 ? 8 : 4;
        if (type == "moov" || type == "trak" || type == "mdia") {
            walk(d, body, at + size, h, trackId);
        } else if (type == "mvhd") {
            const size_t scale = body + 4 + 2 * size_t(time);
            h.movie = {scale + 4, time, bigEndian(d, scale + 4, time), bigEndian(d, scale, 4)};
        } else if (type == "tkhd") {
            const size_t id = body + 4 + 2 * size_t(time);
            trackId = uint32_t(bigEndian(d, id, 4));
            h.track[trackId] = {id + 8, time, bigEndian(d, id + 8, time), h.movie.timescale};
        } else if (type == "mdhd") {
            const size_t scale = body + 4 + 2 * size_t(time);
            h.media[trackId] = {scale + 4, time, bigEndian(d, scale + 4, time), bigEndian(d, scale, 4)};
        }
        at += size;
    }
}

HeaderLengths headerLengths(const std::vector<uint8_t>& d)
{
    HeaderLengths h;
    uint32_t trackId = 0;
    walk(d, 0, d.size(), h, trackId);
    return h;
}

double seconds(const LengthField& f)
{
    return f.timescale ? double(f.value) / double(f.timescale) : -1;
}

TEST(RecordingHeader, AFinishedSegmentsHeaderTellsItsLengthWrittenAfterTheMediaIsOnTheDisk)
{
    const StreamFixture& fixture = StreamFixture::get();
    vxplay_inst inst = nullptr;
    ASSERT_EQ(vxplay_create_instance(&inst, 0, 5000), 0);
    fixture.describe(inst);
    vxplay_audio_set_enable(inst, 1);
    const std::string dir = vxtest::scratchDir("header");
    const std::string path = dir + "/segment.mp4";
    fixture.feed(inst, 0, 1);
    ASSERT_EQ(vxplay_record_start(inst, path.c_str(), 1, nullptr, nullptr), 0);
    fixture.feed(inst, 1, 7.3);  // ends inside a group of pictures, as a cut segment does

    // The close's first sync: everything the file holds reaches the disk
    // before the header names a length, and what a crash would leave at
    // this point plays whole.
    auto& gate = vxtest::SyncGate::Get();
    gate.OnlyPathsWith(".mp4");
    gate.Hold(std::chrono::seconds(20));
    std::thread stopper([&] { EXPECT_EQ(vxplay_record_stop(inst), 0); });
    const bool synced = gate.WaitForWaiting(1, std::chrono::seconds(20));
    const std::vector<uint8_t> atSync = readAll(path);
    gate.Release();
    stopper.join();
    gate.OnlyPathsWith("");
    vxplay_destroy_instance(inst);
    ASSERT_TRUE(synced) << "the close never synced";

    const HeaderLengths before = headerLengths(atSync);
    ASSERT_EQ(before.track.size(), 2u);
    ASSERT_EQ(before.media.size(), 2u);
    for (const auto& [at, bytes] : before.all())
        EXPECT_EQ(bigEndian(atSync, at, bytes), 0u) << "a length written before the media was synced, at " << at;
    const std::string crashed = dir + "/crashed.mp4";
    std::ofstream(crashed, std::ios::binary)
        .write(reinterpret_cast<const char*>(atSync.data()), std::streamsize(atSync.size()));

    const std::vector<uint8_t> done = readAll(path);
    const HeaderLengths after = headerLengths(done);
    // What the fragments themselves hold, as FFmpeg adds them up in the
    // copy whose header names no length: picture, then sound.
    std::istringstream spans(
        vxtest::runCommand("ffprobe -v error -show_entries stream=duration -of csv=p=0 '" + crashed + "' 2>/dev/null"));
    double video = 0, audio = 0;
    spans >> video >> audio;
    ASSERT_GT(video, 7.0);
    ASSERT_GT(audio, 7.0);
    // The picture is track 1, the sound track 2; each counts its own length.
    EXPECT_NEAR(seconds(after.media.at(1)), video, 0.001);
    EXPECT_NEAR(seconds(after.media.at(2)), audio, 0.001);
    EXPECT_NEAR(seconds(after.track.at(1)), video, 0.002);
    EXPECT_NEAR(seconds(after.track.at(2)), audio, 0.002);
    EXPECT_NEAR(seconds(after.movie), std::max(video, audio), 0.002);
    EXPECT_NEAR(seconds(after.movie), vxtest::probe(path).duration, 0.1) << "the header against what FFmpeg reads";

    // Nothing but the length fields changed: no box moved or grew, so the
    // file was valid with every one of them written or not.
    ASSERT_EQ(done.size(), atSync.size());
    std::vector<bool> field(done.size(), false);
    for (const auto& [at, bytes] : before.all())
        for (int i = 0; i < bytes; ++i)
            field[at + size_t(i)] = true;
    size_t changedElsewhere = 0;
    for (size_t i = 0; i < done.size(); ++i)
        changedElsewhere += done[i] != atSync[i] && !field[i];
    EXPECT_EQ(changedElsewhere, 0u);
    EXPECT_EQ(vxtest::probe(crashed).videoFrames, vxtest::probe(path).videoFrames);
}

}  // namespace
