// The camera commands of the main window and the camera dialog: add, edit,
// refusals, legacy rows, delete and renumber, the running camera's menu,
// start, stop and delete all, and the exit question with running cameras.
#include "recorder/recorder_program.h"

#include "recorder/dialogs/CDlgSetIP.h"
#include "recorder/program/RegisteredMessages.h"

#include "platform/ui/window/WindowRegistry_p.h"

#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>

using namespace rectest;

namespace {

struct DbRow {
    // Each field starts at -9 and keeps that value when no row has the id.
    int type = -9, port = -9, stream = -9, channel = -9, rtsp = -9;
    std::string name, host;
};

DbRow ReadRow(int id)
{
    DbRow r;
    sqlite3* db = nullptr;
    // The program's own database path is used, so this read sees exactly what the program wrote.
    sqlite3_open(GlobalInfo().m_strSqlitePath, &db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT TYPE, PORT, STREAM, CHANNEL, RTSP, NAME, IP FROM TBL_CAMERA WHERE CAMERAID=?1", -1,
                       &st, nullptr);
    sqlite3_bind_int(st, 1, id);
    if (sqlite3_step(st) == SQLITE_ROW) {
        r.type = sqlite3_column_int(st, 0);
        r.port = sqlite3_column_int(st, 1);
        r.stream = sqlite3_column_int(st, 2);
        r.channel = sqlite3_column_int(st, 3);
        r.rtsp = sqlite3_column_int(st, 4);
        r.name = reinterpret_cast<const char*>(sqlite3_column_text(st, 5));
        r.host = reinterpret_cast<const char*>(sqlite3_column_text(st, 6));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return r;
}

int DataVersion()
{
    // Counts committed writes of any connection to the file.
    sqlite3* db = nullptr;
    sqlite3_open(GlobalInfo().m_strSqlitePath, &db);
    sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS probe(x)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    struct stat st {};
    stat(GlobalInfo().m_strSqlitePath, &st);
    // The database file's modification time and size are combined with XOR. Two equal results
    // taken around an action mean the file was not rewritten in between.
    return static_cast<int>(st.st_mtim.tv_nsec ^ st.st_mtim.tv_sec ^ st.st_size);
}

void Click(CWnd& wnd, int id)
{
    // The command is sent synchronously with the BN_CLICKED notification code, just as a pressed
    // button would send it. The handler therefore finishes before the next line runs.
    wnd.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
}

// Fills the camera dialog's fields that are given and presses OK; whether it
// closed.
struct Entry {
    // A null field leaves the dialog's own value in that control. The member order (name, host,
    // httpPort, legacyPort, rtspPort) is also the order used by the brace lists in the refusals
    // table.
    const char* name = nullptr;
    const char* host = nullptr;
    const char* httpPort = nullptr;
    const char* legacyPort = nullptr;
    const char* rtspPort = nullptr;
};

// The result a dialog ended with (-1 while it runs), read through a derived
// class's member pointer.
struct ResultPeek : CDialog {
    // The member is named through the derived class, which makes the protected member reachable,
    // and is then applied to a CDialog object.
    static int Of(CDialog& d) { return d.*(&ResultPeek::m_nModalResult); }
};

bool FillAndOk(CDialog& d, const Entry& e)
{
    // The controls written are 5047 for the name, 5004 for the host, 1062 for the HTTP port, 1058
    // for the legacy port and 1061 for the RTSP port.
    if (e.name)
        d.SetDlgItemText(5047, e.name);
    if (e.host)
        d.SetDlgItemText(5004, e.host);
    if (e.httpPort)
        d.SetDlgItemText(1062, e.httpPort);
    if (e.legacyPort)
        d.SetDlgItemText(1058, e.legacyPort);
    if (e.rtspPort)
        d.SetDlgItemText(1061, e.rtspPort);
    // OnOK is called directly, so the dialog's own field checks run exactly as they would after an
    // OK press.
    static_cast<CDlgSetIP&>(d).OnOK();
    const bool closed = ResultPeek::Of(d) == IDOK;
    // A refused dialog stays open. Ending it with IDCANCEL lets DoModal return so that the test
    // can go on.
    if (!closed)
        d.EndDialog(IDCANCEL);
    return closed;
}

}  // namespace

TEST(CameraCommands, AddingACameraAppendsARowAndStartsItWhenSoConfigured)
{
    // Each pass uses a new simulator and a new Program, first with StartRecord=1 and then with
    // StartRecord=0, so the two passes share no state.
    for (int startRecord : {1, 0}) {
        CamsimProcess cam({"--family", "DY", "--rtsp-port", std::to_string(FreeLowPort())});
        ASSERT_TRUE(cam.ok());
        Program p("RecordLength=1\nFreeSpace=0\nStartRecord=" + std::to_string(startRecord) + "\n");
        Camera c = CameraOf(cam);
        c.hours = Hours::None;
        // One camera with no recording hours already exists, so the added camera becomes the
        // second row and gets id 2.
        p.Add(c);
        p.Run(
            [&](CMainDlg& dlg) {
                ASSERT_EQ(dlg.List().GetItemCount(), 1);
                Click(dlg, IDC_BTN_ADD_CAMERA);
                ASSERT_EQ(dlg.List().GetItemCount(), 2);
                EXPECT_STREQ(dlg.List().GetItemText(1, 1).GetString(), "2");
                EXPECT_STREQ(dlg.List().GetItemText(1, 3).GetString(), "Porch");
                const STIPCfgKst& slot = dlg.Slot(dlg.SlotOfRow(1));
                EXPECT_EQ(slot.CAMERAID, 2);
                EXPECT_EQ(slot.TYPE, 2);
                EXPECT_EQ(slot.PORT, cam.httpPort());
                // A non-null finish event marks a started camera, so it must be set exactly when
                // StartRecord is 1.
                EXPECT_EQ(slot.m_hFinishEvent != nullptr, startRecord == 1) << startRecord;
                // A camera not started says so from its first moment in the list.
                if (startRecord == 0) {
                    EXPECT_EQ(dlg.List().GetItemText(1, 0), Text(IDS_STATE_STOPPED));
                }
                EXPECT_EQ(GlobalInfo().m_arrCameras.GetSize(), 2);
                EXPECT_EQ(ReadRow(2).name, "Porch");
            },
            [&](CDialog& d) {
                std::string http = std::to_string(cam.httpPort()), rtsp = std::to_string(cam.rtspPort());
                Entry e;
                e.name = "Porch";
                e.host = "127.0.0.1";
                e.httpPort = http.c_str();
                e.rtspPort = rtsp.c_str();
                EXPECT_TRUE(FillAndOk(d, e));
                EXPECT_TRUE(static_cast<CDlgSetIP&>(d).m_bNew);
            });
    }
}

TEST(CameraDialog, EditsSaveOnlyChangesAndRefuseBadFields)
{
    Program p;
    Camera c;
    c.name = "cam";
    c.httpPort = 8080;
    c.rtspPort = 554;
    const int id = p.Add(c);
    GlobalInfo().m_db.LoadCameras(GlobalInfo().m_arrCameras);
    MessageBoxes boxes;

    // Installs the hook, runs the edit dialog for the camera, and removes the hook before
    // returning. It returns the dialog's (m_bChanged, m_bNew) pair.
    auto runDialog = [&](const std::function<void(CDlgSetIP&)>& work) {
        vxw::test::SetModalDialogHook([&](CDialog& d) { work(static_cast<CDlgSetIP&>(d)); });
        CDlgSetIP dlg;
        dlg.m_nCameraID = id;
        dlg.DoModal();
        vxw::test::SetModalDialogHook(nullptr);
        return std::make_pair(dlg.m_bChanged, dlg.m_bNew);
    };

    // No change: nothing written.
    int before = DataVersion();
    // OK is pressed without touching any field.
    auto result = runDialog([](CDlgSetIP& d) { EXPECT_TRUE(FillAndOk(d, {})); });
    EXPECT_EQ(result.first, FALSE);
    EXPECT_EQ(DataVersion(), before);

    // Only the letter case: a change, saved.
    result = runDialog([](CDlgSetIP& d) {
        Entry e;
        e.name = "Cam";
        EXPECT_TRUE(FillAndOk(d, e));
    });
    EXPECT_EQ(result.first, TRUE);
    EXPECT_EQ(result.second, FALSE);
    EXPECT_EQ(ReadRow(id).name, "Cam");
    EXPECT_EQ(ReadRow(id).port, 8080);

    // Refusals keep the dialog open and save nothing.
    const struct {
        Entry entry;
        // This is the table of refused entries. Each one must raise exactly one message box and
        // leave the database file as it was. A message of 0 means the box's text is not compared.
        int message;  // string id, or 0 for the field check's own message
    } refusals[] = {
        {{nullptr, "a..b"}, 200},
        {{"  ", nullptr}, 5},
        {{nullptr, nullptr, "79"}, 0},
        {{nullptr, nullptr, nullptr, "20001"}, 0},  // hidden for this type
        {{nullptr, nullptr, nullptr, nullptr, "20001"}, 0},
    };
    for (const auto& r : refusals) {
        boxes.calls.clear();
        before = DataVersion();
        runDialog([&](CDlgSetIP& d) { EXPECT_FALSE(FillAndOk(d, r.entry)); });
        ASSERT_EQ(boxes.calls.size(), 1u);
        if (r.message) {
            EXPECT_EQ(boxes.calls[0].text, std::string(Text(r.message)));
        }
        EXPECT_EQ(DataVersion(), before);
    }
    // After all the refusals, the host is still the one stored when the camera was added.
    EXPECT_EQ(ReadRow(id).host, "127.0.0.1");
}

// A password of another script, typed key by key into the edit dialog,
// reaches the camera whole: 30 characters are 90 bytes of UTF-8.
TEST(CameraDialog, ACjkPasswordTypedInTheDialogLogsIn)
{
    std::string password;
    for (int i = 0; i < 30; ++i)
        password += "\xE5\xAF\x86";  // U+5BC6
    CamsimProcess cam({"--family", "DY", "--password", password});
    ASSERT_TRUE(cam.ok()) << cam.error();
    Program p;
    Camera c = CameraOf(cam, Hours::All);
    // The stored password starts out wrong, so the later login can only succeed with what was
    // typed into the dialog.
    c.password = "wrong";
    const int id = p.Add(c);
    GlobalInfo().m_db.LoadCameras(GlobalInfo().m_arrCameras);
    vxw::test::SetModalDialogHook([&](CDialog& d) {
        d.ShowWindow(SW_SHOW);
        // The control may be a container rather than the line edit itself, so the test falls back
        // to the first QLineEdit inside it.
        QWidget* field = vxw::WidgetOf(::GetDlgItem(d.GetSafeHwnd(), 1060));
        auto* edit = qobject_cast<QLineEdit*>(field);
        if (!edit && field)
            edit = field->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(4, edit->height() / 2));
        // Ctrl+A selects the old text so that the typed characters replace it.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        // U+5BC6 fits in one QChar, so each of the 30 key events carries one whole character.
        for (QChar ch : QString::fromStdString(password))
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        QWidget* ok = vxw::WidgetOf(::GetDlgItem(d.GetSafeHwnd(), IDOK));
        ASSERT_NE(ok, nullptr);
        QTest::mouseClick(ok, Qt::LeftButton, {}, QPoint(ok->width() / 2, ok->height() / 2));
    });
    {
        CDlgSetIP dlg;
        dlg.m_nCameraID = id;
        EXPECT_EQ(dlg.DoModal(), IDOK);
    }
    vxw::test::SetModalDialogHook(nullptr);
    p.Run([&](CMainDlg& dlg) {
        ASSERT_EQ(dlg.List().GetItemCount(), 1);
        // The slot must hold all 90 bytes of the password, unchanged.
        EXPECT_EQ(std::string(dlg.Slot(dlg.SlotOfRow(0)).PWD), password);
        StatusWatch watch(dlg, 0);
        dlg.DoStartCamera(0);
        // The test waits up to 20000 for status 2. No login refusal may be applied along the way.
        EXPECT_TRUE(watch.WaitFor(2, 20000)) << dlg.List().GetItemText(0, 0).GetString();
        EXPECT_EQ(std::count(watch.applied.begin(), watch.applied.end(), REC_STATE_LOGIN_REFUSED), 0);
    });
}

