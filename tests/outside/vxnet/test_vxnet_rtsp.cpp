// Our RTSP client's parts against the bytes a camera sends: replies and
// interleaved frames read by their length however the reads split them,
// hostile lengths beside the legitimate replies next to them, session
// descriptions and addresses, RTP headers, H.264 pictures joined from
// single units, aggregates and fragments (a lost fragment losing its
// picture only), and the time line across a 32-bit wrap and sender reports.

#include "outside/vxnet/RtpDepacketizer.h"
#include "outside/vxnet/RtpTimeline.h"
#include "outside/vxnet/RtspFraming.h"
#include "outside/vxnet/RtspUrl.h"
#include "outside/vxnet/SdpDescription.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vxnet;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes bytes(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

// What parseRtspItem reads from a stream, one item at a time: "R<status>
// <body>" for a reply, "F<channel>:<size>" for a frame, "!" for a
// request of the server, and "TooLarge"/"Bad"/"More" for how it stopped.
std::vector<std::string> items(const Bytes& in, size_t max = 4096)
{
    std::vector<std::string> out;
    size_t at = 0;
    for (;;) {
        RtspMessage m;
        InterleavedFrame f;
        size_t used = 0;
        switch (parseRtspItem(in.data() + at, in.size() - at, max, m, f, used)) {
        case RtspItem::Message:
            out.push_back(m.isReply ? "R" + std::to_string(m.status) + " " + m.body : "!");
            break;
        case RtspItem::Frame:
            out.push_back("F" + std::to_string(f.channel) + ":" + std::to_string(f.size));
            break;
        case RtspItem::TooLarge:
            out.push_back("TooLarge");
            return out;
        case RtspItem::Bad:
            out.push_back("Bad");
            return out;
        case RtspItem::NeedMore:
            if (at < in.size())
                out.push_back("More");
            return out;
        }
        at += used;
    }
}

const std::string kReply = "RTSP/1.0 200 OK\r\nCSeq: 2\r\nContent-Length: 5\r\n\r\nv=0\r\n";
const std::string kFrame = std::string("$\x01\x00\x03", 4) + "abc";

