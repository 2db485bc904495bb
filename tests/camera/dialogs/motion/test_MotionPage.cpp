// The motion detection page against camsim: areas drawn with the mouse in
// the zone dialog reach the camera in exact video pixels, the sensitivity
// and actions survive a reopen, the I/O alarm and the relay stay as they
// were, smart detection shows by model on cameras of two streams, and a
// failed load writes nothing.
#include "camera/dialogs/DialogTestMain.h"
#include "camera/dialogs/SetupDlgHarness.h"
#include "camera/dialogs/ZoneDrag.h"
#include "camera/dialogs/motion/CDlgMDDetect.h"
#include "camera/dialogs/motion/CMotionPic.h"
#include "camera/session/CWebWatchNB.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/window/WindowRegistry_p.h"
#include "utility/vx_log.h"

#include <QWidget>

#include <ctime>

using namespace setup_harness;
using namespace zone_drag;

namespace {

// The index of the motion page's group, passed to PageAt.
constexpr int kMotion = 2;

// Today's weekday, Sunday being 0, names the camera's "week<N>" schedule field for the current
// day. localtime_r fills the caller's struct rather than a shared one.
int Today()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_wday;
}

// Five runs of detection: the four pairs show four of them.
const std::string kFiveRuns = "PPNNPPNNPPNNPPNNPPNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN";

// The video rectangle a drag on the picture becomes: each edge scaled
// (multiplied first, truncated), edges within 5 pixels of the border
// snapped to it.
motion_form::Area Expected(const Drag& g, int pw, int ph, zones::Size video)
{
    // Multiplying before dividing, in long long, keeps precision and cannot overflow. For example,
    // an edge at 100 on a 640-wide picture with 1920-wide video gives 100*1920/640 = 300.
    auto scale = [](long long v, long long to, long long from) { return static_cast<int>(v * to / from); };
    motion_form::Area a;
    // The left and top edges snap to 0 when the drag starts less than 5 pixels in. The right and
    // bottom edges snap to the video size when they end less than 5 pixels from the far border.
    a.left = g.x0 < 5 ? 0 : scale(g.x0, video.cx, pw);
    a.top = g.y0 < 5 ? 0 : scale(g.y0, video.cy, ph);
    a.right = pw - g.x1 < 5 ? video.cx : scale(g.x1, video.cx, pw);
    a.bottom = ph - g.y1 < 5 ? video.cy : scale(g.y1, video.cy, ph);
    return a;
}

std::string SetArea(const motion_form::Area& a, int n)
{
    // The fixed text plus five ints of at most 11 characters each fits in 160 bytes.
    char text[160];
    // Width and height are the differences of the edges, so {10, 20, 310, 220} gives
    // -x=10&-y=20&-w=300&-h=200.
    std::snprintf(text, sizeof text, "&cmd=setmdattr&-enable=1&-s=80&-name=%d&-x=%d&-y=%d&-w=%d&-h=%d", n, a.left,
                  a.top, a.right - a.left, a.bottom - a.top);
    return text;
}

bool Visible(CWnd* page, int id)
{
    // Reads the control's own WS_VISIBLE style, so it holds even while the page itself is hidden.
    return (page->GetDlgItem(id)->GetStyle() & WS_VISIBLE) != 0;
}

UINT Checked(CWnd* page, int id)
{
    return page->IsDlgButtonChecked(id);
}

// What the camera answers now, read past the page.
std::string Ask(Fixture& f, const char* query)
{
    CString reply;
    // The query goes through the session directly rather than through the page, so it shows what
    // the camera stored.
    f.dlg->Camera()->GetCgi(CString("/cgi-bin/hi3510/param.cgi?") + query, reply, 3000);
    return std::string(reply);
}

}  // namespace

