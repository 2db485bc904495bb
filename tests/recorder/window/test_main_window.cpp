// The main window in process: rows and columns, the list's menu, the
// buttons by number of cameras, the exit question, a second start's
// messages, and start-up into the tray.
#include "recorder/recorder_test_env.h"

#include "recorder/logic/CameraColumns.h"
#include "recorder/program/CGlobalInfo.h"
#include "recorder/program/RegisteredMessages.h"
#include "recorder/window/CMainDlg.h"
#include "resources/VXKSTRes/resource.h"

#include "platform/ui/window/WindowRegistry_p.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QStyle>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <map>
#include <sqlite3.h>
#include <sys/stat.h>
#include <utility>

namespace {

using rectest::ResourceLibrary;
using rectest::Text;

// A program folder with the shipped skin, a configuration and cameras.
class Program {
public:
    // Builds a throwaway program folder for each test and runs the real main window against it.
    // The constructor copies the skin file from the source tree, writes a configuration whose
    // [SysParam] section holds the caller's lines, points resources at the resource library and
    // loads that configuration. AddCameras then writes camera rows straight into the SQLite file
    // the configuration names, and Run hands the live modal window to a check before closing it.
    // The calls must come in that order: construct, then add cameras, then run. The tests drive
    // the window with messages, key and mouse events and screenshots, covering list rows and
    // columns, the context menu, button states, exit, a second start's messages, the tray and
    // keyboard focus.
    explicit Program(const std::string& sysParam = "")
    {
        // The config folder has to exist before the two ini files are written into it.
        mkdir(dir.file("config").c_str(), 0700);
        rectest::WriteFile(dir.file("config/vxkstskin.ini"),
                           rectest::ReadFile(std::string(VX_SOURCE_DIR) + "/recorder/config/vxkstskin.ini"));
        // The caller's text goes under [SysParam], so a line such as "MinHide=1\n" becomes a key
        // of that section.
        rectest::WriteFile(dir.file("config/vxkstcfg.ini"), "[Config]\nDataType=1\n[SysParam]\n" + sysParam);
        CGlobalInfo& g = GlobalInfo();
        // The resource handle and the skin module both point at the same library, which is also
        // where the tests read the expected texts with Text(...).
        AfxSetResourceHandle(ResourceLibrary());
        g.m_hSkinModule = ResourceLibrary();
        // The folder is passed with a trailing slash; AddCameras reads
        // GlobalInfo().m_strSqlitePath only after this load.
        g.LoadConfig((dir.path() + "/").c_str());
    }
    void AddCameras(const std::vector<std::tuple<std::string, int, int, int>>& cams)
    {
        sqlite3* db = nullptr;
        sqlite3_open(GlobalInfo().m_strSqlitePath, &db);
        // All inserts go into one transaction, so the 300 rows of the button test commit together.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (const auto& [name, type, channel, stream] : cams) {
            std::string sql =
                "INSERT INTO TBL_CAMERA(IP, NAME, PORT, CHANNEL, UID, PWD, TYPE, STREAM, RTSP, PIN, FLAG) "
                "VALUES('10.1.1.1', '"
                + name + "', 80, " + std::to_string(channel) + ", 'u', 'p', " + std::to_string(type) + ", "
                + std::to_string(stream) + ", 554, '', 0)";
            sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    // Runs the main window; `check` works it and may end it.
    INT_PTR Run(const std::function<void(CMainDlg&)>& check)
    {
        // The main skin is loaded before the window is built.
        GlobalInfo().LoadMainSkin();
        CMainDlg dlg;
        // When DoModal reaches its modal loop, the hook passes the window to `check`; if the
        // window still exists and no exit has begun, it exits it, so DoModal always returns.
        vxw::test::SetModalDialogHook([&](CDialog& d) {
            check(static_cast<CMainDlg&>(d));
            // A check that begins the exit itself skips this branch, and DoModal returns the
            // window's own result, which is IDOK in the exit tests.
            if (::IsWindow(d.GetSafeHwnd()) && !static_cast<CMainDlg&>(d).IsExiting()) {
                static_cast<CMainDlg&>(d).DoExit();
                d.EndDialog(IDCANCEL);
            }
        });
        INT_PTR r = dlg.DoModal();
        vxw::test::SetModalDialogHook(nullptr);
        // Global state is freed after every run, because some tests build a new Program on each
        // pass of a loop.
        GlobalInfo().FreeAll();
        return r;
    }
    // Each Program owns its own temporary folder, and that folder is the program folder given to
    // LoadConfig.
    vxtest::TempDir dir;
};

// Each stored value maps to a type string, a channel text and a stream string. Types 0 and 3 have
// their own strings and every other value gets IDS_TYPE_2. The channel text is the value plus one,
// with -1 shown as "1". Streams 0, 1 and 2 are main, sub and third; anything else shows as main.
TEST(CameraColumns, TextsOfEveryCase)
{
    using namespace camera_columns;
    const struct {
        int value;
        unsigned type;
        const char* channel;
        unsigned stream;
    } cases[] = {
        {0, IDS_TYPE_0, "1", IDS_STREAM_MAIN},
        {1, IDS_TYPE_2, "2", IDS_STREAM_SUB},
        {2, IDS_TYPE_2, "3", IDS_STREAM_THIRD},
        {3, IDS_TYPE_3, "4", IDS_STREAM_MAIN},
        {4, IDS_TYPE_2, "5", IDS_STREAM_MAIN},
        {-1, IDS_TYPE_2, "1", IDS_STREAM_MAIN},
        // Channel 7 is the dialog's eighth entry, "8", in the list too.
        {7, IDS_TYPE_2, "8", IDS_STREAM_MAIN},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TypeStringId(c.value), c.type) << c.value;
        EXPECT_EQ(ChannelNumber(c.value), c.channel) << c.value;
        EXPECT_EQ(StreamStringId(c.value), c.stream) << c.value;
    }
    // The list shows logical column 1 first and moves column 0 to the end.
    EXPECT_EQ(RotatedOrder(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 0}));
}

