// The Network, Display, Infrared Light and System Log pages against camsim:
// a value changed through the controls is applied, camsim's request log
// holds the request, and a reopened settings window shows the value.
#include "camera/dialogs/DialogTestMain.h"
#include "camera/dialogs/SetupDlgHarness.h"
#include "camera/dialogs/pages/CDlgDisplaySetup.h"
#include "camera/dialogs/pages/CDlgIRLights.h"
#include "camera/dialogs/pages/CDlgSysLog.h"
#include "camera/dialogs/pages/CIPSettingDlg.h"
#include "camera/dialogs/pages/CVideoEncodeSettingDlg.h"
#include "camera/dialogs/vxcam_interface.h"
#include "camera/dialogs/window/CCameraSetupDlg.h"
#include "camera/dialogs/window/CProgressDlg.h"
#include "camera/session/CWebWatchNB.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/shell/ShellTestHooks.h"
#include "platform/ui/window/WindowRegistry_p.h"
#include "resources/vxcam/resource.h"
#include "support/CamsimProcess.h"
#include "support/LogCapture.h"
#include "utility/vx_log.h"

#include <QAbstractItemView>
#include <QStyle>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace setup_harness;

void SetAddress(CWnd* page, int id, BYTE a, BYTE b, BYTE c, BYTE d)
{
    // The cast assumes the control with this id is an IP address control.
    static_cast<CIPAddressCtrl*>(page->GetDlgItem(id))->SetAddress(a, b, c, d);
}

std::string Address(CWnd* page, int id)
{
    BYTE f[4] = {};
    // GetAddress returns how many fields are filled in. Anything short of 4 is reported as
    // "(blank)" so a comparison fails visibly.
    int n = static_cast<CIPAddressCtrl*>(page->GetDlgItem(id))->GetAddress(f[0], f[1], f[2], f[3]);
    if (n != 4)
        return "(blank)";
    return std::to_string(f[0]) + "." + std::to_string(f[1]) + "." + std::to_string(f[2]) + "." + std::to_string(f[3]);
}

bool Checked(CWnd* page, int id)
{
    return page->IsDlgButtonChecked(id) == BST_CHECKED;
}

// Picks a radio button of its group the way a click does.
void ChooseRadio(CWnd* page, int id)
{
    // These are the two radio groups of the infrared page. CheckDlgButton does not uncheck
    // siblings, so each member of the chosen group is set by hand before the click.
    const int groups[][3] = {{IDC_IR_FIRST, IDC_IR_SECOND, IDC_IR_THIRD},
                             {IDC_IR_CUT_BW, IDC_IR_CUT_COLOR, IDC_IR_CUT_AUTO}};
    for (const auto& g : groups) {
        if (g[0] == id || g[1] == id || g[2] == id) {
            for (int other : g)
                page->CheckDlgButton(other, other == id ? BST_CHECKED : BST_UNCHECKED);
        }
    }
    // The BN_CLICKED notification is sent for any id, even one in neither group, so the page's
    // handler runs as it does on a real click.
    page->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                      reinterpret_cast<LPARAM>(page->GetDlgItem(id)->GetSafeHwnd()));
}

// ---- Network ----

class NetworkRoundTrip : public ::testing::TestWithParam<const char*> {};

TEST_P(NetworkRoundTrip, DnsRtspAuthenticationAndRtmpPortSurviveAReopen)
{
    // Each camera family is checked. camsim's error is shown if it failed to start for that
    // family.
    Fixture s({"--family", GetParam()});
    ASSERT_TRUE(s.cam.ok()) << s.cam.error();
    ASSERT_TRUE(s.connected);
    auto* net = PageAt<CIPSettingDlg>(s.dlg, 0, 1);
    ASSERT_TRUE(Loaded(net));
    // These are the values camsim reports on load; the round trip below changes only DNS 1, RTSP
    // authentication and the RTMP port.
    EXPECT_EQ(Address(net, IDC_NET_IP), "192.168.1.88");
    EXPECT_TRUE(Checked(net, IDC_NET_RTSP_AUTH));
    EXPECT_EQ(ItemText(net, IDC_NET_UPNP_STATUS), "(UPnP off)");
    SetAddress(net, IDC_NET_DNS1, 9, 9, 9, 9);
    net->CheckDlgButton(IDC_NET_RTSP_AUTH, BST_UNCHECKED);
    net->SetDlgItemText(IDC_NET_RTMP_PORT, "2935");
    Click(net, IDC_NET_APPLY);
    auto box = s.boxes.Next();
    EXPECT_EQ(box.caption, "Network Settings");
    EXPECT_EQ(box.text, "Apply settings successfully.");
    // Closing before the page's request finishes could cut the apply, so the test waits for Idle
    // first.
    ASSERT_TRUE(Idle(net));
    s.Close();
    // One apply sends the whole chain of commands in this order. The fields left alone are sent
    // with their loaded values next to the three that changed.
    EXPECT_NE(s.Log().find("cmd=setnetattr&-dhcp=off&-ipaddr=192.168.1.88&-netmask=255.255.255.0"
                           "&-gateway=192.168.1.1&-dnsstat=0&-fdnsip=9.9.9.9&-sdnsip=8.8.8.8&cmd=sethttpport"
                           "&-httpport=80&cmd=setrtspport&-rtspport=554&cmd=setrtspauth&-rtsp_aenable=0"
                           "&cmd=setupnpattr&-upm_enable=0&cmd=setrtmpattr&-rtmpport=2935"),
              std::string::npos)
        << s.Log();

    // Reopening reloads from camsim, so the values shown come from the camera, not from the old
    // page.
    ASSERT_TRUE(s.Open());
    net = PageAt<CIPSettingDlg>(s.dlg, 0, 1);
    ASSERT_TRUE(Loaded(net));
    EXPECT_EQ(Address(net, IDC_NET_DNS1), "9.9.9.9");
    EXPECT_FALSE(Checked(net, IDC_NET_RTSP_AUTH));
    EXPECT_EQ(ItemText(net, IDC_NET_RTMP_PORT), "2935");
}

