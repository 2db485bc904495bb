// Lists with picture progress bars, the picture progress bar itself, and the
// list that refuses column resizing and reorders rows by dragging.
#include "controls_test_util.h"
#include "ui/controls/CListCtrlEx.h"
#include "ui/controls/CMyListCtrl.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QHeaderView>
#include <QTest>
#include <QWheelEvent>

#include <string>
#include <thread>
#include <vector>

namespace {

// Colour a grab shows where the back picture of IDB_BAR_BACK is drawn; the fill tests expect it
// right after the last filled column.
constexpr COLORREF kBack = RGB(0xA0, 0xA0, 0xA0);
// Colour a grab shows where the fore picture of IDB_BAR_FORE is drawn, that is, over the filled
// part of a bar.
constexpr COLORREF kFore = RGB(0x20, 0x60, 0xD0);

// ---- the progress bar ----

TEST(CMyProgressCtrl, ResultCodesAndStoredPositions)
{
    CMyProgressCtrl bar;
    EXPECT_EQ(bar.m_nMin, 1);
    EXPECT_EQ(bar.m_nMax, 100);
    // Bounds given high-first are stored low-first: after SetRange(100, 0), GetRange returns 0 and
    // 100.
    bar.SetRange(100, 0);
    int lo = -1, hi = -1;
    bar.GetRange(lo, hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 100);

    // Each row names one call, the code it must return, and the position and step the bar must
    // hold afterwards.
    struct Case {
        const char* what;
        int (*call)(CMyProgressCtrl&);
        int result;
        int pos;
        int step;
    };
    // Every row starts from 0..100 at 50. SetPos outside the range returns 0 and keeps 50. SetStep
    // refuses 0 and negatives. OffsetPos +200 returns 0 yet leaves the maximum 100. OffsetPos -200
    // returns 1 and stores 50 - 200 = -150, a position ShownBar draws as empty.
    const Case cases[] = {
        {"SetPos below", [](CMyProgressCtrl& b) { return b.SetPos(-1); }, 0, 50, 1},
        {"SetPos above", [](CMyProgressCtrl& b) { return b.SetPos(101); }, 0, 50, 1},
        {"SetPos inside", [](CMyProgressCtrl& b) { return b.SetPos(70); }, 1, 70, 1},
        {"SetStep 0", [](CMyProgressCtrl& b) { return b.SetStep(0); }, 0, 50, 1},
        {"SetStep -3", [](CMyProgressCtrl& b) { return b.SetStep(-3); }, 0, 50, 1},
        {"SetStep 5", [](CMyProgressCtrl& b) { return b.SetStep(5); }, 1, 50, 5},
        {"OffsetPos +200", [](CMyProgressCtrl& b) { return b.OffsetPos(200); }, 0, 100, 1},
        {"OffsetPos -200", [](CMyProgressCtrl& b) { return b.OffsetPos(-200); }, 1, -150, 1},
        {"StepIt", [](CMyProgressCtrl& b) { return b.StepIt(); }, 1, 51, 1},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh bar, so no case sees a position or step left by the one before.
        CMyProgressCtrl b;
        b.SetRange(0, 100);
        // A fatal check here, because every expected result assumes the bar starts at 50.
        ASSERT_EQ(b.SetPos(50), 1);
        EXPECT_EQ(c.call(b), c.result) << c.what;
        EXPECT_EQ(b.GetPos(), c.pos) << c.what;
        EXPECT_EQ(b.m_nStep, c.step) << c.what;
    }
}

// Builds a 100 x 10 bar at (10,10) in a 140 x 30 host, with back and fore pictures keyed white,
// and grabs it once. At then reads column x on row 5, the middle of the bar, from that fixed shot.
struct ShownBar {
    // With rangeSet false the bar keeps its default range of 1..100.
    explicit ShownBar(int lo, int hi, int pos, bool rangeSet = true) : host(140, 30)
    {
        ControlPictures();
        bar.SetBackImage(IDB_BAR_BACK, RT_BITMAP, TRUE, RGB(255, 255, 255), FALSE);
        bar.SetForeImage(IDB_BAR_FORE, RT_BITMAP, TRUE, RGB(255, 255, 255));
        if (rangeSet)
            bar.SetRange(lo, hi);
        // Stored directly, because SetPos refuses positions outside the range.
        bar.m_nPos = pos;  // positions OffsetPos can reach, outside the range too
        bar.Create("", WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 20), &host, 0x400);
        // The shot is taken once; later changes to bar do not show in At.
        shot = Grab(bar);
    }
    COLORREF At(int x) const { return PixelAt(shot, x, 5); }
    HostWnd host;
    CMyProgressCtrl bar;
    QImage shot;
};

