// The recorder program recording N cameras (rows that all point at one
// simulated camera replaying 1920x1080, 25 fps, 4 Mbit/s, a key frame every
// 2 s, G.711 sound), continuously in one-minute segments for a given time,
// ended by a second start with "-exit"; beside it in the same run the anchor:
// N ffmpeg processes recording a second simulated camera into 60-second
// segments. Printed per stream: CPU seconds per 30 s (wait4 usage) and
// memory (the program's peak RSS less its peak RSS with the same cameras
// listed and none started; the anchor's average peak RSS), their ratios, and the
// packets of every segment the program closed: taken into the file against
// received while the file was open, summed per camera from its log.
//
//   bench_recorder [--cameras N[,N...]] [--seconds S] [--anchor-max K]
//
// --anchor-max K runs the anchor on the first K cameras only (its figures
// are per stream): one ffmpeg process per camera does not fit in memory at 300.
//
// Goals: at most a third of the anchor's CPU, at most 8 MB per stream, no
// packet lost at 64 cameras.
//
//   bench_recorder --soak MINUTES [--flap K] [--log-level L]
//
// The soak runs the recorder unattended as a service would: 8 cameras
// recording in one-minute segments beside 8 that fail (2 with a wrong
// password, 2 with nothing listening, 2 answering HTTP 500, 2 whose RTSP
// paths answer 404), each minute the means of its RSS (and the part of it
// that is its own memory, not its files' pages), the allocator's heap
// in use and kept free, its arenas and what they hold from the system
// (asked inside the program by heap_probe.cpp, loaded by LD_PRELOAD),
// descriptors and threads, sampled every 5 s, and the log's size; then
// their least-squares slopes over the samples from minute 5 (from minute 1
// when shorter). Closed segments are deleted as it goes. L is the log
// level (4, the one the README shows; 0: the default). With --flap K, K of
// the 8 recording cameras come and go: each is a camera of its own, killed
// after 20-40 s and started again on its ports 5 s later; the soak then
// also prints, per return, how long the recorder took to record again.
// Goals: RSS slope under 10 kB a minute, the log growing under 5 MB a day,
// a returning camera recording again within 1 s.
//
// VX_BENCH_DUMP_DIR=DIR (for finding what grows) leaves in DIR each minute
// the recorder's memory map (smaps-MINUTE: which mappings grow, heaps, thread
// stacks or libraries' pages) and the allocator's report per heap
// (heap-MINUTE.xml: the free blocks each keeps, by size).

#include "bench/support/Args.h"
#include "bench/support/ChildRun.h"
#include "support/CamsimProcess.h"
#include "support/FileBytes.h"
#include "support/WaitUntil.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

const std::string kProgram = std::string(VX_BIN_DIR) + "/VXKST-HD";

using vxtest::ReadFile;
using vxtest::WriteFile;

using vxtest::WaitUntil;

// One camera row: where it is and the account the recorder logs in with.
struct Row {
    int httpPort = 0;
    int rtspPort = 0;
    std::string user = "admin", password = "admin";
};