INSTANTIATE_TEST_SUITE_P(Families, NetworkRoundTrip, ::testing::Values("HX", "DY", "AJ", "HTL"));

TEST(NetworkPage, RefusedInputSendsNothingAndTheGatewayGetsAProposal)
{
    Fixture s({});
    ASSERT_TRUE(s.cam.ok() && s.connected);
    auto* net = PageAt<CIPSettingDlg>(s.dlg, 0, 1);
    ASSERT_TRUE(Loaded(net));
    SetAddress(net, IDC_NET_GATEWAY, 192, 168, 2, 1);
    Click(net, IDC_NET_APPLY);
    EXPECT_EQ(s.boxes.Next().text, "Gateway is empty or invalid.");
    EXPECT_EQ(Address(net, IDC_NET_GATEWAY), "192.168.1.254");
    // Port 81 is refused as reserved, and the page shows a box saying so.
    net->SetDlgItemText(IDC_NET_HTTP_PORT, "81");
    Click(net, IDC_NET_APPLY);
    EXPECT_EQ(s.boxes.Next().text,
              "HTTP port number you entered is reserved by the system. Please enter a proper port number.");
    net->SetDlgItemText(IDC_NET_HTTP_PORT, "80");
    SetAddress(net, IDC_NET_MASK, 255, 0, 255, 0);
    Click(net, IDC_NET_APPLY);
    EXPECT_EQ(s.boxes.Next().text, "Netmask is empty or invalid.");
    // None of the three refused applies reached camsim.
    EXPECT_EQ(s.Log().find("setnetattr"), std::string::npos);
}

// A camera that restarts its network on a change of address or HTTP port
// may drop the link before it answers, or answer and then vanish a while;
// one that drops it with nothing to restart for is asked what it holds.
TEST(NetworkPage, AnApplyDroppedOrFollowedByARestartSucceedsOnlyWhenTheAddressOrPortChanged)
{
    Fixture s({});
    ASSERT_TRUE(s.cam.ok() && s.connected);
    auto* net = PageAt<CIPSettingDlg>(s.dlg, 0, 1);
    ASSERT_TRUE(Loaded(net));
    struct Case {
        const char* what;
        int ip;            // last field of the address
        const char* http;  // HTTP port
        const char* cut;   // the apply's reply is cut off
        int restart;       // seconds the camera vanishes after answering, 0: none
        const char* box;
    };
    // The cases run in order on one page, each starting from the address and port the previous
    // case left. 88 matches the address loaded at start.
    const Case cases[] = {
        // Nothing that moves the camera: whether it took the rest is read back.
        {"unchanged, cut", 88, "80", "match=setnetattr&cut=0", 0,
         "The camera did not answer the Apply. It was asked again what it holds: the page now shows its settings."},
        {"new address, cut", 89, "80", "match=setnetattr&cut=0", 0, "Apply settings successfully."},
        {"new HTTP port, restart", 89, "8088", nullptr, 2, "Apply settings successfully."},
        {"new address, restart", 90, "8088", nullptr, 2, "Apply settings successfully."},
    };
    for (const Case& c : cases) {
        // Faults are cleared before each case so only that case's cut is in force.
        ASSERT_FALSE(s.cam.fault("clear=1").empty()) << c.what;
        if (c.cut) {
            ASSERT_FALSE(s.cam.fault(c.cut).empty()) << c.what;
        }
        if (c.restart) {
            // camsim is cued to vanish for the given number of seconds after it answers the apply.
            ASSERT_FALSE(s.cam.get("/camsim/cue?op=netrestart&seconds=" + std::to_string(c.restart)).empty());
        }
        SetAddress(net, IDC_NET_IP, 192, 168, 1, static_cast<BYTE>(c.ip));
        net->SetDlgItemText(IDC_NET_HTTP_PORT, c.http);
        Click(net, IDC_NET_APPLY);
        EXPECT_EQ(s.boxes.Next().text, c.box) << c.what;
        ASSERT_TRUE(Idle(net));
        if (!c.restart)
            continue;
        // Back after its restart (the window may reconnect meanwhile), the
        // camera reports what it took.
        bool reloaded = false;
        // A Refresh during the camera's absence fails with a box. The loop retries up to 20 times
        // and counts as reloaded the first Refresh that adds no box. `seen` is moved past the
        // boxes so Next() skips them.
        for (int attempt = 0; attempt < 20 && !reloaded; ++attempt) {
            // The wait needs camsim to answer its state, the window to be connected again, and no
            // connect in progress, for up to 30000.
            WaitFor([&] { return !s.cam.state().empty() && Connected(s.dlg) && !s.dlg->m_bConnectBusy; }, 30000);
            size_t boxes = s.boxes.calls.size();
            Click(net, IDC_REFRESH);
            ASSERT_TRUE(Idle(net)) << c.what;
            reloaded = s.boxes.calls.size() == boxes;
            s.boxes.seen = s.boxes.calls.size();
        }
        ASSERT_TRUE(reloaded) << c.what;
        EXPECT_EQ(Address(net, IDC_NET_IP), "192.168.1." + std::to_string(c.ip)) << c.what;
        EXPECT_EQ(ItemText(net, IDC_NET_HTTP_PORT), c.http) << c.what;
    }
    s.Close();
    EXPECT_NE(s.Log().find("-ipaddr=192.168.1.90&"), std::string::npos) << s.Log();
}

