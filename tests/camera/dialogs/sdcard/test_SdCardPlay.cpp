// The memory card's record player against camsim's recordings: the length
// shown is the file's, a click on the slider seeks there over byte ranges,
// pause and play need no new worker, the end stops; an account with
// reserved characters plays and stays out of the log; the 36-minute
// recording seeks near its end; a silent camera never holds the dialog.
// The browser pages open the player or, through a file of its own, the
// picture preview on a double click.
#include "camera/dialogs/DialogTestMain.h"
#include "camera/dialogs/SetupDlgHarness.h"
#include "camera/dialogs/sdcard/CDlgServerFiles.h"
#include "camera/dialogs/sdcard/CDlgServerRecordPlay.h"
#include "camera/dialogs/sdcard/CPreviewPic.h"
#include "camera/session/CStateBar.h"
#include "camera/session/CWebWatchNB.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/window/WindowRegistry_p.h"
#include "utility/vx_log.h"

#include "support/HostilePictures.h"
#include "support/TempDir.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>

using namespace setup_harness;

namespace {

using Clock = std::chrono::steady_clock;

// Builds the card's day folder as "/sd/YYYYMMDD/" from the local date daysBack whole days of
// seconds before now. For example, 0 gives today's folder and 1 gives yesterday's. The result is
// 13 characters, which fits buf with room to spare.
std::string DayFolder(int daysBack)
{
    time_t t = time(nullptr) - daysBack * 86400;
    struct tm tm {};
    localtime_r(&t, &tm);
    char buf[32];
    strftime(buf, sizeof buf, "/sd/%Y%m%d/", &tm);
    return buf;
}

// The short recording lives under today's folder and the long one under yesterday's; the tests
// find them there as six seconds and 36:40 long.
const std::string kShort = "REC_100000.avi";
const std::string kLong = "REC_080000.avi";

// Runs the player modally on the fixture's settings window; `body` works it
// from inside the modal loop, then the dialog is closed as a user does.
double RunPlayer(Fixture& f, const std::string& link, const std::string& name,
                 const std::function<void(CDlgServerRecordPlay&)>& body)
{
    // The player gets the settings window as both parent and m_pSetupDlg, and its link and name,
    // before DoModal. The hook runs inside the modal loop.
    CDlgServerRecordPlay dlg(f.dlg);
    dlg.m_pSetupDlg = f.dlg;
    dlg.m_strLink = link.c_str();
    dlg.m_strName = name.c_str();
    Clock::time_point closed;
    // An ASSERT failing inside body only returns from body, so the time is still taken and
    // WM_CLOSE still posted, and the modal loop never waits forever on a failed check.
    vxw::test::SetModalDialogHook([&](CDialog&) {
        body(dlg);
        closed = Clock::now();
        dlg.PostMessage(WM_CLOSE);
    });
    dlg.DoModal();
    // Cleared at once so later modal dialogs are not driven by this body.
    vxw::test::SetModalDialogHook(nullptr);
    // Seconds from posting WM_CLOSE to DoModal's return, which is how long closing took. The
    // hanging-camera test requires this to stay under two.
    return std::chrono::duration<double>(Clock::now() - closed).count();
}

int SliderPos(CDlgServerRecordPlay& d)
{
    // Slider units are milliseconds, as the six-second recording's range of 6000 shows.
    return static_cast<int>(d.SendDlgItemMessage(IDC_PLAY_SLIDER, TBM_GETPOS));
}

int SliderMax(CDlgServerRecordPlay& d)
{
    return static_cast<int>(d.SendDlgItemMessage(IDC_PLAY_SLIDER, TBM_GETRANGEMAX));
}

// A real mouse click on the slider's channel at a share of its width.
void ClickSlider(CDlgServerRecordPlay& d, double share, int* expected)
{
    CWnd* slider = d.GetDlgItem(IDC_PLAY_SLIDER);
    RECT channel{};
    slider->SendMessage(TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
    // The x position is a share of the channel, not of the whole control. For example, a channel
    // from 10 to 410 at share 0.75 gives x = 10 + 300 = 310, on the channel's vertical middle.
    const int x = channel.left + static_cast<int>((channel.right - channel.left) * share);
    const int y = (channel.top + channel.bottom) / 2;
    // PositionAt computes the value the slider should take at x over 0..max into *expected. If it
    // fails, this function returns here without clicking.
    ASSERT_TRUE(CVXSliderCtrl::PositionAt(x, channel.left, channel.right, 0, SliderMax(d), *expected));
    // The click goes to the Qt widget behind the slider's HWND, so it passes through the control's
    // own mouse handling as a user's click would.
    QTest::mouseClick(vxw::WidgetOf(slider->GetSafeHwnd()), Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
}

// The dialog as a person sees it, kept under build/screenshots/.
void SaveShot(CDlgServerRecordPlay& d, const char* name)
{
    QWidget* w = vxw::WidgetOf(d.GetSafeHwnd());
    // The folder sits beside the build's binary folder and is created on demand.
    QString dir = QString::fromUtf8(VX_BIN_DIR) + "/../screenshots";
    QDir().mkpath(dir);
    // The null test comes first, so grab is never called on a missing widget; either failure fails
    // the test.
    EXPECT_TRUE(w && w->grab().save(dir + "/" + name));
}

bool Playing(CDlgServerRecordPlay& d)
{
    // Playing means both that the player runs and that the slider has a range, i.e. the
    // recording's length is known. An IsPlaying alone could be true before the length is set.
    return WaitFor([&] { return d.IsPlaying() && SliderMax(d) > 0; });
}

int64_t Position(CDlgServerRecordPlay& d)
{
    // The value is -1 when the player has no camera. The tests compare it with microsecond values,
    // e.g. 4,000,000 for four seconds.
    return d.PlayCamera() ? d.PlayCamera()->GetPlayFilePosition() : -1;
}

// Lines of the request log for a file, from line `from` on.
std::vector<std::string> LogLinesFor(const Fixture& f, const std::string& name, size_t from = 0)
{
    std::vector<std::string> out;
    // Works on a copy of the whole log, read line by line.
    std::istringstream in(f.Log());
    size_t n = 0;
    // n is the zero-based index of the line just read. With from taken from LogLineCount before an
    // action, only lines added since then are kept.
    for (std::string line; std::getline(in, line); ++n) {
        if (n >= from && line.find(name) != std::string::npos)
            out.push_back(line);
    }
    return out;
}

size_t LogLineCount(const Fixture& f)
{
    std::string log = f.Log();
    // Counts newlines, which is the number of complete lines and so the index the next appended
    // line will have in LogLinesFor.
    return static_cast<size_t>(std::count(log.begin(), log.end(), '\n'));
}

// The settings window again, logged in with another password.
void ReopenWithPassword(Fixture& f, const std::string& password)
{
    // The old window is closed first so FindWindow below can only find the new one.
    f.Close();
    f.info.strPwd = password.c_str();
    vxcam_interface::ShowDialog(0, f.owner.GetSafeHwnd(), &f.info, 0, "", "", 0);
    HWND h = FindWindow(nullptr, "Camera Properties");
    // FromHandlePermanent maps the found HWND back to the settings dialog object; with no window,
    // dlg stays null.
    f.dlg = h ? static_cast<CCameraSetupDlg*>(CWnd::FromHandlePermanent(h)) : nullptr;
    // The && keeps WaitFor from running on a null dialog; connected also needs the status text to
    // reach "Connected".
    f.connected = f.dlg && WaitFor([&] { return ItemText(f.dlg, IDC_SETUP_STATUS) == "Connected"; });
}

// Every log line at every level while it lives.
class LogCapture {
public:
    LogCapture()
    {
        // Level 6 lets every level through; the previous handler is kept for the destructor.
        vx_log_set_level(6);
        m_previous = vx_log_set_log_func(&Capture);
    }
    ~LogCapture()
    {
        // Restores the handler and sets level 4. It clears the shared lines so a later LogCapture
        // starts empty.
        vx_log_set_log_func(m_previous);
        vx_log_set_level(4);
        std::lock_guard lock(s_mutex);
        s_lines.clear();
    }
    std::vector<std::string> Lines() const
    {
        std::lock_guard lock(s_mutex);
        return s_lines;
    }
    std::string Text() const
    {
        std::string all;
        for (const std::string& l : Lines())
            all += l;
        return all;
    }

private:
    // A plain function with no context pointer, so lines land in statics shared by every
    // LogCapture. The mutex orders lines logged from any thread against Lines' copy. The given
    // length is used, so the text need not end at a NUL.
    static void Capture(int, const char* line, int length)
    {
        std::lock_guard lock(s_mutex);
        s_lines.emplace_back(line, static_cast<size_t>(length));
    }
    static inline std::mutex s_mutex;
    static inline std::vector<std::string> s_lines;
    vx_log_func m_previous = nullptr;
};

QAbstractItemView* ListView(CWnd* page)
{
    // The list's Qt widget may be the item view itself or a container holding one; the cast is
    // tried first, then its children.
    QWidget* w = vxw::WidgetOf(page->GetDlgItem(IDC_SD_LIST)->GetSafeHwnd());
    auto* v = qobject_cast<QAbstractItemView*>(w);
    return v ? v : w->findChild<QAbstractItemView*>();
}

// A person's double click on a row of the browser's list.
void DoubleClickRow(CWnd* page, int row)
{
    QAbstractItemView* view = ListView(page);
    ASSERT_NE(view, nullptr);
    // Column 1 holds the file's name, as RowNamed reads it. The click lands on the centre of that
    // cell of the row.
    QPoint at = view->visualRect(view->model()->index(row, 1)).center();
    // Item views take mouse input on their viewport, so the double click is sent there.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
}

int RowNamed(CWnd* page, const std::string& name)
{
    // Returns the first row whose name column matches exactly, or -1 when none does.
    auto* list = static_cast<CListCtrl*>(page->GetDlgItem(IDC_SD_LIST));
    for (int i = 0; i < list->GetItemCount(); ++i) {
        if (std::string(list->GetItemText(i, 1).view()) == name)
            return i;
    }
    return -1;
}

}  // namespace

TEST(SdCardPlay, PlaysSeeksWhereClickedPausesAndStopsAtTheEnd)
{
    Fixture f({});
    ASSERT_TRUE(f.cam.ok()) << f.cam.error();
    ASSERT_TRUE(f.connected);
    RunPlayer(f, DayFolder(0) + "record000/" + kShort, kShort, [&](CDlgServerRecordPlay& d) {
        char caption[128] = {};
        d.GetWindowText(caption, sizeof caption);
        // The caption is "camsim Playback (" plus the file name plus ")".
        EXPECT_STREQ(caption, ("camsim Playback (" + kShort + ")").c_str());
        ASSERT_TRUE(Playing(d));
        // While playing, Pause shows and Play is hidden; the total is the file's six seconds.
        EXPECT_EQ(ItemText(&d, IDC_PLAY_TOTAL), "00:00:06");
        EXPECT_EQ(SliderMax(d), 6000);  // milliseconds
        EXPECT_FALSE(d.GetDlgItem(IDC_PLAY_PLAY)->IsWindowVisible());
        EXPECT_TRUE(d.GetDlgItem(IDC_PLAY_PAUSE)->IsWindowVisible());

        // Three quarters in: the slider takes the click itself and the player
        // reads on from there with a byte range.
        const size_t before = LogLineCount(f);
        // 0.75 of 6000 ms is 4500. The ±100 allows for the pixel rounding of the channel's width.
        int expected = 0;
        ClickSlider(d, 0.75, &expected);
        EXPECT_EQ(SliderPos(d), expected);
        EXPECT_NEAR(expected, 4500, 100);
        // Playback must reach at least four seconds (4,000,000 µs) within five seconds of the
        // click.
        EXPECT_TRUE(WaitFor([&] { return Position(d) >= 4000000; }, 5000)) << Position(d);
        // A " 206" answer among the request lines logged since the click shows the seek asked for
        // a byte range.
        bool ranged = false;
        for (const std::string& line : LogLinesFor(f, kShort, before))
            ranged = ranged || line.find(" 206") != std::string::npos;
        EXPECT_TRUE(ranged) << f.Log();

        // Pause, then Play: the same worker's file goes on.
        d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PLAY_PAUSE, BN_CLICKED), 0);
        EXPECT_TRUE(d.IsPaused());
        EXPECT_TRUE(d.GetDlgItem(IDC_PLAY_PLAY)->IsWindowVisible());
        EXPECT_FALSE(d.GetDlgItem(IDC_PLAY_SLIDER)->IsWindowEnabled());
        d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PLAY_PLAY, BN_CLICKED), 0);
        EXPECT_FALSE(d.IsPaused());
        EXPECT_EQ(d.WorkersStarted(), 1);
        EXPECT_TRUE(d.GetDlgItem(IDC_PLAY_SLIDER)->IsWindowEnabled());