TEST(MotionPage, MouseDrawnZonesSensitivityAndActionsReachTheCameraAndSurviveAReopen)
{
    // Each video mode runs with its own fixture, which gives each mode its own camera state.
    for (int mode : {41, 101}) {
        SCOPED_TRACE(mode);
        Fixture f({});
        ASSERT_TRUE(f.connected);
        // Areas 1 and 3 enabled; the I/O alarm and the relay on, set
        // elsewhere; area 1's sensitivity out of range; today's schedule
        // with more runs than the page shows.
        const std::string today = "week" + std::to_string(Today());
        ASSERT_FALSE(f.cam
                         .set("md_" + today + "=" + kFiveRuns + "&videomode=" + std::to_string(mode)
                              + "&m1_enable=1&m1_x=10&m1_y=20&m1_w=300&m1_h=200&m1_sensitivity=0"
                                "&m3_enable=1&m3_x=600&m3_y=400&m3_w=200&m3_h=100&m3_sensitivity=90"
                                "&io_enable=1&io_flag=1&md_relay_switch=on")
                         .empty());
        auto* page = PageAt<CDlgMDDetect>(f.dlg, kMotion, 0);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(Loaded(page));
        // The out-of-range stored sensitivity 0 shows as "50".
        EXPECT_EQ(ItemText(page, IDC_MD_SENSITIVITY), "50");
        // Areas 1 and 3 are enabled, so two are shown. The apply below sends them packed as areas
        // 1 and 2.
        EXPECT_EQ(page->Shown().areaCount, 2);
        EXPECT_FALSE(Visible(page, IDC_MD_SMART_ENABLE)) << "three streams: no smart detection";
        // Sensitivity index 79 shows as "80" after the reopen and goes out as s=80. Snap count
        // index 2 goes out as snap_count=3.
        Choose(page, IDC_MD_SENSITIVITY, 79);
        Choose(page, IDC_MD_SNAP_COUNT, 2);
        Tick(page, IDC_MD_EMAIL, true);
        Tick(page, IDC_MD_SD_RECORD, true);

        std::vector<motion_form::Area> drawn;
        // The hook runs inside the zone dialog's modal loop. It waits for the picture, makes two
        // drags, and then presses OK the way a click would. The first drag starts at 3,3 and snaps
        // to 0,0. The second ends 2 pixels from the right border, so it snaps, and 7 from the
        // bottom, so it does not.
        vxw::test::SetModalDialogHook([&](CDialog& d) {
            auto& zones = static_cast<CMotionPic&>(d);
            ASSERT_TRUE(WaitFor([&] { return !zones.IsDownloading(); }));
            ASSERT_TRUE(zones.IsPictureLoaded());
            EXPECT_EQ(zones.Layout().Count(), 2);
            QWidget* pic = vxw::WidgetOf(d.GetDlgItem(IDC_ZONE_PICTURE)->GetSafeHwnd());
            int pw = pic->width(), ph = pic->height();
            for (const Drag& g : {Drag{3, 3, pw / 4, ph / 4}, Drag{pw / 2 + 1, ph / 2 + 3, pw - 2, ph - 7}}) {
                DragOn(pic, g);
                drawn.push_back(Expected(g, pw, ph, zones::VideoSize(mode)));
            }
            d.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                          reinterpret_cast<LPARAM>(d.GetDlgItem(IDOK)->GetSafeHwnd()));
        });
        Click(page, IDC_MD_ZONES);
        // Cleared so that no later modal dialog is driven by this hook.
        vxw::test::SetModalDialogHook(nullptr);
        ASSERT_EQ(drawn.size(), 2u);
        EXPECT_EQ(drawn[1].right, zones::VideoSize(mode).cx) << "snapped to the border";
        // The two loaded areas plus the two drawn ones.
        ASSERT_EQ(page->Shown().areaCount, 4);

        Click(page, IDC_APPLY);
        auto box = f.boxes.Next();
        EXPECT_EQ(box.caption, "Motion Detection Record");
        EXPECT_EQ(box.text, "Apply settings successfully.");
        ASSERT_TRUE(Idle(page));
        std::string log = f.Log();
        // The loaded areas go first, renumbered 1 and 2, then the drawn areas as 3 and 4, all with
        // the new sensitivity, and then the snap count.
        std::string want = SetArea({10, 20, 310, 220}, 1) + SetArea({600, 400, 800, 500}, 2) + SetArea(drawn[0], 3)
                           + SetArea(drawn[1], 4) + "&cmd=setalarmsnapattr&-snap_count=3";
        // The untouched day goes back as the camera sent it.
        EXPECT_NE(log.find("POST /cgi-bin/hi3510/param.cgi?&cmd=setscheduleex&-ename=md&-" + today + "=" + kFiveRuns
                           + "&cmd=setmdattr&"),
                  std::string::npos)
            << log;
        EXPECT_NE(log.find(want), std::string::npos) << want << "\n" << log;
        // The page must not write the I/O alarm or the relay, and must not leave an empty
        // parameter between two '&'.
        EXPECT_EQ(log.find("setioattr"), std::string::npos);
        EXPECT_EQ(log.find("aname=relay"), std::string::npos);
        EXPECT_EQ(log.find("&&"), std::string::npos);
        // Asking the camera directly confirms that the I/O alarm and the relay settings set at the
        // start are still in place.
        std::string now = Ask(f, "cmd=getioattr&cmd=getmdalarm&-aname=relay");
        EXPECT_NE(now.find("var io_enable=\"1\";"), std::string::npos) << now;
        EXPECT_NE(now.find("var md_relay_switch=\"on\";"), std::string::npos) << now;
        f.Close();

        // Reopening reads everything back from the same camera state, so the checks below see what
        // the apply stored.
        f.Open();
        ASSERT_TRUE(f.connected);
        page = PageAt<CDlgMDDetect>(f.dlg, kMotion, 0);
        ASSERT_TRUE(Loaded(page));
        EXPECT_EQ(ItemText(page, IDC_MD_SENSITIVITY), "80");
        EXPECT_EQ(ItemText(page, IDC_MD_SNAP_COUNT), "3");
        EXPECT_EQ(Checked(page, IDC_MD_EMAIL), static_cast<UINT>(BST_CHECKED));
        EXPECT_EQ(Checked(page, IDC_MD_SD_RECORD), static_cast<UINT>(BST_CHECKED));
        EXPECT_EQ(Checked(page, IDC_MD_FTP_SNAP), static_cast<UINT>(BST_UNCHECKED));
        ASSERT_EQ(page->Shown().areaCount, 4);
        // The fourth area keeps the drawn rectangle's exact video pixels, not a picture-scaled
        // copy.
        EXPECT_EQ(page->Shown().areas[3].left, drawn[1].left);
        EXPECT_EQ(page->Shown().areas[3].bottom, drawn[1].bottom);
    }
}