TEST(NetworkPage, TestUpnpSwitchesWaitsAndShowsTheStatus)
{
    Fixture s({});
    ASSERT_TRUE(s.cam.ok() && s.connected);
    auto* net = PageAt<CIPSettingDlg>(s.dlg, 0, 1);
    ASSERT_TRUE(Loaded(net));
    EXPECT_EQ(ItemText(net, IDC_NET_UPNP_STATUS), "(UPnP off)");
    net->CheckDlgButton(IDC_NET_UPNP, BST_CHECKED);
    Click(net, IDC_NET_TEST_UPNP);
    // Testing UPnP switches it on first and waits for the status, which can take up to 30000.
    ASSERT_TRUE(WaitFor([&] { return ItemText(net, IDC_NET_UPNP_STATUS) == "(UPnP success)"; }, 30000))
        << ItemText(net, IDC_NET_UPNP_STATUS);
    std::string log = s.Log();
    // The trailing spaces make each search match the whole command. The status query must come
    // after the set.
    size_t set = log.find("cmd=setupnpattr&-upm_enable=1 ");
    ASSERT_NE(set, std::string::npos) << log;
    EXPECT_NE(log.find("cmd=getserverinfo ", set), std::string::npos) << log;
    // A successful UPnP test shows no message box.
    EXPECT_TRUE(s.boxes.calls.empty());
}

TEST(NetworkPage, TheSettingsWindowClosedUnderTheUpnpWaitTakesItAlong)
{
    Fixture s({});
    ASSERT_TRUE(s.cam.ok() && s.connected);
    auto* net = PageAt<CIPSettingDlg>(s.dlg, 0, 1);
    ASSERT_TRUE(Loaded(net));
    HWND settings = s.dlg->GetSafeHwnd();
    int opened = 0;
    // When the progress dialog of the UPnP wait opens, WM_CLOSE is posted to the settings window.
    // It is handled inside that dialog's message loop, so the window closes while the wait is
    // still running.
    vxw::test::SetModalDialogHook([&](CDialog& d) {
        if (dynamic_cast<CProgressDlg*>(&d)) {
            ++opened;
            ::PostMessage(settings, WM_CLOSE, 0, 0);
        }
    });
    Click(net, IDC_NET_TEST_UPNP);
    // The page must not be touched once the wait ended with its window.
    EXPECT_TRUE(WaitFor([&] { return !::IsWindow(settings); }, 30000));
    vxw::test::SetModalDialogHook(nullptr);
    EXPECT_EQ(opened, 1);
    // The fixture must not touch the settings window, which is already destroyed.
    s.dlg = nullptr;
    // The page, freed with its window, must not go on to ask for the UPnP status.
    EXPECT_EQ(s.Log().find("cmd=getserverinfo "), std::string::npos) << "no status asked after the close";
}

// ---- Video ----

void Select(CWnd* page, int id, const char* text)
{
    // SetCurSel alone sends no notification, so CBN_SELCHANGE is sent to let the page react as it
    // would to a user's choice.
    auto* combo = static_cast<CComboBox*>(page->GetDlgItem(id));
    int at = combo->FindStringExact(-1, text);
    ASSERT_GE(at, 0) << text;
    combo->SetCurSel(at);
    page->SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo->GetSafeHwnd()));
}

std::string Selected(CWnd* page, int id)
{
    auto* combo = static_cast<CComboBox*>(page->GetDlgItem(id));
    int sel = combo->GetCurSel();
    // No selection reads as "(none)" so a comparison fails with a readable value.
    if (sel < 0)
        return "(none)";
    CString text;
    combo->GetLBText(sel, text);
    return text.GetString();
}

