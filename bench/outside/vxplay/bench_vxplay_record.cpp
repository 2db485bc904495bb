// Recording N camera streams into 10-second segment files: the recorder's
// way (vxnet + vxplay in one process) beside the anchor, one ffmpeg process
// per stream doing the same. Both read the same simulated camera (1920x1080,
// 25 fps, 4 Mbit/s, a key frame every 2 s, G.711 sound) over RTSP/TCP.
// Prints CPU seconds and peak memory per stream, and their ratios.
//
//   bench_vxplay_record [--seconds S] [--segment S] [N ...]     (60, 10, 1 64)

#include "outside/vxnet/vxnet.h"
#include "outside/vxplay/vxplay.h"
#include "utility/vx_log.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Usage {
    double cpuSeconds = 0;
    double peakMb = 0; // of the largest process
    double sumPeakMb = 0;
};

double seconds(const timeval& t)
{
    return double(t.tv_sec) + double(t.tv_usec) / 1e6;
}

pid_t spawn(const std::vector<std::string>& args, int stdoutFd = -1)
{
    const pid_t pid = fork();
    if (pid == 0) {
        if (stdoutFd >= 0)
            dup2(stdoutFd, 1);
        std::vector<char*> argv;
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

Usage waitAll(const std::vector<pid_t>& pids)
{
    Usage u;
    for (pid_t pid : pids) {
        int status = 0;
        rusage ru{};
        wait4(pid, &status, 0, &ru);
        u.cpuSeconds += seconds(ru.ru_utime) + seconds(ru.ru_stime);
        const double mb = double(ru.ru_maxrss) / 1024.0;
        u.peakMb = std::max(u.peakMb, mb);
        u.sumPeakMb += mb;
    }
    return u;
}

// ---- the recorder's side, run in a child process of its own

struct Stream {
    VXNET_HANDLE session = nullptr;
    vxplay_inst inst = nullptr;
    std::string dir;
};

void onTrack(void* u, const vxstream_track* t)
{
    vxplay_init_track(static_cast<Stream*>(u)->inst, t);
}

void onData(void* u, int index, int type, const uint8_t* data, int size, int64_t pts, int64_t dts, int flags)
{
    vxplay_input_stream(static_cast<Stream*>(u)->inst, u, index, type, data, size, pts, dts, flags);
}

std::atomic<int> g_streamErrors{0};
void onError(void*, int)
{
    ++g_streamErrors;
}

// Resident memory of this process now, in MB.
double residentMb()
{
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return atof(line.c_str() + 6) / 1024.0;
    return 0;
}

int runOurs(int n, int httpPort, int rtspPort, int runSeconds, int segmentSeconds, const std::string& outDir)
{
    vx_log_set_level(VX_LOG_ERROR);
    if (vxnet_init() != 0 || vxplay_init() != 0)
        return 1;
    const double baseMb = residentMb();
    std::vector<Stream> streams(static_cast<size_t>(n));
    // Each camera connects from a thread of its own, as in the recorder.
    std::atomic<int> failed{0};
    std::vector<std::thread> openers;
    for (int i = 0; i < n; ++i) {
        openers.emplace_back([&, i] {
            Stream& s = streams[size_t(i)];
            s.dir = outDir + "/ours-" + std::to_string(i);
            fs::create_directories(s.dir);
            STConnectInfo b{};
            std::strcpy(b.szHost, "127.0.0.1");
            b.nHttpPort = httpPort;
            b.nMediaPort = rtspPort;
            std::strcpy(b.szUser, "admin");
            std::strcpy(b.szPassword, "admin");
            b.nStream = 1;
            if (vxnet_connect(&b, &s.session) != 0 || vxplay_create_instance(&s.inst, 0, 0) != 0) {
                fprintf(stderr, "stream %d: cannot connect\n", i);
                ++failed;
                return;
            }
            vxplay_audio_set_enable(s.inst, getenv("VXBENCH_NOSOUND") ? 0 : 1);
            vxplay_play_start(s.inst);
            vxnet_set_stream_track_callback(s.session, &onTrack, &s);
            vxnet_set_stream_callback(s.session, &onData, &s);
            vxnet_set_stream_error_callback(s.session, &onError, &s);
            if (vxnet_open_stream(s.session) != 0) {
                fprintf(stderr, "stream %d: cannot open the stream\n", i);
                ++failed;
            }
        });
    }
    for (auto& t : openers)
        t.join();
    if (failed)
        return 1;
    // As the recorder does: a segment file per period, stop and start at once.
    const auto start = std::chrono::steady_clock::now();
    int segment = 0;
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(runSeconds)) {
        for (auto& s : streams) {
            if (vxplay_record_status(s.inst) == 1)
                vxplay_record_stop(s.inst);
            const std::string path = s.dir + "/" + std::to_string(segment) + ".mp4";
            vxplay_record_start(s.inst, path.c_str(), 1, nullptr, nullptr);
        }
        ++segment;
        const auto next = start + std::chrono::seconds(segment * segmentSeconds);
        while (std::chrono::steady_clock::now() < next &&
               std::chrono::steady_clock::now() - start < std::chrono::seconds(runSeconds))
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const double recordingMb = residentMb();
    int64_t received = 0, recorded = 0;
    for (auto& s : streams) {
        vxplay_record_stop(s.inst);
        int64_t r = 0, w = 0;
        vxplay_record_counts(s.inst, &r, &w);
        received += r;
        recorded += w;
        vxnet_close_stream(s.session);
        vxplay_destroy_instance(s.inst);
        vxnet_disconnect(s.session);
    }
    vxplay_deinit();
    vxnet_deinit();
    printf("%lld %lld %d %.2f\n", (long long)received, (long long)recorded, g_streamErrors.load(),
           (recordingMb - baseMb) / n);
    return 0;
}

// ---- the driver

struct Camera {
    pid_t pid = -1;
    int http = 0;
    int rtsp = 0;
};

Camera startCamera()
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    Camera c;
    c.pid = spawn({std::string(VX_BIN_DIR) + "/camsim", "--http-port", "0", "--rtsp-port", "0", "--width", "1920",
                   "--height", "1080", "--fps", "25", "--bitrate", "4000", "--keyint", "50", "--replay"},
                  fds[1]);
    close(fds[1]);
    std::string line;
    pollfd p{fds[0], POLLIN, 0};
    char ch;
    while (poll(&p, 1, 60000) > 0 && read(fds[0], &ch, 1) == 1 && ch != '\n')
        line += ch;
    close(fds[0]);
    if (sscanf(line.c_str(), "camsim: http=%d rtsp=%d", &c.http, &c.rtsp) != 2) {
        fprintf(stderr, "camsim did not start: %s\n", line.c_str());
        kill(c.pid, SIGKILL);
        waitpid(c.pid, nullptr, 0);
        return {};
    }
    return c;
}

void stopCamera(Camera& c)
{
    if (c.pid > 0) {
        kill(c.pid, SIGTERM);
        waitpid(c.pid, nullptr, 0);
    }
}

int64_t folderBytes(const std::string& dir)
{
    int64_t n = 0;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file())
            n += int64_t(e.file_size());
    return n;
}

