// The recorder's log file for a program that runs for months: bounded by its
// cap with one older file, the lines of before its opening kept, a failure
// that repeats at every retry written at its start, at growing intervals
// and at its end, and whole lines on a disk that is full.
#include "recorder/program/LogFile.h"

#include "support/FileBytes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using vxtest::ReadFile;

// The test's clock: milliseconds it sets, and the local time text of them.
LogRepeats::Ms g_now = 0;
LogRepeats::Ms Now()
{
    return g_now;
}
std::string TimeOf(LogRepeats::Ms ms)
{
    const long s = static_cast<long>(ms / 1000);
    char text[40];
    std::snprintf(text, sizeof text, "2025-03-01 %02ld:%02ld:%02ld.%03d", 8 + s / 3600, s / 60 % 60, s % 60,
                  static_cast<int>(ms % 1000));
    return text;
}
std::string NowText()
{
    return TimeOf(g_now);
}

std::string Line(const char* tag, const std::string& message)
{
    return std::string(tag) + NowText() + " " + message + "\n";
}

void Write(LogFile& log, int level, const std::string& line)
{
    log.Write(level, line.data(), static_cast<int>(line.size()));
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        out.push_back(l);
    return out;
}

class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override { g_now = 0; }
    vxtest::TempDir dir;
    std::string path = dir.file("vxkst.log");
};

TEST_F(LogFileTest, ReachingItsCapTheFileBecomesTheOlderOneAndANewOneBegins)
{
    // An older file of an earlier run is gone at the start: both files are
    // of this run.
    vxtest::WriteFile(path + ".1", "an earlier run\n");
    LogFile log(1000);
    log.SetClock(&Now, &NowText);
    ASSERT_TRUE(log.Open(path));
    EXPECT_FALSE(std::filesystem::exists(path + ".1"));
    std::string all;
    for (int i = 0; i < 100; ++i) {
        const std::string l = Line("INFO:", "closed segment " + std::to_string(i));
        Write(log, 4, l);
        all += l;
    }
    const std::string current = ReadFile(path), older = ReadFile(path + ".1");
    EXPECT_LE(current.size(), 1000u);
    EXPECT_LE(older.size(), 1000u);
    EXPECT_GT(older.size(), 900u);
    // Whole lines, in order, the newest ones kept: the older file ends where
    // the current one starts.
    const std::string kept = older + current;
    EXPECT_EQ(all.substr(all.size() - kept.size()), kept);
    EXPECT_EQ(Lines(current).back(), Lines(all).back());
    log.Close();
}

TEST_F(LogFileTest, LinesBeforeTheOpeningAreKeptForItByTheirLevel)
{
    LogFile log;
    log.SetClock(&Now, &NowText);
    Write(log, 3, Line("WARN:", "moviepath D:\\video names a drive letter, using the program's"));
    Write(log, 4, Line("INFO:", "library started"));
    Write(log, 6, Line("TRACE:", "detail"));
    ASSERT_TRUE(log.Open(path));
    Write(log, 4, Line("INFO:", "log level 4"));
    log.WriteKept(4);
    const std::vector<std::string> lines = Lines(ReadFile(path));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("log level 4"), std::string::npos);
    EXPECT_NE(lines[1].find("moviepath D:\\video"), std::string::npos);
    EXPECT_NE(lines[2].find("library started"), std::string::npos);
}