TEST(VideoPage, ThreeStreamModelBitRateAndFrameRateSurviveAReopen)
{
    // The model, width and height make camsim present a three-stream 1080P camera.
    Fixture s({"--model", "CAMX1g-N", "--width", "1920", "--height", "1080"});
    ASSERT_TRUE(s.cam.ok() && s.connected);
    auto* video = PageAt<CVideoEncodeSettingDlg>(s.dlg, 1, 0);
    ASSERT_TRUE(Loaded(video));
    EXPECT_EQ(Selected(video, IDC_VIDEO_RES_1), "1080P 1920x1080");
    video->SetDlgItemText(IDC_VIDEO_BPS_1, "3000");
    // EN_KILLFOCUS makes the page take the edited bit rate, as leaving the edit would.
    video->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_VIDEO_BPS_1, EN_KILLFOCUS),
                       reinterpret_cast<LPARAM>(video->GetDlgItem(IDC_VIDEO_BPS_1)->GetSafeHwnd()));
    // CB_SETCURSEL sends no notification; the page reads this selection at Apply.
    video->SendDlgItemMessage(IDC_VIDEO_FPS_2, CB_SETCURSEL, 9);
    Click(video, IDC_NET_APPLY);
    auto box = s.boxes.Next();
    EXPECT_EQ(box.caption, "Video Setup");
    EXPECT_EQ(box.text, "Apply settings successfully.");
    ASSERT_TRUE(Idle(video));
    s.Close();
    // The bit rate goes out for channel 11. Channels 12 and 13 are sent too, so each of the three
    // streams is applied.
    EXPECT_NE(s.Log().find("&cmd=setvencattr&-chn=11&-bps=3000&"), std::string::npos) << s.Log();
    EXPECT_NE(s.Log().find("&cmd=setvencattr&-chn=12&-bps="), std::string::npos);
    EXPECT_NE(s.Log().find("&cmd=setvencattr&-chn=13&-bps="), std::string::npos);

    ASSERT_TRUE(s.Open());
    video = PageAt<CVideoEncodeSettingDlg>(s.dlg, 1, 0);
    ASSERT_TRUE(Loaded(video));
    EXPECT_EQ(ItemText(video, IDC_VIDEO_BPS_1), "3000");
    EXPECT_EQ(video->SendDlgItemMessage(IDC_VIDEO_FPS_2, CB_GETCURSEL), 9);
}

TEST(VideoPage, A4kCameraSwitchedTo4MKeepsItsResolution)
{
    // A two-stream 4K camera.
    Fixture s({"--model", "CAMXB4-HX-Z12", "--streams", "2", "--width", "3840", "--height", "2160"});
    ASSERT_TRUE(s.cam.ok() && s.connected);
    auto* video = PageAt<CVideoEncodeSettingDlg>(s.dlg, 1, 0);
    ASSERT_TRUE(Loaded(video));
    EXPECT_EQ(Selected(video, IDC_VIDEO_RES_1), "4K 3840x2160");
    // The coding box offers exactly three entries on this model.
    EXPECT_EQ(video->SendDlgItemMessage(IDC_VIDEO_CODING, CB_GETCOUNT), 3);
    // Choosing 4M for the first stream sets the second stream to 720P.
    Select(video, IDC_VIDEO_RES_1, "4M 2560x1440");
    EXPECT_EQ(Selected(video, IDC_VIDEO_RES_2), "720P 1280x720");
    video->SendDlgItemMessage(IDC_VIDEO_CODING, CB_SETCURSEL, 2);
    Click(video, IDC_NET_APPLY);
    EXPECT_EQ(s.boxes.Next().text, "Apply settings successfully.");
    ASSERT_TRUE(Idle(video));
    s.Close();
    // The apply carries the changed profile and videomode together. With two streams, nothing is
    // sent for channel 13.
    EXPECT_NE(s.Log().find("cmd=setvideoattr&-vinorm=P&-profile=3&-videomode=85&"), std::string::npos) << s.Log();
    EXPECT_EQ(s.Log().find("-chn=13"), std::string::npos);

    ASSERT_TRUE(s.Open());
    video = PageAt<CVideoEncodeSettingDlg>(s.dlg, 1, 0);
    ASSERT_TRUE(Loaded(video));
    EXPECT_EQ(Selected(video, IDC_VIDEO_RES_1), "4M 2560x1440");
    EXPECT_EQ(Selected(video, IDC_VIDEO_RES_2), "720P 1280x720");
    EXPECT_EQ(video->SendDlgItemMessage(IDC_VIDEO_CODING, CB_GETCURSEL), 2);
}

// ---- Display ----

class DisplayRoundTrip : public ::testing::TestWithParam<const char*> {};