int runOne(const char* self, int n, int runSeconds, int segmentSeconds)
{
    Camera cam = startCamera();
    if (cam.pid <= 0)
        return 1;
    const std::string out = (fs::temp_directory_path() / ("bench_vxplay_record_" + std::to_string(getpid()))).string();
    fs::remove_all(out);
    fs::create_directories(out);

    // Ours, in a process of its own so that its usage is its alone.
    int fds[2];
    if (pipe(fds) != 0)
        return 1;
    const pid_t ours = spawn({self, "--ours", std::to_string(n), std::to_string(cam.http), std::to_string(cam.rtsp),
                              std::to_string(runSeconds), std::to_string(segmentSeconds), out},
                             fds[1]);
    close(fds[1]);
    std::string result;
    char buf[256];
    ssize_t got;
    while ((got = read(fds[0], buf, sizeof buf)) > 0)
        result.append(buf, size_t(got));
    close(fds[0]);
    const Usage u = waitAll({ours});
    long long received = 0, recorded = 0;
    int errors = -1;
    double steadyMb = 0;
    sscanf(result.c_str(), "%lld %lld %d %lf", &received, &recorded, &errors, &steadyMb);
    const int64_t oursBytes = folderBytes(out);

    // The anchor: one ffmpeg per stream, the same run length.
    std::vector<pid_t> anchors;
    const std::string url = "rtsp://admin:admin@127.0.0.1:" + std::to_string(cam.rtsp) + "/";
    for (int i = 0; i < n; ++i) {
        const std::string dir = out + "/ffmpeg-" + std::to_string(i);
        fs::create_directories(dir);
        anchors.push_back(spawn({"ffmpeg", "-nostdin", "-v", "error", "-rtsp_transport", "tcp", "-i", url, "-t",
                                 std::to_string(runSeconds), "-c:v", "copy", "-c:a", "aac", "-f", "segment",
                                 "-segment_time", std::to_string(segmentSeconds), "-segment_format_options",
                                 "movflags=frag_keyframe+empty_moov", dir + "/%03d.mp4"}));
    }
    const Usage a = waitAll(anchors);
    const int64_t anchorBytes = folderBytes(out) - oursBytes;
    stopCamera(cam);
    fs::remove_all(out);

    const double perStream = double(n);
    const double oursCpu = u.cpuSeconds / perStream, anchorCpu = a.cpuSeconds / perStream;
    const double oursMem = u.peakMb / perStream, anchorMem = a.sumPeakMb / perStream;
    printf("N=%d  %d s, segments of %d s\n", n, runSeconds, segmentSeconds);
    printf("  vxplay : %7.3f CPU s/stream  %7.2f MB/stream  (%lld MB written)  packets received %lld, recorded %lld, "
           "stream errors %d\n",
           oursCpu, oursMem, (long long)(oursBytes >> 20), received, recorded, errors);
    printf("  ffmpeg : %7.3f CPU s/stream  %7.2f MB/stream  (%lld MB written)\n", anchorCpu, anchorMem,
           (long long)(anchorBytes >> 20));
    printf("  vxplay : %.2f MB/stream resident while recording, beyond the process's own start\n", steadyMb);
    printf("  ratio  : CPU %.3f  memory %.3f  lost packets %lld\n", anchorCpu > 0 ? oursCpu / anchorCpu : 0.0,
           anchorMem > 0 ? oursMem / anchorMem : 0.0, received - recorded);
    fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 8 && std::string(argv[1]) == "--ours")
        return runOurs(atoi(argv[2]), atoi(argv[3]), atoi(argv[4]), atoi(argv[5]), atoi(argv[6]), argv[7]);
    int runSeconds = 60, segmentSeconds = 10;
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--seconds" && i + 1 < argc)
            runSeconds = atoi(argv[++i]);
        else if (a == "--segment" && i + 1 < argc)
            segmentSeconds = atoi(argv[++i]);
        else
            counts.push_back(atoi(a.c_str()));
    }
    if (counts.empty())
        counts = {1, 64};
    for (int n : counts) {
        if (n < 1 || n > 300 || runOne("/proc/self/exe", n, runSeconds, segmentSeconds) != 0)
            return 1;
    }
    return 0;
}
