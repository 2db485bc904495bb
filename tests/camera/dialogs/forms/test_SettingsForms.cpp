// The settings pages' requests and reply reading, without windows.

#include "camera/dialogs/forms/DeviceSettingsForms.h"
#include "camera/dialogs/forms/TimeSettingsForm.h"
#include "camera/dialogs/forms/UserAccountsForm.h"
#include "resources/vxcam/resource.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

// Builds one line of the camera's reply format, name="value" in a var statement ending in CR LF,
// so that tests can build whole replies by concatenation.
CString Var(const char* name, const char* value)
{
    CString s;
    s.Format("var %s=\"%s\";\r\n", name, value);
    return s;
}

// CString::Find gives -1 when the part is absent.
bool Has(const CString& text, const char* part)
{
    return text.Find(part) >= 0;
}

// --- Name & Time ---

TEST(TimeForm, LoadReadsZoneIntervalFormatAndOverlayCodes)
{
    // The chip and the model decide, through UsesOwnOverlayCodes, whether the place and type codes
    // are read as the camera's own codes or as plain indexes. The interval cases show 0 and 25
    // loading as 1, while 12 and 24 are kept.
    struct {
        const char* what;
        int chip;
        const char* model;
        const char* placeTime;
        const char* interval;
        const char* type;
        int expTimePlace, expInterval, expFormat;
    } const cases[] = {
        {"own codes: 3 is bottom", 71, "CAMXC5-HX-Z20-D", "3", "24", "1", 1, 24, 1},
        {"own codes: 1 is top", 71, "CAMXA1-N-Z20", "1", "0", "0", 0, 1, 0},
        {"other model: the code is the index", 71, "CAMXA1-N", "1", "25", "5", 1, 1, 2},
        {"other family ignores the model", 73, "CAMXC5-HX", "0", "12", "2", 0, 12, 2},
    };
    for (const auto& c : cases) {
        // All cases share this reply. The mixed-case zone text still loads as row 25, and the
        // upper-case "ON" loads as daylight on. A second overlay (the _1 names) is present too and
        // must not disturb the first.
        CString reply = Var("time", "20261210120000") + Var("timeZone", "asia/TOKYO") + Var("dstmode", "ON")
                        + Var("ntpserver", "ntp.example.lan") + Var("ntpinterval", c.interval)
                        + Var("place_0", c.placeTime) + Var("type_0", c.type) + Var("show_0", "1")
                        + Var("name_1", "Hall") + Var("place_1", "0") + Var("show_1", "0");
        time_form::Values v;
        bool own = time_form::UsesOwnOverlayCodes(c.chip, c.model);
        time_form::ParseLoad(reply, own, v);
        EXPECT_EQ(v.timePlace, c.expTimePlace) << c.what;
        EXPECT_EQ(v.ntpInterval, c.expInterval) << c.what;
        EXPECT_EQ(v.dateFormat, c.expFormat) << c.what;
        EXPECT_EQ(v.zone, 25) << c.what;
        EXPECT_TRUE(v.daylight) << c.what;
        // The 14-digit time parses, which sets timeKnown and gives a clock hour of 12.
        EXPECT_TRUE(v.timeKnown) << c.what;
        EXPECT_EQ(v.clock.GetHour(), 12);
        EXPECT_EQ(v.ntpServer, "ntp.example.lan");
    }
}

TEST(TimeForm, CameraTimeNeedsFourteenDigits)
{
    // These are, in order: 13 digits, 15 digits, a non-digit, month 13, a separated form and an
    // empty text. Only exactly 14 digits making a real date and time pass.
    const char* bad[] = {"2026121012000", "202612101200000", "2026121012000x", "20261310120000", "2026-12-10 12:0", ""};
    for (const char* t : bad) {
        COleDateTime out;
        EXPECT_FALSE(time_form::ParseCompactTime(t, out)) << t;
    }
    COleDateTime out;
    ASSERT_TRUE(time_form::ParseCompactTime("20261210235958", out));
    EXPECT_EQ(out.Format("%Y-%m-%d %H:%M:%S"), "2026-12-10 23:59:58");
}

