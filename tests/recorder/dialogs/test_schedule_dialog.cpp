// The weekly schedule dialog in process: hours painted with real mouse
// events through the window layer, what the cells show, the folder and
// keep-days checks, apply to all, saving, and every way out that saves
// nothing.
#include "recorder/recorder_dialog_program.h"

#include "platform/ui/window/WindowRegistry_p.h"
#include "recorder/dialogs/CRecScheduleDlg.h"
#include "recorder/dialogs/ScheduleGrid.h"
#include "resources/VXKSTRes/resource.h"

#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <chrono>
#include <filesystem>
#include <set>
#include <sqlite3.h>
#include <utility>

namespace {

using schedule_grid::kHours;
using Cells = std::set<std::pair<int, int>>;  // (day, hour)

// Cells() is a flat array ordered day by day, with kHours cells per day, so index day*kHours+hour
// picks one cell. The integer midpoint of that rectangle is in the dialog widget's coordinates.
QPoint Center(const CRecScheduleDlg& dlg, int day, int hour)
{
    const RECT& r = dlg.Cells()[size_t(day * kHours + hour)];
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// A failed ASSERT returns only from this helper; the calling test carries on with the failure
// recorded.
void Click(CDialog& dlg, int id)
{
    QWidget* w = vxw::WidgetOf(::GetDlgItem(dlg.GetSafeHwnd(), id));
    ASSERT_NE(w, nullptr) << id;
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
}

// Reads the flags of the camera currently shown and collects each (day, hour) whose flag is
// nonzero, from the continuous or the motion array.
Cells Painted(const CRecScheduleDlg& dlg, bool continuous)
{
    Cells out;
    const STCameraInfoKst& plan = dlg.Plans()[dlg.CurrentCamera()];
    for (int d = 0; d < 7; ++d)
        for (int h = 0; h < 24; ++h)
            if ((continuous ? plan.arrContinuous : plan.arrMotion)[d][h])
                out.insert({d, h});
    return out;
}

// Pumps first so a pending repaint is in the grab, then masks off alpha so the pixel can be
// compared with the plain RGB constants.
QRgb CellPixel(CRecScheduleDlg& dlg, int day, int hour)
{
    QWidget* w = vxw::WidgetOf(dlg.GetSafeHwnd());
    PumpFor(20);
    QImage shot = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QPoint c = Center(dlg, day, hour);
    return shot.pixel(c) & 0xFFFFFF;
}

constexpr QRgb kClear = 0x3C4652, kContinuous = 0x40A040, kMotion = 0xD0A020;

// Opens the dialog over a program with cameras "A" and "B", runs `work` in
// it and returns the dialog's result; the work ends it or it is cancelled.
class ScheduleRun {
public:
    // LoadMainSkin runs before the cameras are added, as its comment requires.
    ScheduleRun()
    {
        // The dialog takes the main window's size, as in the program.
        GlobalInfo().LoadMainSkin();
        program.AddCameras({"A", "B"});
    }

    // Each run loads the schedule skin and frees it when the dialog ends, so consecutive runs in
    // one test pair up. The pump before `work` lets the dialog handle its pending events first.
    INT_PTR Run(const std::function<void(CRecScheduleDlg&)>& work)
    {
        GlobalInfo().LoadScheduleSkin();
        vxw::test::SetModalDialogHook([&](CDialog& d) {
            PumpFor(20);
            work(static_cast<CRecScheduleDlg&>(d));
            if (::IsWindow(d.GetSafeHwnd()) && d.ContinueModal())
                d.EndDialog(IDCANCEL);
        });
        CRecScheduleDlg dlg;
        INT_PTR r = dlg.DoModal();
        vxw::test::SetModalDialogHook(nullptr);
        GlobalInfo().FreeScheduleSkin();
        return r;
    }

    std::string Column(int cameraIndex, const char* column)
    {
        sqlite3* db = nullptr;
        sqlite3_open(program.database().c_str(), &db);
        std::string sql = std::string("select ") + column + " from TBL_CHANNEL_LIST where CAMERAID="
                          + std::to_string(GlobalInfo().m_arrCameras[cameraIndex].CAMERAID);
        sqlite3_stmt* st = nullptr;
        std::string out = "<none>";
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            out = sqlite3_column_text(st, 0) ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0)) : "";
        sqlite3_finalize(st);
        sqlite3_close(db);
        return out;
    }