// "-exit" anywhere on the line wins over the record switches, and "-stop_rec" wins over
// "-start_rec". Matching is case-sensitive, so "-EXIT" falls back to show, as do unknown, empty
// and null lines.
TEST(SecondStart, TheCommandLineChoosesTheMessage)
{
    const struct {
        const char* commandLine;
        const char* message;
    } cases[] = {
        {"-stop_rec -exit", kMsgExitName}, {"-exit -stop_rec", kMsgExitName},
        {"--exit", kMsgExitName},          {"-start_rec -stop_rec", kMsgStopRecName},
        {"-start_rec", kMsgStartRecName},  {"-EXIT", kMsgShowName},
        {"-unknown", kMsgShowName},        {"", kMsgShowName},
        {nullptr, kMsgShowName},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(SelectForwardedMessage(c.commandLine), c.message) << (c.commandLine ? c.commandLine : "null");
    // Every unit registers the same names: the ids agree.
    EXPECT_EQ(UM_VXKST_EXIT, RegisterWindowMessageA(kMsgExitName));
    // The id comes from RegisterWindowMessage, so it lies at or above 0xC000, the range that call
    // gives out.
    EXPECT_GE(UM_VXKST_SHOW, 0xC000u);
}

TEST(MainWindow, RowsShowEachCameraInItsColumns)
{
    Program p;
    // Hall's stored channel 9 shows as "10", the two-digit case checked for width below.
    p.AddCameras({{"Gate", 0, 0, 0}, {"Yard", 2, 3, 1}, {"Hall", 3, 9, 2}});
    p.Run([&](CMainDlg& dlg) {
        CListCtrl& list = dlg.List();
        ASSERT_EQ(list.GetItemCount(), 3);
        const char* names[] = {"Gate", "Yard", "Hall"};
        const CString types[] = {Text(IDS_TYPE_0), Text(IDS_TYPE_2), Text(IDS_TYPE_3)};
        // The channel column is the IDS_COL_CHANNEL text followed by the stored channel plus one,
        // so a stored 3 shows as "4".
        const CString channels[] = {Text(IDS_COL_CHANNEL) + "1", Text(IDS_COL_CHANNEL) + "4",
                                    Text(IDS_COL_CHANNEL) + "10"};
        const CString streams[] = {Text(IDS_STREAM_MAIN), Text(IDS_STREAM_SUB), Text(IDS_STREAM_THIRD)};
        for (int row = 0; row < 3; ++row) {
            CString number;
            number.Format("%d", row + 1);
            // Column 1 holds the row number counted from 1, and column 7 shows "-" for every
            // camera here.
            EXPECT_STREQ(list.GetItemText(row, 1).GetString(), number.GetString());
            EXPECT_STREQ(list.GetItemText(row, 2).GetString(), "10.1.1.1");
            EXPECT_STREQ(list.GetItemText(row, 3).GetString(), names[row]);
            EXPECT_STREQ(list.GetItemText(row, 4).GetString(), types[row].GetString());
            EXPECT_STREQ(list.GetItemText(row, 5).GetString(), channels[row].GetString());
            EXPECT_STREQ(list.GetItemText(row, 6).GetString(), streams[row].GetString());
            EXPECT_STREQ(list.GetItemText(row, 7).GetString(), "-");
            int slot = dlg.SlotOfRow(row);
            ASSERT_GE(slot, 0);
            // The database is fresh, so the rows get camera ids 1, 2 and 3 in the order they were
            // inserted.
            EXPECT_EQ(dlg.Slot(slot).CAMERAID, row + 1);
            EXPECT_EQ(dlg.Slot(slot).m_pOwner, &dlg);
        }
        int order[8] = {};
        ASSERT_TRUE(list.GetColumnOrderArray(order, 8));
        EXPECT_EQ(std::vector<int>(order, order + 8), camera_columns::RotatedOrder());
        // A camera of a slot that exists keeps its slot and row.
        STIPCfgKst again = dlg.Slot(dlg.SlotOfRow(1));
        CopyTextField(again.NAME, "Legacy renamed camera by the gate");
        EXPECT_EQ(dlg.InsertCameraItem(again, 1), dlg.SlotOfRow(1));
        EXPECT_STREQ(list.GetItemText(1, 3).GetString(), "Legacy renamed camera by the gate");
        EXPECT_EQ(list.GetItemCount(), 3);
        // Read whole in the font in use, the tenth channel too; a name the
        // other columns leave no room for is cut, and whole in its tooltip.
        QWidget* w = vxw::WidgetOf(list.GetSafeHwnd());
        auto* view = qobject_cast<QAbstractItemView*>(w);
        if (!view && w)
            view = w->findChild<QAbstractItemView*>();
        ASSERT_NE(view, nullptr);
        const QFontMetrics fm(view->font());
        // The expected padding is twice (focus-frame horizontal margin + 1), the same allowance
        // the status test uses.
        const int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
        const QModelIndex channel = view->model()->index(2, 5);
        EXPECT_GE(view->visualRect(channel).width(), fm.horizontalAdvance(channel.data().toString()) + margins);
        const QModelIndex name = view->model()->index(1, 3);
        // The tooltip is checked only when the name is actually cut; if the column is wide enough,
        // nothing is asserted.
        if (view->visualRect(name).width() < fm.horizontalAdvance(name.data().toString()) + margins) {
            EXPECT_EQ(name.data(Qt::ToolTipRole).toString(), name.data().toString());
        }
    });
}

TEST(MainWindow, TheListMenuOfAStoppedCameraAndOfEmptySpace)
{
    Program p;
    p.AddCameras({{"Gate", 2, 0, 0}});
    p.Run([&](CMainDlg& dlg) {
        std::vector<UINT> shown;
        int calls = 0;
        // The hook records each enabled command item, skipping separators (id 0) and submenus
        // (-1). It returns 0, so no command runs.
        vxw::test::SetPopupMenuHook([&](const vxw::test::PopupMenuCall& c) -> UINT {
            ++calls;
            for (int i = 0; i < GetMenuItemCount(c.menu); ++i) {
                UINT id = GetMenuItemID(c.menu, i);
                if (id && id != static_cast<UINT>(-1) && !(GetMenuState(c.menu, id, MF_BYCOMMAND) & MF_GRAYED))
                    shown.push_back(id);
            }
            return 0;
        });
        auto rightClick = [&](int item) {
            NMITEMACTIVATE n{};
            n.hdr.hwndFrom = dlg.List().GetSafeHwnd();
            n.hdr.idFrom = IDC_LIST_CAMERA;
            n.hdr.code = NM_RCLICK;
            n.iItem = item;
            dlg.SendMessage(WM_NOTIFY, IDC_LIST_CAMERA, reinterpret_cast<LPARAM>(&n));
        };
        rightClick(0);
        EXPECT_EQ(calls, 1);
        // Sorting makes the check independent of the order of the menu items.
        std::sort(shown.begin(), shown.end());
        EXPECT_EQ(shown, (std::vector<UINT>{ID_MENU_EDIT_CAMERA, ID_MENU_DELETE_CAMERA, ID_MENU_START_CAMERA}));
        EXPECT_EQ(dlg.GetSelItem(), 0);
        // A right click on empty space (item -1) opens no menu, so the call count stays at 1, and
        // it clears the selection.
        rightClick(-1);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(dlg.GetSelItem(), -1);
        vxw::test::SetPopupMenuHook(nullptr);
    });
}

TEST(MainWindow, ButtonsFollowTheNumberOfCameras)
{
    // The counts cover none, one and 300, the number at which adding is refused.
    const int counts[] = {0, 1, 300};
    for (int count : counts) {
        Program p;
        std::vector<std::tuple<std::string, int, int, int>> cams;
        for (int i = 0; i < count; ++i)
            cams.emplace_back("c" + std::to_string(i), 2, 0, 0);
        p.AddCameras(cams);
        p.Run([&](CMainDlg& dlg) {
            EXPECT_EQ(dlg.List().GetItemCount(), count);
            for (int id :
                 {IDC_BTN_REC_SCHEDULE, IDC_BTN_REC_QUERY, IDC_BTN_START_ALL, IDC_BTN_STOP_ALL, IDC_BTN_DELETE_ALL})
                EXPECT_EQ(dlg.Button(id).IsWindowEnabled() != 0, count > 0) << id << " with " << count;
            EXPECT_EQ(dlg.Button(IDC_BTN_ADD_CAMERA).IsWindowEnabled() != 0, count < 300);
            // UpdateButtons returns 1 only at the 300-camera limit.
            EXPECT_EQ(dlg.UpdateButtons(), count == 300 ? 1 : 0);
            EXPECT_FALSE(dlg.Button(IDC_BTN_MAX).IsWindowEnabled());
            EXPECT_TRUE(dlg.Button(IDC_BTN_SYS_PARAM).IsWindowEnabled());
        });
    }
}

TEST(MainWindow, AClickOnTheAboutAreaOpensTheAboutBox)
{
    Program p;
    p.Run([&](CMainDlg& dlg) {
        int opened = 0;
        // This inner hook replaces Run's hook for the rest of the check. It catches the about box
        // and closes it at once.
        vxw::test::SetModalDialogHook([&](CDialog& about) {
            ++opened;
            about.EndDialog(IDOK);
        });
        const RECT& area = GlobalInfo().m_rcAbout;
        // The click lands 2 pixels inside the top-left corner of the about area.
        dlg.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(area.left + 2, area.top + 2));
        EXPECT_EQ(opened, 1);
        // Elsewhere the click drags the window instead.
        dlg.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(area.right + 50, area.bottom + 50));
        EXPECT_EQ(opened, 1);
    });
}