TEST(CMyProgressCtrl, FillsFromTheMinimumAndNeverPastItsEdges)
{
    struct Case {
        int lo, hi, pos;
        int foreUpTo;  // columns [0, foreUpTo) show the fore picture
    };
    // Fill width is (pos - lo) * 100 / (hi - lo), clamped to 0..100. For 50..150 at 75 that is 25
    // * 100 / 100 = 25 columns, and 150 in 0..100 stops at 100.
    const Case cases[] = {
        {0, 100, 30, 30},  {0, 100, 150, 100}, {0, 100, -1, 0},
        {0, 100, -150, 0}, {50, 150, 75, 25},  // measured from the minimum
        {7, 7, 7, 0},                          // an empty range fills nothing
    };
    for (const Case& c : cases) {
        ShownBar b(c.lo, c.hi, c.pos);
        ASSERT_FALSE(b.shot.isNull());
        // Only the two columns either side of the fill's edge are checked, and the one outside
        // 0..99 is skipped.
        if (c.foreUpTo > 0) {
            EXPECT_EQ(b.At(c.foreUpTo - 1), kFore) << c.lo << ".." << c.hi << " at " << c.pos;
        }
        if (c.foreUpTo < 100) {
            EXPECT_EQ(b.At(c.foreUpTo), kBack) << c.lo << ".." << c.hi << " at " << c.pos;
        }
    }
    // Checks pixels well inside each part too, away from the boundary.
    ShownBar thirty(0, 100, 30);
    EXPECT_EQ(thirty.At(25), kFore);
    EXPECT_EQ(thirty.At(35), kBack);
}

// ---- the list with a progress column ----

class CountingList : public CListCtrlEx {
public:
    // Counts WM_PAINT messages reaching the list, for the test that a steady list stops
    // repainting.
    int paints = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Counted before forwarding, so every paint is seen whatever the base class does with it.
        if (message == WM_PAINT)
            ++paints;
        return CListCtrlEx::WindowProc(message, wParam, lParam);
    }
};

// Builds a 320 x 220 report list inside a 340 x 240 host and finds a row's bar by its control id,
// 0x400 + row.
struct ProgressList : ::testing::Test {
    // Column 2 ("Signal", 130 wide) becomes the progress column only when progress is set; rows
    // are then named net-0, net-1, and so on.
    void Make(int rows, bool progress = true)
    {
        ControlPictures();
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 320, 220), &host, 77));
        list.InsertColumn(0, "Network", LVCFMT_LEFT, 100);
        list.InsertColumn(1, "Channel", LVCFMT_LEFT, 50);
        list.InsertColumn(2, "Signal", LVCFMT_LEFT, 130);
        if (progress)
            list.InitProgressColumn(IDB_BAR_BACK, IDB_BAR_FORE, RT_BITMAP, TRUE, RGB(255, 255, 255), 2);
        for (int r = 0; r < rows; ++r)
            list.InsertItem(r, ("net-" + std::to_string(r)).c_str());
        Settle();
    }
    // The tests read bars and values only after this repaint and 150 ms of event pumping.
    void Settle()
    {
        list.Invalidate();
        PumpFor(150);
    }
    // Control ids of the current bars, in the order of m_arrProgress.
    std::vector<int> BarIds() const
    {
        std::vector<int> ids;
        for (INT_PTR i = 0; i < list.m_arrProgress.GetSize(); ++i)
            ids.push_back(list.m_arrProgress[i]->GetDlgCtrlID());
        return ids;
    }
    // Returns null when the row has no bar, for example when it is scrolled off the page or past
    // the value table.
    CMyProgressCtrl* Bar(int row) const
    {
        for (INT_PTR i = 0; i < list.m_arrProgress.GetSize(); ++i)
            if (list.m_arrProgress[i]->GetDlgCtrlID() == 0x400 + row)
                return list.m_arrProgress[i];
        return nullptr;
    }
    HostWnd host{340, 240};
    CountingList list;
};

