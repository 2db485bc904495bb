// Start codes into lengths: where a packet's units begin and end, and the
// configuration record made of an H.264 stream's parameter sets.

#include "outside/vxplay/DecoderConfig.h"
#include "outside/vxplay/NalUnits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using vxplay::NalSpan;

// Copies each span's bytes out, so rows compare unit contents rather than offsets; spans index
// from the packet's first byte.
std::vector<Bytes> unitsOf(const Bytes& packet)
{
    std::vector<NalSpan> spans;
    vxplay::splitAnnexB(packet.data(), int(packet.size()), spans);
    std::vector<Bytes> out;
    for (const NalSpan& s : spans)
        out.emplace_back(packet.begin() + s.begin, packet.begin() + s.begin + s.size);
    return out;
}

// Hostile rows stand beside the legitimate neighbour that must still work.
TEST(NalUnits, AnnexBPacketsSplitIntoTheirUnits)
{
    struct Row {
        const char* what;
        Bytes packet;
        std::vector<Bytes> units;
    };
    // By these rows, 00 00 01 splits units whatever zeros lead it, while 00 00 03 is an escape and
    // no split. Empty units are dropped, and zeros trailing a unit before the next start code
    // leave it. A packet with no start code, even {0, 1}, is kept whole.
    const Row rows[] = {
        {"4-byte start codes", {0, 0, 0, 1, 0x67, 0xaa, 0, 0, 0, 1, 0x68, 0xbb}, {{0x67, 0xaa}, {0x68, 0xbb}}},
        {"3-byte start codes", {0, 0, 1, 0x65, 0x11, 0x22, 0, 0, 1, 0x41, 0x33}, {{0x65, 0x11, 0x22}, {0x41, 0x33}}},
        {"both kinds", {0, 0, 0, 1, 0x09, 0xf0, 0, 0, 1, 0x65, 0x88}, {{0x09, 0xf0}, {0x65, 0x88}}},
        {"an escaped 00 00 01 inside a unit", {0, 0, 1, 0x65, 0, 0, 3, 1, 0x77}, {{0x65, 0, 0, 3, 1, 0x77}}},
        {"... its unescaped neighbour is a start code", {0, 0, 1, 0x65, 0, 0, 1, 0x77}, {{0x65}, {0x77}}},
        {"an escaped 00 00 00 inside a unit", {0, 0, 1, 0x65, 0, 0, 3, 0, 0x77}, {{0x65, 0, 0, 3, 0, 0x77}}},
        {"an empty unit between start codes", {0, 0, 1, 0, 0, 1, 0x65, 0xaa}, {{0x65, 0xaa}}},
        {"... beside a unit of one byte", {0, 0, 1, 0x09, 0, 0, 1, 0x65, 0xaa}, {{0x09}, {0x65, 0xaa}}},
        {"zeros after a unit belong to the stream",
         {0, 0, 1, 0x65, 0xaa, 0, 0, 0, 0, 0, 1, 0x41},
         {{0x65, 0xaa}, {0x41}}},
        {"a start code at the very end", {0, 0, 1, 0x65, 0xaa, 0, 0, 1}, {{0x65, 0xaa}}},
        {"no start code at all: one unit", {0x65, 0xaa, 0xbb}, {{0x65, 0xaa, 0xbb}}},
        {"... the same unit behind a start code", {0, 0, 1, 0x65, 0xaa, 0xbb}, {{0x65, 0xaa, 0xbb}}},
        {"bytes before the first start code are kept", {0x11, 0x22, 0, 0, 1, 0x65}, {{0x11, 0x22}, {0x65}}},
        {"... leading zeros are not", {0, 0, 0, 0, 0, 1, 0x65}, {{0x65}}},
        {"nothing but zeros", {0, 0, 0, 0}, {}},
        {"too short for a start code", {0, 1}, {{0, 1}}},
    };
    // SCOPED_TRACE names the row in any failure inside the loop.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(unitsOf(r.packet), r.units);

        // The same units behind 4-byte lengths, and read back from them.
        std::vector<NalSpan> spans;
        vxplay::splitAnnexB(r.packet.data(), int(r.packet.size()), spans);
        Bytes lengths(size_t(vxplay::lengthPrefixedSize(spans)));
        vxplay::writeLengthPrefixed(r.packet.data(), spans, lengths.data());
        Bytes expected;
        for (const Bytes& u : r.units) {
            const auto n = uint32_t(u.size());
            // Each unit gets a 4-byte big-endian length: {0x67, 0xaa} becomes 00 00 00 02 67 aa.
            expected.insert(expected.end(), {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)});
            expected.insert(expected.end(), u.begin(), u.end());
        }
        EXPECT_EQ(lengths, expected);
        std::vector<NalSpan> back;
        // An ASSERT failure here returns from the whole test, skipping the rows after it.
        ASSERT_TRUE(vxplay::splitLengthPrefixed(lengths.data(), int(lengths.size()), back));
        ASSERT_EQ(back.size(), r.units.size());
        for (size_t i = 0; i < back.size(); ++i)
            EXPECT_EQ(Bytes(lengths.begin() + back[i].begin, lengths.begin() + back[i].begin + back[i].size),
                      r.units[i]);
    }
}