TEST_P(DisplayRoundTrip, BrightnessFlipAndNumericNoiseSurviveAReopen)
{
    // `--numeric-noise` is passed to camsim for each family, and the values still have to survive
    // the reopen.
    Fixture s({"--family", GetParam(), "--numeric-noise"});
    ASSERT_TRUE(s.cam.ok()) << s.cam.error();
    ASSERT_TRUE(s.connected);
    auto* disp = PageAt<CDlgDisplaySetup>(s.dlg, 1, 1);
    ASSERT_TRUE(Loaded(disp));
    EXPECT_TRUE(Checked(disp, IDC_DISP_SMOOTH));
    disp->SetDlgItemText(IDC_DISP_BRIGHTNESS, "70");
    // Typing a value in range moves the slider at once.
    EXPECT_EQ(static_cast<CSliderCtrl*>(disp->GetDlgItem(IDC_DISP_BRIGHTNESS_SLIDER))->GetPos(), 70);
    // Out of the edit's range: the slider stays, and leaving the edit shows it again.
    disp->SetDlgItemText(IDC_DISP_CONTRAST, "150");
    disp->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_DISP_CONTRAST, EN_KILLFOCUS),
                      reinterpret_cast<LPARAM>(disp->GetDlgItem(IDC_DISP_CONTRAST)->GetSafeHwnd()));
    EXPECT_EQ(ItemText(disp, IDC_DISP_CONTRAST), "50");
    disp->CheckDlgButton(IDC_DISP_FLIP, BST_CHECKED);
    disp->CheckDlgButton(IDC_DISP_SMOOTH, BST_UNCHECKED);
    Click(disp, IDC_APPLY);
    auto box = s.boxes.Next();
    EXPECT_EQ(box.caption, "Display Setup");
    EXPECT_EQ(box.text, "Apply settings successfully.");
    ASSERT_TRUE(Idle(disp));
    s.Close();
    // A single apply sends every image attribute together with the IR-cut request. Flip is on, and
    // the contrast is the restored 50 rather than 150.
    EXPECT_NE(s.Log().find("cmd=setimageattr&-brightness=70&-saturation=128&-contrast=50&-hue=50&-targety=128"
                           "&-sharpness=50&-flip=on&-mirror=off&-noise=0&-wdr=off&-night=off&-gc=64&-aemode=0"
                           "&-image_type=1&-shutter=1000&cmd=setircutattr&-saradc_switch_value=512"),
              std::string::npos)
        << s.Log();

    ASSERT_TRUE(s.Open());
    disp = PageAt<CDlgDisplaySetup>(s.dlg, 1, 1);
    ASSERT_TRUE(Loaded(disp));
    EXPECT_EQ(ItemText(disp, IDC_DISP_BRIGHTNESS), "70");
    EXPECT_EQ(static_cast<CSliderCtrl*>(disp->GetDlgItem(IDC_DISP_BRIGHTNESS_SLIDER))->GetPos(), 70);
    EXPECT_TRUE(Checked(disp, IDC_DISP_FLIP));
    EXPECT_FALSE(Checked(disp, IDC_DISP_SMOOTH));

    // "Set Default" puts the camera's values back and loads them.
    Click(disp, IDC_DISP_DEFAULT);
    EXPECT_EQ(s.boxes.Next().text, "Set default successfully.");
    // Default returns the brightness to 50. The wait also needs the reload to finish before the
    // smooth check reads the page.
    ASSERT_TRUE(WaitFor([&] { return ItemText(disp, IDC_DISP_BRIGHTNESS) == "50" && !disp->IsRequestPending(); }));
    EXPECT_TRUE(Checked(disp, IDC_DISP_SMOOTH));
}

INSTANTIATE_TEST_SUITE_P(Families, DisplayRoundTrip, ::testing::Values("HX", "DY", "AJ", "HTL"));

TEST(DisplayPage, FailedLoadLeavesWriteButtonsDisabledAndARefusedApplySaysSo)
{
    Fixture s({});
    ASSERT_TRUE(s.cam.ok() && s.connected);
    // The page's load command fails, so the page stays unloaded.
    ASSERT_FALSE(s.cam.fault("cmderror=getimageattr").empty());
    auto* disp = PageAt<CDlgDisplaySetup>(s.dlg, 1, 1);
    // Showing the page starts its load, and the failure raises a box.
    disp->ShowWindow(SW_SHOW);
    EXPECT_EQ(s.boxes.Next().text, "Failed to get settings.");
    ASSERT_TRUE(Idle(disp));
    EXPECT_FALSE(disp->GetDlgItem(IDC_APPLY)->IsWindowEnabled());
    EXPECT_FALSE(disp->GetDlgItem(IDC_DISP_DEFAULT)->IsWindowEnabled());
    ASSERT_FALSE(s.cam.fault("clear=1").empty());
    Click(disp, IDC_REFRESH);
    // After the faults are cleared, Refresh loads the page, and the test waits until that request
    // is over.
    ASSERT_TRUE(WaitFor([&] { return disp->IsLoaded() && !disp->IsRequestPending(); }));
    // Now only the set command fails, so Apply reports the failure.
    ASSERT_FALSE(s.cam.fault("cmderror=setimageattr").empty());
    Click(disp, IDC_APPLY);
    EXPECT_EQ(s.boxes.Next().text, "Failed to apply settings.");
}

// ---- Infrared ----

struct InfraredRow {
    const char* model;
    int light;           // radio to choose
    int irCut;           // radio to choose, 0 for none
    const char* sent;    // the request camsim must have logged
    const char* second;  // the request that must follow, or null
};

class InfraredRoundTrip : public ::testing::TestWithParam<InfraredRow> {};