TEST(TimeForm, ApplyEncodesTextsAndKeepsWhatTheTableLacks)
{
    time_form::Values v;
    v.timeKnown = true;
    // The literal is split because a hex escape swallows every hex digit that follows it. Without
    // the split, the 'c' of "che" would be read into the \xbc escape.
    v.name = "Hall #2 50%+ K\xc3\xbc"
             "che/?";
    // Zone -1 means no table row is chosen. The request then falls back to reportedZone, sent as
    // Europe%2FBerlin.
    v.zone = -1;
    v.reportedZone = "Europe/Berlin";
    v.ntpServer = "ntp.example.lan";
    v.ntpInterval = 6;
    v.timePlace = 1;
    v.showTime = true;
    CString path;
    // With true as the second argument, timePlace 1 goes out as -place=3, the reverse of the load
    // case that read own code 3 as 1.
    ASSERT_EQ(time_form::ComposeApply(v, true, path), 0);
    EXPECT_TRUE(Has(path, "-region=0&-show=1&-place=3&-type=0&")) << path;
    EXPECT_TRUE(Has(path, "-name=Hall%20%232%2050%25%2B%20K%C3%BCche%2F%3F&")) << path;
    // daylight was never set, so it keeps its default and goes out as dstmode=off.
    EXPECT_TRUE(Has(path, "-timezone=Europe%2FBerlin&-dstmode=off")) << path;
    EXPECT_TRUE(Has(path, "-ntpenable=1&-ntpserver=ntp.example.lan&-ntpinterval=6")) << path;

    v.reportedZone.Empty();
    // With no row and no reported zone, the time request is refused.
    EXPECT_EQ(time_form::ComposeApply(v, true, path), IDS_TIME_NOT_KNOWN);  // no zone at all: refuse
    v.zone = 13;
    v.timeKnown = false;
    // A valid zone does not help while no camera time has been loaded.
    EXPECT_EQ(time_form::ComposeApply(v, true, path), IDS_TIME_NOT_KNOWN);  // no camera time loaded
    v.timeKnown = true;
    // Each of these five characters in a typed name gives the same refusal number.
    for (const char* bad : {"a&b", "a=b", "a`b", "a\"b", "a\\b"}) {
        v.name = bad;
        EXPECT_EQ(time_form::ComposeApply(v, false, path), 20089) << bad;
    }
    // The NUL case uses the length-taking constructor, because the plain one would end the text at
    // the NUL. Carriage return, line feed, tab and NUL all give the control-character refusal.
    for (const CString& bad : {CString("Gate\r\nNorth"), CString("Gate\tNorth"), CString("Gate\0North", 10)}) {
        v.name = bad;
        EXPECT_EQ(time_form::ComposeApply(v, false, path), IDS_CAMERA_NAME_CONTROL) << bad;
    }
    // A name the camera reported goes back as it came, checked or not.
    v.name = v.loadedName = "a&b";
    // The name equals loadedName, so it skips the check and is still encoded, with '&' sent as
    // %26.
    EXPECT_EQ(time_form::ComposeApply(v, false, path), 0);
    EXPECT_TRUE(Has(path, "-name=a%26b&")) << path;
}