TEST(NalUnits, ALengthThatRunsPastThePacketIsRefused)
{
    std::vector<NalSpan> spans;
    // A 2-byte unit and a 1-byte unit fill all 11 bytes exactly.
    const Bytes exact = {0, 0, 0, 2, 0x65, 0xaa, 0, 0, 0, 1, 0x41};
    EXPECT_TRUE(vxplay::splitLengthPrefixed(exact.data(), int(exact.size()), spans));
    EXPECT_EQ(spans.size(), 2u);
    // The second length claims 2 bytes where only 1 is left.
    const Bytes over = {0, 0, 0, 2, 0x65, 0xaa, 0, 0, 0, 2, 0x41};
    EXPECT_FALSE(vxplay::splitLengthPrefixed(over.data(), int(over.size()), spans));
    // The second length prefix is cut after 2 of its 4 bytes.
    const Bytes cut = {0, 0, 0, 2, 0x65, 0xaa, 0, 0};
    EXPECT_FALSE(vxplay::splitLengthPrefixed(cut.data(), int(cut.size()), spans));
    // A length of 0xffffffff must be refused rather than added to the offset.
    const Bytes huge = {0xff, 0xff, 0xff, 0xff, 0x65};
    EXPECT_FALSE(vxplay::splitLengthPrefixed(huge.data(), int(huge.size()), spans));
}

TEST(AvcConfig, TheRecordCarriesTheSetsAndWhatTheirProfileAsksFor)
{
    struct Row {
        const char* what;
        Bytes sps;   // with its unit header
        Bytes tail;  // what follows the picture set: the high profiles' chroma format and depths
    };
    // The sps bytes after the unit header are profile, constraint flags and level.
    const Row rows[] = {
        // Baseline, main and extended carry no chroma format.
        {"baseline", {0x67, 66, 0xc0, 0x28, 0xda, 0x01}, {}},
        {"main", {0x67, 77, 0x40, 0x28, 0xda, 0x01}, {}},
        // High: id 0, 4:2:0, 8 bits (1 010 1 1).
        {"high", {0x67, 100, 0x00, 0x28, 0xac, 0xd9}, {0xfd, 0xf8, 0xf8, 0}},
        // High 4:4:4: id 0, 4:4:4, no separate planes, 10 bits each (1 00100 0 011 011).
        {"high 4:4:4 at 10 bits", {0x67, 244, 0x00, 0x1e, 0x90, 0xdc}, {0xff, 0xfa, 0xfa, 0}},
        // Its level escaped: 64 00 00 03 ac... reads 64 00 00 ac....
        {"an escape before the numbers", {0x67, 100, 0x00, 0x00, 0x03, 0xac, 0xd9}, {0xfd, 0xf8, 0xf8, 0}},
    };
    // A picture parameter set: unit header 0x68 and three payload bytes.
    const Bytes pps = {0x68, 0xce, 0x38, 0x80};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Bytes stream = {0, 0, 0, 1};
        stream.insert(stream.end(), r.sps.begin(), r.sps.end());
        stream.insert(stream.end(), {0, 0, 0, 1});
        stream.insert(stream.end(), pps.begin(), pps.end());
        stream.insert(stream.end(), {0, 0, 1, 0x65, 0x88});  // a slice: not part of the record
        std::vector<NalSpan> spans;
        vxplay::splitAnnexB(stream.data(), int(stream.size()), spans);
        const Bytes config = vxplay::makeDecoderConfig(AV_CODEC_ID_H264, stream.data(), spans);

        // The record starts with version 1, profile, flags and level, then 0xff for 4-byte
        // lengths, 0xe1 for one sequence set, and its 2-byte size. For baseline that is 1, 66,
        // 0xc0, 0x28, 0xff, 0xe1, 0, 6. In the tail, 0xfd means 4:2:0 and 0xff means 4:4:4; 0xf8
        // means 8 bits and 0xfa means 10.
        Bytes expected = {1, r.sps[1], r.sps[2], r.sps[3], 0xff, 0xe1, 0, uint8_t(r.sps.size())};
        expected.insert(expected.end(), r.sps.begin(), r.sps.end());
        expected.insert(expected.end(), {1, 0, uint8_t(pps.size())});
        expected.insert(expected.end(), pps.begin(), pps.end());
        // For the escaped row, the header bytes are 100, 0, 0, read straight from the stored unit
        // with its 03 kept. The tail is still read from the unescaped bits.
        expected.insert(expected.end(), r.tail.begin(), r.tail.end());
        EXPECT_EQ(config, expected);
        // Reads back the sequence-set count the record holds.
        EXPECT_EQ(vxplay::decoderConfigSequenceSets(AV_CODEC_ID_H264, config.data(), int(config.size())), 1);
    }
}

TEST(AvcConfig, WithoutSetsTheRecordHoldsNoneAndSaysSo)
{
    const Bytes slice = {0, 0, 1, 0x65, 0x88};
    std::vector<NalSpan> spans;
    vxplay::splitAnnexB(slice.data(), int(slice.size()), spans);
    const Bytes config = vxplay::makeDecoderConfig(AV_CODEC_ID_H264, slice.data(), spans);
    // The profile, flags and level are all 0; 0xe0 counts no sequence sets, the next 0 no picture
    // sets, and profile 0 adds no tail.
    EXPECT_EQ(config, (Bytes{1, 0, 0, 0, 0xff, 0xe0, 0}));
    EXPECT_EQ(vxplay::decoderConfigSequenceSets(AV_CODEC_ID_H264, config.data(), int(config.size())), 0);
    // A buffer that begins with a start code instead of version 1 counts no sets.
    const Bytes annexB = {0, 0, 0, 1, 0x67, 100};
    EXPECT_EQ(vxplay::decoderConfigSequenceSets(AV_CODEC_ID_H264, annexB.data(), int(annexB.size())), 0);
}

}  // namespace