    rectest::DialogProgram program;
};

TEST(ScheduleGrid, CellsSelectionsAndImages)
{
    // With the origin at (60, 130) and 24-pixel cells, the first cell starts at x 61 and the next
    // at 86, a pitch of 25. Index 24, the second day's first hour, starts at y 154, so hours run
    // across and days run down.
    auto cells = schedule_grid::CellRects(POINT{60, 130}, 24, 24);
    ASSERT_EQ(cells.size(), 168u);
    EXPECT_EQ(cells[0].left, 61);
    EXPECT_EQ(cells[1].left, 86);
    EXPECT_EQ(cells[24].top, 154);
    EXPECT_EQ(schedule_grid::CellAt(cells, POINT{85, 140}), -1);  // the gap between columns
    // Two points on one y give a selection one pixel wide, so a drag along a single day paints
    // only the pressed cell, as the "horizontal only" case expects.
    RECT flat = schedule_grid::SelectionRect(POINT{100, 140}, POINT{200, 140});
    EXPECT_EQ(flat.right - flat.left, 1);
    STCameraInfoKst plan;
    plan.arrMotion[0][0] = 1;
    plan.arrContinuous[0][0] = 1;
    // An hour with both flags shows the continuous image, and a missing plan shows the clear
    // image.
    EXPECT_EQ(schedule_grid::ImageOf(&plan, 0), schedule_grid::kImageContinuous);
    EXPECT_EQ(schedule_grid::ImageOf(nullptr, 0), schedule_grid::kImageClear);
}