TEST_P(InfraredRoundTrip, TheVariantsRequestIsSentAndTheChoiceSurvivesAReopen)
{
    const InfraredRow& row = GetParam();
    Fixture s({"--model", row.model});
    ASSERT_TRUE(s.cam.ok() && s.connected);
    auto* ir = PageAt<CDlgIRLights>(s.dlg, 1, 2);
    ASSERT_TRUE(Loaded(ir));
    ChooseRadio(ir, row.light);
    if (row.irCut)
        ChooseRadio(ir, row.irCut);
    Click(ir, IDC_APPLY);
    auto box = s.boxes.Next();
    EXPECT_EQ(box.caption, "Infrared Light Setup");
    EXPECT_EQ(box.text, "Apply settings successfully.");
    ASSERT_TRUE(Idle(ir));
    s.Close();
    std::string log = s.Log();
    EXPECT_NE(log.find(row.sent), std::string::npos) << log;
    if (row.second) {
        EXPECT_NE(log.find(row.second), std::string::npos) << log;
    } else {
        EXPECT_EQ(log.find("ircutctrl"), std::string::npos) << log;
    }

    ASSERT_TRUE(s.Open());
    ir = PageAt<CDlgIRLights>(s.dlg, 1, 2);
    ASSERT_TRUE(Loaded(ir));
    EXPECT_TRUE(Checked(ir, row.light)) << row.model;
    if (row.irCut) {
        EXPECT_TRUE(Checked(ir, row.irCut)) << row.model;
    }
}

// Each model gives a different variant. For CAMXA1-N the infrared request is followed by an
// ircutctrl request; for every other row, no ircutctrl may appear in the log.
INSTANTIATE_TEST_SUITE_P(
    Variants, InfraredRoundTrip,
    ::testing::Values(InfraredRow{"CAMXC5-HX-Z20-D", IDC_IR_SECOND, IDC_IR_CUT_COLOR,
                                  "cmd=setlampattrex&-lamp_mode=1&cmd=setinfrared&-infraredstat=close", nullptr},
                      InfraredRow{"CAMXA1-N-W22", IDC_IR_THIRD, 0, "cmd=setinfrared&-infraredstat=user", nullptr},
                      InfraredRow{"CAMXA1-NP", IDC_IR_FIRST, IDC_IR_CUT_BW, "cmd=setinfrared&-infraredstat=open",
                                  nullptr},
                      InfraredRow{"CAMXA1-N", IDC_IR_SECOND, IDC_IR_CUT_COLOR, "cmd=setinfrared&-infraredstat=close",
                                  "cmd=ircutctrl&-mode=1"}));

TEST(InfraredPage, LabelsFollowTheVariant)
{
    Fixture s({"--model", "CAMXC5-HX-Z20-D"});
    ASSERT_TRUE(s.cam.ok() && s.connected);
    auto* ir = PageAt<CDlgIRLights>(s.dlg, 1, 2);
    ASSERT_TRUE(Loaded(ir));
    // On the lamp variant, the group label and the second radio are renamed, and the third radio
    // is shown.
    EXPECT_TRUE(ir->Variant().lamp);
    EXPECT_EQ(ItemText(ir, IDC_IR_GROUP_LABEL), "Night vision mode");
    EXPECT_EQ(ItemText(ir, IDC_IR_SECOND), "Full color");
    EXPECT_TRUE(ir->GetDlgItem(IDC_IR_THIRD)->GetStyle() & WS_VISIBLE);
}

// ---- System log ----