TEST(RtspFraming, ItemsAreReadByTheirLengthsWhateverTheySay)
{
    struct Case {
        const char* name;
        std::string in;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"reply, frame, reply", kReply + kFrame + kReply, {"R200 v=0\r\n", "F1:3", "R200 v=0\r\n"}},
        {"a body holding what looks like a frame and a NUL",
         "RTSP/1.0 200 OK\r\nContent-Length: 6\r\n\r\n" + std::string("$\x01\x00\x00\r\n", 6) + kFrame,
         {"R200 " + std::string("$\x01\x00\x00\r\n", 6), "F1:3"}},
        {"a request of the server", "OPTIONS * RTSP/1.0\r\nCSeq: 1\r\n\r\n" + kReply, {"!", "R200 v=0\r\n"}},
        {"LF line ends and a folded header", "RTSP/1.0 401 No\nWWW-Authenticate: Basic\n realm=\"x\"\n\n", {"R401 "}},
        {"a frame's length past what came", std::string("$\x00\xff\xff", 4) + "abc", {"More"}},
        {"the whole of that frame", std::string("$\x00\x00\x04", 4) + "abcd", {"F0:4"}},
        {"a huge Content-Length", "RTSP/1.0 200 OK\r\nContent-Length: 99999999999999999999\r\n\r\n", {"TooLarge"}},
        {"a Content-Length at the limit",
         "RTSP/1.0 200 OK\r\nContent-Length: 4096\r\n\r\n" + std::string(4096, 'x'),
         {"R200 " + std::string(4096, 'x')}},
        {"a head without end", "RTSP/1.0 200 OK\r\n" + std::string(5000, 'a'), {"TooLarge"}},
        {"a NUL inside a header", "RTSP/1.0 200 OK\r\nCSeq: 2" + std::string(1, '\0') + "\r\n\r\n", {"Bad"}},
        {"a negative Content-Length", "RTSP/1.0 200 OK\r\nContent-Length: -5\r\n\r\n", {"Bad"}},
        {"neither a reply nor a frame", "HELLO\r\n\r\n", {"Bad"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(items(bytes(c.in)), c.expected) << c.name;
}

TEST(RtspFraming, AReplySplitAtEveryByteIsReadOnceWhole)
{
    const Bytes all = bytes(kReply + kFrame + kReply);
    for (size_t cut = 0; cut < all.size(); ++cut) {
        // Only the items that ended before the cut, then the rest.
        std::vector<std::string> got = items(Bytes(all.begin(), all.begin() + long(cut)));
        if (!got.empty() && got.back() == "More")
            got.pop_back();
        const std::vector<std::string> all3 = {"R200 v=0\r\n", "F1:3", "R200 v=0\r\n"};
        ASSERT_LE(got.size(), all3.size()) << cut;
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(got[i], all3[i]) << "cut at " << cut;
    }
    RtspMessage m;
    InterleavedFrame f;
    size_t used = 0;
    ASSERT_EQ(parseRtspItem(all.data(), all.size(), 4096, m, f, used), RtspItem::Message);
    EXPECT_EQ(used, kReply.size());
    EXPECT_EQ(m.cseq(), 2);
    ASSERT_NE(m.header("content-length"), nullptr);
    EXPECT_EQ(*m.header("content-length"), "5");
}

TEST(RtspUrl, AddressesAndControls)
{
    struct Case {
        const char* url;
        bool ok;
        const char* host;
        int port;
        const char* user;
        const char* password;
        const char* request;
    };
    const Case cases[] = {
        {"rtsp://10.0.0.2/ch=1/sl=1", true, "10.0.0.2", 554, "", "", "rtsp://10.0.0.2:554/ch=1/sl=1"},
        {"rtsp://admin:p%40ss%3Aw%2Frd%25%23@cam:8554", true, "cam", 8554, "admin", "p@ss:w/rd%#", "rtsp://cam:8554/"},
        {"RTSP://u@[fe80::1]:10554/live?x=1", true, "fe80::1", 10554, "u", "", "rtsp://[fe80::1]:10554/live?x=1"},
        {"rtsp://:pw@/x", false, "", 0, "", "", ""},
        {"rtsp://cam:99999/", false, "", 0, "", "", ""},
        {"http://cam/", false, "", 0, "", "", ""},
    };
    for (const Case& c : cases) {
        RtspUrl u;
        ASSERT_EQ(parseRtspUrl(c.url, u), c.ok) << c.url;
        if (!c.ok)
            continue;
        EXPECT_EQ(u.host, c.host) << c.url;
        EXPECT_EQ(u.port, c.port) << c.url;
        EXPECT_EQ(u.user, c.user) << c.url;
        EXPECT_EQ(u.password, c.password) << c.url;
        EXPECT_EQ(u.requestUrl, c.request) << c.url;
    }
    EXPECT_EQ(resolveControl("rtsp://c:554/", "stream=0"), "rtsp://c:554/stream=0");
    EXPECT_EQ(resolveControl("rtsp://c:554/live", "track1"), "rtsp://c:554/live/track1");
    EXPECT_EQ(resolveControl("rtsp://c:554/live", "*"), "rtsp://c:554/live");
    EXPECT_EQ(resolveControl("rtsp://c:554/live", "rtsp://d/x"), "rtsp://d/x");
}

TEST(SdpDescription, MediaFormatsAndControls)
{
    const std::string text = "v=0\r\no=- 1 1 IN IP4 1.2.3.4\r\ns=x\r\na=control:*\r\n"
                             "m=video 0 RTP/AVP 96\r\nb=AS:262\r\na=rtpmap:96 H264/90000\r\na=framerate:12.5\r\n"
                             "a=fmtp:96 packetization-mode=1;sprop-parameter-sets=Z0LADA==,aM48gA==;"
                             "profile-level-id=42c00c\r\na=control:stream=0\r\n"
                             "m=audio 0 RTP/AVP 8\na=control:rtsp://c/audio\n"
                             "m=audio 0 RTP/AVP 97\r\na=rtpmap:97 mpeg4-generic/16000/2\r\n"
                             "m=application 0 RTP/AVP 107\r\n";
    SdpDescription sdp;
    ASSERT_TRUE(parseSdp(text, sdp));
    EXPECT_EQ(sdp.control, "*");
    ASSERT_EQ(sdp.media.size(), 4u);
    const SdpMedia& v = sdp.media[0];
    EXPECT_EQ(v.type, "video");
    EXPECT_EQ(v.encoding, "H264");
    EXPECT_EQ(v.clockRate, 90000);
    EXPECT_EQ(v.frameRate, 12.5);
    EXPECT_EQ(v.control, "stream=0");
    EXPECT_EQ(v.fmtp.at("packetization-mode"), "1");
    EXPECT_EQ(v.fmtp.at("sprop-parameter-sets"), "Z0LADA==,aM48gA==");
    EXPECT_EQ(decodeBase64("aM48gA=="), std::string("\x68\xce\x3c\x80", 4));
    // A static payload type without an rtpmap.
    EXPECT_EQ(sdp.media[1].encoding, "PCMA");
    EXPECT_EQ(sdp.media[1].clockRate, 8000);
    EXPECT_EQ(sdp.media[1].channels, 1);
    EXPECT_EQ(sdp.media[1].control, "rtsp://c/audio");
    EXPECT_EQ(sdp.media[2].encoding, "MPEG4-GENERIC");
    EXPECT_EQ(sdp.media[2].channels, 2);
    EXPECT_EQ(sdp.media[3].type, "application");
    EXPECT_FALSE(parseSdp("v=0\r\ns=nothing\r\n", sdp));
}

// An RTP packet: header (with CSRCs, an extension, padding when asked),
// then the payload.
Bytes rtp(uint16_t seq, uint32_t ts, bool marker, const Bytes& payload, int csrcs = 0, bool extension = false,
          int padding = 0)
{
    Bytes p = {uint8_t(0x80 | (padding ? 0x20 : 0) | (extension ? 0x10 : 0) | csrcs),
               uint8_t((marker ? 0x80 : 0) | 96),
               uint8_t(seq >> 8),
               uint8_t(seq),
               uint8_t(ts >> 24),
               uint8_t(ts >> 16),
               uint8_t(ts >> 8),
               uint8_t(ts),
               1,
               2,
               3,
               4};
    for (int i = 0; i < csrcs * 4; ++i)
        p.push_back(0xcc);
    if (extension)
        p.insert(p.end(), {0xbe, 0xde, 0, 1, 0xee, 0xee, 0xee, 0xee});
    p.insert(p.end(), payload.begin(), payload.end());
    for (int i = 0; i < padding; ++i)
        p.push_back(i + 1 == padding ? uint8_t(padding) : 0);
    return p;
}

TEST(RtpPacket, HeaderPartsAroundThePayload)
{
    const Bytes payload = {0x41, 1, 2, 3};
    struct Case {
        const char* name;
        Bytes packet;
        bool ok;
    };
    const Case cases[] = {
        {"plain", rtp(7, 9000, true, payload), true},
        {"CSRCs, extension and padding", rtp(7, 9000, true, payload, 2, true, 3), true},
        {"version 1",
         [&] {
             Bytes b = rtp(7, 9000, true, payload);
             b[0] = 0x40;
             return b;
         }(),
         false},
        {"CSRCs past the end",
         [] {
             Bytes b = rtp(7, 9000, true, {}, 3);
             b.resize(20);
             return b;
         }(),
         false},
        {"padding past the end",
         [&] {
             Bytes b = rtp(7, 9000, true, payload, 0, false, 1);
             b.back() = 200;
             return b;
         }(),
         false},
    };
    for (const Case& c : cases) {
        RtpPacket p;
        ASSERT_EQ(parseRtpPacket(c.packet.data(), c.packet.size(), p), c.ok) << c.name;
        if (!c.ok)
            continue;
        EXPECT_EQ(Bytes(p.payload, p.payload + p.size), payload) << c.name;
        EXPECT_EQ(p.sequence, 7) << c.name;
        EXPECT_EQ(p.timestamp, 9000u) << c.name;
        EXPECT_TRUE(p.marker) << c.name;
    }
}

struct Sent {
    uint16_t seq;
    uint32_t ts;
    bool marker;
    Bytes payload;
};

struct Out {
    std::string units;  // NAL unit types of the picture, e.g. "7 8 5"
    int64_t pts;
    bool key;
    bool operator==(const Out& o) const { return units == o.units && pts == o.pts && key == o.key; }
};

std::ostream& operator<<(std::ostream& os, const Out& o)
{
    return os << "[" << o.units << "] @" << o.pts << (o.key ? " key" : "");
}

// The pictures the depacketizer gives for the packets, the pts being the
// RTP time; each picture named by its units' types and sizes.
std::vector<Out> depacketize(const std::vector<Sent>& sent)
{
    H264Depacketizer d;
    std::vector<Out> out;
    auto sink = [&](const AccessUnit& au) {
        Out o{"", au.pts, au.key};
        for (int i = 0; i + 4 < au.size; ++i) {
            if (au.data[i] == 0 && au.data[i + 1] == 0 && au.data[i + 2] == 0 && au.data[i + 3] == 1) {
                int next = i + 4;
                while (next + 4 <= au.size
                       && !(au.data[next] == 0 && au.data[next + 1] == 0 && au.data[next + 2] == 0
                            && au.data[next + 3] == 1))
                    ++next;
                if (next + 4 > au.size)
                    next = au.size;
                o.units += (o.units.empty() ? "" : " ") + std::to_string(au.data[i + 4] & 0x1f) + "/"
                           + std::to_string(next - i - 4);
                i = next - 1;
            }
        }
        out.push_back(o);
    };
    uint16_t last = 0;
    bool first = true;
    for (const Sent& s : sent) {
        const Bytes packet = rtp(s.seq, s.ts, s.marker, s.payload);
        RtpPacket p;
        EXPECT_TRUE(parseRtpPacket(packet.data(), packet.size(), p));
        d.add(p, s.ts, !first && s.seq != uint16_t(last + 1), sink);
        first = false;
        last = s.seq;
    }
    d.flush(sink);
    return out;
}

const Bytes kSps = {0x67, 0x42, 0xc0, 0x0c};
const Bytes kPps = {0x68, 0xce, 0x3c, 0x80};
Bytes stapA(const std::vector<Bytes>& units)
{
    Bytes b = {0x18};
    for (const Bytes& u : units) {
        b.push_back(uint8_t(u.size() >> 8));
        b.push_back(uint8_t(u.size()));
        b.insert(b.end(), u.begin(), u.end());
    }
    return b;
}
// Fragment of an IDR (type 5) or other slice (type 1) unit.
Bytes fuA(int type, bool start, bool end, int size)
{
    Bytes b = {uint8_t(0x60 | 28), uint8_t((start ? 0x80 : 0) | (end ? 0x40 : 0) | type)};
    b.insert(b.end(), size_t(size), 0x77);
    return b;
}
Bytes slice(int size)
{
    Bytes b = {0x41};
    b.insert(b.end(), size_t(size - 1), 0x9a);
    return b;
}

TEST(H264Depacketizer, PicturesFromUnitsAggregatesAndFragments)
{
    struct Case {
        const char* name;
        std::vector<Sent> packets;
        std::vector<Out> pictures;
    };
    const Case cases[] = {
        {"aggregate of the parameter sets, then a fragmented IDR, then single slices",
         {{1, 0, false, stapA({kSps, kPps})},
          {2, 0, false, fuA(5, true, false, 10)},
          {3, 0, false, fuA(5, false, false, 10)},
          {4, 0, true, fuA(5, false, true, 10)},
          {5, 3000, true, slice(20)},
          {6, 6000, true, slice(30)}},
         {{"7/4 8/4 5/31", 0, true}, {"1/20", 3000, false}, {"1/30", 6000, false}}},
        {"a lost middle fragment drops that picture only",
         {{1, 0, true, slice(20)},
          {2, 3000, false, fuA(5, true, false, 10)},
          {4, 3000, true, fuA(5, false, true, 10)},
          {5, 6000, true, slice(30)}},
         {{"1/20", 0, false}, {"1/30", 6000, false}}},
        {"a lost last fragment: its picture goes, the next one comes",
         {{1, 0, false, fuA(1, true, false, 10)}, {3, 3000, true, slice(30)}, {4, 6000, true, slice(40)}},
         {{"1/30", 3000, false}, {"1/40", 6000, false}}},
        {"a lost first fragment, and the stream joined mid-fragment",
         {{7, 0, false, fuA(1, false, true, 10)},
          {8, 3000, true, slice(20)},
          {10, 6000, false, fuA(1, false, false, 10)},
          {11, 6000, true, fuA(1, false, true, 10)},
          {12, 9000, true, slice(40)}},
         {{"1/20", 3000, false}, {"1/40", 9000, false}}},
        {"a loss between whole pictures loses nothing that came",
         {{1, 0, true, slice(20)}, {3, 6000, true, slice(30)}},
         {{"1/20", 0, false}, {"1/30", 6000, false}}},
        {"sequence numbers wrap without a loss",
         {{65535, 0, false, fuA(1, true, false, 10)}, {0, 0, true, fuA(1, false, true, 10)}, {1, 3000, true, slice(5)}},
         {{"1/21", 0, false}, {"1/5", 3000, false}}},
        {"an aggregate whose last length runs past the packet keeps the units before it",
         {{1, 0, true,
           [] {
               Bytes b = stapA({kSps, kPps});
               b.insert(b.end(), {0x00, 0x40, 0x65});
               return b;
           }()}},
         {{"7/4 8/4", 0, false}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(depacketize(c.packets), c.pictures) << c.name;
}

TEST(RtpTimeline, WrapsAndSenderReportsKeepPictureAndSoundTogether)
{
    // One track alone: its own clock from the start time, across the wrap.
    RtpTimeline alone;
    alone.addTrack(90000);
    alone.setStart(0, 0xffffff00u);
    EXPECT_EQ(alone.pts(0, 0xffffff00u), 0);
    EXPECT_EQ(alone.pts(0, 0x00000100u), 0x200);
    EXPECT_EQ(alone.pts(0, 0x00010000u), 0x10100);
    alone.senderReport(0, uint64_t(5) << 32, 0x00010000u);  // one track: reports change nothing
    EXPECT_EQ(alone.pts(0, 0x00020000u), 0x20100);

    // Picture and sound: counted from their RTP-Info times until the first
    // report, then both from the reports' wall clock.
    RtpTimeline both;
    both.addTrack(90000);
    both.addTrack(8000);
    both.setStart(0, 1000);
    both.setStart(1, 50);
    EXPECT_EQ(both.pts(0, 1000 + 9000), 9000);
    EXPECT_EQ(both.pts(1, 50 + 800), 800);
    const uint64_t t0 = uint64_t(1000) << 32;
    // The picture's report at its time 0.1 s; the sound's half a second
    // later by the wall clock, at its own RTP time 50 + 4000 + 240 (the
    // sound's clock 30 ms apart from the picture's).
    both.senderReport(0, t0, 1000 + 9000);
    EXPECT_EQ(both.pts(0, 1000 + 18000), 18000);
    both.senderReport(1, t0 + (uint64_t(1) << 31), 50 + 4000 + 240);
    // Sound sent at the picture's 0.6 s mark has the picture's time then.
    EXPECT_EQ(both.pts(1, 50 + 4000 + 240), 4800);
    EXPECT_EQ(both.pts(1, 50 + 4000 + 240 + 800), 5600);
    EXPECT_EQ(both.pts(0, 1000 + 54000), 54000);

    uint8_t report[28] = {0x80, 200, 0, 6, 1, 2, 3, 4, 0, 0, 3, 0xe8, 0x80, 0, 0, 0, 0, 0, 0x27, 0x10};
    uint64_t ntp = 0;
    uint32_t rtpTime = 0;
    ASSERT_TRUE(readSenderReport(report, sizeof report, ntp, rtpTime));
    EXPECT_EQ(ntp, (uint64_t(1000) << 32) | 0x80000000u);
    EXPECT_EQ(rtpTime, 10000u);
    EXPECT_FALSE(readSenderReport(report, 20, ntp, rtpTime));  // cut short
    report[1] = 201;                                           // a receiver report only
    EXPECT_FALSE(readSenderReport(report, sizeof report, ntp, rtpTime));
}

}  // namespace