        // The end stops: Play again, times back to zero.
        ASSERT_TRUE(WaitFor([&] { return !d.IsPlaying(); }, 15000));
        // At the end both times read zero, Play is shown and enabled, and Stop and the slider are
        // disabled.
        EXPECT_EQ(ItemText(&d, IDC_PLAY_TOTAL), "00:00:00");
        EXPECT_EQ(ItemText(&d, IDC_PLAY_ELAPSED), "00:00:00");
        EXPECT_TRUE(d.GetDlgItem(IDC_PLAY_PLAY)->IsWindowVisible());
        EXPECT_TRUE(d.GetDlgItem(IDC_PLAY_PLAY)->IsWindowEnabled());
        EXPECT_FALSE(d.GetDlgItem(IDC_PLAY_STOP)->IsWindowEnabled());
        EXPECT_FALSE(d.GetDlgItem(IDC_PLAY_SLIDER)->IsWindowEnabled());

        // After a stop, Play starts a new worker.
        d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PLAY_PLAY, BN_CLICKED), 0);
        EXPECT_TRUE(Playing(d));
        EXPECT_EQ(d.WorkersStarted(), 2);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PLAY_STOP, BN_CLICKED), 0);
        EXPECT_FALSE(d.IsPlaying());
    });
    // The settings window's own link is untouched by the player's.
    EXPECT_EQ(ItemText(f.dlg, IDC_SETUP_STATUS), "Connected");
}