TEST(SystemLogPage, ListsTheCameraLogAndResetEmptiesIt)
{
    Fixture s({});
    ASSERT_TRUE(s.cam.ok() && s.connected);
    // LogCapture collects the program's trace lines while the page loads.
    LogCapture trace;
    auto* log = PageAt<CDlgSysLog>(s.dlg, 6, 2);
    ASSERT_TRUE(Loaded(log));
    ASSERT_FALSE(log->Lines().empty());
    // The fetch of the file is bracketed in the trace (tag, date and time,
    // then the text).
    std::vector<std::string> said;
    for (std::string line : trace.Lines()) {
        if (line.find(" vxnet_get_cgi_command get /log/syslog.txt ") == std::string::npos)
            continue;
        // Trailing newlines are dropped so the kept text ends where the message does.
        while (!line.empty() && line.back() == '\n')
            line.pop_back();
        // This keeps the text up to and including the first colon, then resumes at the second
        // space. Dropping everything in between keeps the clock out of the expected strings.
        said.push_back(line.substr(0, line.find(':') + 1) + line.substr(line.find(' ', line.find(' ') + 1)));
    }
    EXPECT_EQ(said, (std::vector<std::string>{"TRACE: vxnet_get_cgi_command get /log/syslog.txt start",
                                              "TRACE: vxnet_get_cgi_command get /log/syslog.txt finish"}));
    auto* list = static_cast<CListCtrl*>(log->GetDlgItem(IDC_LOG_LIST));
    // The list has one row per log line.
    EXPECT_EQ(list->GetItemCount(), static_cast<int>(log->Lines().size()));
    std::string time = list->GetItemText(0, 1).GetString();
    // The time column holds the 19 characters of a "YYYY-MM-DD HH:MM:SS" time, with dashes at
    // positions 4 and 7.
    EXPECT_EQ(time.size(), 19u) << time;
    EXPECT_EQ(time[4], '-');
    EXPECT_EQ(time[7], '-');
    EXPECT_EQ(std::string(list->GetItemText(0, 2).GetString()), "system start");
    EXPECT_EQ(std::string(list->GetItemText(0, 0).GetString()), "1");
    // The whole time shows: the column holds the text in the list's font
    // with the cell's margins, so nothing is cut to "...".
    QWidget* w = vxw::WidgetOf(list->GetSafeHwnd());
    auto* view = qobject_cast<QAbstractItemView*>(w);
    if (!view && w)
        view = w->findChild<QAbstractItemView*>();
    ASSERT_NE(view, nullptr);
    // The margin is the focus-frame margin plus 1, counted once for each side of the cell.
    int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
    EXPECT_GE(list->GetColumnWidth(1), view->fontMetrics().horizontalAdvance(QString::fromStdString(time)) + margins);

    // The reset question is answered yes.
    s.boxes.answer = IDYES;
    Click(log, IDC_LOG_RESET);
    auto ask = s.boxes.Next();
    EXPECT_EQ(ask.text, "System log will be clear. Would you like to clear it?");
    ASSERT_TRUE(WaitFor([&] { return log->Lines().empty() && !log->IsRequestPending(); }));
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_NE(s.Log().find("cmd=cleanlog&-name=sys"), std::string::npos);
}

// A flash log after a power cut: a NUL in its third line, escape, bell,
// backspace and a direction override in others, one line whose "time" is
// anything but, and some 5 MB of ordinary lines after them. Every row shows,
// nothing draws as another text, and the time column stays a time's width.
TEST(SystemLogPage, NulBytesAndControlCharactersHideNoRowAndShowEscaped)
{
    Fixture s({});
    ASSERT_TRUE(s.cam.ok() && s.connected);
    // camsim seeds four lines: one with two NULs, one with escape, bell and backspace, one with a
    // right-to-left override, and one whose bracketed time is 200 'x' characters. These are
    // followed by 140000 ordinary lines.
    ASSERT_EQ(s.cam.get("/camsim/syslog?line=%5B2026_01_05%2010%3A20%3A30%5D%20power%20cut%00%00here"
                        "&line=%5B2026_01_05%2010%3A20%3A31%5D%20esc%1B%5B2J%20bell%07%20back%08"
                        "&line=%5B2026_01_05%2010%3A20%3A32%5D%20evil%E2%80%AEexe.txt"
                        "&line=%5B"
                        + std::string(200, 'x') + "%5D%20bogus&lines=140000"),
              "ok\n");
    auto* log = PageAt<CDlgSysLog>(s.dlg, 6, 2);
    ASSERT_TRUE(Loaded(log));
    auto* list = static_cast<CListCtrl*>(log->GetDlgItem(IDC_LOG_LIST));
    const std::vector<std::string>& lines = log->Lines();
    // At least 4 seeded lines plus 140000 ordinary ones, so no line was lost at a NUL or a control
    // byte.
    ASSERT_GE(lines.size(), 140004u);
    EXPECT_EQ(list->GetItemCount(), static_cast<int>(lines.size()));
    // This returns the index of the first stored line containing `time`, or -1 if there is none.
    auto rowOf = [&](const char* time) {
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].find(time) != std::string::npos)
                return static_cast<int>(i);
        }
        return -1;
    };
    const int nul = rowOf("2026_01_05 10:20:30"), esc = rowOf("2026_01_05 10:20:31"),
              bidi = rowOf("2026_01_05 10:20:32");
    ASSERT_GE(nul, 0);
    ASSERT_GE(esc, 0);
    ASSERT_GE(bidi, 0);
    EXPECT_EQ(std::string(list->GetItemText(nul, 2).view()), "power cut\\x00\\x00here");
    // The underscores of the stored time show as dashes in the time column.
    EXPECT_EQ(std::string(list->GetItemText(nul, 1).view()), "2026-01-05 10:20:30");
    EXPECT_EQ(std::string(list->GetItemText(esc, 2).view()), "esc\\x1B[2J bell\\x07 back\\x08");
    EXPECT_EQ(std::string(list->GetItemText(bidi, 2).view()), "evil\\u202Eexe.txt");
    // The last row is the 140000th ordinary line.
    EXPECT_EQ(std::string(list->GetItemText(list->GetItemCount() - 1, 2).view()), "event 140000");
    // The bogus line's "time" does not widen the column for all.
    std::string time(list->GetItemText(nul, 1).view());
    QWidget* w = vxw::WidgetOf(list->GetSafeHwnd());
    auto* view = qobject_cast<QAbstractItemView*>(w);
    if (!view && w)
        view = w->findChild<QAbstractItemView*>();
    ASSERT_NE(view, nullptr);
    // The column must stay under twice a normal time's width, so the 200-character bogus time did
    // not set it.
    EXPECT_LT(list->GetColumnWidth(1), 2 * view->fontMetrics().horizontalAdvance(QString::fromStdString(time)));
    // The streamed front() is evaluated only when the expectation fails, which is when `calls` is
    // not empty.
    EXPECT_TRUE(s.boxes.calls.empty()) << s.boxes.calls.front().text;
}