TEST(MotionPage, TwoStreamCameraShowsSmartDetectionAndCouplesTheRecordActions)
{
    Fixture f({"--model", "CAMXB4-HX-Z4", "--streams", "2"});
    ASSERT_TRUE(f.connected);
    auto* page = PageAt<CDlgMDDetect>(f.dlg, kMotion, 0);
    ASSERT_TRUE(Loaded(page));
    EXPECT_TRUE(Visible(page, IDC_MD_SMART_LABEL));
    EXPECT_TRUE(Visible(page, IDC_MD_SMART_ENABLE));
    EXPECT_FALSE(Visible(page, IDC_MD_SMART_TYPE));
    EXPECT_FALSE(Visible(page, IDC_MD_SMART_TRACKING));
    // The trailing blank in the search text makes getsmdex the last command of that load request.
    EXPECT_NE(f.Log().find("cmd=getmdalarm&-aname=record&cmd=getsmdattr&cmd=getsmdex "), std::string::npos);

    Tick(page, IDC_MD_SMART_ENABLE, true);
    EXPECT_TRUE(Visible(page, IDC_MD_SMART_TYPE));
    EXPECT_TRUE(Visible(page, IDC_MD_SMART_TRACKING));
    // This model offers three target types; the next test shows a model with two.
    EXPECT_EQ(page->SendDlgItemMessage(IDC_MD_SMART_TYPE, CB_GETCOUNT), 3);
    Choose(page, IDC_MD_SMART_TYPE, 2);
    Tick(page, IDC_MD_SMART_TRACKING, true);

    // No upload of a recording that is not made.
    Tick(page, IDC_MD_FTP_RECORD, true);
    // Ticking the FTP recording also ticked the SD recording.
    EXPECT_EQ(Checked(page, IDC_MD_SD_RECORD), static_cast<UINT>(BST_CHECKED));
    Tick(page, IDC_MD_SD_RECORD, false);
    // Unticking the SD recording clears the FTP recording again, so it is ticked once more before
    // the apply.
    EXPECT_EQ(Checked(page, IDC_MD_FTP_RECORD), static_cast<UINT>(BST_UNCHECKED));
    Tick(page, IDC_MD_FTP_RECORD, true);

    Click(page, IDC_APPLY);
    EXPECT_EQ(f.boxes.Next().text, "Apply settings successfully.");
    ASSERT_TRUE(Idle(page));
    // Tracking goes out as smd_rect=1, and target index 2 as smd_type=2.
    EXPECT_NE(f.Log().find("&cmd=setmdalarm&-aname=record&-switch=on&cmd=setmdalarm&-aname=ftprec&-switch=on"
                           "&cmd=setsmdattr&-smd_enable=1&cmd=setsmdex&-smd_rect=1&-smd_type=2 "),
              std::string::npos)
        << f.Log();
    f.Close();

    f.Open();
    page = PageAt<CDlgMDDetect>(f.dlg, kMotion, 0);
    ASSERT_TRUE(Loaded(page));
    EXPECT_EQ(Checked(page, IDC_MD_SMART_ENABLE), static_cast<UINT>(BST_CHECKED));
    EXPECT_TRUE(Visible(page, IDC_MD_SMART_TYPE));
    EXPECT_EQ(page->SendDlgItemMessage(IDC_MD_SMART_TYPE, CB_GETCURSEL), 2);
    EXPECT_EQ(Checked(page, IDC_MD_SMART_TRACKING), static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(Checked(page, IDC_MD_FTP_RECORD), static_cast<UINT>(BST_CHECKED));
}

TEST(MotionPage, SmartDetectionControlsByModel)
{
    struct Case {
        const char* model;
        int types;  // items of the target combo; 0: the combo stays hidden
        bool tracking;
    } cases[] = {{"CAMXC4-HX-Z", 2, true}, {"CAMXA1-NP-2", 0, false}, {"CAMXA1-N", 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        Fixture f({"--model", c.model, "--streams", "2"});
        ASSERT_TRUE(f.connected);
        auto* page = PageAt<CDlgMDDetect>(f.dlg, kMotion, 0);
        ASSERT_TRUE(Loaded(page));
        Tick(page, IDC_MD_SMART_ENABLE, true);
        EXPECT_EQ(Visible(page, IDC_MD_SMART_TYPE), c.types > 0);
        EXPECT_EQ(Visible(page, IDC_MD_SMART_TRACKING), c.tracking);
        if (c.types > 0) {
            EXPECT_EQ(page->SendDlgItemMessage(IDC_MD_SMART_TYPE, CB_GETCOUNT), c.types);
        }
        Click(page, IDC_APPLY);
        EXPECT_EQ(f.boxes.Next().text, "Apply settings successfully.");
        ASSERT_TRUE(Idle(page));
        // smd_type is sent only when the type combo is shown.
        EXPECT_EQ(f.Log().find("-smd_type=") != std::string::npos, c.types > 0);
    }
}

TEST(MotionPage, FailedLoadWritesNothing)
{
    Fixture f({});
    ASSERT_TRUE(f.connected);
    // The simulator is made to fail getmdattr, so the page's load fails.
    ASSERT_FALSE(f.cam.fault("cmderror=getmdattr").empty());
    auto* page = PageAt<CDlgMDDetect>(f.dlg, kMotion, 0);
    page->ShowWindow(SW_SHOW);
    EXPECT_EQ(f.boxes.Next().text, "Failed to get settings.");
    ASSERT_TRUE(Idle(page));
    EXPECT_FALSE(page->GetDlgItem(IDC_APPLY)->IsWindowEnabled());
    EXPECT_FALSE(page->GetDlgItem(IDC_MD_ZONES)->IsWindowEnabled());
    // The message is sent directly because a click on the disabled button would not reach the
    // page.
    page->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_APPLY, BN_CLICKED), 0);
    EXPECT_FALSE(page->IsRequestPending());
    EXPECT_EQ(f.Log().find("cmd=set"), std::string::npos);
}