TEST_F(LogFileTest, ARepeatedFailureIsWrittenAtItsStartAtGrowingIntervalsAndAtItsEnd)
{
    LogFile log;
    log.SetClock(&Now, &NowText);
    ASSERT_TRUE(log.Open(path));
    const std::string refused = "vxnet_connect [127.0.0.1:8080] failed: connection refused";
    const std::string other = "vxnet_connect [127.0.0.1:8081] failed: connection refused";
    // Two cameras failing alike every 3 s for an hour; a recording beside
    // them logs its own lines.
    for (g_now = 0; g_now < 3600 * 1000; g_now += 3000) {
        Write(log, 2, Line("ERROR:", refused));
        Write(log, 2, Line("ERROR:", other));
        if (g_now % 60000 == 0)
            Write(log, 4, Line("INFO:", "closed Camera-1/" + std::to_string(g_now) + ".mp4"));
        log.Tick();
    }
    g_now += 40 * 1000;  // the camera is back: no line for 40 s
    log.Tick();
    std::vector<std::string> first;
    int info = 0;
    for (const std::string& l : Lines(ReadFile(path))) {
        if (l.find("[127.0.0.1:8080]") != std::string::npos)
            first.push_back(l);
        info += l.rfind("INFO:", 0) == 0;
    }
    EXPECT_EQ(info, 60) << "other lines pass untouched";
    // 1200 tries: the first, after 1, 3, 7, 15 and 31 minutes, the end.
    ASSERT_EQ(first.size(), 7u) << ReadFile(path);
    EXPECT_EQ(first[0], "ERROR:" + TimeOf(0) + " " + refused);
    EXPECT_EQ(first[1], "ERROR:" + TimeOf(60000) + " " + refused + " [repeated 21 times since " + TimeOf(0) + "]");
    EXPECT_NE(first[2].find(TimeOf(180000) + " " + refused + " [repeated 61 times"), std::string::npos);
    EXPECT_NE(first[5].find(TimeOf(31 * 60000)), std::string::npos);
    EXPECT_EQ(first[6], "ERROR:" + NowText() + " " + refused + " [ended: 1200 times from " + TimeOf(0) + " to "
                            + TimeOf(3600 * 1000 - 3000) + "]");

    // The same failure later is a new run: written at once again.
    Write(log, 2, Line("ERROR:", refused));
    EXPECT_EQ(Lines(ReadFile(path)).back(), "ERROR:" + NowText() + " " + refused);
    log.Close();
}

// A library names its object of each try by its address: the failure is
// the same. A run still held back at the close is told then.
TEST_F(LogFileTest, AddressesDoNotMakeARepeatNewAndTheCloseEndsTheRuns)
{
    LogFile log;
    log.SetClock(&Now, &NowText);
    ASSERT_TRUE(log.Open(path));
    for (g_now = 0; g_now < 30000; g_now += 3000) {
        char address[20];
        std::snprintf(address, sizeof address, "0x7fb3%08lx", static_cast<long>(g_now * 7));
        Write(log, 2, Line("ERROR:", std::string("ffmpeg: [rtsp @ ") + address + "] method DESCRIBE failed: 404"));
    }
    log.Close();
    const std::vector<std::string> lines = Lines(ReadFile(path));
    ASSERT_EQ(lines.size(), 2u) << ReadFile(path);
    EXPECT_NE(lines[1].find("method DESCRIBE failed: 404 [ended: 10 times from"), std::string::npos) << lines[1];
}

// Which lines are one run: a camera's failure is its own, but FFmpeg's
// muxer tells a new stamp with every packet of one warning.
TEST(LogRepeatsKey, FfmpegNumbersAreAlikeButNotTheCamerasAddresses)
{
    const struct {
        const char* first;
        const char* second;
        bool oneRun;
    } cases[] = {
        {"ffmpeg: [mp4 @ 0x7f9d2408f7c0] Packet duration: -1 / dts: 3560393 is out of range",
         "ffmpeg: [mp4 @ 0x7f9d2408a000] Packet duration: -2 / dts: 3502793 is out of range", true},
        {"ffmpeg: [h264 @ 0x55d0] concealing 1200 DC, 1200 AC, 1200 MV errors in P frame",
         "ffmpeg: [h264 @ 0x55d0] concealing 87 DC, 87 AC, 87 MV errors in P frame", true},
        {"ffmpeg: [tcp @ 0x55d0] Connection to tcp://127.0.0.1:8554?timeout=0 failed: Connection refused",
         "ffmpeg: [tcp @ 0x55d0] Connection to tcp://127.0.0.1:8555?timeout=0 failed: Connection refused", false},
        {"ffmpeg: [rtsp @ 0x55d0] method DESCRIBE failed: 404 Not Found",
         "ffmpeg: [rtsp @ 0x55d0] method DESCRIBE failed: 401 Unauthorized", false},
        {"heartbeat: camera 3 does not answer", "heartbeat: camera 4 does not answer", false},
        {"DoRecord the segment of camera 3 ended by itself, status 32",
         "DoRecord the segment of camera 3 ended by itself, status 31", false},
    };
    for (const auto& c : cases) {
        LogRepeats repeats;
        std::vector<std::string> out;
        repeats.Take(3, "WARN:" + TimeOf(0) + " " + c.first + "\n", 0, TimeOf(0), out);
        repeats.Take(3, "WARN:" + TimeOf(1000) + " " + c.second + "\n", 1000, TimeOf(1000), out);
        EXPECT_EQ(out.size(), c.oneRun ? 1u : 2u) << c.first << "\n" << c.second;
    }
}