TEST_F(ProgressList, WithoutAProgressColumnTheListHasNoBars)
{
    Make(5, false);
    EXPECT_TRUE(BarIds().empty());
    // The header is the list's only child, and its id is 0.
    EXPECT_EQ(list.GetWindow(GW_CHILD)->GetDlgCtrlID(), 0);  // only the header
}

TEST_F(ProgressList, OneBarPerVisibleRowWithTheRowsIds)
{
    Make(5);
    // All 5 rows must fit on one page, or some would get no bar.
    ASSERT_GE(list.GetCountPerPage(), 5);
    EXPECT_EQ(BarIds(), (std::vector<int>{0x400, 0x401, 0x402, 0x403, 0x404}));
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ(Bar(r)->GetPos(), 0) << "values start at 0";
    // The bar lies over its row in the progress column.
    CRect header, label, bar;
    list.GetHeaderCtrl()->GetItemRect(2, &header);
    list.GetItemRect(1, &label, LVIR_LABEL);
    Bar(1)->GetWindowRect(&bar);
    list.ScreenToClient(&bar);
    // The column spans 100 + 50 = 150 to 280, so the bar runs from 10 pixels past the column's
    // start, offset by label.left, to 280 - 5 = 275, inset 1 pixel at the top and bottom of the
    // row.
    EXPECT_EQ(bar, CRect(label.left + header.left + 10, label.top + 1, header.right - 5, label.bottom - 1));
}

TEST_F(ProgressList, ScrollingRebuildsTheBarsForTheRowsOnTop)
{
    Make(40);
    CRect row;
    list.GetItemRect(0, &row, LVIR_BOUNDS);
    // Scrolls by exactly 7 row heights, so row 7 becomes the top row.
    list.Scroll(CSize(0, 7 * row.Height()));
    Settle();
    ASSERT_EQ(list.GetTopIndex(), 7);
    ASSERT_FALSE(BarIds().empty());
    // After the scroll, bars start at the top row's id and number one per row of a full page.
    EXPECT_EQ(BarIds().front(), 0x407);
    EXPECT_EQ(static_cast<int>(BarIds().size()), list.GetCountPerPage());
}

// At the end of the list the top row stands whole right under the header,
// the row before it wholly scrolled away, the last row whole; each shown row
// has its bar, none over the header.
void ExpectWholeRowsAtTheEnd(CListCtrlEx& list, int rows)
{
    CRect header;
    // Mapped to list client coordinates so the header's bottom compares directly with item
    // rectangles.
    list.GetHeaderCtrl()->GetWindowRect(&header);
    list.ScreenToClient(&header);
    const int top = list.GetTopIndex();
    // A top index above 0 shows the list really scrolled.
    ASSERT_GT(top, 0);
    CRect first, above, last, client;
    ASSERT_TRUE(list.GetItemRect(top, &first, LVIR_BOUNDS));
    EXPECT_EQ(first.top, header.bottom) << "no half row under the header";
    ASSERT_TRUE(list.GetItemRect(top - 1, &above, LVIR_BOUNDS));
    EXPECT_LE(above.bottom, header.bottom);
    // The page ends exactly at the last row: with 40 rows and 10 per page, the top must be 30.
    EXPECT_EQ(top + list.GetCountPerPage(), rows) << "the last row shows";
    list.GetItemRect(rows - 1, &last, LVIR_BOUNDS);
    list.GetClientRect(&client);
    EXPECT_LE(last.bottom, client.bottom) << "the last row is whole";
    std::vector<int> wanted, ids;
    // Expected ids run from 0x400 + top to 0x400 + rows - 1, in row order.
    for (int r = top; r < rows; ++r)
        wanted.push_back(0x400 + r);
    for (INT_PTR i = 0; i < list.m_arrProgress.GetSize(); ++i) {
        ids.push_back(list.m_arrProgress[i]->GetDlgCtrlID());
        CRect bar;
        list.m_arrProgress[i]->GetWindowRect(&bar);
        list.ScreenToClient(&bar);
        EXPECT_GE(bar.top, header.bottom) << "bar " << i;
    }
    EXPECT_EQ(ids, wanted);
}

