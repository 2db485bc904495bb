// The recorder's log file for a program that runs for months: bounded by its
// cap with one older file, the lines of before its opening kept, and a
// failure that repeats at every retry written at its start, at growing
// intervals and at its end.
#include "recorder/program/LogFile.h"

#include "support/FileBytes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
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

}  // namespace