// A program folder with the given camera rows, each recorded all week.
// logLevel 0 leaves the level out of the settings (the program's default).
struct Folder {
    std::string dir;
    Folder(const CamsimProcess& cam, int n, bool start)
        : Folder(std::vector<Row>(static_cast<size_t>(n), Row{cam.httpPort(), cam.rtspPort()}), start, 4)
    {}
    Folder(const std::vector<Row>& rows, bool start, int logLevel)
    {
        char tmpl[] = "/tmp/vxkst-bench.XXXXXX";
        dir = mkdtemp(tmpl);
        mkdir((dir + "/config").c_str(), 0700);
        mkdir((dir + "/rt").c_str(), 0700);
        WriteFile(dir + "/config/vxkstskin.ini",
                  ReadFile(std::string(VX_SOURCE_DIR) + "/recorder/config/vxkstskin.ini"));
        WriteFile(dir + "/config/vxkstcfg.ini",
                  std::string("[Config]\n") + (logLevel > 0 ? "log_level=" + std::to_string(logLevel) + "\n" : "")
                      + "DataType=1\n[SysParam]\nStartRecord=" + (start ? "1" : "0")
                      + "\nRecordLength=1\nFreeSpace=0\n");
        std::string hours;
        for (int h = 0; h < 24; ++h)
            hours += std::to_string(h) + ",";
        std::string sql =
            "CREATE TABLE TBL_CAMERA (CAMERAID INTEGER PRIMARY KEY AUTOINCREMENT, IP TEXT, NAME TEXT, PORT INTEGER, "
            "CHANNEL INTEGER, UID TEXT, PWD TEXT, TYPE INTEGER, STREAM INTEGER, RTSP INTEGER, PIN TEXT, FLAG "
            "INTEGER);\nCREATE TABLE TBL_CHANNEL_LIST (CAMERAID INTEGER PRIMARY KEY, MON_SREC_TIME TEXT, "
            "TUE_SREC_TIME TEXT, WED_SREC_TIME TEXT, THU_SREC_TIME TEXT, FRI_SREC_TIME TEXT, SAT_SREC_TIME TEXT, "
            "SUN_SREC_TIME TEXT, MON_NACT_TIME TEXT, TUE_NACT_TIME TEXT, WED_NACT_TIME TEXT, THU_NACT_TIME TEXT, "
            "FRI_NACT_TIME TEXT, SAT_NACT_TIME TEXT, SUN_NACT_TIME TEXT, REC_ENABLE INTEGER, REC_PATH TEXT, "
            "REC_DAYS INTEGER, REC_DURATION INTEGER, FLAG INTEGER);\nBEGIN;\n";
        for (size_t r = 0; r < rows.size(); ++r) {
            const std::string id = std::to_string(r + 1);
            sql += "INSERT INTO TBL_CAMERA VALUES(" + id + ", '127.0.0.1', 'cam" + id + "', "
                   + std::to_string(rows[r].httpPort) + ", 0, '" + rows[r].user + "', '" + rows[r].password
                   + "', 2, 0, " + std::to_string(rows[r].rtspPort) + ", '', 0);\nINSERT INTO TBL_CHANNEL_LIST VALUES("
                   + id;
            for (int d = 0; d < 7; ++d)
                sql += ", '" + hours + "'";
            for (int d = 0; d < 7; ++d)
                sql += ", ''";
            sql += ", 1, '', 7, 0, 0);\n";
        }
        sql += "COMMIT;\n";
        WriteFile(dir + "/schema.sql", sql);
        std::system(("sqlite3 '" + dir + "/VXKST.sqlite' < '" + dir + "/schema.sql'").c_str());
    }
    ~Folder() { std::filesystem::remove_all(dir); }
    std::string Log() const { return ReadFile(dir + "/vxkst.log"); }
};

pid_t Spawn(const Folder& f, std::vector<std::string> args, std::vector<std::string> env = {})
{
    // VX_CORE_DUMPS: the program's descriptors are counted below, which a
    // program that keeps itself from dumping core shows only to root.
    env.insert(env.end(), {"VX_PROGRAM_DIR=" + f.dir, "VX_RUNTIME_DIR=" + f.dir + "/rt", "QT_QPA_PLATFORM=offscreen",
                           "VX_CORE_DUMPS=1"});
    for (char** e = environ; *e; ++e) {
        std::string v = *e;
        if (v.rfind("VX_", 0) && v.rfind("QT_QPA_PLATFORM=", 0) && v.rfind("DISPLAY=", 0)
            && v.rfind("WAYLAND_DISPLAY=", 0) && v.rfind("LD_PRELOAD=", 0))
            env.push_back(v);
    }
    args.insert(args.begin(), kProgram);
    std::vector<char*> argv, envp;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, kProgram.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0)
        return -1;
    return pid;
}

void Exit(const Folder& f)
{
    pid_t ender = Spawn(f, {"-exit"});
    vxbench::waitChild(ender);
}

// The process's peak resident size so far.
long PeakRssKb(pid_t pid)
{
    std::string status = ReadFile("/proc/" + std::to_string(pid) + "/status");
    size_t at = status.find("VmHWM:");
    return at == std::string::npos ? 0 : std::atol(status.c_str() + at + 6);
}

