// The firmware upload against camsim's upgrade endpoint: a package for the
// camera's model is taken and the camera comes back with its version; every
// other answer is a failure; a silent camera and a stop end the upload.
#include "camera/dialogs/DialogTestMain.h"
#include "camera/dialogs/window/CProgressDlg.h"
#include "camera/dialogs/window/UploadFirmware.h"
#include "camera/session/CWebWatchNB.h"
#include "platform/ui/TestHooks.h"
#include "resources/vxcam/resource.h"
#include "support/CamsimProcess.h"
#include "support/TempDir.h"
#include "utility/vx_log.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Elapsed wall time from t0 in seconds, on the steady clock so clock changes do not skew the
// timing checks.
double SecondsSince(Clock::time_point t0)
{
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Has the camsim binary build a package for model and version with a payload of the given size in
// bytes; the arguments are single-quoted for the shell.
std::string MakePackage(const vxtest::TempDir& dir, const std::string& model, const std::string& version,
                        long payload = 4096)
{
    std::string out = dir.file(model + "-" + version + ".pkg");
    std::string cmd = std::string(VX_BIN_DIR) + "/camsim --make-package '" + model + "' '" + version + "' '" + out
                      + "' " + std::to_string(payload);
    // A nonzero exit gives an empty path, which each caller asserts against.
    return std::system(cmd.c_str()) == 0 ? out : std::string();
}

TEST(UploadFirmware, TheRequestCountsItsBodyExactly)
{
    // The password holds ':' and '@', characters that matter in the Basic credential and in URLs.
    UploadRequest r = MakeUploadRequest("admin", "p:w@d", 2500);
    size_t at = r.head.find("Content-Length: ");
    ASSERT_NE(at, std::string::npos);
    // The announced length must be exactly payload, part header and the 20-byte closing: 2500 +
    // partHeader.size() + 20.
    EXPECT_EQ(std::stoll(r.head.substr(at + 16)), 2500 + static_cast<long long>(r.partHeader.size()) + 20);
    EXPECT_EQ(r.closing.size(), 20u);
    EXPECT_NE(r.head.find("Connection: close\r\n"), std::string::npos);
    EXPECT_NE(r.head.find("Authorization: Basic YWRtaW46cDp3QGQ=\r\n"), std::string::npos);
    // The head ends with the blank line that closes the HTTP headers, so the body follows it
    // directly.
    EXPECT_EQ(r.head.substr(r.head.size() - 4), "\r\n\r\n");
    // An account far beyond any fixed buffer travels whole.
    std::string user(100, 'u'), secret(100, 's');
    // A zero-byte payload still builds a full request; only the Authorization value is checked
    // here.
    r = MakeUploadRequest(user.c_str(), secret.c_str(), 0);
    at = r.head.find("Authorization: Basic ");
    ASSERT_NE(at, std::string::npos);
    // 21 is the length of "Authorization: Basic "; 100 u's, the colon and 100 s's are 201 bytes,
    // which Base64 turns into 67 groups of 4, 268 characters.
    EXPECT_EQ(r.head.find("\r\n", at) - (at + 21), 268u);
}

TEST(UploadFirmware, RepliesTable)
{
    // "upgrade succeed." is 16 characters, matching the Content-Length, and counts as success.
    EXPECT_TRUE(UploadSucceeded("HTTP/1.1 200 OK\r\nContent-Length: 16\r\n\r\nupgrade succeed."));
    // The same text with a newline after it is not taken as success.
    EXPECT_FALSE(UploadSucceeded("HTTP/1.1 200 OK\r\n\r\nupgrade succeed.\n"));
    // A non-200 status fails even with the success text.
    EXPECT_FALSE(UploadSucceeded("HTTP/1.1 401 Unauthorized\r\n\r\nupgrade succeed."));
    EXPECT_FALSE(UploadSucceeded(""));
    EXPECT_FALSE(UploadSucceeded("HTTP/1.1 200 OK\r\n\r\nupgrade failed: model mismatch."));
    // The answer's text lies past the first kilobyte.
    EXPECT_TRUE(UploadSucceeded("HTTP/1.1 200 OK\r\nX-Pad: " + std::string(2000, 'x') + "\r\n\r\nupgrade succeed."));
}

// The Content-Length an upload of that file announces.
long long AnnouncedLength(const std::string& path)
{
    // Opening at the end makes tellg() return the file size without reading the file.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    UploadRequest r = MakeUploadRequest("admin", "admin", static_cast<int64_t>(in.tellg()));
    size_t at = r.head.find("Content-Length: ");
    // 16 is the length of "Content-Length: "; stoll stops at the CR after the number.
    return std::stoll(r.head.substr(at + 16));
}

// The camera's count of upload body bytes read, asked again while a reboot
// has its port closed; -1 when it never answers.
long long UpgradeBytes(const CamsimProcess& cam)
{
    // Up to 50 tries 100 ms apart, about five seconds, covering the camsim reboot during which
    // state() finds no counter.
    for (int i = 0; i < 50; ++i) {
        std::string state = cam.state();
        // The leading newline anchors the key to a line start; 14 is the length of
        // "\nupgradebytes=".
        size_t at = state.find("\nupgradebytes=");
        if (at != std::string::npos)
            return std::stoll(state.substr(at + 14));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return -1;
}

TEST(UploadFirmware, AgainstTheCamera)
{
    vxtest::TempDir dir("vx-upload");
    std::string good = MakePackage(dir, "CAMXA1-N", "V19.2.0.1");
    // Same version for another model, used for the model-mismatch cases.
    std::string other = MakePackage(dir, "CAMXe", "V19.2.0.1");
    ASSERT_FALSE(good.empty());
    ASSERT_FALSE(other.empty());
    {
        std::ofstream bad(dir.file("bad.pkg"), std::ios::binary);
        std::ifstream in(good, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Flipping the lowest bit of the last byte keeps the size and breaks the checksum.
        bytes.back() ^= 1;
        bad << bytes;
        std::ofstream shortened(dir.file("short.pkg"), std::ios::binary);
        // Only the first 20 bytes, a package cut far short.
        shortened << bytes.substr(0, 20);
    }
    // The announced length of the good package; the "cut midway" fault and its expected byte count
    // use half of it.
    const long long whole = AnnouncedLength(good);
    struct Case {
        const char* name;
        std::string package;
        const char* password;
        const char* setting;  // for /camsim/set
        const char* fault;    // for /camsim/fault
        int want;
        long long received;  // body bytes the camera read; -1: the announced length
    };
    // Cut after half the announced body; the camera then counts exactly whole / 2 bytes read.
    const std::string cutMidway = "match=upgrade&cut=" + std::to_string(whole / 2);
    const Case cases[] = {
        {"success", good, "admin", "", "", 1, -1},
        {"wrong password", good, "nope", "", "", 0, -1},
        {"another model", other, "admin", "", "", 0, -1},
        {"bad checksum", dir.file("bad.pkg"), "admin", "", "", 0, -1},
        {"short package", dir.file("short.pkg"), "admin", "", "", 0, -1},
        {"the model the camera takes", other, "admin", "pkgmodel=CAMXe", "", 1, -1},
        {"no longer that model", good, "admin", "pkgmodel=CAMXe", "", 0, -1},
        {"trailing newline", good, "admin", "upgradereply=newline", "", 0, -1},
        {"cut midway", good, "admin", "", cutMidway.c_str(), 0, whole / 2},
        {"silent camera", good, "admin", "upgradereply=silent", "", 0, -1},
        {"connection kept", good, "admin", "upgradereply=keep", "", 1, -1},
        {"missing file", dir.file("none.pkg"), "admin", "", "", 0, 0},
    };
    for (const Case& c : cases) {
        // A fresh camsim per case, so a setting or fault from one case cannot reach the next; the
        // one-second reboot keeps successful cases short.
        CamsimProcess cam({"--no-rtsp", "--reboot-seconds", "1"});
        ASSERT_TRUE(cam.ok()) << cam.error();
        // An empty setting or fault string means the case needs none.
        if (*c.setting) {
            ASSERT_FALSE(cam.set(c.setting).empty());
        }
        if (*c.fault) {
            ASSERT_FALSE(cam.fault(c.fault).empty());
        }
        UploadOptions o;
        // After 1.5 s with no progress the upload gives up, which bounds the "silent camera" case.
        o.idleMs = 1500;
        auto t0 = Clock::now();
        EXPECT_EQ(UploadFirmware(c.package.c_str(), cam.address().c_str(), cam.httpPort(), "admin", c.password, o),
                  c.want)
            << c.name;
        // Every outcome, the silent one included, must end within 10 s.
        EXPECT_LT(SecondsSince(t0), 10.0) << c.name;
        // -1 in the table stands for the announced length; the missing file expects 0 bytes read.
        EXPECT_EQ(UpgradeBytes(cam), c.received < 0 ? AnnouncedLength(c.package) : c.received) << c.name;
    }
}

TEST(UploadFirmware, EveryFamilyWithTheParameterCgiTakesAPackage)
{
    vxtest::TempDir dir("vx-upload");
    std::string good = MakePackage(dir, "CAMXA1-N", "V19.2.0.1");
    ASSERT_FALSE(good.empty());
    // Expected result per camera family; "HV" is the one that takes no package.
    const std::pair<const char*, int> families[] = {{"HX", 1}, {"DY", 1}, {"AJ", 1}, {"HTL", 1}, {"HV", 0}};
    for (const auto& [family, want] : families) {
        CamsimProcess cam({"--no-rtsp", "--family", family, "--reboot-seconds", "1"});
        ASSERT_TRUE(cam.ok()) << cam.error();
        UploadOptions o;
        o.idleMs = 1500;
        EXPECT_EQ(UploadFirmware(good.c_str(), cam.address().c_str(), cam.httpPort(), "admin", "admin", o), want)
            << family;
    }
}

// Hundreds of cameras open many descriptors: the upload's socket then lies
// past what a select() set can hold.
TEST(UploadFirmware, ASocketPastDescriptor1023Works)
{
    rlimit lim{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &lim), 0);
    // A hard limit below 1200 cannot hold the filler descriptors, so the test is skipped instead
    // of failed.
    if (lim.rlim_max != RLIM_INFINITY && lim.rlim_max < 1200)
        GTEST_SKIP() << "the descriptor limit is below 1200";
    rlimit raised = lim;
    // Only the soft limit is raised, to at least 1200; the old limits are restored before any
    // assert.
    raised.rlim_cur = std::max<rlim_t>(lim.rlim_cur, 1200);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &raised), 0);
    vxtest::TempDir dir("vx-upload");
    std::string good = MakePackage(dir, "CAMXA1-N", "V19.2.0.1");
    CamsimProcess cam({"--no-rtsp", "--reboot-seconds", "1"});
    ASSERT_TRUE(cam.ok()) << cam.error();
    std::vector<int> filler;
    // Fills descriptors with /dev/null until one reaches 1100 or open fails, so the upload's
    // socket gets a number past 1023.
    for (int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC); fd >= 0 && fd < 1100;
         fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC))
        filler.push_back(fd);
    UploadOptions o;
    o.idleMs = 1500;
    int result = UploadFirmware(good.c_str(), "127.0.0.1", cam.httpPort(), "admin", "admin", o);
    // Filling counts only if the last filler reached 1023.
    bool filled = !filler.empty() && filler.back() >= 1023;
    for (int fd : filler)
        ::close(fd);
    setrlimit(RLIMIT_NOFILE, &lim);
    // Asserted after the descriptors are closed and the limit restored, since a failed ASSERT
    // returns at once.
    ASSERT_TRUE(filled);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(UpgradeBytes(cam), AnnouncedLength(good));
}