TEST(CameraDialog, LegacyRowsKeepTypeStreamAndPort)
{
    Program p;
    const struct {
        int type, port, stream;
    } rows[] = {{0, 9660, 2}, {1, 7001, 1}};
    for (const auto& row : rows) {
        Camera c;
        c.type = row.type;
        c.httpPort = row.port;
        c.stream = row.stream;
        c.channel = 2;
        const int id = p.Add(c);
        // The rows are reloaded so that the dialog opened for the new id finds it.
        GlobalInfo().m_db.LoadCameras(GlobalInfo().m_arrCameras);
        vxw::test::SetModalDialogHook([&](CDialog& d) {
            auto& dlg = static_cast<CDlgSetIP&>(d);
            // The legacy port field is the one shown, with the row's port.
            EXPECT_TRUE(dlg.GetDlgItem(1058)->IsWindowVisible());
            EXPECT_FALSE(dlg.GetDlgItem(1062)->IsWindowVisible());
            EXPECT_EQ(dlg.GetDlgItemInt(1058, nullptr, FALSE), static_cast<UINT>(row.port));
            Entry e;
            e.name = "renamed";
            EXPECT_TRUE(FillAndOk(d, e));
        });
        CDlgSetIP dlg;
        dlg.m_nCameraID = id;
        dlg.DoModal();
        vxw::test::SetModalDialogHook(nullptr);
        DbRow saved = ReadRow(id);
        EXPECT_EQ(saved.name, "renamed");
        EXPECT_EQ(saved.type, row.type);
        EXPECT_EQ(saved.port, row.port);
        // A third stream gets its own entry and is kept.
        EXPECT_EQ(saved.stream, row.stream);
        EXPECT_EQ(saved.channel, 2);
    }
}