TEST_F(ProgressList, AWheelScrolledToTheEndShowsWholeRowsAndABarInEachNoneOverTheHeader)
{
    Make(40);
    // The list's widget is a QAbstractScrollArea; wheel events go to its viewport.
    auto* view = qobject_cast<QAbstractScrollArea*>(vxw::WidgetOf(list.GetSafeHwnd()));
    ASSERT_NE(view, nullptr);
    QWidget* port = view->viewport();
    // Thirty notches of -120, one notch down each, are sent at the viewport's centre.
    for (int i = 0; i < 30; ++i) {
        QPointF at(port->width() / 2.0, port->height() / 2.0);
        QWheelEvent wheel(at, port->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(port, &wheel);
    }
    Settle();
    ExpectWholeRowsAtTheEnd(list, 40);
}

TEST_F(ProgressList, TheEndKeyShowsWholeRowsAtTheEndToo)
{
    Make(40);
    auto* view = qobject_cast<QAbstractScrollArea*>(vxw::WidgetOf(list.GetSafeHwnd()));
    ASSERT_NE(view, nullptr);
    // The click gives the view focus, so the End key that follows reaches it.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::keyClick(view, Qt::Key_End);
    Settle();
    // End must select the last row, 39, as well as scroll to it.
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 39);
    ExpectWholeRowsAtTheEnd(list, 40);
}

TEST_F(ProgressList, RowsPastTheValueTableGetNoBar)
{
    // 120 rows against a value table that, per the ids checked below, covers only rows 0..99.
    Make(120);
    list.EnsureVisible(119, FALSE);
    Settle();
    int top = list.GetTopIndex();
    // The page must reach past row 100, or the rule is not exercised.
    ASSERT_GT(top + list.GetCountPerPage(), 100);
    for (int id : BarIds())
        EXPECT_LT(id, 0x400 + 100);
    // Bars exist only for rows top..99. With top 95 that is 5 bars; with top 110 it is max(0, -10)
    // = 0.
    EXPECT_EQ(static_cast<int>(BarIds().size()), std::max(0, 100 - top));
    // Rows past the table still keep their text.
    EXPECT_EQ(list.GetItemText(110, 0), "net-110");
}

TEST_F(ProgressList, ValuesFromAnotherThreadShowAfterARepaint)
{
    Make(5);
    CMyProgressCtrl* bar2 = Bar(2);
    ASSERT_NE(bar2, nullptr);
    // The values are written into m_nProgressValue from another thread. join ensures the writes
    // are done before Settle's repaint reads them.
    std::thread writer([this] {
        list.m_nProgressValue[2] = 60;
        list.m_nProgressValue[3] = 150;
        list.m_nProgressValue[4] = -1;
    });
    writer.join();
    Settle();
    // The same bar object must be reused after a value changes.
    EXPECT_EQ(Bar(2), bar2) << "a changed value keeps its bar";
    EXPECT_EQ(bar2->GetPos(), 60);
    // 150 and -1 lie outside 0..100, and the bars for them show 0.
    EXPECT_EQ(Bar(3)->GetPos(), 0);
    EXPECT_EQ(Bar(4)->GetPos(), 0);
    // InitProgressColumn empties the table again.
    list.InitProgressColumn(IDB_BAR_BACK, IDB_BAR_FORE, RT_BITMAP, TRUE, RGB(255, 255, 255), 2);
    Settle();
    EXPECT_EQ(Bar(2)->GetPos(), 0);
}