TEST(MainWindow, TheExitQuestionAndItsNo)
{
    Program p;
    // Every message box is answered No.
    rectest::MessageBoxes boxes(IDNO);
    INT_PTR result = p.Run([&](CMainDlg& dlg) {
        // A close asks the exit question, and the No answer leaves the window open and not
        // exiting.
        dlg.SendMessage(WM_CLOSE);
        ASSERT_EQ(boxes.calls.size(), 1u);
        EXPECT_EQ(boxes.calls[0].text, std::string(Text(IDS_ASK_EXIT)));
        EXPECT_EQ(boxes.calls[0].caption, std::string(Text(IDS_CAPTION)));
        EXPECT_EQ(boxes.calls[0].type & MB_TYPEMASK, static_cast<UINT>(MB_YESNO));
        EXPECT_TRUE(::IsWindow(dlg.GetSafeHwnd()));
        EXPECT_FALSE(dlg.IsExiting());
        // Yes ends the window.
        vxw::test::SetMessageBoxHook([](const vxw::test::MessageBoxCall&) { return IDYES; });
        // With Yes as the answer, the exit button begins the exit. Run's hook then sees IsExiting
        // and leaves the window alone.
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_BTN_EXIT, BN_CLICKED),
                        reinterpret_cast<LPARAM>(dlg.Button(IDC_BTN_EXIT).GetSafeHwnd()));
        EXPECT_TRUE(dlg.IsExiting());
    });
    EXPECT_EQ(result, IDOK);
}