TEST(UploadFirmware, ASlowCameraReadsTheBodyAsItArrives)
{
    vxtest::TempDir dir("vx-upload");
    std::string good = MakePackage(dir, "CAMXA1-N", "V19.2.0.1");
    const long long whole = AnnouncedLength(good);
    CamsimProcess cam({"--no-rtsp", "--reboot-seconds", "1"});
    ASSERT_TRUE(cam.ok()) << cam.error();
    // About two seconds for the whole body.
    ASSERT_FALSE(cam.fault("match=upgrade&rate=" + std::to_string(whole / 2)).empty());
    std::atomic<bool> done{false};
    long long midway = -1;
    // Samples the camera's count 700 ms in, while the body is still arriving, unless the upload
    // has already finished.
    std::thread watcher([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        if (!done)
            midway = UpgradeBytes(cam);
    });
    std::vector<int64_t> shown;
    UploadOptions o;
    // 5000 ms of allowed silence is well above the slow camera's pace, so only the rate limits the
    // upload.
    o.idleMs = 5000;
    // Each progress call must report no more sent than the total; every sent value is kept.
    o.progress = [&](int64_t sent, int64_t total) {
        EXPECT_LE(sent, total);
        shown.push_back(sent);
    };
    auto t0 = Clock::now();
    EXPECT_EQ(UploadFirmware(good.c_str(), "127.0.0.1", cam.httpPort(), "admin", "admin", o), 1);
    double seconds = SecondsSince(t0);
    done = true;
    watcher.join();
    // The two-second read means the upload cannot finish in under 1.5 s.
    EXPECT_GE(seconds, 1.5);
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, whole);
    ASSERT_FALSE(shown.empty());
    // Progress counts file bytes, so its last value is the file size, not the announced length,
    // which adds the multipart framing.
    EXPECT_EQ(shown.back(), std::filesystem::file_size(good));
    EXPECT_EQ(UpgradeBytes(cam), whole);
}

