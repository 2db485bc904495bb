// The recording search dialog in process over a real record folder: the
// range checks, the rows, and the row actions worked with real clicks on
// the list (open, open folder, delete, cut, copy).
#include "recorder/recorder_dialog_program.h"
#include "support/LocalTime.h"

#include "platform/ui/window/WindowRegistry_p.h"
#include "recorder/dialogs/CRecordQueryDlg.h"
#include "resources/VXKSTRes/resource.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QStyle>
#include <QTest>
#include <QWidget>

#include <chrono>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using vxtest::LocalTime;

// Writes the seven bytes "segment", which is why a row's size column later reads "7B", then sets
// both the access time (times[0]) and the modification time (times[1]) to mtime with zero
// nanoseconds. Each stamp here is one minute after the time in the file's name, yet the rows are
// expected to show the name's time.
void MakeSegment(const std::string& path, time_t mtime)
{
    rectest::WriteFile(path, "segment");
    struct timespec times[2] = {{mtime, 0}, {mtime, 0}};
    utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// Fixture for each test: a program with camera "A", a record folder whose schedule REC_PATH points
// at it, three segments in it, and a shell-open hook in place of the desktop's opener for as long
// as the object lives.
class QueryRun {
public:
    QueryRun()
    {
        program.AddCameras({"A"});
        // The blank and the "é" in the folder name make the opened and copied URIs carry
        // percent-escapes, which the tests look for as "rec%20d" and "rec%20d%C3%A9".
        folder = program.dir.file("rec dé/");
        mkdir(folder.c_str(), 0700);
        CArray<STCameraInfoKst> plans;
        STCameraInfoKst plan;
        // The schedule belongs to the first and only camera added, so the dialog searches this
        // folder.
        plan.CAMERAID = GlobalInfo().m_arrCameras[0].CAMERAID;
        CopyTextField(plan.REC_PATH, folder.c_str());
        plans.Add(plan);
        GlobalInfo().m_db.SaveSchedules(plans, -1, FALSE);
        // An 08:00 to 09:30 search finds the 08:30 and 08:40 segments (two rows). An 08:00 to
        // 23:00 search also finds the noon one (three rows).
        MakeSegment(folder + "20240105083000.mp4", LocalTime(2024, 1, 5, 8, 31, 0));
        MakeSegment(folder + "20240105084000.mp4", LocalTime(2024, 1, 5, 8, 41, 0));
        MakeSegment(folder + "20240105120000.mp4", LocalTime(2024, 1, 5, 12, 1, 0));
        // Every target the dialog asks to open is recorded in `opened`. The return value tells the
        // dialog whether the open worked, so a test can flip openerWorks to make opens fail.
        vxw::test::SetShellOpenHook([this](const std::string& t) {
            opened.push_back(t);
            return openerWorks;
        });
    }
    ~QueryRun() { vxw::test::SetShellOpenHook(nullptr); }

    // Runs `work` inside the dialog's own modal loop through the modal hook, then ends the dialog
    // with IDCANCEL if `work` left it open. Returns what DoModal returned. The hook holds `work`
    // by reference, so it is removed before `work` goes out of scope.
    INT_PTR Run(const std::function<void(CRecordQueryDlg&)>& work)
    {
        vxw::test::SetModalDialogHook([&](CDialog& d) {
            work(static_cast<CRecordQueryDlg&>(d));
            // `work` may already have closed or destroyed the dialog, so it is ended only while
            // its window exists and its modal loop still runs.
            if (::IsWindow(d.GetSafeHwnd()) && d.ContinueModal())
                d.EndDialog(IDCANCEL);
        });
        CRecordQueryDlg dlg;
        INT_PTR r = dlg.DoModal();
        vxw::test::SetModalDialogHook(nullptr);
        return r;
    }

    rectest::DialogProgram program;
    std::string folder;
    std::vector<std::string> opened;
    bool openerWorks = true;  // false: as if no program opens the file
};

// Sets the four range members, and UpdateData(FALSE) copies them into the controls. It then clicks
// the centre of control 242, so the search starts from the values the dialog reads back from its
// controls, just as after a person's entry.
void Search(CRecordQueryDlg& dlg, COleDateTime d1, COleDateTime t1, COleDateTime d2, COleDateTime t2)
{
    dlg.m_dtStartDate = d1;
    dlg.m_dtStartTime = t1;
    dlg.m_dtEndDate = d2;
    dlg.m_dtEndTime = t2;
    dlg.UpdateData(FALSE);
    QWidget* w = vxw::WidgetOf(::GetDlgItem(dlg.GetSafeHwnd(), 242));
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
}

// The default COleDateTime with only its date set; the time part stays at midnight.
COleDateTime Day(int y, int m, int d)
{
    COleDateTime t;
    t.SetDate(y, m, d);
    return t;
}

// Only the time part is set. The dialog takes the day from the date controls and the hour from the
// time controls.
COleDateTime Time(int h, int m, int s)
{
    COleDateTime t;
    t.SetTime(h, m, s);
    return t;
}

// The list's window is either the item view itself or a widget that holds one. Returns nullptr
// when neither is found, which callers assert against.
QAbstractItemView* View(CRecordQueryDlg& dlg)
{
    QWidget* w = vxw::WidgetOf(dlg.List().GetSafeHwnd());
    auto* v = qobject_cast<QAbstractItemView*>(w);
    return v ? v : w->findChild<QAbstractItemView*>();
}

// Aims at column 1, the file name column, so the click lands inside the row's text rather than
// near the narrow number column.
QPoint RowPoint(QAbstractItemView* view, int row)
{
    return view->visualRect(view->model()->index(row, 1)).center();
}

// Each case must raise exactly one box with the expected range message, and the search control
// must stay enabled afterwards. The cases cover a start before 1970, an end in 2039, an end day
// before the start day, equal times on one day, and an end time before the start time on one day.
TEST(RecordQueryDialog, RangesAreCheckedBeforeSearching)
{
    QueryRun run;
    const struct {
        COleDateTime d1, t1, d2, t2;
        UINT message;
    } cases[] = {
        {Day(1969, 12, 31), Time(0, 0, 0), Day(2024, 1, 5), Time(1, 0, 0), IDS_DATE_RANGE},
        {Day(2024, 1, 5), Time(0, 0, 0), Day(2039, 1, 1), Time(1, 0, 0), IDS_DATE_RANGE},
        {Day(2024, 1, 5), Time(0, 0, 0), Day(2024, 1, 4), Time(1, 0, 0), IDS_DATE_RANGE},
        {Day(2024, 1, 5), Time(10, 0, 0), Day(2024, 1, 5), Time(10, 0, 0), IDS_TIME_RANGE},
        {Day(2024, 1, 5), Time(10, 30, 0), Day(2024, 1, 5), Time(10, 0, 0), IDS_TIME_RANGE},
    };
    for (const auto& c : cases) {
        // A fresh recorder per case, so the count of one box holds for that case alone.
        rectest::MessageBoxes boxes;
        run.Run([&](CRecordQueryDlg& dlg) {
            Search(dlg, c.d1, c.t1, c.d2, c.t2);
            EXPECT_TRUE(dlg.GetDlgItem(242)->IsWindowEnabled());
        });
        ASSERT_EQ(boxes.calls.size(), 1u);
        EXPECT_EQ(boxes.calls[0].text, rectest::Text(c.message).GetString());
    }
}

// The words of a failed open: what, which file or folder, and why.
std::string Box(const char* head, const std::string& target, const char* why)
{
    // Example: Box("The folder cannot be opened:", "/r/", "Why.") gives "The folder cannot be
    // opened:\n/r/\n\nWhy.".
    return std::string(head) + "\n" + target + "\n\n" + why;
}

// The desktop's opener starts even when it cannot open the file and says so
// only by its exit status: a fake one first on PATH exits as xdg-open does.
TEST(RecordQueryDialog, AnOpenThatFailsNamesTheFileAndWhy)
{
    const char* const kFileHead = "The recording cannot be opened:";
    const char* const kNoProgram = "No program on this computer is set to open this kind of file.";
    const char* const kFailed = "The program that opens it reported a failure.";
    const char* const kNoOpener = "The program that opens files with the desktop's programs, xdg-open, is not "
                                  "installed (Debian package xdg-utils).";
    QueryRun run;
    // With the recording hook removed, the dialog runs whatever xdg-open it finds on PATH.
    vxw::test::SetShellOpenHook(nullptr);
    const std::string bin = run.program.dir.file("bin");
    mkdir(bin.c_str(), 0700);
    const std::string status = run.program.dir.file("opener-status");
    // The fake opener exits with the number held in the status file, so each case only rewrites
    // that file. The table expects exit 3 to be worded as no program for the file, 4 as a reported
    // failure, and 0 as no box.
    rectest::WriteFile(bin + "/xdg-open", "#!/bin/sh\nexit $(cat '" + status + "')\n");
    chmod((bin + "/xdg-open").c_str(), 0700);
    // Kept so the real PATH can be put back once the dialog has closed.
    const std::string path = getenv("PATH") ? getenv("PATH") : "";
    const std::string empty = run.program.dir.file("empty");
    mkdir(empty.c_str(), 0700);
    rectest::MessageBoxes boxes;
    run.Run([&](CRecordQueryDlg& dlg) {
        Search(dlg, Day(2024, 1, 5), Time(8, 0, 0), Day(2024, 1, 5), Time(9, 30, 0));
        ASSERT_EQ(dlg.List().GetItemCount(), 2);
        QAbstractItemView* view = View(dlg);
        ASSERT_NE(view, nullptr);
        // The row for the 08:40 file stays in the list after its file is removed, giving the case
        // where the file is gone.
        unlink((run.folder + "20240105084000.mp4").c_str());
        UINT choose = 0;
        // Stands in for the shown menu and returns `choose` as the picked command; a double-click
        // case never consults it.
        vxw::test::SetPopupMenuHook([&](const vxw::test::PopupMenuCall&) { return choose; });
        const struct {
            int row;
            UINT command;  // 0: a double-click
            const char* exit;
            std::string words;  // empty: no box
        } cases[] = {
            {0, 0, "3", Box(kFileHead, run.folder + "20240105083000.mp4", kNoProgram)},
            {0, 0, "4", Box(kFileHead, run.folder + "20240105083000.mp4", kFailed)},
            {0, 0, "0", ""},
            {1, 0, "0", Box(kFileHead, run.folder + "20240105084000.mp4", "The file is not there any more.")},
            {0, ID_MENU_RECORD_FOLDER, "3", Box("The folder cannot be opened:", run.folder, kNoProgram)},
            {0, ID_MENU_RECORD_FOLDER, "0", ""},
            // No opener at all: the box names it and its package.
            {0, 0, nullptr, Box(kFileHead, run.folder + "20240105083000.mp4", kNoOpener)},
            {0, ID_MENU_RECORD_FOLDER, nullptr, Box("The folder cannot be opened:", run.folder, kNoOpener)},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.words);
            boxes.calls.clear();
            if (c.exit)
                rectest::WriteFile(status, c.exit);
            // Without an exit status the opener is not there: PATH holds
            // nothing but an empty folder.
            setenv("PATH", c.exit ? (bin + ":" + path).c_str() : empty.c_str(), 1);
            if (c.command) {
                choose = c.command;
                QTest::mouseClick(view->viewport(), Qt::RightButton, {}, RowPoint(view, c.row));
            } else {
                QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, RowPoint(view, c.row));
            }
            if (c.words.empty()) {
                // A success shows nothing, so the test waits a full second for a late box before
                // it decides none came.
                PumpFor(1000);
                // gtest evaluates the streamed text only when the check fails, so calls[0] is read
                // only when a box exists.
                EXPECT_TRUE(boxes.calls.empty()) << boxes.calls[0].text;
                continue;
            }
            // The opener's exit status arrives some time after the click, so the test waits up to
            // ten seconds for the box. The short pump that follows would catch a second box.
            ASSERT_TRUE(vxw::PumpUntil([&] { return !boxes.calls.empty(); }, 10000));
            PumpFor(20);
            ASSERT_EQ(boxes.calls.size(), 1u);
            EXPECT_EQ(boxes.calls[0].text, c.words);
            EXPECT_EQ(boxes.calls[0].caption, "Error");
        }
        vxw::test::SetPopupMenuHook(nullptr);
    });
    setenv("PATH", path.c_str(), 1);
}