TEST(MotionPage, AreaOutsideTheCurrentVideoIsRefusedAndChangesNothing)
{
    Fixture f({});
    ASSERT_TRUE(f.connected);
    // This area fills the whole picture in video mode 101.
    ASSERT_FALSE(f.cam.set("videomode=101&m1_enable=1&m1_x=0&m1_y=0&m1_w=2560&m1_h=1920&m1_sensitivity=40").empty());
    auto* page = PageAt<CDlgMDDetect>(f.dlg, kMotion, 0);
    ASSERT_TRUE(Loaded(page));
    // The camera's videomode changes under the page: its area no longer fits.
    ASSERT_FALSE(f.cam.set("videomode=41").empty());
    // Sensitivity alone would fit, but the whole apply is refused, so the camera keeps 40.
    Choose(page, IDC_MD_SENSITIVITY, 9);
    Click(page, IDC_APPLY);
    auto box = f.boxes.Next();
    EXPECT_EQ(box.caption, "Error");
    EXPECT_EQ(box.text, "Failed to apply settings.");
    ASSERT_TRUE(Idle(page));
    EXPECT_NE(Ask(f, "cmd=getmdattr&-name=1").find("var m1_sensitivity=\"40\";"), std::string::npos);
}

TEST(MotionPage, ClosingTheWindowDuringTheZoneDialogsDownloadEndsBoth)
{
    Fixture f({});
    ASSERT_TRUE(f.connected);
    auto* page = PageAt<CDlgMDDetect>(f.dlg, kMotion, 0);
    ASSERT_TRUE(Loaded(page));
    // Snapshot downloads are delayed, so the zone dialog is still downloading when the hook runs.
    ASSERT_FALSE(f.cam.fault("match=snap.jpg&delay=3000").empty());
    HWND settings = f.dlg->GetSafeHwnd();
    HWND pageWindow = page->GetSafeHwnd();
    bool ran = false;
    // WM_CLOSE is posted rather than sent, so it arrives through the zone dialog's modal loop
    // after the hook returns.
    vxw::test::SetModalDialogHook([&](CDialog& d) {
        ran = true;
        EXPECT_TRUE(static_cast<CMotionPic&>(d).IsDownloading());
        ::PostMessage(settings, WM_CLOSE, 0, 0);
    });
    Click(page, IDC_MD_ZONES);
    vxw::test::SetModalDialogHook(nullptr);
    EXPECT_TRUE(ran);
    EXPECT_FALSE(::IsWindow(pageWindow)) << "the dialog ended with the page";
    // The settings window must close within the 30000 wait.
    EXPECT_TRUE(WaitFor([&] { return !::IsWindow(settings); }, 30000));
    // The settings window no longer exists, so the fixture's pointer to it is cleared.
    f.dlg = nullptr;
    EXPECT_EQ(f.Log().find("cmd=set"), std::string::npos);
}