TEST_F(ProgressList, BarsShowTheirValuesAndTheKeyShowsTheList)
{
    Make(5);
    // Row 0 is set to 30, and row 1 to 150, a value outside the range.
    list.m_nProgressValue[0] = 30;
    list.m_nProgressValue[1] = 150;
    Settle();
    QImage shot = Grab(list);
    // Reads the pixel x columns into a row's bar, 3 rows below its top, from the one grab taken
    // above.
    auto barPixel = [&](int row, int x) {
        CRect rc;
        Bar(row)->GetWindowRect(&rc);
        list.ScreenToClient(&rc);
        return PixelAt(shot, rc.left + x, rc.top + 3);
    };
    EXPECT_EQ(barPixel(0, 25), kFore);
    EXPECT_EQ(barPixel(0, 35), kBack);
    // The out-of-range 150 leaves row 1's bar unfilled, even near its start.
    EXPECT_EQ(barPixel(1, 5), kBack);
    // The white key pixel at the picture's right end shows what lies under.
    CRect rc;
    Bar(0)->GetWindowRect(&rc);
    list.ScreenToClient(&rc);
    EXPECT_EQ(PixelAt(shot, rc.left + 99, rc.top), PixelAt(shot, rc.left + 101, rc.top));
    EXPECT_NE(PixelAt(shot, rc.left + 99, rc.top), kBack);
}

TEST_F(ProgressList, ASteadyListStopsPainting)
{
    Make(5);
    list.m_nProgressValue[1] = 40;
    Settle();
    // These 200 ms let repaints still pending from the change finish before the counting window
    // starts.
    PumpFor(200);
    int before = list.paints;
    PumpFor(400);
    // A further 400 ms with no change must bring no WM_PAINT at all.
    EXPECT_EQ(list.paints, before);
}

// ---- the list that reorders rows ----

class DragList : public CMyListCtrl {
public:
    // Turns on dragging, which CMyListCtrl leaves off after both Create and SubclassWindow.
    void EnableDrag() { m_bDragEnabled = TRUE; }
};

// One call of the swap callback, with rows a and b in the order the list passed them.
struct Swap {
    int a, b;
    bool operator==(const Swap& o) const { return a == o.a && b == o.b; }
};

// The host records the subitem of each LVN_COLUMNCLICK and counts each HDN_BEGINTRACKA that
// reaches it, then keeps its usual handling.
struct Parent : HostWnd {
    std::vector<int> headerClicks;
    int beginTracks = 0;

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        if (hdr->code == LVN_COLUMNCLICK)
            headerClicks.push_back(reinterpret_cast<NMLISTVIEW*>(lParam)->iSubItem);
        if (hdr->code == HDN_BEGINTRACKA)
            ++beginTracks;
        return HostWnd::OnNotify(wParam, lParam, pResult);
    }
};

struct ReorderList : ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(
            list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS, CRect(0, 0, 300, 200), &parent, 5));
        EXPECT_TRUE(list.m_bBlockColumnResize);
        EXPECT_FALSE(list.m_bDragEnabled);
        list.InsertColumn(0, "File", LVCFMT_LEFT, 120);
        list.InsertColumn(1, "Size", LVCFMT_LEFT, 80);
        // Each row carries text recN, image r, item data 100 + r and size r * 10, so a swap shows
        // in all four.
        for (int r = 0; r < 5; ++r) {
            list.InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, r, ("rec" + std::to_string(r)).c_str(), 0, 0, r,
                            static_cast<LPARAM>(100 + r));
            list.SetItemText(r, 1, std::to_string(r * 10).c_str());
        }
        // Captureless lambda; each swap is appended to swaps through the user pointer.
        list.SetSwapRowsCallback(
            [](void* user, int a, int b) {
                static_cast<std::vector<Swap>*>(user)->push_back({a, b});
            },
            &swaps);
        PumpFor(50);
    }
    std::vector<std::string> Column(int c) const
    {
        std::vector<std::string> out;
        for (int r = 0; r < list.GetItemCount(); ++r)
            out.push_back(static_cast<LPCSTR>(list.GetItemText(r, c)));
        return out;
    }
    std::vector<int> Images() const
    {
        std::vector<int> out;
        for (int r = 0; r < list.GetItemCount(); ++r) {
            LVITEM it{};
            it.mask = LVIF_IMAGE;
            it.iItem = r;
            list.GetItem(&it);
            out.push_back(it.iImage);
        }
        return out;
    }
    std::vector<LPARAM> Data() const
    {
        std::vector<LPARAM> out;
        for (int r = 0; r < list.GetItemCount(); ++r)
            out.push_back(static_cast<LPARAM>(list.GetItemData(r)));
        return out;
    }
    // A point 10 pixels into the row's label, at its vertical centre, in list client coordinates.
    QPoint RowPoint(int row) const
    {
        CRect rc;
        list.GetItemRect(row, &rc, LVIR_LABEL);
        return QPoint(rc.left + 10, rc.CenterPoint().y);
    }
    // Mouse positions on the viewport of the list.
    QWidget* Viewport() const
    {
        // Looks up Qt's viewport child by its object name. Returns null if the list has no widget
        // or no such child.
        auto* view = vxw::WidgetOf(list.GetSafeHwnd());
        return view ? view->findChild<QWidget*>("qt_scrollarea_viewport") : nullptr;
    }
    Parent parent;
    DragList list;
    std::vector<Swap> swaps;
};