TEST(SdCardPlay, LongRecordingShowsItsLengthAndSeeksNearItsEnd)
{
    Fixture f({});
    ASSERT_TRUE(f.cam.ok()) << f.cam.error();
    ASSERT_TRUE(f.connected);
    RunPlayer(f, DayFolder(1) + "record000/" + kLong, kLong, [&](CDlgServerRecordPlay& d) {
        ASSERT_TRUE(Playing(d));
        // 36:40 is 2,200,000,000 microseconds: past 32 bits on the way.
        EXPECT_EQ(ItemText(&d, IDC_PLAY_TOTAL), "00:36:40");
        // The slider counts 2,200,000 ms, which fits easily in an int even where the microsecond
        // total does not.
        EXPECT_EQ(SliderMax(d), 2200000);
        int expected = 0;
        // 0.98 of 2,200,000 ms is 2,156,000, so the expected value must exceed 2,100,000.
        ClickSlider(d, 0.98, &expected);
        EXPECT_GT(expected, 2100000);
        // int64_t keeps 2100 × 1,000,000 (2.1e9) from overflowing an int on the way.
        ASSERT_TRUE(WaitFor([&] { return Position(d) >= int64_t(2100) * 1000000; }, 10000)) << Position(d);
        // "00:3" at the start means the elapsed time reads thirty minutes or more, so it follows
        // the seek.
        EXPECT_TRUE(WaitFor([&] { return ItemText(&d, IDC_PLAY_ELAPSED).rfind("00:3", 0) == 0; }, 5000))
            << ItemText(&d, IDC_PLAY_ELAPSED);
        EXPECT_GT(SliderPos(d), 2000000);
    });
}