TEST(CameraCommands, DeletingRenumbersAndANewCameraTakesTheFreedSlot)
{
    Program p;
    for (int i = 0; i < 5; ++i) {
        Camera c;
        c.name = "c" + std::to_string(i + 1);
        p.Add(c);
    }
    // Any confirmation question is answered Yes.
    MessageBoxes yes(IDYES);
    p.Run(
        [&](CMainDlg& dlg) {
            // This is the slot of the second row, c2, which the new camera must reuse.
            const int freed = dlg.SlotOfRow(1);
            NMITEMACTIVATE n{};
            n.hdr.idFrom = IDC_LIST_CAMERA;
            n.hdr.code = NM_RCLICK;
            n.iItem = 1;
            // The right-click selects row 1, and the popup hook returns 0 so that no menu item is
            // chosen. The delete command is then sent on its own.
            vxw::test::SetPopupMenuHook([](const vxw::test::PopupMenuCall&) -> UINT { return 0; });
            dlg.SendMessage(WM_NOTIFY, IDC_LIST_CAMERA, reinterpret_cast<LPARAM>(&n));
            vxw::test::SetPopupMenuHook(nullptr);
            dlg.SendMessage(WM_COMMAND, ID_MENU_DELETE_CAMERA, 0);
            ASSERT_EQ(dlg.List().GetItemCount(), 4);
            const char* names[] = {"c1", "c3", "c4", "c5"};
            for (int row = 0; row < 4; ++row) {
                // After the delete, the number column runs 1 to 4 and the names close up without
                // the deleted camera.
                EXPECT_STREQ(dlg.List().GetItemText(row, 1).GetString(), std::to_string(row + 1).c_str());
                EXPECT_STREQ(dlg.List().GetItemText(row, 3).GetString(), names[row]);
            }
            EXPECT_EQ(ReadRow(2).type, -9) << "the row stays in the database";
            Click(dlg, IDC_BTN_ADD_CAMERA);
            ASSERT_EQ(dlg.List().GetItemCount(), 5);
            // The new camera lands in the last row but in the slot that was freed, and it shows
            // the number 5.
            EXPECT_EQ(dlg.SlotOfRow(4), freed);
            EXPECT_STREQ(dlg.List().GetItemText(4, 1).GetString(), "5");
        },
        [](CDialog& d) {
            Entry e;
            e.name = "new";
            e.host = "127.0.0.1";
            e.rtspPort = "554";
            EXPECT_TRUE(FillAndOk(d, e));
        });
}