TEST(UploadFirmware, AStopEndsAnUploadToASilentCameraAtOnce)
{
    vxtest::TempDir dir("vx-upload");
    std::string good = MakePackage(dir, "CAMXA1-N", "V19.2.0.1");
    // No reboot option and a silent reply, so only the stop flag can end the upload.
    CamsimProcess cam({"--no-rtsp"});
    ASSERT_TRUE(cam.ok()) << cam.error();
    ASSERT_FALSE(cam.set("upgradereply=silent").empty());
    std::atomic<bool> stop{false};
    UploadOptions o;
    o.stop = &stop;
    // Raises the stop flag after 500 ms.
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        stop = true;
    });
    auto t0 = Clock::now();
    EXPECT_EQ(UploadFirmware(good.c_str(), "127.0.0.1", cam.httpPort(), "admin", "admin", o), 0);
    stopper.join();
    // The upload must return within 3 s of the start, not wait on the silent camera.
    EXPECT_LT(SecondsSince(t0), 3.0);
}

struct ModalRun {
    INT_PTR result;
    double seconds;
};

// Runs the dialog modally and times it from the call to DoModal's return.
ModalRun RunUpload(CProgressDlg& dlg)
{
    auto t0 = Clock::now();
    ModalRun r{};
    r.result = dlg.DoModal();
    r.seconds = SecondsSince(t0);
    return r;
}