class MotionRoundTrip : public ::testing::TestWithParam<const char*> {};

TEST_P(MotionRoundTrip, SensitivityActionsAndScheduleSurviveAReopen)
{
    Fixture f({"--family", GetParam()});
    ASSERT_TRUE(f.connected);
    auto* page = PageAt<CDlgMDDetect>(f.dlg, kMotion, 0);
    ASSERT_TRUE(Loaded(page));
    Choose(page, IDC_MD_SENSITIVITY, 29);
    Tick(page, IDC_MD_FTP_SNAP, true);
    Tick(page, IDC_MD_SD_SNAP, true);
    // The schedule's first start control and the one after it are addressed by consecutive ids,
    // with indexes 16 and 24.
    Tick(page, IDC_SCHEDULE_EVERYDAY, true);
    Choose(page, IDC_SCHEDULE_START_1, 16);
    Choose(page, IDC_SCHEDULE_START_1 + 1, 24);
    Click(page, IDC_APPLY);
    EXPECT_EQ(f.boxes.Next().text, "Apply settings successfully.");
    ASSERT_TRUE(Idle(page));
    f.Close();

    f.Open();
    ASSERT_TRUE(f.connected);
    page = PageAt<CDlgMDDetect>(f.dlg, kMotion, 0);
    ASSERT_TRUE(Loaded(page));
    // Index 29 comes back as "30", one more than the index.
    EXPECT_EQ(ItemText(page, IDC_MD_SENSITIVITY), "30");
    EXPECT_EQ(Checked(page, IDC_MD_FTP_SNAP), static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(Checked(page, IDC_MD_SD_SNAP), static_cast<UINT>(BST_CHECKED));
    // E-mail was never ticked in this test and must stay unticked.
    EXPECT_EQ(Checked(page, IDC_MD_EMAIL), static_cast<UINT>(BST_UNCHECKED));
    EXPECT_EQ(Checked(page, IDC_SCHEDULE_EVERYDAY), static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(page->SendDlgItemMessage(IDC_SCHEDULE_START_1, CB_GETCURSEL), 16);
    EXPECT_EQ(page->SendDlgItemMessage(IDC_SCHEDULE_START_1 + 1, CB_GETCURSEL), 24);
}

// The same round trip runs once for each of four camera families given to the simulator.
INSTANTIATE_TEST_SUITE_P(Families, MotionRoundTrip, ::testing::Values("HX", "DY", "AJ", "HTL"));

int main(int argc, char** argv)
{
    // Startup is left to the shared dialog-test main, which receives the command line unchanged.
    return dialog_tests::Main(argc, argv);
}