// A disk of a few pages that fills up: a tmpfs mounted for the test, which
// needs the right to mount (root, as the test machines run).
class SmallDisk {
public:
    SmallDisk(const std::string& at, size_t bytes) : m_at(at)
    {
        mkdir(at.c_str(), 0700);
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
        m_mounted = mount("tmpfs", at.c_str(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC, options.c_str()) == 0;
        m_error = m_mounted ? 0 : errno;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            umount2(m_at.c_str(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }
    int error() const { return m_error; }

    // Takes every free page but what the files there already hold.
    void Fill(const std::string& path) const
    {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        std::string page(4096, 'x');
        for (size_t size = page.size(); fd >= 0 && size > 0;) {
            if (::write(fd, page.data(), size) < static_cast<ssize_t>(size))
                size /= 2;
        }
        if (fd >= 0)
            ::close(fd);
    }

private:
    std::string m_at;
    bool m_mounted = false;
    int m_error = 0;
};

TEST_F(LogFileTest, AWarningFloodOnAFullDiskLeavesWholeFoldedLines)
{
    SmallDisk disk(dir.file("disk"), 64 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "cannot mount a small tmpfs here: " << std::strerror(disk.error());
    const std::string logPath = dir.file("disk/vxkst.log"), filler = dir.file("disk/recording.mp4");
    LogFile log;
    log.SetClock(&Now, &NowText);
    ASSERT_TRUE(log.Open(logPath));
    Write(log, 4, Line("INFO:", "log level 4"));
    // The recordings take the rest of the disk: the log has what is left of
    // its first page.
    disk.Fill(filler);

    // Three minutes of a camera at 113 Mbit/s: its muxer warns four times a
    // second with a new stamp each time, and the recorder logs its own lines.
    int segments = 0;
    for (g_now = 0; g_now < 180 * 1000; g_now += 250) {
        char address[20];
        std::snprintf(address, sizeof address, "0x7f9d%08lx", static_cast<long>(g_now / 60000));
        Write(log, 3,
              Line("WARN:", std::string("ffmpeg: [mp4 @ ") + address + "] Packet duration: -1 / dts: "
                                + std::to_string(3560393 + g_now * 90) + " is out of range"));
        if (g_now % 2000 == 0)
            Write(log, 4, Line("INFO:", "vxplay Mp4Recorder: closed Camera-1/" + std::to_string(++segments) + ".mp4"));
        log.Tick();
    }
    // Room again: a segment deleted by the retention.
    ASSERT_EQ(std::remove(filler.c_str()), 0);
    Write(log, 4, Line("INFO:", "vxplay Mp4Recorder: closed Camera-1/last.mp4"));
    log.Close();

    const std::string text = ReadFile(logPath);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    static const std::regex whole(R"(^(FATAL|ERROR|WARN|INFO|DEBUG|TRACE):\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} \S.*)");
    int warnings = 0, closed = 0;
    std::string gap;
    for (const std::string& l : Lines(text)) {
        EXPECT_TRUE(std::regex_match(l, whole)) << "a torn line: " << l;
        // A line is never two: no tag in the middle of one.
        EXPECT_FALSE(std::regex_search(l.substr(1), std::regex("(ERROR|WARN|INFO):\\d{4}-"))) << l;
        warnings += l.find("Packet duration") != std::string::npos;
        closed += l.find("Mp4Recorder: closed") != std::string::npos;
        if (l.find("LogFile:") != std::string::npos)
            gap = l;
    }
    // The first, after one and three minutes, and the end: whatever the
    // disk took of them.
    EXPECT_GE(warnings, 1);
    EXPECT_LE(warnings, 4);
    // Lines that found no room are told by one line once there is room.
    EXPECT_NE(gap.find("were not written: No space left on device"), std::string::npos) << text;
    EXPECT_LT(closed, segments) << "the disk was full, yet every line was written";
    EXPECT_NE(text.find("closed Camera-1/last.mp4\n"), std::string::npos) << text;
}

}  // namespace