// The program with the cameras listed and none started: its peak then, so
// that the recording program's peak less it is what recording added (peak
// against peak, as the anchor's figure is).
long ListedRssKb(const CamsimProcess& cam, int n)
{
    Folder f(cam, n, false);
    pid_t pid = Spawn(f, {});
    WaitUntil([&] { return f.Log().find("CMainDlg::OnInitDialog") != std::string::npos; }, 30);
    std::this_thread::sleep_for(std::chrono::seconds(3));
    long rss = PeakRssKb(pid);
    Exit(f);
    vxbench::waitChild(pid);
    return rss;
}

pid_t StartAnchor(const std::string& url, int seconds, const std::string& dir)
{
    const std::string t = std::to_string(seconds);
    const std::string out = dir + "/%03d.mp4";
    pid_t pid = fork();
    if (pid == 0) {
        execlp("ffmpeg", "ffmpeg", "-nostdin", "-loglevel", "error", "-rtsp_transport", "tcp", "-i", url.c_str(), "-t",
               t.c_str(), "-c:v", "copy", "-c:a", "aac", "-f", "segment", "-segment_time", "60",
               "-segment_format_options", "movflags=frag_keyframe+empty_moov", out.c_str(),
               static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

struct Packets {
    long long taken = 0, received = 0, files = 0;
};

// Sums the close lines of the log per camera folder.
std::map<int, Packets> PacketsOf(const std::string& log)
{
    std::map<int, Packets> per;
    static const std::regex line(R"(closed .*Camera-(\d+)/\d+\.mp4, \d+ packets, took (\d+) of (\d+) received)");
    std::istringstream in(log);
    std::string l;
    while (std::getline(in, l)) {
        std::smatch m;
        if (std::regex_search(l, m, line)) {
            Packets& p = per[std::stoi(m[1])];
            p.taken += std::stoll(m[2]);
            p.received += std::stoll(m[3]);
            ++p.files;
        }
    }
    return per;
}

int Run(int n, int seconds, int anchorMax)
{
    const std::vector<std::string> cam = {"--replay",  "--width", "1920",     "--height", "1080",     "--fps", "25",
                                          "--bitrate", "4000",    "--keyint", "50",       "--family", "DY"};
    CamsimProcess ours(cam), theirs(cam);
    if (!ours.ok() || !theirs.ok()) {
        std::fprintf(stderr, "bench_recorder: camsim did not start\n");
        return 1;
    }
    const long listedKb = ListedRssKb(ours, n);

    Folder f(ours, n, true);
    std::string anchorDir = f.dir + "/anchor";
    std::vector<pid_t> anchors;
    const int anchorCount = anchorMax > 0 ? std::min(anchorMax, n) : n;
    for (int i = 0; i < anchorCount; ++i) {
        std::string d = anchorDir + "/" + std::to_string(i);
        std::filesystem::create_directories(d);
        anchors.push_back(StartAnchor(theirs.rtspUrl("/"), seconds, d));
    }
    pid_t program = Spawn(f, {});
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    Exit(f);
    vxbench::Usage oursUse = vxbench::waitChild(program);
    double anchorCpu = 0, anchorRss = 0;
    int anchorFailed = 0;
    for (pid_t a : anchors) {
        vxbench::Usage u = vxbench::waitChild(a);
        anchorCpu += u.cpuSeconds;
        anchorRss += static_cast<double>(u.maxRssKb);
        anchorFailed += u.status != 0;
    }

    const double per30 = 30.0 / seconds;
    const double oursCpu = oursUse.cpuSeconds / n * per30;
    const double theirCpu = anchorCpu / anchorCount * per30;
    const double oursMem = static_cast<double>(oursUse.maxRssKb - listedKb) / n / 1024.0;
    const double theirMem = anchorRss / anchorCount / 1024.0;
    std::printf("\n%d cameras, %d s, 1920x1080 25 fps 4 Mbit/s, one-minute segments\n", n, seconds);
    std::printf("%-22s %18s %18s\n", "", "CPU s/stream/30 s", "MB per stream");
    std::printf("%-22s %18.3f %18.2f   (exit status %d, listed %ld KB, peak %ld KB)\n", "VXKST-HD", oursCpu, oursMem,
                oursUse.status, listedKb, oursUse.maxRssKb);
    std::printf("%-22s %18.3f %18.2f   (%d ffmpeg process%s%s)\n", "anchor (ffmpeg)", theirCpu, theirMem, anchorCount,
                anchorCount == 1 ? "" : "es", anchorFailed ? ", some failed" : "");
    std::printf("%-22s %18.2f %18.2f   (goals: CPU <= 0.33, memory <= 8 MB)\n", "ratio ours/anchor",
                theirCpu > 0 ? oursCpu / theirCpu : 0.0, theirMem > 0 ? oursMem / theirMem : 0.0);

    std::map<int, Packets> packets = PacketsOf(f.Log());
    long long taken = 0, received = 0, files = 0;
    int lossy = 0;
    for (const auto& [id, p] : packets) {
        taken += p.taken;
        received += p.received;
        files += p.files;
        lossy += p.taken != p.received;
    }
    std::printf("packets: %lld segments of %zu cameras, %lld taken of %lld received, %d cameras lost packets\n", files,
                packets.size(), taken, received, lossy);
    if (static_cast<int>(packets.size()) < n)
        std::printf("         %d cameras closed no segment\n", n - static_cast<int>(packets.size()));
    return 0;
}

// ---- soak ----

long CountIn(const std::string& dir)
{
    long n = 0;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        (void)e;
        ++n;
    }
    return n;
}

// The part of the resident size that is the process's own memory (heaps,
// stacks), without the pages of its files and libraries, which the system
// may drop and read again at any time.
long AnonKbOf(pid_t pid)
{
    const std::string status = ReadFile("/proc/" + std::to_string(pid) + "/status");
    const size_t at = status.find("RssAnon:");
    return at == std::string::npos ? 0 : std::atol(status.c_str() + at + 8);
}

long RssKbOf(pid_t pid)
{
    long pages = 0, resident = 0;
    std::istringstream in(ReadFile("/proc/" + std::to_string(pid) + "/statm"));
    if (!(in >> pages >> resident))
        return 0;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

long FileKb(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size / 1024) : 0;
}

// Least-squares slope of y over x.
double Slope(const std::vector<double>& x, const std::vector<double>& y)
{
    const size_t n = std::min(x.size(), y.size());
    if (n < 2)
        return 0;
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t i = 0; i < n; ++i) {
        sx += x[i];
        sy += y[i];
        sxx += x[i] * x[i];
        sxy += x[i] * y[i];
    }
    const double d = static_cast<double>(n) * sxx - sx * sx;
    return d == 0 ? 0 : (static_cast<double>(n) * sxy - sx * sy) / d;
}

// Deletes every segment but the newest of each folder under dir (the one
// being written), so a long soak keeps the disk as it was; the count deleted.
long DropClosedSegments(const std::string& dir)
{
    std::map<std::string, std::vector<std::filesystem::path>> perFolder;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec) && it->path().extension() == ".mp4")
            perFolder[it->path().parent_path().string()].push_back(it->path());
    }
    long dropped = 0;
    for (auto& [folder, files] : perFolder) {
        std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
            std::error_code e1, e2;
            return std::filesystem::last_write_time(a, e1) < std::filesystem::last_write_time(b, e2);
        });
        for (size_t i = 0; i + 1 < files.size(); ++i)
            dropped += std::filesystem::remove(files[i], ec);
    }
    return dropped;
}