TEST(ProgressDialogUpload, ASentPackageLetsTheCountdownRunOnAndTheCameraComesBackUpgraded)
{
    vxtest::TempDir dir("vx-upload");
    std::string good = MakePackage(dir, "CAMXA1-N", "V19.2.0.1");
    CamsimProcess cam({"--no-rtsp", "--reboot-seconds", "1"});
    ASSERT_TRUE(cam.ok()) << cam.error();
    // The camera takes about two seconds to read the package.
    ASSERT_FALSE(cam.fault("match=upgrade&rate=" + std::to_string(AnnouncedLength(good) / 2)).empty());
    long long readWhileSending = -1;
    // Bar and text once the package is in, tick by tick.
    struct Seen {
        int pos, range;
        std::string text;
    };
    std::vector<Seen> afterSending;
    // The hook runs once the modal dialog is up; pumping messages inside it keeps the dialog
    // working while the test watches it.
    vxw::test::SetModalDialogHook([&](CDialog& d) {
        auto share = [&d] {
            char buf[128] = {};
            d.GetDlgItemText(IDC_PROGRESS_SHARE, buf, sizeof buf);
            return std::string(buf);
        };
        // One second in, the camera is still reading the roughly two-second package.
        vxw::PumpUntil([] { return false; }, 1000);
        readWhileSending = UpgradeBytes(cam);
        // Waits up to 10 s for the share text to start with "Sent.".
        vxw::PumpUntil([&] { return share().rfind("Sent.", 0) == 0; }, 10000);
        // Records up to three countdown ticks, stopping early if the dialog closes.
        for (int i = 0; i < 3 && ::IsWindow(d.GetSafeHwnd()); ++i) {
            afterSending.push_back({static_cast<int>(d.SendDlgItemMessage(IDC_PROGRESS_BAR, PBM_GETPOS)),
                                    static_cast<int>(d.SendDlgItemMessage(IDC_PROGRESS_BAR, PBM_GETRANGE, FALSE)),
                                    share()});
            const int pos = afterSending.back().pos;
            // Waits up to 3 s for the bar to move from the recorded position or for the dialog to
            // close.
            vxw::PumpUntil(
                [&] {
                    return !::IsWindow(d.GetSafeHwnd())
                           || d.SendDlgItemMessage(IDC_PROGRESS_BAR, PBM_GETPOS) != static_cast<LRESULT>(pos);
                },
                3000);
        }
    });
    CProgressDlg dlg(nullptr);
    dlg.m_bUpgrade = 1;
    dlg.SetTextId(IDS_PROGRESS_UPGRADE);
    // Three seconds of countdown, which is the bar range checked below.
    dlg.SetDuration(3);
    dlg.m_strPath = good.c_str();
    dlg.m_strHost = "127.0.0.1";
    dlg.m_nPort = cam.httpPort();
    dlg.m_strUser = "admin";
    dlg.m_strPwd = "admin";
    ModalRun r = RunUpload(dlg);
    vxw::test::SetModalDialogHook(nullptr);
    EXPECT_EQ(r.result, IDOK);
    EXPECT_TRUE(dlg.m_strResult.IsEmpty());
    // The countdown waits while the camera still reads the package, then
    // runs its whole length.
    EXPECT_GT(readWhileSending, 0);
    EXPECT_LT(readWhileSending, AnnouncedLength(good));
    // The bar counts the restart from its start, and the text the seconds
    // it has left: the two tell the same.
    ASSERT_FALSE(afterSending.empty());
    // The first reading after "Sent." is position 1 of 3, and the text then says 3 - 1 = 2 s left.
    EXPECT_EQ(afterSending.front().pos, 1);
    for (const Seen& s : afterSending) {
        EXPECT_EQ(s.range, 3);
        EXPECT_EQ(s.text, "Sent. The camera writes it and restarts: " + std::to_string(3 - s.pos) + " s left");
    }
    // Reading about two seconds plus the three-second countdown keeps the dialog open at least 3.5
    // s.
    EXPECT_GE(r.seconds, 3.5);
    // Back after its reboot, with the package's version.
    std::string reply;
    // Polls for up to ten seconds, 100 tries 100 ms apart, for the camera to answer after its
    // reboot with the new version.
    for (int i = 0; i < 100 && reply.find("V19.2.0.1") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        CWebWatchNB probe(0, 35, 0, nullptr);
        STWatchCameraInfo info;
        info.strIP = "127.0.0.1";
        info.nHttpPort = cam.httpPort();
        info.nEntryType = WATCH_ENTRY_HOST;
        info.strUser = "admin";
        info.strPwd = "admin";
        probe.SetCameraInfo(&info);
        // A result of 1 from Connect() is taken as connected; other results just try again.
        if (probe.Connect() == 1) {
            CString text;
            probe.GetCgi("/cgi-bin/hi3510/param.cgi?cmd=getserverinfo", text, 3000);
            reply.assign(text.view());
            probe.Cleanup();
        }
    }
    EXPECT_NE(reply.find("var softVersion=\"V19.2.0.1\""), std::string::npos) << reply;
}