TEST(RecordQueryDialog, ColumnsShowTheirWholeTextInTheFontInUse)
{
    QueryRun run;
    run.Run([&](CRecordQueryDlg& dlg) {
        Search(dlg, Day(2024, 1, 5), Time(8, 0, 0), Day(2024, 1, 5), Time(23, 0, 0));
        ASSERT_EQ(dlg.List().GetItemCount(), 3);
        QAbstractItemView* view = View(dlg);
        ASSERT_NE(view, nullptr);
        const QFontMetrics fm(view->font());
        // The view's delegate keeps a margin on both sides of a cell's text.
        const int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
        // Every cell of columns 0 to 3 over all three rows; the path column is checked separately.
        for (int column : {0, 1, 2, 3}) {
            for (int row = 0; row < 3; ++row) {
                const QModelIndex at = view->model()->index(row, column);
                const QString text = at.data().toString();
                EXPECT_GE(view->visualRect(at).width(), fm.horizontalAdvance(text) + margins)
                    << "column " << column << ": " << text.toStdString();
            }
        }
    });
}

TEST(RecordQueryDialog, RowsAreOpenedDeletedCutAndCopied)
{
    QueryRun run;
    run.Run([&](CRecordQueryDlg& dlg) {
        Search(dlg, Day(2024, 1, 5), Time(8, 0, 0), Day(2024, 1, 5), Time(9, 30, 0));
        CListCtrl& list = dlg.List();
        ASSERT_EQ(list.GetItemCount(), 2);
        // Column 0 numbers rows from 1, column 2 takes the time from the file name, column 3 is
        // the size, and column 4 is the full path.
        EXPECT_STREQ(list.GetItemText(0, 0), "1");
        EXPECT_STREQ(list.GetItemText(0, 1), "20240105083000.mp4");
        EXPECT_STREQ(list.GetItemText(0, 2), "2024-01-05 08:30:00");
        EXPECT_STREQ(list.GetItemText(0, 3), "7B");
        EXPECT_EQ(std::string(list.GetItemText(1, 4).GetString()), run.folder + "20240105084000.mp4");

        QAbstractItemView* view = View(dlg);
        ASSERT_NE(view, nullptr);
        // A double-click opens the file.
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, RowPoint(view, 0));
        PumpFor(20);
        ASSERT_EQ(run.opened.size(), 1u);
        EXPECT_NE(run.opened[0].find("20240105083000.mp4"), std::string::npos);

        // The row menu: each command through a right-click on the row.
        UINT choose = 0;
        int menus = 0;
        // Counts the menus shown, so a click beside the rows can be checked to show none.
        vxw::test::SetPopupMenuHook([&](const vxw::test::PopupMenuCall&) {
            ++menus;
            return choose;
        });
        // `choose` is set before the click because the hook reads it while the click is being
        // handled. The pump lets the command's effects land before the checks.
        const auto rightClick = [&](QPoint at, UINT command) {
            choose = command;
            QTest::mouseClick(view->viewport(), Qt::RightButton, {}, at);
            PumpFor(20);
        };
        rightClick(RowPoint(view, 1), ID_MENU_RECORD_FOLDER);
        ASSERT_EQ(run.opened.size(), 2u);
        // The folder is opened as an escaped URI of the folder itself, without the file name.
        EXPECT_NE(run.opened[1].find("rec%20d"), std::string::npos) << run.opened[1];
        EXPECT_EQ(run.opened[1].find("20240105084000"), std::string::npos) << run.opened[1];

        for (UINT command : {ID_MENU_RECORD_CUT, ID_MENU_RECORD_COPY}) {
            rightClick(RowPoint(view, 0), command);
            auto content = vxw::test::ClipboardContent();
            const bool cut = command == ID_MENU_RECORD_CUT;
            const std::string uri = content["text/uri-list"];
            // The clipboard offers the file three ways: a URI list, the GNOME copied-files entry
            // headed "cut\n" or "copy\n", and the KDE cut marker "1" or "0".
            EXPECT_NE(uri.find("rec%20d%C3%A9/20240105083000.mp4"), std::string::npos) << uri;
            // Compares the first 4 or 5 bytes, the length of "cut\n" or "copy\n".
            EXPECT_EQ(content["x-special/gnome-copied-files"].substr(0, cut ? 4 : 5), cut ? "cut\n" : "copy\n");
            EXPECT_EQ(content["application/x-kde-cutselection"], cut ? "1" : "0");
        }

        // Beside the rows: no menu.
        const int before = menus;
        // Two pixels above the viewport's bottom and 5 from its left lies below both rows, where
        // no row is hit.
        rightClick(QPoint(5, view->viewport()->height() - 2), ID_MENU_RECORD_DELETE);
        EXPECT_EQ(menus, before);
        EXPECT_EQ(dlg.ClickedRow(), -1);

        // Delete: the file goes and the list is searched again.
        rectest::MessageBoxes yes(IDYES);
        rightClick(RowPoint(view, 0), ID_MENU_RECORD_DELETE);
        EXPECT_FALSE(PathFileExistsA((run.folder + "20240105083000.mp4").c_str()));
        ASSERT_EQ(list.GetItemCount(), 1);
        EXPECT_STREQ(list.GetItemText(0, 1), "20240105084000.mp4");
        // A file that vanished meanwhile: message 140, the list kept.
        unlink((run.folder + "20240105084000.mp4").c_str());
        rightClick(RowPoint(view, 0), ID_MENU_RECORD_DELETE);
        // Two confirmations, one for each delete, and then the failure box as the third call.
        ASSERT_EQ(yes.calls.size(), 3u);
        EXPECT_EQ(yes.calls[2].text, rectest::Text(IDS_DELETE_RECORD_FAILED).GetString());
        EXPECT_EQ(list.GetItemCount(), 1);
        vxw::test::SetPopupMenuHook(nullptr);
    });
}

