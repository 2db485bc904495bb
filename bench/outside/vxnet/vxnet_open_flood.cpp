// Opening a camera's stream whose RTSP peer floods it before the stream
// plays (a DESCRIBE answered with "Content-Length: 1073741824" and zeros
// without end), beside the anchor: the same open against the simulated
// camera's real stream, which plays and is closed. Each open runs in a child
// process of its own; printed are each child's result, time and peak
// memory, and the flood's rise over the anchor.
//
//   vxnet_open_flood [opens]     default: 2 opens one after the other per child

#include "bench/support/ChildRun.h"
#include "outside/vxnet/vxnet.h"
#include "support/CamsimProcess.h"
#include "support/LoopbackHttpServer.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The child: connects to the camera's web port and opens the stream on
// mediaPort `opens` times; writes "result milliseconds" of the last to fd 3.
int openChild(int httpPort, int mediaPort, int opens)
{
    if (vxnet_init() != 0)
        return 2;
    STConnectInfo b{};
    std::strcpy(b.szHost, "127.0.0.1");
    b.nHttpPort = httpPort;
    b.nMediaPort = mediaPort;
    std::strcpy(b.szUser, "admin");
    std::strcpy(b.szPassword, "admin");
    b.nStream = 1;
    VXNET_HANDLE session = nullptr;
    if (vxnet_connect(&b, &session) != 0)
        return 3;
    int rc = 0;
    long ms = 0;
    for (int i = 0; i < opens; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        rc = vxnet_open_stream(session);
        ms = static_cast<long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count());
        vxnet_close_stream(session);
    }
    vxnet_disconnect(session);
    vxnet_deinit();
    dprintf(3, "%d %ld\n", rc, ms);
    return 0;
}

struct Run {
    int rc = 0;
    long ms = 0;
    vxbench::Usage usage;
};

Run runChild(int httpPort, int mediaPort, int opens)
{
    vxbench::Reporter r = vxbench::spawnSelfReporting(
        {"--child", std::to_string(httpPort), std::to_string(mediaPort), std::to_string(opens)});
    Run run;
    const std::string text = vxbench::readAll(r.fd);
    run.usage = vxbench::waitChild(r.pid);
    if (std::sscanf(text.c_str(), "%d %ld", &run.rc, &run.ms) != 2)
        run.rc = 1000 + run.usage.status;
    return run;
}

std::string cseqOf(const std::string& request)
{
    const char* at = strcasestr(request.c_str(), "\r\nCSeq:");
    return at ? std::to_string(std::atoi(at + 7)) : "1";
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::string(argv[1]) == "--child")
        return openChild(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]));
    const int opens = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2;

    CamsimProcess cam;
    if (!cam.ok()) {
        std::fprintf(stderr, "vxnet_open_flood: %s\n", cam.error().c_str());
        return 1;
    }
    const std::string zeros(64 * 1024, '\0');
    LoopbackHttpServer flood([&zeros](LoopbackHttpServer& server, int fd, const std::string& options) {
        LoopbackHttpServer::sendAll(fd, "RTSP/1.0 200 OK\r\nCSeq: " + cseqOf(options)
                                            + "\r\nPublic: OPTIONS, DESCRIBE, SETUP, PLAY, TEARDOWN\r\n\r\n");
        const std::string describe = server.readRequest(fd);
        if (describe.empty())
            return;
        LoopbackHttpServer::sendAll(fd,
                                    "RTSP/1.0 200 OK\r\nCSeq: " + cseqOf(describe)
                                        + "\r\nContent-Type: application/sdp\r\nContent-Length: 1073741824\r\n\r\n");
        while (!server.stopping()) {
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, 50) > 0 && ::send(fd, zeros.data(), zeros.size(), MSG_NOSIGNAL | MSG_DONTWAIT) < 0
                && errno != EAGAIN)
                return;
        }
    });

    const Run anchor = runChild(cam.httpPort(), cam.rtspPort(), opens);
    const Run hostile = runChild(cam.httpPort(), flood.port(), opens);
    auto mb = [](long kb) { return static_cast<double>(kb) / 1024.0; };
    std::printf("%d opens per process, one after the other\n", opens);
    std::printf("anchor (camsim, plays) : result %d, last open %ld ms, peak %.1f MB\n", anchor.rc, anchor.ms,
                mb(anchor.usage.maxRssKb));
    std::printf("1-GB DESCRIBE flood    : result %d, last open %ld ms, peak %.1f MB\n", hostile.rc, hostile.ms,
                mb(hostile.usage.maxRssKb));
    std::printf("RSS rise of the flood over the anchor: %.1f MB (ratio %.2f)\n",
                mb(hostile.usage.maxRssKb - anchor.usage.maxRssKb),
                anchor.usage.maxRssKb > 0 ? static_cast<double>(hostile.usage.maxRssKb) / anchor.usage.maxRssKb : 0.0);
    return anchor.rc == 0 && hostile.rc == VXNET_ERR_TOO_LARGE ? 0 : 1;
}
