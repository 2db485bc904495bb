// The camera list at the skin's size with a camera of a 200-character name
// beside short ones: every status a row can show stands whole in view, the
// name column keeps to the room the others leave and tells the whole name in
// its tooltip, and each status but "Recording" tells why in its own. Run at
// the scale factor of the environment (the test is registered at 1 and 2);
// the picture of the window goes to build/screenshots/ for a person to look at.
#include "recorder/recorder_program.h"

#include "platform/ui/window/WindowRegistry_p.h"
#include "recorder/logic/RecordLogic.h"
#include "recorder/logic/StatusLook.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QStyle>
#include <QWidget>

#include <filesystem>

using namespace rectest;

namespace {

QAbstractItemView* ViewOf(CListCtrl& list)
{
    QWidget* w = vxw::WidgetOf(list.GetSafeHwnd());
    auto* view = qobject_cast<QAbstractItemView*>(w);
    return view ? view : (w ? w->findChild<QAbstractItemView*>() : nullptr);
}

TEST(StatusLayout, EveryStatusStaysWholeBesideALongName)
{
    Program p;
    std::string longName;
    for (int i = 0; longName.size() < 200; ++i)
        longName += "Gate" + std::to_string(i) + " ";
    longName.resize(200);
    Camera a;
    a.name = longName;
    p.Add(a);
    Camera b;
    b.name = "Yard";
    b.host = "192.168.100.200";
    p.Add(b);
    // Every status that changes column 0, in the order of the table.
    std::vector<int> codes;
    for (int code = 0; code < 64; ++code) {
        UINT text = 0;
        int image = 0;
        if (StatusLook(code, text, image))
            codes.push_back(code);
    }
    p.Run([&](CMainDlg& dlg) {
        CListCtrl& list = dlg.List();
        ASSERT_EQ(list.GetItemCount(), 2);
        QAbstractItemView* view = ViewOf(list);
        ASSERT_NE(view, nullptr);
        // A camera nobody started says so from the start.
        for (int row : {0, 1})
            EXPECT_EQ(list.GetItemText(row, 0), Text(IDS_STATE_STOPPED)) << row;

        const QFontMetrics fm(view->font());
        const int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
        const QRect viewport = view->viewport()->rect();
        const int id0 = dlg.Slot(dlg.SlotOfRow(0)).CAMERAID;
        const int id1 = dlg.Slot(dlg.SlotOfRow(1)).CAMERAID;
        for (int code : codes) {
            SCOPED_TRACE(code);
            dlg.PostRecordMsg(id0, code, "");
            dlg.PostRecordMsg(id1, code, "");
            ASSERT_TRUE(vxw::PumpUntil(
                [&] {
                    UINT text = 0;
                    int image = 0;
                    StatusLook(code, text, image);
                    return list.GetItemText(0, 0) == Text(text);
                },
                5000));
            for (int row : {0, 1}) {
                const QModelIndex at = view->model()->index(row, 0);
                const QString words = at.data().toString();
                const QRect cell = view->visualRect(at);
                EXPECT_TRUE(viewport.contains(cell)) << words.toStdString();
                EXPECT_GE(cell.width(), fm.horizontalAdvance(words) + margins + 16 + margins) << words.toStdString();
                UINT text = 0;
                int image = 0;
                StatusLook(code, text, image);
                const UINT why = StatusTip(text);
                if (why) {
                    EXPECT_EQ(at.data(Qt::ToolTipRole).toString().toStdString(), Text(why).GetString());
                }
            }
        }
        // The name cut short shows whole as its tooltip; a name shown whole
        // needs none.
        EXPECT_EQ(view->model()->index(0, 3).data(Qt::ToolTipRole).toString().toStdString(), longName);
        EXPECT_FALSE(view->model()->index(1, 3).data(Qt::ToolTipRole).isValid());

        // A status a person meets often, for the picture.
        dlg.PostRecordMsg(id0, 2, "");
        dlg.PostRecordMsg(id1, record_logic::kStatusNoPicture, "");
        PumpFor(300);
        const char* scale = getenv("QT_SCALE_FACTOR");
        const std::string dir = std::string(VX_BIN_DIR) + "/../screenshots";
        std::filesystem::create_directories(dir);
        const std::string out =
            dir + "/recorder_main_window_long_name_" + (scale && *scale ? scale : std::string("1")) + "x.png";
        QWidget* window = vxw::WidgetOf(dlg.GetSafeHwnd());
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->grab().save(QString::fromStdString(out)));
    });
}

}  // namespace

VX_RECORDER_TEST_MAIN()
