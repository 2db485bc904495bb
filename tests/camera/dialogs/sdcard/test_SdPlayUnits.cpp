// The record player's arithmetic: time texts, the slider click, the URL.
#include "camera/dialogs/sdcard/CDlgServerRecordPlay.h"
#include "camera/dialogs/sdcard/CVXSliderCtrl.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

TEST(SdPlayUnits, TimeTextCountsWholeSecondsAndHoursBeyondADay)
{
    const struct {
        int64_t us;
        const char* text;
    } cases[] = {
        {0, "00:00:00"},
        {59 * 1000000LL + 999999, "00:00:59"},
        {3725 * 1000000LL, "01:02:05"},
        {2200 * 1000000LL, "00:36:40"},  // beyond 2^31 microseconds
        {100 * 3600 * 1000000LL, "100:00:00"},
        {-5, "00:00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string(CDlgServerRecordPlay::FormatPlayTime(c.us).view()), c.text) << c.us;
}

TEST(SdPlayUnits, ClickPositionIsProportionalClampedAndNeverDividesByZero)
{
    const struct {
        const char* what;
        int x, left, right, min, max;
        bool seeks;
        int pos;
    } cases[] = {
        {"three quarters", 85, 10, 110, 0, 6000, true, 4500},
        {"left edge", 10, 10, 110, 0, 6000, true, 0},
        {"right edge", 110, 10, 110, 0, 6000, true, 6000},
        {"left of the channel", 2, 10, 110, 0, 6000, true, 0},
        {"right of the channel", 500, 10, 110, 0, 6000, true, 6000},
        {"range far above the width", 11, 10, 110, 0, 2200000, true, 22000},
        {"range of many days", 109, 10, 110, 0, INT_MAX, true, 2126008811},
        {"range below the width", 60, 10, 110, 0, 3, true, 2},
        {"range with a minimum", 60, 10, 110, 1000, 3000, true, 2000},
        {"empty range", 60, 10, 110, 0, 0, false, -1},
        {"inverted range", 60, 10, 110, 10, 5, false, -1},
        {"zero-width channel", 60, 10, 10, 0, 6000, false, -1},
        {"inverted channel", 60, 110, 10, 0, 6000, false, -1},
    };
    for (const auto& c : cases) {
        int pos = -1;
        EXPECT_EQ(CVXSliderCtrl::PositionAt(c.x, c.left, c.right, c.min, c.max, pos), c.seeks) << c.what;
        EXPECT_EQ(pos, c.pos) << c.what;
    }
}

TEST(SdPlayUnits, UrlEncodesTheAccountAndTheLink)
{
    STWatchCameraInfo info;
    info.strIP = "192.168.1.20";
    info.nHttpPort = 8080;
    info.strUser = "admin";
    info.strPwd = "admin";
    const char* link = "/sd/20261210/record000/REC_100000.avi";
    EXPECT_EQ(std::string(CDlgServerRecordPlay::RecordUrl(info, link).view()),
              "http://admin:admin@192.168.1.20:8080/sd/20261210/record000/REC_100000.avi");

    // Reserved characters would end the user part, start a fragment or move
    // the host.
    info.strUser = "ad min";
    info.strPwd = "p@ss:w/rd#1%?";
    EXPECT_EQ(std::string(CDlgServerRecordPlay::RecordUrl(info, "/sd/a b#c.avi").view()),
              "http://ad%20min:p%40ss%3Aw%2Frd%231%25%3F@192.168.1.20:8080/sd/a%20b%23c.avi");

    info.strUser.Empty();
    info.strPwd.Empty();
    info.strIP = "fe80::1";
    EXPECT_EQ(std::string(CDlgServerRecordPlay::RecordUrl(info, "/sd/x.avi").view()), "http://[fe80::1]:8080/sd/x.avi");

    // A link that is no path on the camera builds nothing.
    EXPECT_TRUE(CDlgServerRecordPlay::RecordUrl(info, "").IsEmpty());
    EXPECT_TRUE(CDlgServerRecordPlay::RecordUrl(info, "http://elsewhere/x.avi").IsEmpty());
}