TEST(MainWindow, ASecondStartsMessages)
{
    Program p;
    INT_PTR result = p.Run([&](CMainDlg& dlg) {
        // The window is hidden first, so its visibility afterwards comes from the show message
        // alone.
        dlg.ShowWindow(SW_HIDE);
        dlg.SendMessage(UM_VXKST_SHOW);
        EXPECT_TRUE(dlg.IsWindowVisible());
        dlg.SendMessage(UM_VXKST_EXIT);
        EXPECT_TRUE(dlg.IsExiting());
        // Once the exit began, the show message changes nothing.
        EXPECT_FALSE(dlg.IsWindowVisible());
        dlg.SendMessage(UM_VXKST_SHOW);
        EXPECT_FALSE(dlg.IsWindowVisible());
    });
    EXPECT_EQ(result, IDOK);
}

TEST(MainWindow, StartMinimisedIntoTheTrayOnlyWhenThereIsOne)
{
    // The test runs once with a tray and once without. Passing std::nullopt after each pass
    // removes the override before the next pass.
    for (bool tray : {true, false}) {
        Program p("StartMin=1\nMinHide=1\n");
        vxw::test::SetTrayAvailable(tray);
        p.Run([&](CMainDlg& dlg) {
            // The window waits up to 3000 ms to be either minimised or in the tray. The following
            // 100 ms of pumping lets a late change show before the tray state is checked.
            EXPECT_TRUE(WaitFor([&] { return dlg.IsIconic() || dlg.IsInTray(); }, 3000));
            WaitFor([] { return false; }, 100);
            EXPECT_EQ(dlg.IsInTray() != 0, tray);
            if (tray) {
                EXPECT_FALSE(dlg.IsWindowVisible());
                auto icons = vxw::test::TrayIcons();
                ASSERT_EQ(icons.size(), 1u);
                EXPECT_EQ(icons[0].tip, std::string(Text(IDS_CAPTION)));
                // A left click brings the window back and takes the icon away.
                vxw::test::ClickTrayIcon(dlg.GetSafeHwnd(), CMainDlg::TRAY_ICON_ID, WM_LBUTTONDOWN);
                EXPECT_TRUE(WaitFor([&] { return dlg.IsWindowVisible() != 0; }, 3000));
                EXPECT_FALSE(dlg.IsInTray());
                EXPECT_TRUE(vxw::test::TrayIcons().empty());
            } else {
                // Without a tray a minimised window stays in the task bar.
                EXPECT_TRUE(dlg.IsWindowVisible());
                EXPECT_TRUE(vxw::test::TrayIcons().empty());
            }
        });
        vxw::test::SetTrayAvailable(std::nullopt);
    }
}