TEST(SdCardPlay, DraggingTheThumbSeeksOnlyWhenReleased)
{
    Fixture f({});
    ASSERT_TRUE(f.cam.ok()) << f.cam.error();
    ASSERT_TRUE(f.connected);
    RunPlayer(f, DayFolder(1) + "record000/" + kLong, kLong, [&](CDlgServerRecordPlay& d) {
        ASSERT_TRUE(Playing(d));
        CWnd* slider = d.GetDlgItem(IDC_PLAY_SLIDER);
        QWidget* w = vxw::WidgetOf(slider->GetSafeHwnd());
        RECT thumb{}, channel{};
        // Both rects are in the slider's own coordinates. The drag starts at the thumb's centre
        // and ends at the channel's middle on the same row.
        slider->SendMessage(TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
        slider->SendMessage(TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
        const QPoint grab((thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2);
        const QPoint half((channel.left + channel.right) / 2, grab.y());
        // Pressed and moved in two steps without a release, like a dragging hand.
        QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, grab);
        QTest::mouseMove(w, (grab + half) / 2);
        QTest::mouseMove(w, half);
        // The middle of 2,200,000 is about 1,100,000; the thumb must already be past 900,000.
        EXPECT_GT(SliderPos(d), 900000);
        // Still where it played: the thumb moved, the player did not.
        vxw::PumpUntil([] { return false; }, 300);
        // Playback is still under 100 s, so the drag itself sought nothing.
        EXPECT_LT(Position(d), int64_t(100) * 1000000);
        QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, half);
        // Only the release seeks, carrying playback past 900 s.
        EXPECT_TRUE(WaitFor([&] { return Position(d) >= int64_t(900) * 1000000; }, 10000)) << Position(d);
    });
}

// Paused, the slider is grey: a click on its channel, the wheel and the
// arrow keys move neither the thumb nor the player. Played on, it jumps
// again.
TEST(SdCardPlay, APausedPlayersGreySliderTakesNoClickWheelOrKey)
{
    Fixture f({});
    ASSERT_TRUE(f.cam.ok()) << f.cam.error();
    ASSERT_TRUE(f.connected);
    RunPlayer(f, DayFolder(1) + "record000/" + kLong, kLong, [&](CDlgServerRecordPlay& d) {
        ASSERT_TRUE(Playing(d));
        d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PLAY_PAUSE, BN_CLICKED), 0);
        ASSERT_TRUE(d.IsPaused());
        CWnd* slider = d.GetDlgItem(IDC_PLAY_SLIDER);
        ASSERT_FALSE(slider->IsWindowEnabled());
        QWidget* w = vxw::WidgetOf(slider->GetSafeHwnd());
        // Lets pending updates settle so pos and played are read after the pause has fully taken
        // hold.
        vxw::PumpUntil([] { return false; }, 200);
        const int pos = SliderPos(d);
        const int64_t played = Position(d);

        int expected = 0;
        // ClickSlider still computes expected and clicks, though the slider is disabled.
        ClickSlider(d, 0.75, &expected);
        QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(w->width() * 3 / 4, w->height() / 2));
        // One wheel notch downward: angle delta (0, -120) with no pixel delta, sent straight to
        // the slider's widget.
        QWheelEvent wheel(QPointF(w->width() / 2.0, w->height() / 2.0), w->mapToGlobal(QPointF(w->width() / 2.0, 5)),
                          QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &wheel);
        QTest::keyClick(w, Qt::Key_Right);
        QTest::keyClick(w, Qt::Key_End);
        // Gives any click, wheel or key 500 ms to move something before the checks.
        vxw::PumpUntil([] { return false; }, 500);
        EXPECT_EQ(SliderPos(d), pos);
        EXPECT_EQ(Position(d), played);
        // Saves the paused, greyed player as a screenshot.
        SaveShot(d, "sd_player_paused.png");

        // Played on: the same click jumps there.
        d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PLAY_PLAY, BN_CLICKED), 0);
        ASSERT_TRUE(slider->IsWindowEnabled());
        // The same 0.75 click, now on an enabled slider, must land on the computed value.
        ClickSlider(d, 0.75, &expected);
        EXPECT_EQ(SliderPos(d), expected);
    });
}

TEST(SdCardPlay, ReservedCharactersInThePasswordPlayAndNeverReachTheLog)
{
    // Holds @, :, /, # and %, each reserved in a URL.
    const std::string password = "p@ss:w/rd#1%";
    // Created before the fixture so its lifetime covers the fixture's whole life. The inner scope
    // closes the fixture before the lines are read, so teardown lines are included.
    LogCapture capture;
    {
        Fixture f({});
        ASSERT_TRUE(f.cam.ok()) << f.cam.error();
        // The camera's password is set in percent-coded form, one code per reserved character: @
        // %40, : %3A, / %2F, # %23, % %25.
        ASSERT_FALSE(f.cam.set("at_password0=p%40ss%3Aw%2Frd%231%25").empty());
        ReopenWithPassword(f, password);
        ASSERT_TRUE(f.connected);
        RunPlayer(f, DayFolder(0) + "record000/" + kShort, kShort,
                  [&](CDlgServerRecordPlay& d) { EXPECT_TRUE(Playing(d)); });
    }
    bool sawPlay = false;
    // No line may hold the password either plain or coded, checked by its coded start "p%40ss".
    for (const std::string& line : capture.Lines()) {
        sawPlay = sawPlay || line.find("sd record play") != std::string::npos;
        EXPECT_EQ(line.find(password), std::string::npos) << line;
        EXPECT_EQ(line.find("p%40ss"), std::string::npos) << line;
    }
    // At least one "sd record play" line proves the capture saw the player's own logging.
    EXPECT_TRUE(sawPlay);
}