TEST(CameraCommands, StartStopAndDeleteAllWithTheRunningCamerasMenuAndExit)
{
    CamsimProcess cam({"--family", "DY"});
    ASSERT_TRUE(cam.ok());
    Program p;
    p.Add(CameraOf(cam, Hours::None));
    p.Add(CameraOf(cam, Hours::None));
    int answer = IDNO;
    std::vector<std::string> asked;
    // Every question's text is recorded, and the box answers with whatever `answer` currently
    // holds.
    vxw::test::SetMessageBoxHook([&](const vxw::test::MessageBoxCall& c) {
        asked.push_back(c.text);
        return answer;
    });
    INT_PTR result = p.Run([&](CMainDlg& dlg) {
        auto running = [&](int row) { return dlg.Slot(dlg.SlotOfRow(row)).m_hFinishEvent != nullptr; };
        // When start-all is answered No, nothing starts.
        Click(dlg, IDC_BTN_START_ALL);
        EXPECT_FALSE(running(0));
        answer = IDYES;
        Click(dlg, IDC_BTN_START_ALL);
        EXPECT_TRUE(running(0) && running(1));
        // One question is recorded per start-all click, and the second one is IDS_ASK_START_ALL.
        ASSERT_EQ(asked.size(), 2u);
        EXPECT_EQ(asked[1], std::string(Text(IDS_ASK_START_ALL)));

        // The running camera's menu: no edit, no delete, no start.
        std::vector<UINT> shown;
        vxw::test::SetPopupMenuHook([&](const vxw::test::PopupMenuCall& c) -> UINT {
            for (int i = 0; i < GetMenuItemCount(c.menu); ++i) {
                UINT id = GetMenuItemID(c.menu, i);
                // The hook keeps only real command items: ids of 0 and (UINT)-1 are skipped, and
                // so are grayed items.
                if (id && id != static_cast<UINT>(-1) && !(GetMenuState(c.menu, id, MF_BYCOMMAND) & MF_GRAYED))
                    shown.push_back(id);
            }
            return 0;
        });
        NMITEMACTIVATE n{};
        n.hdr.idFrom = IDC_LIST_CAMERA;
        n.hdr.code = NM_RCLICK;
        n.iItem = 0;
        dlg.SendMessage(WM_NOTIFY, IDC_LIST_CAMERA, reinterpret_cast<LPARAM>(&n));
        vxw::test::SetPopupMenuHook(nullptr);
        // For a running camera, stop is the only enabled item.
        EXPECT_EQ(shown, std::vector<UINT>{ID_MENU_STOP_CAMERA});

        // Stop all from the tray menu, asked; then start again.
        answer = IDNO;
        dlg.SendMessage(WM_COMMAND, ID_MENU_STOP_ALL, 0);
        EXPECT_TRUE(running(0));
        answer = IDYES;
        dlg.SendMessage(WM_COMMAND, ID_MENU_STOP_ALL, 0);
        EXPECT_FALSE(running(0) || running(1));
        EXPECT_EQ(asked.back(), std::string(Text(IDS_ASK_STOP_ALL)));
        dlg.SendMessage(WM_COMMAND, ID_MENU_START_ALL, 0);
        EXPECT_TRUE(running(0) && running(1));

        // Delete all while running asks 342, stops and deletes every camera.
        answer = IDNO;
        Click(dlg, IDC_BTN_DELETE_ALL);
        EXPECT_EQ(asked.back(), std::string(Text(IDS_ASK_DELETE_ALL_RUNNING)));
        // Answering No leaves both rows in place.
        EXPECT_EQ(dlg.List().GetItemCount(), 2);

        // The exit question names the running cameras; No keeps them.
        dlg.SendMessage(WM_CLOSE);
        EXPECT_EQ(asked.back(), std::string(Text(IDS_ASK_EXIT_RUNNING)));
        EXPECT_FALSE(dlg.IsExiting());
        EXPECT_TRUE(running(0));

        // With answer Yes, delete-all removes every camera from the list and from the global
        // array. Start-all is then disabled, and a close asks the plain exit question and exits.
        answer = IDYES;
        Click(dlg, IDC_BTN_DELETE_ALL);
        EXPECT_EQ(dlg.List().GetItemCount(), 0);
        EXPECT_EQ(GlobalInfo().m_arrCameras.GetSize(), 0);
        EXPECT_FALSE(dlg.Button(IDC_BTN_START_ALL).IsWindowEnabled());
        dlg.SendMessage(WM_CLOSE);
        EXPECT_EQ(asked.back(), std::string(Text(IDS_ASK_EXIT)));
        EXPECT_TRUE(dlg.IsExiting());
    });
    vxw::test::SetMessageBoxHook(nullptr);
    // The main window's run must end with IDOK.
    EXPECT_EQ(result, IDOK);
}