TEST(ScheduleDialog, MousePaintsTheTouchedCellsByMode)
{
    using M = schedule_grid::PaintMode;
    struct Case {
        const char* what;
        M mode;
        std::pair<int, int> press;
        std::vector<std::pair<int, int>> moves;  // cells passed on the way
        QPoint release;                          // (-1, -1): at the last move's cell
        Cells continuous, motion;
    };
    const auto block = [](int d0, int d1, int h0, int h1) {
        Cells c;
        for (int d = d0; d <= d1; ++d)
            for (int h = h0; h <= h1; ++h)
                c.insert({d, h});
        return c;
    };
    // A release point of (-1, -1) means the release happens where the last move ended.
    const QPoint atLast(-1, -1);
    const Case cases[] = {
        {"click", M::kPaintContinuous, {1, 8}, {}, atLast, {{1, 8}}, {}},
        {"down right", M::kPaintContinuous, {1, 8}, {{2, 9}, {3, 10}}, atLast, block(1, 3, 8, 10), {}},
        {"up left", M::kPaintMotion, {3, 10}, {{1, 8}}, atLast, {}, block(1, 3, 8, 10)},
        {"down left", M::kPaintContinuous, {1, 10}, {{3, 8}}, atLast, block(1, 3, 8, 10), {}},
        {"up right", M::kPaintMotion, {3, 8}, {{1, 10}}, atLast, {}, block(1, 3, 8, 10)},
        {"horizontal only", M::kPaintContinuous, {2, 5}, {{2, 9}}, atLast, {{2, 5}}, {}},
        {"release far outside", M::kPaintMotion, {6, 20}, {{6, 22}}, QPoint(3000, 3000), {}, block(6, 6, 20, 23)},
    };
    ScheduleRun run;
    run.Run([&](CRecScheduleDlg& dlg) {
        QWidget* w = vxw::WidgetOf(dlg.GetSafeHwnd());
        ASSERT_NE(w, nullptr);
        // Indexed by the mode's value. The later steps show control 3 painting motion, 4 painting
        // continuous and 5 clearing.
        const int modeButton[] = {3, 4, 5};
        for (const Case& c : cases) {
            // Control 9 clears every cell, so each case starts from an empty grid.
            Click(dlg, 9);  // clear all
            Click(dlg, modeButton[c.mode]);
            ASSERT_EQ(dlg.Mode(), c.mode) << c.what;
            QPoint p = Center(dlg, c.press.first, c.press.second);
            QTest::mousePress(w, Qt::LeftButton, {}, p);
            ASSERT_TRUE(dlg.IsDragging()) << c.what;
            for (auto m : c.moves) {
                p = Center(dlg, m.first, m.second);
                QTest::mouseMove(w, p);
            }
            // Whatever the drag's direction, the whole block between the pressed and released
            // cells is painted. A release far outside the grid clamps to its last day and hour,
            // giving hours 20 to 23 of day 6.
            QTest::mouseRelease(w, Qt::LeftButton, {}, c.release == atLast ? p : c.release);
            EXPECT_FALSE(dlg.IsDragging()) << c.what;
            EXPECT_EQ(Painted(dlg, true), c.continuous) << c.what;
            EXPECT_EQ(Painted(dlg, false), c.motion) << c.what;
        }

        // Continuous over motion hours takes their motion flag, clear takes
        // both; an hour with both flags shows continuous.
        Click(dlg, 9);
        Click(dlg, 3);
        QTest::mousePress(w, Qt::LeftButton, {}, Center(dlg, 0, 0));
        // Three pixels below the centre still lies inside cell (0, 2).
        QTest::mouseMove(w, Center(dlg, 0, 2) + QPoint(0, 3));
        QTest::mouseRelease(w, Qt::LeftButton, {}, Center(dlg, 0, 2) + QPoint(0, 3));
        EXPECT_EQ(Painted(dlg, false), (Cells{{0, 0}, {0, 1}, {0, 2}}));
        Click(dlg, 4);
        QTest::mouseClick(w, Qt::LeftButton, {}, Center(dlg, 0, 1));
        EXPECT_EQ(Painted(dlg, false), (Cells{{0, 0}, {0, 2}}));
        EXPECT_EQ(Painted(dlg, true), (Cells{{0, 1}}));
        Click(dlg, 5);
        QTest::mouseClick(w, Qt::LeftButton, {}, Center(dlg, 0, 2));
        EXPECT_EQ(Painted(dlg, false), (Cells{{0, 0}}));

        // A press outside the grid starts nothing and paints nothing.
        const Cells before = Painted(dlg, false);
        QTest::mousePress(w, Qt::LeftButton, {}, QPoint(720, 200));
        EXPECT_FALSE(dlg.IsDragging());
        PumpFor(20);  // the window's move, as a person's press would start it
        QTest::mouseRelease(w, Qt::LeftButton, {}, Center(dlg, 4, 4));
        EXPECT_EQ(Painted(dlg, false), before);
        RECT clip;
        GetClipCursor(&clip);
        // The cursor's clip stays wider than 700 pixels, so it is not confined to a small
        // rectangle after the press outside the grid.
        EXPECT_GT(clip.right - clip.left, 700) << "the cursor stays confined";

        // The cells by pixel, and the drag's blend while it lasts.
        EXPECT_EQ(CellPixel(dlg, 0, 0), kMotion);
        EXPECT_EQ(CellPixel(dlg, 0, 1), kContinuous);
        EXPECT_EQ(CellPixel(dlg, 5, 5), kClear);
        Click(dlg, 4);
        QTest::mousePress(w, Qt::LeftButton, {}, Center(dlg, 5, 5));
        QTest::mouseMove(w, Center(dlg, 6, 7));
        // Cell (5, 6) lies inside the running drag from (5, 5) to (6, 7). While the drag lasts it
        // shows a blend that matches neither the clear nor the continuous fill; after the release
        // the cell shows continuous.
        const QRgb blended = CellPixel(dlg, 5, 6);
        EXPECT_NE(blended, kClear);
        EXPECT_NE(blended, kContinuous);
        QTest::mouseRelease(w, Qt::LeftButton, {}, Center(dlg, 6, 7));
        EXPECT_EQ(CellPixel(dlg, 5, 6), kContinuous);
        EXPECT_EQ(CellPixel(dlg, 6, 7), kContinuous);
    });
}