TEST(SdCardPlay, AHangingCameraLetsTheDialogCloseAtOnce)
{
    Fixture f({});
    ASSERT_TRUE(f.cam.ok()) << f.cam.error();
    ASSERT_TRUE(f.connected);
    // Only the card's files hang, not the settings window's own requests.
    ASSERT_FALSE(f.cam.fault("match=record000&hang=1").empty());
    const double closing = RunPlayer(f, DayFolder(0) + "record000/" + kShort, kShort, [&](CDlgServerRecordPlay& d) {
        // Waits until the file's request reaches the log, i.e. the player is really waiting on the
        // camera.
        EXPECT_TRUE(WaitFor([&] { return !LogLinesFor(f, kShort).empty(); }, 5000));
        // A hanging request leaves the player not playing with Play disabled.
        EXPECT_FALSE(d.IsPlaying());
        EXPECT_FALSE(d.GetDlgItem(IDC_PLAY_PLAY)->IsWindowEnabled());
    });
    // Closing must not wait on the hanging request: under two seconds from WM_CLOSE to DoModal's
    // return.
    EXPECT_LT(closing, 2.0);
}

TEST(SdCardPlay, DoubleClickOnARecordingOpensThePlayer)
{
    Fixture f({});
    ASSERT_TRUE(f.cam.ok()) << f.cam.error();
    ASSERT_TRUE(f.connected);
    // This page lists recordings; the picture test's page 4, 1 lists pictures.
    auto* page = PageAt<CDlgServerFiles>(f.dlg, 4, 0);
    ASSERT_NE(page, nullptr);
    page->ShowWindow(SW_SHOW);
    Click(page, IDC_SD_SEARCH);
    ASSERT_TRUE(WaitFor([&] { return !page->IsBusy(); }));
    auto* list = static_cast<CListCtrl*>(page->GetDlgItem(IDC_SD_LIST));
    // At least two rows, so row 1 exists.
    ASSERT_GT(list->GetItemCount(), 1);

    std::string link, caption;
    // Any modal dialog is closed at once. Only a player's link is kept, but every dialog's caption
    // is.
    vxw::test::SetModalDialogHook([&](CDialog& d) {
        if (auto* player = dynamic_cast<CDlgServerRecordPlay*>(&d))
            link = std::string(player->m_strLink.view());
        char buf[128] = {};
        d.GetWindowText(buf, sizeof buf);
        caption = buf;
        d.PostMessage(WM_CLOSE);
    });
    // The double click is sent as the list's NM_DBLCLK notification on row 1, not as a mouse
    // event.
    NMITEMACTIVATE act{};
    act.hdr.hwndFrom = list->GetSafeHwnd();
    act.hdr.idFrom = IDC_SD_LIST;
    act.hdr.code = NM_DBLCLK;
    act.iItem = 1;
    page->SendMessage(WM_NOTIFY, IDC_SD_LIST, reinterpret_cast<LPARAM>(&act));
    vxw::test::SetModalDialogHook(nullptr);
    // Column 4 holds the row's link, which the player must receive unchanged.
    EXPECT_EQ(link, std::string(list->GetItemText(1, 4).view()));
    EXPECT_EQ(caption, "camsim Playback (" + std::string(list->GetItemText(1, 1).view()) + ")");
}