// A loopback port that nothing listens on: bound once for a free number,
// then closed.
int ClosedPort()
{
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (s >= 0 && bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0
        && getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    if (s >= 0)
        close(s);
    return port;
}

// The segment files of a folder that hold data, by name.
std::set<std::string> FilesWithData(const std::string& folder)
{
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
        std::error_code e2;
        if (e.path().extension() == ".mp4" && e.file_size(e2) > 0 && !e2)
            names.insert(e.path().filename().string());
    }
    return names;
}

// Cameras that come and go as a camera losing its power does: each is a
// camsim of its own on fixed ports, killed (SIGKILL) after 20-40 s up and
// started again on the same ports 5 s later. For each return it measures
// how long the recorder takes to record again: from the camera serving
// again to a new segment file with data in the camera's folder. Its own
// thread owns the cameras (CamsimProcess is started and stopped on one
// thread); the figures are read under the lock.
class Flapper {
public:
    struct Figures {
        long kills = 0;
        double downSeconds = 0;
        std::vector<double> toRecording;  // per return seen recording again
        long notBack = 0;                 // returns not recording within 20 s
    };

    explicit Flapper(int count)
    {
        for (int i = 0; i < count; ++i)
            m_cams.push_back({ClosedPort(), ClosedPort()});
        m_thread = std::thread([this] { Run(); });
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_ready; });
    }
    ~Flapper()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    bool ok() const { return m_ok; }
    Row RowOf(int i) const { return {m_cams[static_cast<size_t>(i)].http, m_cams[static_cast<size_t>(i)].rtsp}; }
    // The folder the recorder writes camera i's segments into.
    void SetFolder(int i, const std::string& folder)
    {
        std::lock_guard lock(m_mutex);
        m_cams[static_cast<size_t>(i)].folder = folder;
    }
    // Begins the coming and going (the cameras serve until then).
    void Start()
    {
        {
            std::lock_guard lock(m_mutex);
            m_started = true;
        }
        m_changed.notify_all();
    }
    Figures Read() const
    {
        std::lock_guard lock(m_mutex);
        return m_figures;
    }