TEST(TimeForm, TheNtpServerIsAHostNameOrAnAddress)
{
    // Accepted are labels of letters, digits and inner hyphens, an optional trailing dot, a dotted
    // IPv4 of four octets no greater than 255, and IPv6. Rejected are blanks, empty labels,
    // hyphens at a label's end, underscores, a '/', an out-of-range octet, three octets and a
    // non-hex IPv6 group. The last case shows that an '&' cannot slip a parameter into the
    // request.
    const std::pair<const char*, bool> cases[] = {
        {"pool.ntp.org", true},
        {"ntp1", true},
        {"time-a.example.org.", true},  // fully qualified
        {"192.168.1.10", true},
        {"2001:db8::1", true},
        {"my ntp;server", false},
        {"", false},
        {"ntp..org", false},
        {"-ntp.org", false},
        {"ntp-.org", false},
        {"ntp_1.org", false},
        {"ntp.org/x", false},
        {"300.1.1.1", false},
        {"1.2.3", false},
        {"2001:db8::g", false},
        {"pool.ntp.org&-ntpenable=0", false},
    };
    for (const auto& [text, ok] : cases)
        EXPECT_EQ(time_form::IsNtpServer(text), ok) << text;
    // 63 characters is the longest label that passes; 64 is refused.
    const std::string label63(63, 'a'), label64(64, 'a');
    EXPECT_TRUE(time_form::IsNtpServer((label63 + ".org").c_str()));
    EXPECT_FALSE(time_form::IsNtpServer((label64 + ".org").c_str()));
    // Three labels of 63, three dots and 62 more characters make 254 in all. Dropping one
    // character gives 253, which passes.
    std::string long254 = label63 + "." + label63 + "." + label63 + "." + std::string(62, 'b');
    EXPECT_FALSE(time_form::IsNtpServer(long254.c_str()));  // 254 characters
    long254.pop_back();
    EXPECT_TRUE(time_form::IsNtpServer(long254.c_str()));

    time_form::Values v;
    v.timeKnown = true;
    v.zone = 13;
    v.ntpServer = "my ntp;server";
    CString path;
    // A typed server that fails IsNtpServer refuses the whole time request.
    EXPECT_EQ(time_form::ComposeApply(v, false, path), IDS_NTP_SERVER_INVALID);
    // The camera's own server, untouched, is sent back as it is, whatever it
    // looks like.
    v.ntpServer = v.loadedNtpServer = "time_srv.lan";
    // The underscore would fail IsNtpServer, but the value equals loadedNtpServer, so it is sent.
    EXPECT_EQ(time_form::ComposeApply(v, false, path), 0);
    EXPECT_TRUE(Has(path, "-ntpserver=time_srv.lan&")) << path;
}

TEST(TimeForm, SyncZoneFromBias)
{
    // Zero-initialized, so the fields the test does not set, such as the weekday and milliseconds,
    // are 0.
    SYSTEMTIME t{};
    t.wYear = 2026;
    t.wMonth = 7;
    t.wDay = 1;
    t.wHour = 8;
    t.wMinute = 5;
    t.wSecond = 9;
    // Bias is in minutes, as in Windows, where UTC is local time plus bias. So 660 is UTC-11, -60
    // is UTC+1 and 300 is UTC-5, and the daylight flag then picks the zone row. Only 0 counts as
    // success.
    struct {
        long bias;
        bool daylight;
        int expected;  // 0 sent, else the refusal text
        const char* zone;
    } const cases[] = {
        {660, false, 0, "Pacific%2FApia"},       {0, false, 0, "Europe%2FDublin"},
        {-60, true, 0, "Europe%2FBrussels"},     {-345, false, IDS_PC_ZONE_UNKNOWN, nullptr},  // Kathmandu: no row
        {-780, false, 0, "Pacific%2FTongatapu"}, {300, true, 0, "America%2FNew_York"},
    };
    for (const auto& c : cases) {
        CString path;
        EXPECT_EQ(time_form::ComposeSync(t, c.bias, c.daylight, path), c.expected) << c.bias;
        // The path is compared only for cases that succeed; the refused case leaves it unchecked.
        if (c.zone) {
            CString expect;
            // The time goes out as zero-padded year.month.day.hour.minute.second, so 8:05:09
            // becomes 08.05.09.
            expect.Format("/cgi-bin/hi3510/param.cgi?&cmd=setservertime&-time=2026.07.01.08.05.09&-timezone=%s"
                          "&-dstmode=%s",
                          c.zone, c.daylight ? "on" : "off");
            EXPECT_EQ(path, expect);
        }
    }
}

// --- PTZ and Audio ---