// The keyboard on a row, as a person who does not reach for the mouse
// works: arrows choose the row, Return opens it, Shift+F10 and the menu key
// open its menu at the row, Ctrl+C and Ctrl+X copy and cut it, Delete asks
// and deletes it.
TEST(RecordQueryDialog, KeysActOnTheSelectedRow)
{
    QueryRun run;
    run.Run([&](CRecordQueryDlg& dlg) {
        Search(dlg, Day(2024, 1, 5), Time(8, 0, 0), Day(2024, 1, 5), Time(9, 30, 0));
        CListCtrl& list = dlg.List();
        ASSERT_EQ(list.GetItemCount(), 2);
        QAbstractItemView* view = View(dlg);
        ASSERT_NE(view, nullptr);
        // The click selects row 0; Down then moves the selection to row 1, which every key below
        // acts on.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, RowPoint(view, 0));
        QTest::keyClick(view, Qt::Key_Down);
        ASSERT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 1);
        const std::string second = run.folder + "20240105084000.mp4";

        QTest::keyClick(view, Qt::Key_Return);
        PumpFor(20);
        ASSERT_EQ(run.opened.size(), 1u);
        EXPECT_NE(run.opened[0].find("20240105084000.mp4"), std::string::npos) << run.opened[0];
        // Return opens the row and leaves the dialog open; it does not end the dialog as a default
        // button would.
        EXPECT_TRUE(dlg.ContinueModal());

        std::vector<vxw::test::PopupMenuCall> menus;
        UINT choose = 0;
        vxw::test::SetPopupMenuHook([&](const vxw::test::PopupMenuCall& call) {
            menus.push_back(call);
            return choose;
        });
        const auto clipboard = [] { return vxw::test::ClipboardContent()["x-special/gnome-copied-files"]; };
        const struct {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            UINT command;      // the menu's choice; 0: the key acts itself
            const char* head;  // what the clipboard then starts with
        } keys[] = {
            {Qt::Key_F10, Qt::ShiftModifier, ID_MENU_RECORD_COPY, "copy\n"},
            {Qt::Key_Menu, Qt::NoModifier, ID_MENU_RECORD_CUT, "cut\n"},
            {Qt::Key_C, Qt::ControlModifier, 0, "copy\n"},
            {Qt::Key_X, Qt::ControlModifier, 0, "cut\n"},
        };
        for (const auto& k : keys) {
            SCOPED_TRACE(k.head);
            // Emptied before each key so that an entry left by the previous key cannot pass the
            // checks.
            if (::OpenClipboard(dlg.GetSafeHwnd())) {
                EmptyClipboard();
                CloseClipboard();
            }
            menus.clear();
            choose = k.command;
            QTest::keyClick(view, k.key, k.modifiers);
            PumpFor(20);
            // Only the two menu keys show a menu; Ctrl+C and Ctrl+X act without one.
            ASSERT_EQ(menus.size(), k.command ? 1u : 0u);
            if (k.command) {
                // At the chosen row, not wherever the mouse was left.
                CRect row;
                // The row's bounds in screen coordinates. The menu's y must fall inside them, with
                // two pixels of slack below.
                list.GetItemRect(1, row, LVIR_BOUNDS);
                list.ClientToScreen(row);
                EXPECT_GE(menus[0].y, row.top);
                EXPECT_LE(menus[0].y, row.bottom + 2);
            }
            // rfind with position 0 returns 0 only when the entry starts with the expected head.
            EXPECT_EQ(clipboard().rfind(k.head, 0), 0u) << clipboard();
            EXPECT_NE(clipboard().find("20240105084000.mp4"), std::string::npos) << clipboard();
        }
        vxw::test::SetPopupMenuHook(nullptr);

        // Delete asks first: No keeps the file, Yes deletes it and searches again.
        {
            rectest::MessageBoxes no(IDNO);
            QTest::keyClick(view, Qt::Key_Delete);
            ASSERT_EQ(no.calls.size(), 1u);
            EXPECT_EQ(no.calls[0].text, rectest::Text(IDS_ASK_DELETE_RECORD).GetString());
            EXPECT_TRUE(PathFileExistsA(second.c_str()));
        }
        rectest::MessageBoxes yes(IDYES);
        QTest::keyClick(view, Qt::Key_Delete);
        ASSERT_EQ(yes.calls.size(), 1u);
        EXPECT_FALSE(PathFileExistsA(second.c_str()));
        ASSERT_EQ(list.GetItemCount(), 1);
        EXPECT_STREQ(list.GetItemText(0, 1), "20240105083000.mp4");
        EXPECT_TRUE(dlg.ContinueModal());
    });
}