private:
    using Clock = std::chrono::steady_clock;
    struct Cam {
        int http = 0, rtsp = 0;
        std::string folder;
        std::unique_ptr<CamsimProcess> process;
        Clock::time_point next{};  // the next kill, or the next start while down
        Clock::time_point downAt{}, backAt{};
        bool waitingForRecording = false;
        std::set<std::string> filesAtBack;
    };

    std::unique_ptr<CamsimProcess> StartCamera(const Cam& c)
    {
        return std::make_unique<CamsimProcess>(std::vector<std::string>{"--family", "DY", "--replay", "--http-port",
                                                                        std::to_string(c.http), "--rtsp-port",
                                                                        std::to_string(c.rtsp)});
    }

    void Run()
    {
        std::mt19937 random(57);
        std::uniform_int_distribution<int> upMs(20000, 40000);
        bool all = true;
        for (auto& c : m_cams) {
            c.process = StartCamera(c);
            all = all && c.process->ok();
        }
        std::unique_lock lock(m_mutex);
        m_ok = all;
        m_ready = true;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_started || m_stop; });
        for (auto& c : m_cams)
            c.next = Clock::now() + std::chrono::milliseconds(upMs(random));
        while (!m_stop) {
            lock.unlock();
            for (auto& c : m_cams) {
                const auto now = Clock::now();
                if (c.process && now >= c.next) {
                    kill(c.process->pid(), SIGKILL);
                    c.process.reset();  // reaps it
                    c.downAt = now;
                    c.waitingForRecording = false;
                    c.next = now + std::chrono::seconds(5);
                    std::lock_guard figures(m_mutex);
                    ++m_figures.kills;
                } else if (!c.process && now >= c.next) {
                    c.process = StartCamera(c);
                    if (!c.process->ok()) {
                        // Its ports are not free yet: try again shortly.
                        c.process.reset();
                        c.next = Clock::now() + std::chrono::milliseconds(500);
                        continue;
                    }
                    c.backAt = Clock::now();
                    std::string folder;
                    {
                        std::lock_guard figures(m_mutex);
                        m_figures.downSeconds += std::chrono::duration<double>(c.backAt - c.downAt).count();
                        folder = c.folder;
                    }
                    c.filesAtBack = FilesWithData(folder);
                    c.waitingForRecording = true;
                    c.next = c.backAt + std::chrono::milliseconds(upMs(random));
                } else if (c.waitingForRecording) {
                    std::string folder;
                    {
                        std::lock_guard figures(m_mutex);
                        folder = c.folder;
                    }
                    bool fresh = false;
                    for (const auto& name : FilesWithData(folder))
                        fresh = fresh || !c.filesAtBack.count(name);
                    const double since = std::chrono::duration<double>(Clock::now() - c.backAt).count();
                    if (fresh || since > 20) {
                        c.waitingForRecording = false;
                        std::lock_guard figures(m_mutex);
                        if (fresh)
                            m_figures.toRecording.push_back(since);
                        else
                            ++m_figures.notBack;
                    }
                }
            }
            lock.lock();
            m_changed.wait_for(lock, std::chrono::milliseconds(20), [&] { return m_stop; });
        }
        lock.unlock();
        m_cams.clear();  // their camsims end here, on the thread that started them
    }

    std::vector<Cam> m_cams;
    std::thread m_thread;
    mutable std::mutex m_mutex;  // guards everything below and the cameras' folders
    std::condition_variable m_changed;
    bool m_ready = false, m_ok = false, m_started = false, m_stop = false;
    Figures m_figures;
};