// Cameras whose HTTP port takes requests and never answers: the recording
// threads wait inside the connect. "-stop_rec" (the message a second start
// sends) and the exit interrupt those calls: each ends within seconds
// instead of waiting out the camera (10 s a camera before the thread is
// left behind).
TEST(CameraCommands, StopRecAndExitDoNotWaitOutCamerasThatNeverAnswer)
{
    // All three cameras point at the same simulator, which takes requests and never answers.
    CamsimProcess cam({"--family", "DY", "--hang"});
    ASSERT_TRUE(cam.ok());
    Program p;
    for (int i = 0; i < 3; ++i)
        p.Add(CameraOf(cam));
    // Every question is answered Yes, so the start-all and exit questions go through.
    vxw::test::SetMessageBoxHook([](const vxw::test::MessageBoxCall&) { return IDYES; });
    using clock = std::chrono::steady_clock;
    // Both timings start at -1, so the GE 0 checks fail if the run stopped before measuring them.
    double stopSeconds = -1, exitSeconds = -1;
    p.Run([&](CMainDlg& dlg) {
        auto running = [&](int row) { return dlg.Slot(dlg.SlotOfRow(row)).m_hFinishEvent != nullptr; };
        Click(dlg, IDC_BTN_START_ALL);
        ASSERT_TRUE(running(0) && running(1) && running(2));
        // Pumping messages for 1500 gives each thread time to enter its first request.
        StatusWatch(dlg, 0).Pump(1500);  // every thread is inside its first request now

        auto t0 = clock::now();
        // SendMessage returns only after the handler finishes, so the measured time covers the
        // whole stop.
        dlg.SendMessage(UM_VXKST_STOP_REC);
        stopSeconds = std::chrono::duration<double>(clock::now() - t0).count();
        EXPECT_FALSE(running(0) || running(1) || running(2));

        Click(dlg, IDC_BTN_START_ALL);
        StatusWatch(dlg, 0).Pump(1500);
        t0 = clock::now();
        // The close is sent while all three cameras are running again, so the exit must interrupt
        // their requests too.
        dlg.SendMessage(WM_CLOSE);
        exitSeconds = std::chrono::duration<double>(clock::now() - t0).count();
        EXPECT_TRUE(dlg.IsExiting());
    });
    vxw::test::SetMessageBoxHook(nullptr);
    EXPECT_GE(stopSeconds, 0.0);
    EXPECT_LT(stopSeconds, 5.0);
    EXPECT_GE(exitSeconds, 0.0);
    EXPECT_LT(exitSeconds, 5.0);
}

VX_RECORDER_TEST_MAIN()