TEST(SdCardPlay, FullScreenHidesTheControlsAndEscapeBringsThemBack)
{
    Fixture f({});
    ASSERT_TRUE(f.cam.ok()) << f.cam.error();
    ASSERT_TRUE(f.connected);
    RunPlayer(f, DayFolder(0) + "record000/" + kShort, kShort, [&](CDlgServerRecordPlay& d) {
        ASSERT_TRUE(Playing(d));
        // Both the client and the window rectangle are kept to compare after leaving full screen.
        CRect before, beforeWindow;
        d.GetClientRect(&before);
        d.GetWindowRect(&beforeWindow);
        // The video window asks for it (a double click on the picture).
        d.SendMessage(UM_VX_CAMERA_FULLSCREEN, 0, 0);
        EXPECT_TRUE(d.PlayCamera()->IsFullscreen());
        // Full screen drops the caption and hides every player control.
        EXPECT_EQ(d.GetStyle() & WS_CAPTION, 0u);
        for (int id : {IDC_PLAY_PLAY, IDC_PLAY_PAUSE, IDC_PLAY_STOP, IDC_PLAY_SLIDER, IDC_PLAY_TOTAL, IDC_PLAY_ELAPSED})
            EXPECT_FALSE(d.GetDlgItem(id)->IsWindowVisible()) << id;

        // The key goes to the dialog's own widget.
        QTest::keyClick(vxw::WidgetOf(d.GetSafeHwnd()), Qt::Key_Escape);
        ASSERT_TRUE(WaitFor([&] { return !d.PlayCamera()->IsFullscreen(); }, 5000));
        EXPECT_TRUE(::IsWindow(d.GetSafeHwnd()));  // Esc never closes the player
        EXPECT_NE(d.GetStyle() & WS_CAPTION, 0u);
        CRect after;
        d.GetClientRect(&after);
        // Leaving full screen restores the same client size and the same window rectangle.
        EXPECT_EQ(after.Width(), before.Width());
        EXPECT_EQ(after.Height(), before.Height());
        CRect afterWindow;
        d.GetWindowRect(&afterWindow);
        EXPECT_TRUE(afterWindow == beforeWindow);
        // Still playing, so Pause shows rather than Play.
        EXPECT_TRUE(d.GetDlgItem(IDC_PLAY_PAUSE)->IsWindowVisible());
        EXPECT_FALSE(d.GetDlgItem(IDC_PLAY_PLAY)->IsWindowVisible());
        EXPECT_TRUE(d.GetDlgItem(IDC_PLAY_SLIDER)->IsWindowVisible());
        EXPECT_TRUE(d.GetDlgItem(IDC_PLAY_SOUND_OFF)->IsWindowVisible());  // muted at start
        EXPECT_FALSE(d.GetDlgItem(IDC_PLAY_SOUND_ON)->IsWindowVisible());
    });
}

TEST(SdCardPlay, DoubleClickOnAPicturePreviewsItFromAFileOfItsOwn)
{
    Fixture f({});
    ASSERT_TRUE(f.cam.ok()) << f.cam.error();
    ASSERT_TRUE(f.connected);
    // The picture page; like the recordings page, it is filled by a search first.
    auto* page = PageAt<CDlgServerFiles>(f.dlg, 4, 1);
    ASSERT_NE(page, nullptr);
    page->ShowWindow(SW_SHOW);
    Click(page, IDC_SD_SEARCH);
    ASSERT_TRUE(WaitFor([&] { return !page->IsBusy(); }));
    auto* list = static_cast<CListCtrl*>(page->GetDlgItem(IDC_SD_LIST));
    ASSERT_GT(list->GetItemCount(), 1);

    std::vector<std::string> files;
    std::string caption;
    bool picture = false, fileThere = false, searchDisabled = false;
    // Inside the preview's modal loop the hook records its file path and waits for decoding. It
    // notes whether a picture came and the file exists. It also checks that the browser's search
    // is disabled while the preview is open.
    vxw::test::SetModalDialogHook([&](CDialog& d) {
        if (auto* preview = dynamic_cast<CPreviewPic*>(&d)) {
            files.emplace_back(preview->Path().view());
            EXPECT_TRUE(WaitFor([&] { return preview->Decoded(); }));
            picture = preview->HasPicture();
            fileThere = std::filesystem::exists(files.back());
            searchDisabled = !page->GetDlgItem(IDC_SD_SEARCH)->IsWindowEnabled();
        }
        char buf[128] = {};
        d.GetWindowText(buf, sizeof buf);
        caption = buf;
        d.PostMessage(WM_CLOSE);
    });
    for (int row : {0, 1}) {
        const size_t before = files.size();
        NMITEMACTIVATE act{};
        act.hdr.hwndFrom = list->GetSafeHwnd();
        act.hdr.idFrom = IDC_SD_LIST;
        act.hdr.code = NM_DBLCLK;
        act.iItem = row;
        page->SendMessage(WM_NOTIFY, IDC_SD_LIST, reinterpret_cast<LPARAM>(&act));
        // Waits for a new preview to have run and the page to be idle again.
        ASSERT_TRUE(WaitFor([&] { return files.size() > before && !page->IsBusy(); }));
        EXPECT_EQ(caption, "Image Preview (" + std::string(list->GetItemText(row, 1).view()) + ")");
        EXPECT_TRUE(picture);
        EXPECT_TRUE(fileThere);
        EXPECT_TRUE(searchDisabled);
        // Gone after the preview; the page is usable again.
        EXPECT_FALSE(std::filesystem::exists(files.back()));
        EXPECT_TRUE(page->GetDlgItem(IDC_SD_SEARCH)->IsWindowEnabled());
    }
    ASSERT_EQ(files.size(), 2u);
    // Each preview gets its own file, never a fixed "tmp.jpg".
    for (const std::string& file : files)
        EXPECT_EQ(file.find("tmp.jpg"), std::string::npos) << file;

    // A picture that does not arrive shows nothing and leaves no file.
    ASSERT_FALSE(f.cam.fault("match=IMG_&error=404").empty());
    NMITEMACTIVATE act{};
    act.hdr.hwndFrom = list->GetSafeHwnd();
    act.hdr.idFrom = IDC_SD_LIST;
    act.hdr.code = NM_DBLCLK;
    act.iItem = 0;
    page->SendMessage(WM_NOTIFY, IDC_SD_LIST, reinterpret_cast<LPARAM>(&act));
    ASSERT_TRUE(WaitFor([&] { return !page->IsBusy(); }));
    vxw::test::SetModalDialogHook(nullptr);
    // No preview opened for the failed picture, and the search is usable again.
    EXPECT_EQ(files.size(), 2u);
    EXPECT_TRUE(page->GetDlgItem(IDC_SD_SEARCH)->IsWindowEnabled());
    // The first preview's folder must hold no file whose name starts with "preview-".
    const auto folder = std::filesystem::path(files[0]).parent_path();
    for (const auto& e : std::filesystem::directory_iterator(folder))
        EXPECT_EQ(e.path().filename().string().rfind("preview-", 0), std::string::npos) << e.path();
}