TEST(ScheduleDialog, EachModeShowsItsCellImageBesideItsButton)
{
    ScheduleRun run;
    run.Run([&](CRecScheduleDlg& dlg) {
        QWidget* w = vxw::WidgetOf(dlg.GetSafeHwnd());
        PumpFor(20);
        QImage shot = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The picture of the whole dialog, for a person to check the layout.
        const std::string dir = std::string(VX_BIN_DIR) + "/../screenshots";
        std::filesystem::create_directories(dir);
        const std::string out = dir + "/recorder_schedule_dialog.png";
        EXPECT_TRUE(shot.save(QString::fromStdString(out)));
        const CGlobalInfo& g = GlobalInfo();
        const struct {
            const STSkinImage* legend;
            QRgb colour;
            const STSkinElement* button;
        } modes[] = {
            {&g.m_skinContinuous, kContinuous, &g.m_skinRdContinuous},
            {&g.m_skinMotion, kMotion, &g.m_skinRdMotion},
            {&g.m_skinClear, kClear, &g.m_skinRdClear},
        };
        for (const auto& m : modes) {
            const RECT& r = m.legend->rect;
            // The centre pixel of each mode's legend image must be that mode's cell colour.
            EXPECT_EQ(shot.pixel((r.left + r.right) / 2, (r.top + r.bottom) / 2) & 0xFFFFFF, m.colour);
            // Beside its button: on its row, just right of it.
            const RECT& b = m.button->rect;
            EXPECT_LT(r.top, b.bottom);
            EXPECT_GT(r.bottom, b.top);
            EXPECT_GE(r.left, b.right);
            // Overlapping vertically with its button and starting at most 12 pixels right of the
            // button's edge.
            EXPECT_LE(r.left - b.right, 12);
        }
        // The free-space value stands on the line of its caption "Free
        // space:" of the background: the lowest ink of the value's digits
        // and of the caption's "Free" (no descender in either) on one row.
        const auto lowestInk = [&](int left, int right, int top, int bottom) {
            int lowest = -1;
            for (int y = top; y < bottom; ++y)
                for (int x = left; x < right; ++x)
                    if (qGray(shot.pixel(x, y)) > 150)
                        lowest = y;
            return lowest;
        };
        const RECT& value = g.m_txtFreeSpace.rect;
        // The strip from 60 to 34 pixels left of the value is where the caption's "Free" is
        // expected; the top is widened by 4 pixels for both readings.
        const int caption = lowestInk(value.left - 60, value.left - 34, value.top - 4, value.bottom);
        const int digits = lowestInk(value.left, value.right, value.top - 4, value.bottom);
        ASSERT_GE(caption, 0);
        ASSERT_GE(digits, 0);
        EXPECT_LE(std::abs(caption - digits), 1) << "caption " << caption << ", value " << digits;
    });
}

TEST(ScheduleDialog, OkSavesThePaintedHours)
{
    ScheduleRun run;
    vxtest::TempDir folder("vx-sched-rec");
    INT_PTR r = run.Run([&](CRecScheduleDlg& dlg) {
        QWidget* w = vxw::WidgetOf(dlg.GetSafeHwnd());
        Click(dlg, 9);
        dlg.SetDlgItemText(1023, (folder.path() + "/").c_str());
        dlg.SetDlgItemText(1025, "7");
        // The press is 5 pixels above the centre of (1, 8) and the release 5 pixels below the
        // centre of (1, 10). Both still fall in those cells, so hours 8 to 10 of day 1 are
        // painted.
        QTest::mousePress(w, Qt::LeftButton, {}, Center(dlg, 1, 8) - QPoint(0, 5));
        QTest::mouseMove(w, Center(dlg, 1, 10) + QPoint(0, 5));
        QTest::mouseRelease(w, Qt::LeftButton, {}, Center(dlg, 1, 10) + QPoint(0, 5));
        Click(dlg, IDOK);
    });
    EXPECT_EQ(r, IDOK);
    // Day 1 is saved as Tuesday and day 0 as Monday. Hours are stored as a list with a comma after
    // each, so an empty day is "".
    EXPECT_EQ(run.Column(0, "TUE_SREC_TIME"), "8,9,10,");
    EXPECT_EQ(run.Column(0, "MON_SREC_TIME"), "");
    EXPECT_EQ(run.Column(0, "REC_DAYS"), "7");
    EXPECT_EQ(run.Column(0, "REC_PATH"), folder.path() + "/");
}

