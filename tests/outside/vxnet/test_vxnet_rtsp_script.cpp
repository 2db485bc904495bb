// Our RTSP client against a scripted camera, for what the simulated one
// does not do: an account asked for by Basic only, a busy camera (503), a
// redirect to another address, frames sent before the PLAY reply, and a
// session time-out short enough to see the keep-alive; the session is torn
// down on close, and no password reaches the log.

#include "outside/vxnet/StreamReader.h"
#include "outside/vxnet/vxnet.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

using namespace vxnet;
using namespace std::chrono_literals;

namespace {

std::string cseqOf(const std::string& request)
{
    const char* at = strcasestr(request.c_str(), "\r\nCSeq:");
    return at ? std::to_string(std::atoi(at + 7)) : "0";
}

std::string reply(const std::string& request, const std::string& status, const std::string& headers = "",
                  const std::string& body = "")
{
    return "RTSP/1.0 " + status + "\r\nCSeq: " + cseqOf(request) + "\r\n" + headers
           + (body.empty() ? "" : "Content-Length: " + std::to_string(body.size()) + "\r\n") + "\r\n" + body;
}

// A 320x240 picture at 15 fps and A-law sound.
const std::string kSdp = "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=x\r\nt=0 0\r\na=control:*\r\n"
                         "m=video 0 RTP/AVP 96\r\na=rtpmap:96 H264/90000\r\n"
                         "a=fmtp:96 packetization-mode=1;sprop-parameter-sets="
                         "Z0LADNoFB+wFqDAwNSgAAAMACAAAAwD0eKFV,aM48gA==\r\na=control:stream=0\r\n"
                         "m=audio 0 RTP/AVP 8\r\na=control:stream=1\r\n";

// An interleaved RTP packet of the picture: an IDR or another slice.
std::string pictureFrame(uint16_t seq, uint32_t ts, bool idr)
{
    std::string rtp = {char(0x80),
                       char(0x80 | 96),
                       char(seq >> 8),
                       char(seq),
                       char(ts >> 24),
                       char(ts >> 16),
                       char(ts >> 8),
                       char(ts),
                       1,
                       2,
                       3,
                       4,
                       char(idr ? 0x65 : 0x41)};
    rtp += std::string(100, '\x5a');
    return std::string("$\0", 2) + char(rtp.size() >> 8) + char(rtp.size()) + rtp;
}

struct Script {
    bool basicOnly = false;  // asks for the account with Basic
    bool busy = false;       // answers DESCRIBE 503
    std::string redirect;    // answers DESCRIBE 302 to this address
    int timeout = 60;        // the session's time-out, seconds
};

// The camera: answers requests in order, then sends a picture every 40 ms
// (the first one before the PLAY reply) and takes requests among them.
void camera(LoopbackHttpServer& server, int fd, std::string request, const Script& s)
{
    uint16_t seq = 1;
    uint32_t ts = 1000;
    bool playing = false;
    while (!request.empty()) {
        const std::string method = request.substr(0, request.find(' '));
        if (method == "OPTIONS") {
            LoopbackHttpServer::sendAll(
                fd, reply(request, "200 OK", "Public: OPTIONS, DESCRIBE, SETUP, PLAY, TEARDOWN, GET_PARAMETER\r\n"));
        } else if (method == "DESCRIBE" && s.busy) {
            LoopbackHttpServer::sendAll(fd, reply(request, "503 Service Unavailable"));
        } else if (method == "DESCRIBE" && !s.redirect.empty()) {
            LoopbackHttpServer::sendAll(fd, reply(request, "302 Moved", "Location: " + s.redirect + "\r\n"));
        } else if (method == "DESCRIBE" && s.basicOnly && request.find("Authorization: Basic ") == std::string::npos) {
            LoopbackHttpServer::sendAll(
                fd, reply(request, "401 Unauthorized", "WWW-Authenticate: Basic realm=\"cam\"\r\n"));
        } else if (method == "DESCRIBE") {
            LoopbackHttpServer::sendAll(fd, reply(request, "200 OK",
                                                  "Content-Type: application/sdp\r\nContent-Base: rtsp://127.0.0.1:"
                                                      + std::to_string(server.port()) + "/\r\n",
                                                  kSdp));
        } else if (method == "SETUP") {
            const bool audio = request.find("stream=1") != std::string::npos;
            LoopbackHttpServer::sendAll(
                fd, reply(request, "200 OK",
                          "Session: 4711;timeout=" + std::to_string(s.timeout)
                              + "\r\nTransport: RTP/AVP/TCP;unicast;interleaved=" + (audio ? "2-3" : "0-1") + "\r\n"));
        } else if (method == "PLAY") {
            LoopbackHttpServer::sendAll(fd, pictureFrame(seq++, ts, true));
            LoopbackHttpServer::sendAll(
                fd, reply(request, "200 OK",
                          "Session: 4711\r\nRange: npt=0.000-\r\nRTP-Info: url=rtsp://127.0.0.1:"
                              + std::to_string(server.port()) + "/stream=0;seq=1;rtptime=1000\r\n"));
            playing = true;
        } else if (method == "TEARDOWN") {
            LoopbackHttpServer::sendAll(fd, reply(request, "200 OK"));
            return;
        } else {
            LoopbackHttpServer::sendAll(fd, reply(request, "200 OK"));
        }
        // Pictures until the next request comes.
        while (playing && !server.stopping()) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 40) > 0)
                break;
            ts += 6000;
            LoopbackHttpServer::sendAll(fd, pictureFrame(seq++, ts, false));
        }
        request = server.readRequest(fd);
    }
}