TEST(SystemLogPage, AFailedSyncFetchesNothing)
{
    Fixture s({});
    ASSERT_TRUE(s.cam.ok() && s.connected);
    // The log sync answers with error 500.
    ASSERT_FALSE(s.cam.fault("match=logsync&error=500").empty());
    auto* log = PageAt<CDlgSysLog>(s.dlg, 6, 2);
    log->ShowWindow(SW_SHOW);
    EXPECT_EQ(s.boxes.Next().text, "Failed query system log.");
    ASSERT_TRUE(Idle(log));
    // With the sync failed, the log file is never fetched, and the reset button stays disabled.
    EXPECT_EQ(s.Log().find("/log/syslog.txt"), std::string::npos);
    EXPECT_FALSE(log->GetDlgItem(IDC_LOG_RESET)->IsWindowEnabled());
}

// ---- A window closed under a page's box ----

// A box runs a message loop, where the settings window may close, pages and
// all: the page that showed it must touch nothing after it (the sanitizer
// build reports any use of the freed page).
struct ClosedUnderBoxRow {
    const char* name;
    int category, index;  // the page
    int button;           // what the test clicks on the loaded page
    const char* box;      // the box the window closes under; a question is answered yes
    const char* after;    // a request that must not follow: the page's load, or what was asked
};

class ClosedUnderBox : public ::testing::TestWithParam<ClosedUnderBoxRow> {};

size_t Count(const std::string& text, const std::string& part)
{
    // The search restarts one character after each match, so overlapping occurrences are counted
    // too.
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST_P(ClosedUnderBox, ThePageTouchesNothingAfterIt)
{
    const ClosedUnderBoxRow& row = GetParam();
    Fixture s({});
    ASSERT_TRUE(s.cam.ok() && s.connected);
    auto* page = PageAt<CSettingsPage>(s.dlg, row.category, row.index);
    ASSERT_TRUE(Loaded(page));
    HWND settings = s.dlg->GetSafeHwnd();
    std::vector<std::string> shown;
    size_t loadsBefore = 0;
    // Every box is recorded. When the row's box appears, the number of `after` requests so far is
    // noted and the settings window is closed with SendMessage inside the box's own loop. Yes/no
    // boxes are answered yes and all others OK.
    vxw::test::SetMessageBoxHook([&](const vxw::test::MessageBoxCall& c) {
        shown.push_back(c.text);
        if (c.text == row.box) {
            loadsBefore = Count(s.Log(), row.after);
            ::SendMessage(settings, WM_CLOSE, 0, 0);
        }
        return (c.type & MB_YESNO) ? IDYES : IDOK;
    });
    // Clicking leads to the row's box, where the window closes while the box is still open.
    Click(page, row.button);
    EXPECT_TRUE(WaitFor([&] { return !::IsWindow(settings); }, 30000)) << "the window stays";
    vxw::test::SetMessageBoxHook(nullptr);
    s.dlg = nullptr;
    // Only the row's box was shown; the page showed nothing after it.
    ASSERT_EQ(shown, std::vector<std::string>{row.box});
    // The owner window must be enabled again once the modal settings window is gone.
    EXPECT_TRUE(::IsWindowEnabled(s.owner.GetSafeHwnd()));
    // No further `after` request went out after the box, so the page did nothing once its window
    // had closed.
    EXPECT_EQ(Count(s.Log(), row.after), loadsBefore) << "the page sent a request after its window closed";
}

// Each case is named after its row's `name`.
INSTANTIATE_TEST_SUITE_P(
    Pages, ClosedUnderBox,
    ::testing::Values(
        ClosedUnderBoxRow{"DisplayDefault", 1, 1, IDC_DISP_DEFAULT, "Set default successfully.", "cmd=getimageattr"},
        ClosedUnderBoxRow{"InfraredApply", 1, 2, IDC_APPLY, "Apply settings successfully.", "cmd=getinfrared"},
        ClosedUnderBoxRow{"TimeSync", 0, 0, IDC_TIME_SYNC, "Apply settings successfully.", "cmd=getservertime"},
        ClosedUnderBoxRow{"RebootQuestion", 6, 1, IDC_UPGRADE_REBOOT, "Are you sure to reboot the camera?",
                          "sysreboot.cgi"},
        ClosedUnderBoxRow{"ResetQuestion", 6, 1, IDC_UPGRADE_RESET, "Are you sure to reset to factory settings?",
                          "sysreset.cgi"}),
    [](const ::testing::TestParamInfo<ClosedUnderBoxRow>& info) { return std::string(info.param.name); });

}  // namespace

int main(int argc, char** argv)
{
    // Test startup is delegated to dialog_tests::Main, like the motion zone tests.
    return dialog_tests::Main(argc, argv);
}
