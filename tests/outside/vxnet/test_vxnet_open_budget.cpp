// A camera that sends without end before its stream plays: a description
// announced a gigabyte long, header lines that never end, interleaved
// packets instead of an answer. The open fails at once with its own code,
// and the memory it held stays within a few megabytes.

#include "outside/vxnet/StreamReader.h"
#include "outside/vxnet/vxnet.h"
#include "tests/support/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

using namespace vxnet;

namespace {

// kB of the process's resident and peak resident memory.
long statusKb(const char* field)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0)
            return std::strtol(line.c_str() + std::strlen(field), nullptr, 10);
    return -1;
}

// The peak from here on is measured against what is resident now.
bool resetPeak()
{
    std::FILE* f = std::fopen("/proc/self/clear_refs", "w");
    if (!f)
        return false;
    bool ok = std::fputs("5", f) >= 0;
    return std::fclose(f) == 0 && ok;
}

std::string cseqOf(const std::string& request)
{
    const char* at = strcasestr(request.c_str(), "\r\nCSeq:");
    return at ? std::to_string(std::atoi(at + 7)) : "1";
}

// Sends the same block until the client goes away or the server stops.
void flood(LoopbackHttpServer& server, int fd, const std::string& block)
{
    while (!server.stopping()) {
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, 50) <= 0)
            continue;
        if (::send(fd, block.data(), block.size(), MSG_NOSIGNAL | MSG_DONTWAIT) < 0 && errno != EAGAIN)
            return;
    }
}

struct Case {
    const char* name;
    // What the camera sends once it has read the DESCRIBE.
    std::function<void(LoopbackHttpServer&, int, const std::string& cseq)> answer;
};

class VxnetOpenBudget : public ::testing::TestWithParam<Case> {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(vxnet_init(), 0); }
    static void TearDownTestSuite() { vxnet_deinit(); }
};

TEST_P(VxnetOpenBudget, FailsAtOnceWithinAFewMegabytes)
{
    LoopbackHttpServer camera([](LoopbackHttpServer& server, int fd, const std::string& options) {
        LoopbackHttpServer::sendAll(fd, "RTSP/1.0 200 OK\r\nCSeq: " + cseqOf(options)
                                            + "\r\nPublic: OPTIONS, DESCRIBE, SETUP, PLAY, TEARDOWN\r\n\r\n");
        std::string describe = server.readRequest(fd);
        if (describe.rfind("DESCRIBE", 0) == 0)
            GetParam().answer(server, fd, cseqOf(describe));
    });
    const std::string url = "rtsp://127.0.0.1:" + std::to_string(camera.port()) + "/live";

    ASSERT_TRUE(resetPeak()) << "cannot measure the peak memory here";
    const long before = statusKb("VmRSS:");
    StreamReader reader(url, url, StreamCallbacks{});
    EXPECT_EQ(reader.open(8000), VXNET_ERR_TOO_LARGE);
    const long rise = statusKb("VmHWM:") - before;
    std::printf("[ %s ] peak memory rise %ld kB\n", GetParam().name, rise);
    EXPECT_LT(rise, 6 * 1024) << "kB held by an open that the camera flooded";
    ASSERT_EQ(camera.requests().size(), 2u);  // OPTIONS and DESCRIBE, then nothing more
}

const std::string kZeros(64 * 1024, '\0');

INSTANTIATE_TEST_SUITE_P(Floods, VxnetOpenBudget,
                         ::testing::Values(Case{"gigabyte description",
                                                [](LoopbackHttpServer& server, int fd, const std::string& cseq) {
                                                    LoopbackHttpServer::sendAll(
                                                        fd, "RTSP/1.0 200 OK\r\nCSeq: " + cseq
                                                                + "\r\nContent-Type: application/sdp\r\n"
                                                                  "Content-Length: 1073741824\r\n\r\n");
                                                    flood(server, fd, kZeros);
                                                }},
                                           Case{"header lines without end",
                                                [](LoopbackHttpServer& server, int fd, const std::string& cseq) {
                                                    LoopbackHttpServer::sendAll(fd, "RTSP/1.0 200 OK\r\nCSeq: " + cseq
                                                                                        + "\r\n");
                                                    std::string lines;
                                                    while (lines.size() < 64 * 1024)
                                                        lines += "X-Padding: " + std::string(100, 'a') + "\r\n";
                                                    flood(server, fd, lines);
                                                }},
                                           Case{"interleaved packets instead of an answer",
                                                [](LoopbackHttpServer& server, int fd, const std::string&) {
                                                    std::string packet("$\0\xff\xff", 4);
                                                    packet += std::string(0xffff, 'p');
                                                    flood(server, fd, packet);
                                                }}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

}  // namespace