struct Counts {
    std::atomic<int> pictures{0};
    std::atomic<int> keys{0};
    std::atomic<int64_t> firstPts{-1};
    static void onData(void* user, int, int, const uint8_t*, int, int64_t pts, int64_t, int flags)
    {
        auto* c = static_cast<Counts*>(user);
        int64_t none = -1;
        c->firstPts.compare_exchange_strong(none, pts);
        ++c->pictures;
        c->keys += (flags & VXSTREAM_FLAG_KEY) != 0;
    }
};

int countOf(const std::vector<std::string>& requests, const std::string& method)
{
    int n = 0;
    for (const std::string& r : requests)
        n += r.rfind(method + " ", 0) == 0;
    return n;
}

class VxnetRtspScript : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(vxnet_init(), 0); }
    static void TearDownTestSuite() { vxnet_deinit(); }
};

TEST_F(VxnetRtspScript, BasicAccountEarlyFramesKeepAliveAndTeardown)
{
    const Script script{.basicOnly = true, .timeout = 2};
    LoopbackHttpServer cam(
        [&](LoopbackHttpServer& server, int fd, const std::string& request) { camera(server, fd, request, script); });
    LogCapture log;
    Counts counts;
    const std::string url = "rtsp://admin:s3cret@127.0.0.1:" + std::to_string(cam.port()) + "/live";
    {
        StreamReader reader(url, "rtsp://admin:***@127.0.0.1/live",
                            StreamCallbacks{nullptr, nullptr, Counts::onData, &counts});
        ASSERT_EQ(reader.open(5000), VXNET_OK);
        std::this_thread::sleep_for(2500ms);
        EXPECT_EQ(reader.error(), VXNET_OK);
    }
    const std::vector<std::string> requests = cam.requests();
    // Answered with the account ("admin:s3cret" in Base64), and kept alive
    // at half the 2 s time-out while the pictures came.
    bool authorized = false;
    for (const std::string& r : requests)
        authorized = authorized || r.find("Authorization: Basic YWRtaW46czNjcmV0\r\n") != std::string::npos;
    EXPECT_TRUE(authorized);
    EXPECT_GE(countOf(requests, "GET_PARAMETER"), 1);
    EXPECT_EQ(countOf(requests, "TEARDOWN"), 1);
    // The picture sent ahead of the PLAY reply is the first one, key, at 0.
    EXPECT_GE(counts.pictures, 20);
    EXPECT_GE(counts.keys, 1);
    EXPECT_EQ(counts.firstPts, 0);
    for (const std::string& line : log.Lines()) {
        EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
        EXPECT_EQ(line.find("YWRtaW46czNjcmV0"), std::string::npos) << line;
    }
}

TEST_F(VxnetRtspScript, BusyCameraAndRedirectAsTheLibrarysClient)
{
    LoopbackHttpServer target(
        [](LoopbackHttpServer& server, int fd, const std::string& request) { camera(server, fd, request, Script{}); });
    const Script busy{.busy = true};
    LoopbackHttpServer busyCam(
        [&](LoopbackHttpServer& server, int fd, const std::string& request) { camera(server, fd, request, busy); });
    const Script moved{.redirect = "rtsp://127.0.0.1:" + std::to_string(target.port()) + "/live"};
    LoopbackHttpServer movedCam(
        [&](LoopbackHttpServer& server, int fd, const std::string& request) { camera(server, fd, request, moved); });
    for (StreamReader::Client client : {StreamReader::Client::Own, StreamReader::Client::Library}) {
        const char* who = client == StreamReader::Client::Own ? "own" : "library";
        const std::string busyUrl = "rtsp://127.0.0.1:" + std::to_string(busyCam.port()) + "/live";
        StreamReader refused(busyUrl, busyUrl, StreamCallbacks{});
        refused.setClient(client);
        EXPECT_EQ(refused.open(5000), VXNET_ERR_STREAM) << who;

        Counts counts;
        const std::string movedUrl = "rtsp://127.0.0.1:" + std::to_string(movedCam.port()) + "/live";
        StreamReader reader(movedUrl, movedUrl, StreamCallbacks{nullptr, nullptr, Counts::onData, &counts});
        reader.setClient(client);
        ASSERT_EQ(reader.open(5000), VXNET_OK) << who;
        std::this_thread::sleep_for(500ms);
        reader.close();
        EXPECT_GE(counts.pictures, 3) << who;
    }
}

}  // namespace
