// Where a finished file's length goes in its header: the duration fields of
// mvhd, each trak's tkhd and mdhd, and mehd where there is one, in both box
// versions; a field that cannot hold its value and a header that is not
// whole are left alone.

#include "outside/vxplay/Mp4HeaderLengths.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using vxplay::HeaderPatch;
using vxplay::TrackLength;

namespace {

// Builds a header and remembers where each duration field lies.
struct Header {
    std::vector<uint8_t> bytes;
    std::map<std::string, size_t> field;  // "mvhd", "tkhd1", "mdhd2", "mehd" -> offset

    void pad(size_t n) { bytes.insert(bytes.end(), n, 0); }
    void put(uint64_t v, int n)  // n <= 8
    {
        for (int i = n - 1; i >= 0; --i)
            bytes.push_back(uint8_t(v >> (8 * i)));
    }
    size_t open(const char* type)
    {
        const size_t at = bytes.size();
        put(0, 4);
        bytes.insert(bytes.end(), type, type + 4);
        return at;
    }
    void close(size_t at)
    {
        const size_t size = bytes.size() - at;
        for (int i = 0; i < 4; ++i)
            bytes[at + size_t(i)] = uint8_t(size >> (8 * (3 - i)));
    }
    // A full box's version and flags, creation and modification times.
    void times(int version)
    {
        put(uint64_t(version) << 24, 4);
        pad(version ? 16 : 8);
    }
    void duration(const std::string& name, int version)
    {
        field[name] = bytes.size();
        pad(version ? 8 : 4);
    }
};

Header makeHeader(int version, bool withMehd, uint32_t videoScale = 12800, uint32_t audioScale = 8000)
{
    Header h;
    h.close(h.open("ftyp"));
    const size_t moov = h.open("moov");
    const size_t mvhd = h.open("mvhd");
    h.times(version);
    h.put(1000, 4);
    h.duration("mvhd", version);
    h.pad(80);
    h.close(mvhd);
    for (uint32_t id : {1u, 2u}) {
        const std::string n = std::to_string(id);
        const size_t trak = h.open("trak");
        const size_t tkhd = h.open("tkhd");
        h.times(version);
        h.put(id, 4);
        h.put(0, 4);
        h.duration("tkhd" + n, version);
        h.pad(60);
        h.close(tkhd);
        const size_t mdia = h.open("mdia");
        const size_t mdhd = h.open("mdhd");
        h.times(version);
        h.put(id == 1 ? videoScale : audioScale, 4);
        h.duration("mdhd" + n, version);
        h.put(0, 4);
        h.close(mdhd);
        h.close(h.open("hdlr"));
        h.close(mdia);
        h.close(trak);
    }
    const size_t mvex = h.open("mvex");
    if (withMehd) {
        const size_t mehd = h.open("mehd");
        h.put(uint64_t(version) << 24, 4);
        h.duration("mehd", version);
        h.close(mehd);
    }
    h.close(h.open("trex"));
    h.close(mvex);
    h.close(moov);
    h.close(h.open("moof"));
    return h;
}

// The fields the plan writes, by name, with their values; each must be as
// wide as its box's version makes it.
std::map<std::string, uint64_t> planned(const Header& h, const std::vector<TrackLength>& tracks, int version)
{
    std::map<std::string, uint64_t> out;
    for (const HeaderPatch& p : vxplay::planHeaderLengths(h.bytes.data(), h.bytes.size(), tracks)) {
        std::string name = "?";
        for (const auto& [n, at] : h.field)
            if (size_t(p.offset) == at)
                name = n;
        EXPECT_EQ(p.size, version ? 8 : 4) << name;
        out[name] = p.value;
    }
    return out;
}

const std::vector<TrackLength> kTracks = {{1, 12800, 0, 93696}, {2, 8000, 160, 58400}};

TEST(Mp4HeaderLengths, EachLengthFieldGetsItsTracksLength)
{
    const std::map<std::string, uint64_t> expect = {
        {"mdhd1", 93696}, {"tkhd1", 7320}, {"mdhd2", 58240}, {"tkhd2", 7280}, {"mvhd", 7320}};
    for (int version : {0, 1}) {
        auto withMehd = expect;
        withMehd["mehd"] = 7320;
        EXPECT_EQ(planned(makeHeader(version, false), kTracks, version), expect) << "version " << version;
        EXPECT_EQ(planned(makeHeader(version, true), kTracks, version), withMehd)
            << "version " << version << " with mehd";
    }
}

TEST(Mp4HeaderLengths, WhatCannotBeWrittenRightIsLeftAlone)
{
    // A track counted at another time scale than the header says is not
    // the one meant: its fields stay 0.
    EXPECT_EQ(planned(makeHeader(0, false, 12800, 16000), kTracks, 0),
              (std::map<std::string, uint64_t>{{"mdhd1", 93696}, {"tkhd1", 7320}, {"mvhd", 7320}}));
    // 14 hours at 90 kHz do not fit a 32-bit field; its track and movie
    // lengths in ms still do, and a 64-bit one takes it.
    const int64_t units = 14LL * 3600 * 90000;
    const std::vector<TrackLength> longTrack = {{1, 90000, 0, units}};
    const auto narrow = planned(makeHeader(0, false, 90000), longTrack, 0);
    EXPECT_EQ(narrow.count("mdhd1"), 0u);
    EXPECT_EQ(narrow.at("tkhd1"), uint64_t(14 * 3600 * 1000));
    EXPECT_EQ(narrow.at("mvhd"), uint64_t(14 * 3600 * 1000));
    EXPECT_EQ(planned(makeHeader(1, false, 90000), longTrack, 1).at("mdhd1"), uint64_t(units));
    // A moov that does not end within what was read, or none before the
    // first fragment: nothing is written.
    Header cut = makeHeader(0, true);
    EXPECT_TRUE(vxplay::planHeaderLengths(cut.bytes.data(), cut.field.at("mdhd2"), kTracks).empty());
    Header noMoov;
    noMoov.close(noMoov.open("ftyp"));
    noMoov.close(noMoov.open("moof"));
    noMoov.close(noMoov.open("moov"));
    EXPECT_TRUE(vxplay::planHeaderLengths(noMoov.bytes.data(), noMoov.bytes.size(), kTracks).empty());
}

}  // namespace