// A camera's picture is decoded beside the window: the preview shows at
// once, before its picture, and a hostile file ends as no picture within a
// second while its honest neighbour shows.
TEST(SdCardPlay, APreviewDecodesTheCamerasPictureOffTheGuiThread)
{
    vxtest::TempDir dir("vx-preview");
    ASSERT_TRUE(dir.ok());
    struct Case {
        const char* what;
        std::string bytes;
        bool picture;
    };
    // The first two must end as no picture; the honest PNG must show.
    const Case cases[] = {
        {"progressive JPEG whose last scan repeats 500 times", vxtest::ProgressiveJpeg(8192, 4096, 500), false},
        {"64x64 PNG whose pixel data inflates 4 GB on", vxtest::Png64(4000), false},
        {"an honest 64x64 PNG", vxtest::Png64(0), true},
    };
    for (const Case& c : cases) {
        // Every case writes the same file name, truncating what the last case left.
        const std::string path = dir.file("picture");
        // The temporary stream is closed at the end of this statement, before the preview reads
        // the file.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
        // Initial values fail the checks if the hook never runs: decodedAtOnce true, picture the
        // opposite of expected.
        bool decodedAtOnce = true, decoded = false, picture = !c.picture;
        Clock::duration took{};
        vxw::test::SetModalDialogHook([&](CDialog& d) {
            auto* preview = dynamic_cast<CPreviewPic*>(&d);
            ASSERT_NE(preview, nullptr);
            // Read on entering the modal loop: the preview must be showing before decoding ends.
            decodedAtOnce = preview->Decoded();
            const auto t0 = Clock::now();
            // Up to ten seconds for decoding to end, with the time it took kept.
            decoded = WaitFor([&] { return preview->Decoded(); }, 10000);
            took = Clock::now() - t0;
            picture = preview->HasPicture();
            d.PostMessage(WM_CLOSE);
        });
        CPreviewPic preview(path.c_str(), "picture");
        preview.DoModal();
        vxw::test::SetModalDialogHook(nullptr);
        EXPECT_FALSE(decodedAtOnce) << c.what;
        EXPECT_TRUE(decoded) << c.what;
        EXPECT_EQ(picture, c.picture) << c.what;
        // A hostile file must be given up within one second.
        if (!c.picture) {
            EXPECT_LT(took, std::chrono::seconds(1)) << c.what;
        }
    }
}

TEST(SdCardPlay, RecordingsWhoseNamesNeedCodingPlayFromTheBrowser)
{
    Fixture f({});
    ASSERT_TRUE(f.cam.ok()) << f.cam.error();
    ASSERT_TRUE(f.connected);
    struct Name {
        std::string name;
        std::string query;  // as a form codes it: "+" is "%2B"
        std::string path;   // as the request asks for it, coded once
    };
    // A space codes as %20 and % as %25 in both. A + stays in the path but is %2B in a query,
    // where a plain + means space. The é is the two UTF-8 bytes C3 A9.
    const Name names[] = {
        {"REC SPACE.avi", "REC%20SPACE.avi", "REC%20SPACE.avi"},
        {"100%.avi", "100%25.avi", "100%25.avi"},
        {"a+b.avi", "a%2Bb.avi", "a+b.avi"},
        {"caf\xC3\xA9.avi", "caf%C3%A9.avi", "caf%C3%A9.avi"},
    };
    // Each file is made on the card as a short recording; camsim answers "ok".
    for (const Name& n : names)
        ASSERT_EQ(f.cam.get("/camsim/sd?file=" + DayFolder(0) + "record000/" + n.query + "&media=short"), "ok\n")
            << n.name;
    auto* page = PageAt<CDlgServerFiles>(f.dlg, 4, 0);
    ASSERT_NE(page, nullptr);
    page->ShowWindow(SW_SHOW);
    Click(page, IDC_SD_SEARCH);
    ASSERT_TRUE(WaitFor([&] { return !page->IsBusy(); }));

    for (const Name& n : names) {
        const std::string& name = n.name;
        // Found by its name as the list shows it.
        const int row = RowNamed(page, name);
        ASSERT_GE(row, 0) << name;
        bool played = false;
        std::string caption;
        vxw::test::SetModalDialogHook([&](CDialog& d) {
            if (auto* player = dynamic_cast<CDlgServerRecordPlay*>(&d))
                played = Playing(*player);
            char buf[160] = {};
            d.GetWindowText(buf, sizeof buf);
            caption = buf;
            d.PostMessage(WM_CLOSE);
        });
        // Log line count before the double click, so only this file's requests are read.
        const size_t before = LogLineCount(f);
        // A real mouse double click on the row's name cell.
        DoubleClickRow(page, row);
        vxw::test::SetModalDialogHook(nullptr);
        EXPECT_TRUE(played) << name;
        EXPECT_EQ(caption, "camsim Playback (" + name + ")");
        // Asked for once, by the name the card has.
        std::vector<std::string> asked = LogLinesFor(f, "record000/" + n.path + " ", before);
        ASSERT_FALSE(asked.empty()) << name << "\n" << f.Log();
        // No request for the file was answered 404.
        for (const std::string& line : asked)
            EXPECT_EQ(line.find(" 404"), std::string::npos) << line;
    }
}