TEST(ScheduleDialog, ApplyToAllCopiesOnlyTheGrids)
{
    ScheduleRun run;
    vxtest::TempDir a("vx-sched-a"), b("vx-sched-b");
    INT_PTR r = run.Run([&](CRecScheduleDlg& dlg) {
        QWidget* w = vxw::WidgetOf(dlg.GetSafeHwnd());
        CComboBox* combo = static_cast<CComboBox*>(dlg.GetDlgItem(1021));
        // B: its own folder, days and recording off.
        combo->SetCurSel(1);
        // SetCurSel sends no CBN_SELCHANGE, so the test sends the notification the dialog listens
        // for itself.
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(1021, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo->GetSafeHwnd()));
        ASSERT_EQ(dlg.CurrentCamera(), 1);
        dlg.SetDlgItemText(1023, (b.path() + "/").c_str());
        dlg.SetDlgItemText(1025, "3");
        const bool enabledB = dlg.Plans()[1].REC_ENABLE == 1;
        // Clicking control 6 flips the shown camera's REC_ENABLE, which is checked after switching
        // back to camera A.
        Click(dlg, 6);
        combo->SetCurSel(0);
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(1021, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo->GetSafeHwnd()));
        ASSERT_EQ(dlg.CurrentCamera(), 0);
        EXPECT_EQ(dlg.Plans()[1].REC_ENABLE, enabledB ? 0 : 1);
        dlg.SetDlgItemText(1023, (a.path() + "/").c_str());
        Click(dlg, 9);
        QTest::mouseClick(w, Qt::LeftButton, {}, Center(dlg, 6, 23));
        // Control 7 copies camera A's grid to every camera. B keeps its own folder and keep days,
        // and only Sunday hour 23 is shared.
        Click(dlg, 7);
        Click(dlg, IDOK);
    });
    ASSERT_EQ(r, IDOK);
    for (int cam : {0, 1})
        EXPECT_EQ(run.Column(cam, "SUN_SREC_TIME"), "23,") << cam;
    EXPECT_EQ(run.Column(1, "REC_PATH"), b.path() + "/");
    EXPECT_EQ(run.Column(1, "REC_DAYS"), "3");
    EXPECT_EQ(run.Column(0, "REC_PATH"), a.path() + "/");
}