// The window manager's own minimise and restore, as the platform reports
// them: the state of the window's platform window changes, and the window
// hears of it.
void WindowManagerSets(CMainDlg& dlg, Qt::WindowState state)
{
    QWidget* w = vxw::WidgetOf(dlg.GetSafeHwnd());
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->windowHandle(), nullptr);
    // The request goes to the QWindow, so the widget sees a platform state change rather than a
    // call from the program.
    w->windowHandle()->setWindowStates(state);
}

QImage Shot(HWND hwnd)
{
    // Grabs are converted to RGB32 so that pixels from different grabs compare equal.
    return vxw::WidgetOf(hwnd)->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Minimised by its button and brought back from the task bar (the only way
// back without a tray), the window is no longer minimised and paints its
// skin again.
TEST(MainWindow, RestoredByTheWindowManagerItIsNoLongerMinimisedAndShowsItsSkin)
{
    Program p;
    p.Run([&](CMainDlg& dlg) {
        ASSERT_TRUE(WaitFor([&] { return dlg.IsWindowVisible() != 0; }));
        // The title band, between the about area and the window's buttons.
        const QPoint band(400, 20);
        const QRgb skin = Shot(dlg.GetSafeHwnd()).pixel(band);
        EXPECT_LT(qGray(skin), 64) << "the skin's dark band";

        QTest::mouseClick(vxw::WidgetOf(dlg.Button(IDC_BTN_MIN).GetSafeHwnd()), Qt::LeftButton);
        ASSERT_TRUE(WaitFor([&] { return dlg.IsIconic() != 0; }));
        WindowManagerSets(dlg, Qt::WindowNoState);
        EXPECT_TRUE(WaitFor([&] { return dlg.IsIconic() == 0; }));
        EXPECT_FALSE(dlg.GetStyle() & WS_MINIMIZE);
        // The window is repainted before the second grab, so the grab shows what the restored
        // window paints.
        dlg.RedrawWindow();
        EXPECT_EQ(Shot(dlg.GetSafeHwnd()).pixel(band), skin);
    });
}

// Minimised by the window manager, the window is minimised for the program
// too: with a tray and MinHide it goes into the tray.
TEST(MainWindow, MinimisedByTheWindowManagerItGoesIntoTheTray)
{
    Program p("MinHide=1\n");
    // MinHide comes from the configuration line above, and the tray is forced available, so
    // minimising leads into the tray.
    vxw::test::SetTrayAvailable(true);
    p.Run([&](CMainDlg& dlg) {
        ASSERT_TRUE(WaitFor([&] { return dlg.IsWindowVisible() != 0; }));
        WindowManagerSets(dlg, Qt::WindowMinimized);
        EXPECT_TRUE(WaitFor([&] { return dlg.IsInTray() != 0; }));
        EXPECT_FALSE(dlg.IsWindowVisible());
        vxw::test::ClickTrayIcon(dlg.GetSafeHwnd(), CMainDlg::TRAY_ICON_ID, WM_LBUTTONDOWN);
        EXPECT_TRUE(WaitFor([&] { return dlg.IsWindowVisible() != 0; }));
        EXPECT_FALSE(dlg.IsIconic());
    });
    vxw::test::SetTrayAvailable(std::nullopt);
}

// Tab shows where the keyboard focus is: the focused button draws a dotted
// frame inside its face, which it does not while the focus is elsewhere.
TEST(MainWindow, TabShowsWhichButtonHasTheKeyboardFocus)
{
    Program p;
    p.Run([&](CMainDlg& dlg) {
        ASSERT_TRUE(WaitFor([&] { return dlg.IsWindowVisible() != 0; }));
        QWidget* window = vxw::WidgetOf(dlg.GetSafeHwnd());
        window->activateWindow();
        // The window must be active before Tab keys can move focus among its buttons.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        const int buttons[] = {IDC_BTN_SYS_PARAM,  IDC_BTN_ADD_CAMERA, IDC_BTN_REC_SCHEDULE,
                               IDC_BTN_REC_QUERY,  IDC_BTN_START_ALL,  IDC_BTN_STOP_ALL,
                               IDC_BTN_DELETE_ALL, IDC_BTN_MIN,        IDC_BTN_EXIT};
        auto focusedButton = [&]() -> int {
            HWND f = ::GetFocus();
            for (int id : buttons)
                if (dlg.Button(id).GetSafeHwnd() == f)
                    return id;
            return 0;
        };
        // Only the mouse so far: no frame on whatever holds the focus.
        std::map<int, QImage> plain;
        // These snapshots are taken before any key is pressed, so no button shows a focus frame
        // yet.
        for (int id : buttons)
            plain[id] = Shot(dlg.Button(id).GetSafeHwnd());
        int focused = 0;
        // Up to 15 Tab presses are allowed, since controls that are not among the nine buttons may
        // take the focus first.
        for (int i = 0; i < 15 && !focused; ++i) {
            QWidget* f = QApplication::focusWidget();
            ASSERT_NE(f, nullptr);
            QTest::keyClick(f, Qt::Key_Tab);
            focused = focusedButton();
        }
        ASSERT_NE(focused, 0) << "Tab reaches no button";
        const QImage shown = Shot(dlg.Button(focused).GetSafeHwnd());
        const QImage& before = plain[focused];
        ASSERT_EQ(shown.size(), before.size());
        // The frame runs 3 pixels inside the edges.
        int changed = 0, along = 0;
        // Two rows are sampled, y = 3 and y = height - 4, across x from 3 to width - 4. For a
        // button 100 pixels wide that is 94 columns and 188 samples, of which more than 47 must
        // change.
        for (int x = 3; x < shown.width() - 3; ++x)
            for (int y : {3, shown.height() - 4}) {
                ++along;
                changed += shown.pixel(x, y) != before.pixel(x, y);
            }
        EXPECT_GT(changed, along / 4) << "no focus frame on button " << focused;
        // Away from the frame the face is unchanged.
        EXPECT_EQ(shown.pixel(shown.width() / 2, shown.height() / 2),
                  before.pixel(before.width() / 2, before.height() / 2));
        // The frame goes with the focus.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_NE(focusedButton(), focused);
        EXPECT_EQ(Shot(dlg.Button(focused).GetSafeHwnd()), before);
    });
}

}  // namespace

VX_UI_TEST_MAIN()