// Sets the same upgrade fields the first dialog test sets one by one, and returns dlg so the call
// can be passed straight to RunUpload.
CProgressDlg& SetUpload(CProgressDlg& dlg, const std::string& package, const CamsimProcess& cam, int duration)
{
    dlg.m_bUpgrade = 1;
    dlg.SetTextId(IDS_PROGRESS_UPGRADE);
    dlg.SetDuration(duration);
    dlg.m_strPath = package.c_str();
    dlg.m_strHost = "127.0.0.1";
    dlg.m_nPort = cam.httpPort();
    dlg.m_strUser = "admin";
    dlg.m_strPwd = "admin";
    return dlg;
}

TEST(ProgressDialogUpload, TheBarFollowsWhatTheCameraTookAndOnlyItsAnswerShowsTheWhole)
{
    vxtest::TempDir dir("vx-upload");
    // A 400000-byte payload at 100000 bytes a second is about four seconds of reading.
    std::string big = MakePackage(dir, "CAMXA1-N", "V19.2.0.1", 400000);
    const long long whole = AnnouncedLength(big);
    CamsimProcess cam({"--no-rtsp", "--reboot-seconds", "1"});
    ASSERT_TRUE(cam.ok()) << cam.error();
    // The camera reads 100 kB a second: about four seconds for the package.
    ASSERT_FALSE(cam.fault("match=upgrade&rate=100000").empty());
    std::set<int> sharesWhileSending;
    std::vector<int> barWhileSending;
    long long readAtWhole = -1;
    vxw::test::SetModalDialogHook([&](CDialog& d) {
        // Polls every 50 ms for up to 300 rounds, about 15 s, ending at "Sent.".
        for (int i = 0; i < 300; ++i) {
            vxw::PumpUntil([] { return false; }, 50);
            char buf[128] = {};
            d.GetDlgItemText(IDC_PROGRESS_SHARE, buf, sizeof buf);
            if (std::string(buf).rfind("Sent.", 0) == 0) {
                // At "Sent." the camera must already have read the whole body.
                readAtWhole = UpgradeBytes(cam);
                return;
            }
            if (buf[0])
                sharesWhileSending.insert(std::atoi(buf));
            barWhileSending.push_back(static_cast<int>(d.SendDlgItemMessage(IDC_PROGRESS_BAR, PBM_GETPOS)));
        }
    });
    CProgressDlg dlg(nullptr);
    ModalRun r = RunUpload(SetUpload(dlg, big, cam, 2));
    vxw::test::SetModalDialogHook(nullptr);
    EXPECT_EQ(r.result, IDOK);
    EXPECT_TRUE(dlg.m_strResult.IsEmpty());
    // The share moved through the middle while the camera read ...
    EXPECT_GE(
        std::count_if(sharesWhileSending.begin(), sharesWhileSending.end(), [](int s) { return s > 0 && s < 90; }), 3)
        << sharesWhileSending.size();
    ASSERT_FALSE(barWhileSending.empty());
    EXPECT_GT(*std::max_element(barWhileSending.begin(), barWhileSending.end()), 0);
    // Sorted readings mean the bar never went back while sending.
    EXPECT_TRUE(std::is_sorted(barWhileSending.begin(), barWhileSending.end()));
    // ... and showed the whole only once the camera had it all.
    EXPECT_EQ(readAtWhole, whole);
}