TEST(ScheduleDialog, BadFoldersAndKeepDaysAreRefused)
{
    ScheduleRun run;
    vxtest::TempDir base("vx-sched-folders");
    const struct {
        std::string path;
        const char* days;
        // For the keep-day cases the box comes from the window layer's range check, so only the
        // count of boxes is checked.
        UINT message;  // 0: a range prompt of the layer
    } cases[] = {
        {"", "1", IDS_FOLDER_EMPTY},
        {"relative/folder/", "1", IDS_FOLDER_BAD},
        {"/proc/no-such-folder/x/", "1", IDS_FOLDER_BAD},
        {base.path() + "/" + std::string(200, 'e') + "/" + std::string(80, 'f') + "/", "1", IDS_FOLDER_BAD},
        // A folder to be made whose name begins or ends with a blank.
        {base.path() + "/trail /x/", "1", IDS_FOLDER_BLANK_END},
        {base.path() + "/ lead", "1", IDS_FOLDER_BLANK_END},
        {base.path() + "/", "-3", 0},
        {base.path() + "/", "99999999999", 0},
    };
    for (const auto& c : cases) {
        rectest::MessageBoxes boxes;
        INT_PTR r = run.Run([&](CRecScheduleDlg& dlg) {
            dlg.SetDlgItemText(1023, c.path.c_str());
            dlg.SetDlgItemText(1025, c.days);
            // Neither switching camera nor OK gets past the check.
            CComboBox* combo = static_cast<CComboBox*>(dlg.GetDlgItem(1021));
            combo->SetCurSel(1);
            dlg.SendMessage(WM_COMMAND, MAKEWPARAM(1021, CBN_SELCHANGE),
                            reinterpret_cast<LPARAM>(combo->GetSafeHwnd()));
            EXPECT_EQ(dlg.CurrentCamera(), 0) << c.path;
            EXPECT_EQ(combo->GetCurSel(), 0) << c.path;
            Click(dlg, IDOK);
            EXPECT_TRUE(dlg.ContinueModal()) << c.path;
        });
        EXPECT_EQ(r, IDCANCEL) << c.path;
        // Two boxes per case: one for the refused camera switch and one for the refused OK.
        ASSERT_EQ(boxes.calls.size(), 2u) << c.path;
        if (c.message) {
            EXPECT_EQ(boxes.calls[0].text, rectest::Text(c.message).GetString()) << c.path;
        }
    }
    EXPECT_EQ(run.Column(0, "REC_DAYS"), "<none>");

    // The browser's folder ends in '/' and is accepted.
    vxw::test::SetFolderDialogHook([&](const vxw::test::FolderDialogCall& call) -> std::optional<std::string> {
        EXPECT_EQ(call.title, rectest::Text(IDS_BROWSE_TITLE).GetString());
        return base.path() + "/picked";
    });
    mkdir((base.path() + "/picked").c_str(), 0700);
    INT_PTR r = run.Run([&](CRecScheduleDlg& dlg) {
        Click(dlg, 12);
        CString text;
        dlg.GetDlgItemText(1023, text);
        EXPECT_EQ(std::string(text.GetString()), base.path() + "/picked/");
        CString free;
        // Control 5037 shows the free space of the picked folder, which must not read "0B" for an
        // existing folder.
        dlg.GetDlgItemText(5037, free);
        EXPECT_NE(std::string(free.GetString()), "0B");
        Click(dlg, IDOK);
    });
    vxw::test::SetFolderDialogHook(nullptr);
    EXPECT_EQ(r, IDOK);
    EXPECT_EQ(run.Column(0, "REC_PATH"), base.path() + "/picked/");
}

TEST(ScheduleDialog, ATypedFolderIsTakenWithOrWithoutItsSlashAndMovesWithTheProgramFolder)
{
    ScheduleRun run;
    vxtest::TempDir outside("vx-sched-typed");
    const std::string inside = run.program.dir.file("mine/front");
    const std::string elsewhere = outside.path() + "/new/cam";
    rectest::MessageBoxes boxes;
    // Typed as a person types a folder: without the final '/', both
    // folders missing.
    auto type = [](CRecScheduleDlg& dlg, const std::string& text) {
        QWidget* field = vxw::WidgetOf(::GetDlgItem(dlg.GetSafeHwnd(), 1023));
        QWidget* w = qobject_cast<QLineEdit*>(field) ? field : (field ? field->findChild<QLineEdit*>() : nullptr);
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, w->height() / 2));
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w, QString::fromStdString(text));
    };
    INT_PTR r = run.Run([&](CRecScheduleDlg& dlg) {
        type(dlg, inside);
        CComboBox* combo = static_cast<CComboBox*>(dlg.GetDlgItem(1021));
        combo->SetCurSel(1);
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(1021, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo->GetSafeHwnd()));
        ASSERT_EQ(dlg.CurrentCamera(), 1);
        // Blanks after the folder are no part of it.
        type(dlg, elsewhere + "  ");
        Click(dlg, IDOK);
    });
    // The trailing blanks are dropped before the folder is made, so no folder named with a blank
    // appears.
    EXPECT_FALSE(PathIsDirectoryA((elsewhere + " ").c_str()));
    EXPECT_EQ(r, IDOK);
    EXPECT_TRUE(boxes.calls.empty()) << (boxes.calls.empty() ? "" : boxes.calls[0].text);
    EXPECT_TRUE(PathIsDirectoryA(inside.c_str()));
    EXPECT_TRUE(PathIsDirectoryA(elsewhere.c_str()));
    // Inside the program folder it is kept relative to it; elsewhere as typed.
    EXPECT_EQ(run.Column(0, "REC_PATH"), "mine/front");
    EXPECT_EQ(run.Column(1, "REC_PATH"), elsewhere);
    for (int i : {0, 1}) {
        STCameraInfoKst plan;
        plan.CAMERAID = GlobalInfo().m_arrCameras[i].CAMERAID;
        ASSERT_TRUE(GlobalInfo().m_db.LoadSchedule(plan, TRUE));
        EXPECT_EQ(std::string(plan.REC_PATH), (i == 0 ? inside : elsewhere) + "/");
    }
}