// The path column reaches the list's right edge: a path is not cut while
// empty space stays beside it, and a longer one is shown whole further right.
TEST(RecordQueryDialog, ThePathColumnTakesTheRoomLeft)
{
    QueryRun run;
    run.Run([&](CRecordQueryDlg& dlg) {
        Search(dlg, Day(2024, 1, 5), Time(8, 0, 0), Day(2024, 1, 5), Time(23, 0, 0));
        QAbstractItemView* view = View(dlg);
        ASSERT_NE(view, nullptr);
        CListCtrl& list = dlg.List();
        // The sum of all five column widths.
        int total = 0;
        for (int column = 0; column < 5; ++column)
            total += list.GetColumnWidth(column);
        CRect client;
        list.GetClientRect(&client);
        // Leaves room for a vertical scroll bar but no more, so no empty strip is left at the
        // list's right edge.
        EXPECT_GE(total, client.Width() - GetSystemMetrics(SM_CXVSCROLL));
        const QFontMetrics fm(view->font());
        const QString path = view->model()->index(0, 4).data().toString();
        // The path column is at least as wide as the first row's path text, without margins.
        EXPECT_GE(list.GetColumnWidth(4), fm.horizontalAdvance(path));
    });
}

}  // namespace

VX_UI_TEST_MAIN()