void PrintReturns(const Flapper::Figures& fig)
{
    std::vector<double> t = fig.toRecording;
    std::sort(t.begin(), t.end());
    double sum = 0;
    for (double v : t)
        sum += v;
    const size_t within = static_cast<size_t>(std::count_if(t.begin(), t.end(), [](double v) { return v <= 1.0; }));
    std::printf("returns: %ld kills, %.1f s down on average; recording again after %.2f s on average, median %.2f "
                "s, slowest %.2f s; %zu of %zu within 1 s (goal: all), %ld not within 20 s\n",
                fig.kills, fig.kills ? fig.downSeconds / static_cast<double>(fig.kills) : 0.0,
                t.empty() ? 0.0 : sum / static_cast<double>(t.size()), t.empty() ? 0.0 : t[t.size() / 2],
                t.empty() ? 0.0 : t.back(), within, t.size(), fig.notBack);
}

int RunSoak(int minutes, int logLevel, int flap)
{
    const std::vector<std::string> stream = {"--family", "DY", "--replay"};
    CamsimProcess good(stream), notFound(stream);
    CamsimProcess wrongPassword({"--family", "DY", "--password", "other", "--no-rtsp"});
    CamsimProcess erring({"--family", "DY", "--http-error", "500", "--no-rtsp"});
    if (!good.ok() || !notFound.ok() || !wrongPassword.ok() || !erring.ok()) {
        std::fprintf(stderr, "bench_recorder: camsim did not start\n");
        return 1;
    }
    // Logs in, then every RTSP path answers 404.
    notFound.fault("stream=stop");
    const int silent = ClosedPort();
    Flapper flapper(flap);
    if (!flapper.ok()) {
        std::fprintf(stderr, "bench_recorder: a flapping camsim did not start\n");
        return 1;
    }
    std::vector<Row> rows;
    for (int i = 0; i < 8; ++i)
        rows.push_back(i < flap ? flapper.RowOf(i) : Row{good.httpPort(), good.rtspPort()});
    for (int i = 0; i < 2; ++i) {
        rows.push_back({wrongPassword.httpPort(), 554});
        rows.push_back({silent, silent});
        rows.push_back({erring.httpPort(), 554});
        rows.push_back({notFound.httpPort(), notFound.rtspPort()});
    }
    Folder f(rows, true, logLevel);
    for (int i = 0; i < flap; ++i)
        flapper.SetFolder(i, f.dir + "/movies/Camera-" + std::to_string(i + 1));
    const std::string heapFile = f.dir + "/heap.txt";
    // VX_BENCH_DUMP_DIR (off by default): each minute the recorder's memory
    // map (smaps-MINUTE) and its allocator's report per arena (heap-MINUTE.xml)
    // land there, to be compared between minutes.
    const char* dumpDir = std::getenv("VX_BENCH_DUMP_DIR");
    std::vector<std::string> env = {"LD_PRELOAD=" + std::string(VX_HEAP_PROBE), "VX_BENCH_HEAP_FILE=" + heapFile};
    if (dumpDir && *dumpDir)
        env.push_back("VX_BENCH_DUMP_DIR=" + std::string(dumpDir));
    pid_t program = Spawn(f, {}, env);
    if (program <= 0) {
        std::fprintf(stderr, "bench_recorder: the recorder did not start\n");
        return 1;
    }
    const std::string proc = "/proc/" + std::to_string(program);
    const std::string log = f.dir + "/vxkst.log";
    std::printf("%d minutes: 8 cameras recording one-minute segments, %d of them killed after 20-40 s and back 5 s "
                "later; failing: 2 wrong passwords, 2 with nothing listening, 2 answering HTTP 500, 2 whose RTSP "
                "answers 404; log level %s\n",
                minutes, flap, logLevel > 0 ? std::to_string(logLevel).c_str() : "default");
    std::printf(
        "minute   RSS kB  anon kB  in use kB  kept free kB  arenas  arena kB  descriptors  threads  log kB  segments  "
        "kills\n");
    flapper.Start();
    // Sampled every 5 s: the figures swing with the one-minute segments, and
    // a sample a minute would meet them at one phase of the swing.
    struct Sample {
        double minute = 0;
        double rss = 0, anon = 0, used = 0, kept = 0, arenas = 0, arenaKb = 0, fds = 0, threads = 0;
    };
    std::vector<Sample> samples;
    std::vector<double> logKb;  // one a minute
    long segments = 0, rotated = 0, lastLog = 0;
    const auto start = std::chrono::steady_clock::now();
    constexpr int kPerMinute = 12;
    for (int tick = 1; tick <= minutes * kPerMinute; ++tick) {
        std::this_thread::sleep_until(start + std::chrono::seconds(5 * tick));
        int status = 0;
        if (waitpid(program, &status, WNOHANG) == program) {
            std::printf("the recorder ended early (status %d)\n", status);
            return 1;
        }
        Sample x;
        x.minute = tick / static_cast<double>(kPerMinute);
        long inUse = 0, free = 0, arenaCount = 0, arenaBytes = 0;
        std::istringstream heap(ReadFile(heapFile));
        heap >> inUse >> free >> arenaCount >> arenaBytes;
        x.rss = static_cast<double>(RssKbOf(program));
        x.anon = static_cast<double>(AnonKbOf(program));
        x.used = static_cast<double>(inUse);
        x.kept = static_cast<double>(free);
        x.arenas = static_cast<double>(arenaCount);
        x.arenaKb = static_cast<double>(arenaBytes);
        x.fds = static_cast<double>(CountIn(proc + "/fd"));
        // Less the probe's own thread.
        x.threads = static_cast<double>(CountIn(proc + "/task") - 1);
        samples.push_back(x);
        if (tick % kPerMinute != 0)
            continue;
        if (dumpDir && *dumpDir)
            WriteFile(std::string(dumpDir) + "/smaps-" + std::to_string(tick / kPerMinute), ReadFile(proc + "/smaps"));
        segments += DropClosedSegments(f.dir);
        // The log written so far, across a move of the file to vxkst.log.1.
        const long now = FileKb(log);
        if (now < lastLog)
            rotated += lastLog;
        lastLog = now;
        logKb.push_back(static_cast<double>(rotated + now));
        // The row: the minute's mean.
        Sample mean;
        for (size_t i = samples.size() - kPerMinute; i < samples.size(); ++i) {
            mean.rss += samples[i].rss / kPerMinute;
            mean.anon += samples[i].anon / kPerMinute;
            mean.used += samples[i].used / kPerMinute;
            mean.kept += samples[i].kept / kPerMinute;
            mean.arenas += samples[i].arenas / kPerMinute;
            mean.arenaKb += samples[i].arenaKb / kPerMinute;
            mean.fds += samples[i].fds / kPerMinute;
            mean.threads += samples[i].threads / kPerMinute;
        }
        std::printf("%6d %8.0f %8.0f %10.0f %13.0f %7.0f %9.0f %12.1f %8.1f %7.0f %9ld %6ld\n", tick / kPerMinute,
                    mean.rss, mean.anon, mean.used, mean.kept, mean.arenas, mean.arenaKb, mean.fds, mean.threads,
                    logKb.back(), segments, flapper.Read().kills);
        std::fflush(stdout);
    }
    Exit(f);
    const vxbench::Usage use = vxbench::waitChild(program);
    // Least-squares slope per minute of one figure over the samples from
    // minute `from` on.
    auto slope = [&](double Sample::*figure, double from) {
        std::vector<double> t, y;
        for (const Sample& x : samples) {
            if (x.minute >= from) {
                t.push_back(x.minute);
                y.push_back(x.*figure);
            }
        }
        return Slope(t, y);
    };
    const double from = minutes > 5 ? 5 : 1;
    std::printf(
        "\nslopes per minute from minute %.0f: RSS %+.1f kB (goal: under 10 kB), its own memory (anon) %+.1f "
        "kB, heap in use %+.1f kB, kept free %+.1f kB, arena bytes %+.1f kB, descriptors %+.2f, threads %+.2f\n",
        from, slope(&Sample::rss, from), slope(&Sample::anon, from), slope(&Sample::used, from),
        slope(&Sample::kept, from), slope(&Sample::arenaKb, from), slope(&Sample::fds, from),
        slope(&Sample::threads, from));
    if (minutes >= 20) {
        const double half = minutes / 2;
        std::printf("slopes per minute from minute %.0f: RSS %+.1f kB, anon %+.1f kB, heap in use %+.1f kB, kept free "
                    "%+.1f kB, arena bytes %+.1f kB\n",
                    half, slope(&Sample::rss, half), slope(&Sample::anon, half), slope(&Sample::used, half),
                    slope(&Sample::kept, half), slope(&Sample::arenaKb, half));
    }
    if (flap > 0)
        PrintReturns(flapper.Read());
    std::vector<double> minutesOfLog;
    for (size_t i = 0; i < logKb.size(); ++i)
        minutesOfLog.push_back(static_cast<double>(i + 1));
    std::vector<double> logFrom, logTimes;
    for (size_t i = 0; i < logKb.size(); ++i) {
        if (minutesOfLog[i] >= from) {
            logTimes.push_back(minutesOfLog[i]);
            logFrom.push_back(logKb[i]);
        }
    }
    std::printf("log: %.0f kB in all, growing %.2f MB a day (goal: under 5 MB); the recorder's exit status %d\n",
                logKb.empty() ? 0.0 : logKb.back(), Slope(logTimes, logFrom) * 1440 / 1024, use.status);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<int> counts = {8, 64};
    int seconds = 150;
    int anchorMax = 0;
    int soakMinutes = 0, logLevel = 4, flap = 0;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--cameras" && i + 1 < argc) {
            counts.clear();
            std::stringstream ss(argv[++i]);
            std::string item;
            while (std::getline(ss, item, ','))
                counts.push_back(std::max(1, std::min(300, std::atoi(item.c_str()))));
        } else if (a == "--seconds" && i + 1 < argc) {
            seconds = std::max(10, std::atoi(argv[++i]));
        } else if (a == "--anchor-max" && i + 1 < argc) {
            anchorMax = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--soak" && i + 1 < argc && vxbench::parseInt(argv[i + 1], 1, 100000, soakMinutes)) {
            ++i;
        } else if (a == "--log-level" && i + 1 < argc && vxbench::parseInt(argv[i + 1], 0, 6, logLevel)) {
            ++i;
        } else if (a == "--flap" && i + 1 < argc && vxbench::parseInt(argv[i + 1], 0, 8, flap)) {
            ++i;
        } else {
            std::fprintf(stderr, "usage: bench_recorder [--cameras N[,N...]] [--seconds S] [--anchor-max K]\n"
                                 "       bench_recorder --soak MINUTES [--flap K] [--log-level L]\n");
            return 2;
        }
    }
    signal(SIGPIPE, SIG_IGN);
    if (soakMinutes > 0)
        return RunSoak(soakMinutes, logLevel, flap);
    int rc = 0;
    for (int n : counts)
        rc |= Run(n, seconds, anchorMax);
    return rc;
}