TEST_F(ReorderList, ColumnResizeIsRefusedWhileHeaderClicksReachTheParent)
{
    HWND header = list.GetHeaderCtrl()->GetSafeHwnd();
    auto* view = qobject_cast<QHeaderView*>(vxw::WidgetOf(header));
    ASSERT_NE(view, nullptr);
    int width = view->sectionSize(0);
    // Right edge of column 0 in viewport coordinates; pressing 1 pixel inside it and dragging 40
    // pixels right is a resize gesture.
    int edge = view->sectionViewportPosition(0) + width;
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, QPoint(edge - 1, 5));
    QTest::mouseMove(view->viewport(), QPoint(edge + 40, 5));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, QPoint(edge + 40, 5));
    PumpFor(30);
    EXPECT_EQ(view->sectionSize(0), width);
    // The header's begin-track never reaches the parent.
    EXPECT_EQ(parent.beginTracks, 0) << "the list answers the header itself";

    // A plain click 20 pixels into column 1 must still reach the parent as LVN_COLUMNCLICK with
    // subitem 1.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(view->sectionViewportPosition(1) + 20, 5));
    PumpFor(30);
    EXPECT_EQ(parent.headerClicks, std::vector<int>{1});

    // Let through once unblocked.
    list.m_bBlockColumnResize = FALSE;
    NMHEADER nm{};
    nm.hdr.hwndFrom = header;
    nm.hdr.idFrom = 0;
    nm.hdr.code = HDN_BEGINTRACKA;
    // With the block lifted, HDN_BEGINTRACKA answers 0, the header reply that lets tracking begin.
    EXPECT_EQ(list.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&nm)), 0);
}

TEST_F(ReorderList, DraggingSelectedRowsMovesThemRowByRow)
{
    list.EnableDrag();
    QWidget* vp = Viewport();
    ASSERT_NE(vp, nullptr);
    // RowPoint gives list client coordinates; subtracting the viewport's offset inside the list,
    // below the header, gives viewport coordinates.
    QPoint origin = vp->geometry().topLeft();
    QTest::mousePress(vp, Qt::LeftButton, {}, RowPoint(2) - origin);
    // Two moves, 8 and then 20 pixels right of the press, start the drag on row 2.
    QTest::mouseMove(vp, RowPoint(2) - origin + QPoint(8, 0));
    QTest::mouseMove(vp, RowPoint(2) - origin + QPoint(20, 0));
    PumpFor(20);
    ASSERT_TRUE(list.m_bDragging);
    EXPECT_EQ(list.m_nDragRow, 2);
    EXPECT_EQ(CWnd::GetCapture(), &list);
    // Two rows dragged together (as after a Ctrl-click).
    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);

    // One row down: the lower row moves first.
    list.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(RowPoint(3).x(), RowPoint(3).y()));
    EXPECT_EQ(Column(0), (std::vector<std::string>{"rec0", "rec3", "rec1", "rec2", "rec4"}));
    EXPECT_EQ(Column(1), (std::vector<std::string>{"0", "30", "10", "20", "40"}));
    EXPECT_EQ(Images(), (std::vector<int>{0, 3, 1, 2, 4}));
    EXPECT_EQ(Data(), (std::vector<LPARAM>{100, 103, 101, 102, 104}));
    EXPECT_EQ(swaps, (std::vector<Swap>{{2, 3}, {1, 2}}));
    // The selection moves with the rows to 2 and 3, and the drag row becomes 3.
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 2);
    EXPECT_EQ(list.GetNextItem(2, LVNI_SELECTED), 3);
    EXPECT_EQ(list.m_nDragRow, 3);

    // On to the last row, then below it: the leading row would leave the
    // list, so that pass moves nothing.
    swaps.clear();
    // To row 4: swapping 3,4 and then 2,3 gives 0,3,4,1,2.
    list.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(RowPoint(4).x(), RowPoint(4).y()));
    EXPECT_EQ(Column(0), (std::vector<std::string>{"rec0", "rec3", "rec4", "rec1", "rec2"}));
    EXPECT_EQ(swaps, (std::vector<Swap>{{3, 4}, {2, 3}}));
    CRect client;
    list.GetClientRect(&client);
    // Below the client area the leading row would go past row 4, so the whole pass is skipped and
    // no swap is reported.
    list.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(RowPoint(4).x(), client.bottom + 10));
    EXPECT_EQ(Column(0), (std::vector<std::string>{"rec0", "rec3", "rec4", "rec1", "rec2"}));
    EXPECT_EQ(swaps.size(), 2u);
    // The drag row becomes the first row past the page.
    EXPECT_EQ(list.m_nDragRow, list.GetTopIndex() + list.GetCountPerPage());
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 3);

    // Releasing the button ends the drag and gives up capture.
    list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(RowPoint(4).x(), RowPoint(4).y()));
    EXPECT_FALSE(list.m_bDragging);
    EXPECT_NE(CWnd::GetCapture(), &list);
}