// What the card's "recording" of the failing case holds: words, repeated.
// Bytes seeded by the day's folder were no promise: on some days a probe took
// them for a video stream and the player showed pictures.
constexpr char kNotMedia[] = "This file on the card holds no recording, only these words.\n";
// The failing file's size: the text repeats up to exactly this many bytes.
constexpr size_t kNotMediaSize = 200000;

// Whether FFmpeg's own probe finds a stream in the bytes, under the name the
// card gives them and under none.
bool FfmpegOpens(const std::string& bytes, const std::string& name)
{
    vxtest::TempDir dir("vx-notmedia");
    // The file is written under the given name, and the stream is closed by its scope before
    // FFmpeg opens it.
    const std::string path = dir.file(name);
    {
        std::ofstream out(path, std::ios::binary);
        out << bytes;
    }
    AVFormatContext* ctx = nullptr;
    // If the open fails, no stream can be found, so that is false.
    if (avformat_open_input(&ctx, path.c_str(), nullptr, nullptr) < 0)
        return false;
    // Finding stream info must succeed and report at least one stream.
    const bool streams = avformat_find_stream_info(ctx, nullptr) >= 0 && ctx->nb_streams > 0;
    avformat_close_input(&ctx);
    return streams;
}

// Percent-codes every byte but letters and digits as %XX in upper-case hex; for example a space
// gives %20 and a newline %0A.
std::string QueryText(const std::string& text)
{
    std::string out;
    for (unsigned char c : text) {
        // hex holds "%XX" and its NUL.
        char hex[4];
        snprintf(hex, sizeof hex, "%%%02X", c);
        // Letters and digits are tested as unsigned char, so bytes above 127 are passed as
        // non-negative values.
        out += isalnum(c) ? std::string(1, static_cast<char>(c)) : std::string(hex);
    }
    return out;
}

TEST(SdCardPlay, ARecordingThatCannotBeOpenedShowsTheConnectFailure)
{
    std::string notMedia;
    // Repeats the text until it reaches the size, then cuts it to exactly 200,000 bytes.
    while (notMedia.size() < kNotMediaSize)
        notMedia += kNotMedia;
    notMedia.resize(kNotMediaSize);
    // FFmpeg itself finds no stream, with or without the .avi name, so the file is truly not
    // media.
    for (const char* name : {"noise.avi", "noise"})
        ASSERT_FALSE(FfmpegOpens(notMedia, name)) << name;

    Fixture f({});
    ASSERT_TRUE(f.cam.ok()) << f.cam.error();
    ASSERT_TRUE(f.connected);
    // Creates the card's noise.avi at that size, filled with the coded text; camsim answers "ok".
    ASSERT_EQ(f.cam.get("/camsim/sd?file=" + DayFolder(0) + "record000/noise.avi&size=" + std::to_string(kNotMediaSize)
                        + "&fill=" + QueryText(kNotMedia)),
              "ok\n");
    struct Case {
        const char* what;
        std::string link;
        bool refused;  // the camera's port is closed
    };
    // A missing file, a file that is not media, and a closed port must all end in the same connect
    // failure.
    const Case cases[] = {
        {"404", DayFolder(0) + "record000/missing.avi", false},
        {"not media", DayFolder(0) + "record000/noise.avi", false},
        {"refused", DayFolder(0) + "record000/" + kShort, true},
    };
    for (const Case& c : cases) {
        CWebWatchNB* setup = f.dlg->Camera();
        // The port is changed before the player opens, so its connection is refused. It is
        // restored after each case.
        const int port = setup->m_stCameraInfo.nHttpPort;
        if (c.refused)
            setup->m_stCameraInfo.nHttpPort = 1;  // nothing listens there
        // The name only affects the caption, which this test does not check.
        RunPlayer(f, c.link, "x.avi", [&](CDlgServerRecordPlay& d) {
            // The state bar of the player's camera carries the status text shown over the video.
            CStateBar* surface = d.PlayCamera()->GetStateBar();
            ASSERT_NE(surface, nullptr);
            // Up to 15 s for the failure text to appear.
            EXPECT_TRUE(WaitFor(
                [&] {
                    return std::string(surface->GetStatusText().view())
                           == "Fail to connect to camera\nCheck network and firewall settings ...";
                },
                15000))
                << c.what << ": " << surface->GetStatusText().view();
            // After the failure the player is not playing, Play is disabled and Pause is hidden.
            EXPECT_FALSE(d.IsPlaying()) << c.what;
            EXPECT_FALSE(d.GetDlgItem(IDC_PLAY_PLAY)->IsWindowEnabled()) << c.what;
            EXPECT_FALSE(d.GetDlgItem(IDC_PLAY_PAUSE)->IsWindowVisible()) << c.what;
        });
        setup->m_stCameraInfo.nHttpPort = port;
    }
}

int main(int argc, char** argv)
{
    // Runs the dialog test main with the command line.
    return dialog_tests::Main(argc, argv);
}