TEST(ScheduleDialog, WaysOutThatSaveNothing)
{
    ScheduleRun run;
    // A first save, so that the file has a state to keep.
    ASSERT_EQ(run.Run([](CRecScheduleDlg& dlg) { Click(dlg, IDOK); }), IDOK);
    const std::string before = rectest::ReadFile(run.program.database());
    const auto paint = [](CRecScheduleDlg& dlg) {
        QWidget* w = vxw::WidgetOf(dlg.GetSafeHwnd());
        QTest::mouseClick(w, Qt::LeftButton, {}, Center(dlg, 2, 2));
    };
    EXPECT_EQ(run.Run([&](CRecScheduleDlg& dlg) {
        paint(dlg);
        Click(dlg, IDCANCEL);
    }),
              IDCANCEL);
    EXPECT_EQ(run.Run([&](CRecScheduleDlg& dlg) {
        paint(dlg);
        // Control 1000 also ends the dialog with IDCANCEL and saves nothing.
        Click(dlg, 1000);
    }),
              IDCANCEL);
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        bool open = false;
        run.Run([&](CRecScheduleDlg& dlg) {
            paint(dlg);
            QTest::keyClick(vxw::WidgetOf(dlg.GetDlgItem(1025)->GetSafeHwnd()), key);
            PumpFor(20);
            // True only if the key neither closed the dialog nor dropped a camera's plan.
            open = dlg.ContinueModal() && dlg.Plans().GetSize() == 2;
        });
        EXPECT_TRUE(open) << key;
    }
    // Cancel, control 1000, Return and Escape leave the file byte for byte as it was.
    EXPECT_EQ(rectest::ReadFile(run.program.database()), before);

    // Another connection holds the file: the save fails and the dialog stays
    // open with the painted hour.
    sqlite3* other = nullptr;
    sqlite3_open(run.program.database().c_str(), &other);
    // The exclusive transaction stops any other connection from writing, so the dialog's save
    // fails.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    rectest::MessageBoxes boxes;
    INT_PTR r = run.Run([&](CRecScheduleDlg& dlg) {
        paint(dlg);
        Click(dlg, IDOK);
        EXPECT_TRUE(dlg.ContinueModal());
        EXPECT_EQ(dlg.Plans().GetSize(), 2);
        // The click painted in the mode the dialog opens with, which marks continuous, and the
        // flag survives the failed save.
        EXPECT_EQ(dlg.Plans()[0].arrContinuous[2][2], 1);
    });
    // The lock is released before the file is read, and the dialog was cancelled by the harness
    // after its work.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(r, IDCANCEL);
    EXPECT_FALSE(boxes.calls.empty());
    EXPECT_EQ(rectest::ReadFile(run.program.database()), before);
}

}  // namespace

VX_UI_TEST_MAIN()