TEST(PtzForm, VendorAndClampedSpeed)
{
    ptz_form::Values v;
    // Pan speed 7 loads as 2. "On" in mixed case loads as moveHome on and is sent back as "on".
    // Vendor "vx" marks the camera as the page's own vendor.
    ptz_form::ParseLoad(Var("panspeed", "7") + Var("movehome", "On") + Var("vendor", "vx"), v);
    EXPECT_TRUE(v.ownVendor);
    EXPECT_EQ(v.speed, 2);
    EXPECT_TRUE(v.moveHome);
    // The one speed value is sent for both tilt and pan.
    EXPECT_EQ(ptz_form::ComposeApply(v),
              "/cgi-bin/hi3510/param.cgi?cmd=setmotorattr&-tiltspeed=2&-panspeed=2&-movehome=on");
    ptz_form::Values other;
    ptz_form::ParseLoad(Var("panspeed", "0") + Var("vendor", "CAMSIM"), other);
    EXPECT_FALSE(other.ownVendor);
}

TEST(AudioForm, FormatWordSurvivesAndStreamCountDecidesChannel13)
{
    // Cases pair the reported word with a selection index. Index 0 always sends g711a, lower-cased
    // even when "G711A" was reported. With index 1, a reported g711u or g726 word is kept, and
    // anything else sends g726.
    struct {
        const char* reported;
        int selected;
        const char* sent;
    } const cases[] = {
        {"G711A", 0, "g711a"}, {"g711u", 1, "g711u"}, {"g726", 1, "g726"},
        {"g711u", 0, "g711a"}, {"g711a", 1, "g726"},  {"", 1, "g726"},
    };
    for (const auto& c : cases) {
        audio_form::Values v;
        audio_form::ParseLoad(Var("aeformat_1", c.reported), v);
        // The selection is changed only when it differs from what load chose, the way a user who
        // leaves the combo alone would.
        if (c.selected != v.format)
            v.format = c.selected;
        EXPECT_EQ(audio_form::FormatWord(v), c.sent) << c.reported << " " << c.selected;
    }

    audio_form::Values two;
    two.streams = 2;
    // With two streams, the load request does not ask for channel 13.
    EXPECT_FALSE(Has(audio_form::LoadPath(2), "chn=13"));
    audio_form::ParseLoad(Var("aeswitch_1", "1") + Var("aeswitch_2", "0") + Var("aeswitch_3", "1")
                              + Var("volin_type", "1") + Var("volume", "40") + Var("ao_volume", "90")
                              + Var("aeformat_1", "g711a"),
                          two);
    // aeswitch_3 is reported as "1", yet with two streams the third channel loads as off.
    EXPECT_FALSE(two.enabled[2]);
    CString path = audio_form::ComposeApply(two);
    EXPECT_FALSE(Has(path, "chn=13")) << path;
    // Channels 11 and 12 each get a setaencattr with the one format word. Input and output volume
    // follow as two commands of their own.
    EXPECT_EQ(path, "/cgi-bin/hi3510/param.cgi?cmd=setaencattr&-chn=11&-aeswitch=1&-aeformat=g711a"
                    "&cmd=setaencattr&-chn=12&-aeswitch=0&-aeformat=g711a"
                    "&cmd=setaudioinvolume&-volin_type=1&-volume=40&cmd=setaudiooutvolume&-volume=90");
    two.streams = 3;
    // Raising the count to three adds channel 13, still switched off from the two-stream load.
    EXPECT_TRUE(Has(audio_form::ComposeApply(two), "&cmd=setaencattr&-chn=13&-aeswitch=0&"));
}

// --- User accounts ---

user_form::Values Users(const char* a, const char* b, const char* c)
{
    // Three accounts; only row 0 has a password, and rows 1 and 2 load with empty passwords.
    user_form::Values v;
    user_form::ParseLoad(Var("at_username0", a) + Var("at_password0", "pw") + Var("at_username1", b)
                             + Var("at_password1", "") + Var("at_username2", c) + Var("at_password2", ""),
                         v);
    return v;
}