TEST(ProgressDialogUpload, ACameraThatTricklesFailsAtTheUploadsDeadline)
{
    vxtest::TempDir dir("vx-upload");
    std::string big = MakePackage(dir, "CAMXA1-N", "V19.2.0.1", 400000);
    const long long whole = AnnouncedLength(big);
    CamsimProcess cam({"--no-rtsp"});
    ASSERT_TRUE(cam.ok()) << cam.error();
    // It keeps taking bytes (a window's worth every three seconds or so),
    // so it is never silent for the five seconds allowed here, but at 40 kB
    // a second it would need about ten: the deadline, made two seconds of
    // transfer and the five of silence here, comes first.
    ASSERT_FALSE(cam.fault("match=upgrade&rate=40000").empty());
    CProgressDlg dlg(nullptr);
    SetUpload(dlg, big, cam, 150);
    // The deadline is 5000 ms of silence plus whole / (whole / 2), so 2 s of transfer, about 7 s;
    // the checks below bracket it between 6.8 and 9.5 s.
    dlg.m_nUploadIdleMs = 5000;
    dlg.m_nUploadMinBytesPerSecond = whole / 2;
    ModalRun r = RunUpload(dlg);
    EXPECT_EQ(r.result, IDOK);
    // A failed upload still closes the dialog with IDOK; the failure shows only as "Error" in
    // m_strResult.
    EXPECT_EQ(dlg.m_strResult, "Error");
    EXPECT_GE(r.seconds, 6.8);
    EXPECT_LT(r.seconds, 9.5);
    // The deadline hit before the camera had read the whole body.
    EXPECT_LT(UpgradeBytes(cam), whole);
}