TEST(CMyListCtrl, CreationKeepsTheCallbackSubclassingDropsIt)
{
    HostWnd host(200, 100);
    int user = 0;
    // A captureless lambda, so it converts to the plain function pointer SetSwapRowsCallback
    // takes.
    auto fn = [](void*, int, int) {};
    CMyListCtrl made;
    made.SetSwapRowsCallback(fn, &user);
    ASSERT_TRUE(made.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 90, 90), &host, 6));
    EXPECT_EQ(made.m_pfnSwapRows, fn);
    EXPECT_EQ(made.m_pSwapRowsUser, &user);
    EXPECT_TRUE(made.m_bBlockColumnResize);

    // A list view made by CreateWindowEx, id 7, placed right of the first, to be subclassed
    // instead of created.
    HWND raw = CreateWindowEx(0, WC_LISTVIEW, "", WS_CHILD | WS_VISIBLE | LVS_REPORT, 100, 0, 90, 90,
                              host.GetSafeHwnd(), reinterpret_cast<HMENU>(static_cast<intptr_t>(7)), nullptr, nullptr);
    CMyListCtrl subclassed;
    subclassed.SetSwapRowsCallback(fn, &user);
    ASSERT_TRUE(subclassed.SubclassWindow(raw));
    // Subclassing clears the callback set before it, while the resize block and the disabled drag
    // stay as on creation.
    EXPECT_EQ(subclassed.m_pfnSwapRows, nullptr);
    EXPECT_EQ(subclassed.m_pSwapRowsUser, nullptr);
    EXPECT_TRUE(subclassed.m_bBlockColumnResize);
    EXPECT_FALSE(subclassed.m_bDragEnabled);
}

TEST_F(ReorderList, WithoutDragEnabledAPressAndMoveMovesNothing)
{
    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    QWidget* vp = Viewport();
    ASSERT_NE(vp, nullptr);
    QPoint origin = vp->geometry().topLeft();
    // Press on row 1, move to row 3 and release: a full drag gesture, but with dragging still off.
    QTest::mousePress(vp, Qt::LeftButton, {}, RowPoint(1) - origin);
    QTest::mouseMove(vp, RowPoint(3) - origin);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, RowPoint(3) - origin);
    PumpFor(20);
    EXPECT_FALSE(list.m_bDragging);
    EXPECT_EQ(Column(0), (std::vector<std::string>{"rec0", "rec1", "rec2", "rec3", "rec4"}));
    EXPECT_TRUE(swaps.empty());
}

}  // namespace

VX_UI_TEST_MAIN()