TEST(UserForm, ChecksInRowOrder)
{
    // Cases edit one row and expect the refusal's text and row. Row -1 with text 0 means no
    // refusal. A name of two blanks counts as empty, a non-ASCII letter is refused like a blank,
    // the retyped password is compared with case, and an empty password passes.
    struct {
        const char* what;
        int row;
        const char* name;
        const char* password;
        const char* retyped;
        int expRow, expText;
    } const cases[] = {
        {"empty name", 1, "  ", "", "", 1, 20050},
        {"blank in name", 0, "ad min", "pw", "pw", 0, 20104},
        {"umlaut in name", 2, "g\xc3\xa4st", "", "", 2, 20104},
        {"reserved in password", 0, "admin", "a b", "a b", 0, 20053},
        {"retyped differs", 1, "user", "Ab", "ab", 1, 20051},
        {"empty password is fine", 1, "user", "", "", -1, 0},
    };
    for (const auto& c : cases) {
        user_form::Values v = Users("admin", "user", "guest");
        v.rows[c.row].name = c.name;
        v.rows[c.row].password = c.password;
        v.rows[c.row].retyped = c.retyped;
        user_form::Refusal r = user_form::Check(v);
        EXPECT_EQ(r.textId, c.expText) << c.what;
        EXPECT_EQ(r.row, c.expRow) << c.what;
    }
    // Duplicate names are compared without case. The refusal names the row-1 spelling "Guest", the
    // earlier of the pair.
    user_form::Values dup = Users("admin", "Guest", "guest");
    user_form::Refusal r = user_form::Check(dup);
    EXPECT_EQ(r.textId, 20054);
    EXPECT_EQ(r.name, "Guest");
}

TEST(UserForm, HiddenRowsAreNeitherCheckedNorSentButKeepTheirNames)
{
    // Single-account mode depends on both the vendor text and the number: CAMSIM with 16 is not
    // single-account.
    EXPECT_TRUE(user_form::IsSingleAccount("vx", 16));
    EXPECT_TRUE(user_form::IsSingleAccount("CAMSIM", 33));
    EXPECT_FALSE(user_form::IsSingleAccount("CAMSIM", 16));

    user_form::Values v = Users("admin", "", "");
    v.singleAccount = true;
    EXPECT_EQ(user_form::Check(v).textId, 0);
    EXPECT_FALSE(Has(user_form::ComposeApply(v), "at_username=&")) << user_form::ComposeApply(v);

    user_form::Values taken = Users("admin", "viewer", "guest");
    taken.singleAccount = true;
    taken.rows[0].name = "VIEWER";
    // Hidden rows still count for duplicates: renaming row 0 to "VIEWER" collides with the hidden
    // "viewer".
    EXPECT_EQ(user_form::Check(taken).textId, 20054);
}

TEST(UserForm, ApplyEncodesLoadedNamesAndRenamesOnce)
{
    user_form::Values v = Users("ad min&1", "user", "guest");
    v.rows[0].name = "boss";
    v.rows[0].password = v.rows[0].retyped = "p:w;d/@1";
    // Each row goes out with its loaded name as at_username and the edited name as at_newname,
    // both encoded, along with the encoded password.
    CString path = user_form::ComposeApply(v);
    EXPECT_TRUE(Has(path, "cmd=setuserattr&-at_username=ad%20min%261&-at_newname=boss&-at_password=p%3Aw%3Bd%2F%401"))
        << path;
    // An untouched row sends its own name twice and an empty password.
    EXPECT_TRUE(Has(path, "&cmd=setuserattr&-at_username=guest&-at_newname=guest&-at_password=")) << path;
    // Applied makes the new names the loaded ones, so the next request renames nothing and starts
    // from "boss".
    user_form::Applied(v);
    EXPECT_TRUE(Has(user_form::ComposeApply(v), "-at_username=boss&-at_newname=boss&"));
}

}  // namespace