TEST(ProgressDialogUpload, TheCameraMayWriteItsFlashInSilenceAfterASlowTransfer)
{
    vxtest::TempDir dir("vx-upload");
    std::string big = MakePackage(dir, "CAMXA1-N", "V19.2.0.1", 400000);
    const long long whole = AnnouncedLength(big);
    CamsimProcess cam({"--no-rtsp", "--reboot-seconds", "1"});
    ASSERT_TRUE(cam.ok()) << cam.error();
    // The camera reads the package in about three seconds, then keeps
    // silent three more while it writes its flash. Allowed here: four
    // seconds of transfer and five of silence; the answer at about six
    // seconds is within both.
    ASSERT_FALSE(cam.fault("match=upgrade&rate=130000&delay=3000").empty());
    CProgressDlg dlg(nullptr);
    SetUpload(dlg, big, cam, 2);
    dlg.m_nUploadIdleMs = 5000;
    dlg.m_nUploadMinBytesPerSecond = whole / 4;
    // 9000 is the 5000 ms of silence plus 4000 ms for whole bytes at whole / 4 bytes a second.
    EXPECT_EQ(UploadDeadlineMs(whole, UploadOptions{5000, 10000, whole / 4}), 9000);
    ModalRun r = RunUpload(dlg);
    EXPECT_EQ(r.result, IDOK);
    EXPECT_TRUE(dlg.m_strResult.IsEmpty()) << dlg.m_strResult.GetString();
    // About three seconds of reading plus three of silence put the answer past five seconds.
    EXPECT_GE(r.seconds, 5.0);
    EXPECT_EQ(UpgradeBytes(cam), whole);
}

TEST(ProgressDialogUpload, ARefusedPackageEndsAtOnceWithError)
{
    vxtest::TempDir dir("vx-upload");
    // Another model's package, which the camera refuses.
    std::string other = MakePackage(dir, "CAMXe", "V1");
    CamsimProcess cam({"--no-rtsp"});
    ASSERT_TRUE(cam.ok()) << cam.error();
    CProgressDlg dlg(nullptr);
    dlg.m_bUpgrade = 1;
    dlg.SetTextId(IDS_PROGRESS_UPGRADE);
    // A 150-second countdown, so the check under 10 s below shows the refusal ends the dialog
    // without waiting on it.
    dlg.SetDuration(150);
    dlg.m_strPath = other.c_str();
    dlg.m_strHost = "127.0.0.1";
    dlg.m_nPort = cam.httpPort();
    dlg.m_strUser = "admin";
    dlg.m_strPwd = "admin";
    ModalRun r = RunUpload(dlg);
    // The refusal also closes with IDOK; only m_strResult reports the error.
    EXPECT_EQ(r.result, IDOK);
    EXPECT_EQ(dlg.m_strResult, "Error");
    EXPECT_LT(r.seconds, 10.0);
}

}  // namespace

// Hands startup to the shared dialog test main.
int main(int argc, char** argv)
{
    return dialog_tests::Main(argc, argv);
}
