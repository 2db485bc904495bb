// The LISTBOX class: single or multiple selection, items with data.
#include "platform/ui/native/NativeControl_p.h"

#include <QListWidget>
#include <QPointer>

namespace vxw {

namespace {

// Items, selection and per-item data live in the QListWidget. The class adds the style flags and
// the m_silent guard that keeps message-driven changes from notifying.
class ListBox : public NativeControl {
public:
    QWidget* create(WindowRecord& r, QWidget* parent) override
    {
        m_list = new QListWidget(parent);
        // Sorting applies only to LB_ADDSTRING; LB_INSERTSTRING keeps the position it is given.
        m_sorted = (r.style & LBS_SORT) != 0;
        m_notify = (r.style & LBS_NOTIFY) != 0;
        // The selection styles are checked in order: NOSEL over EXTENDEDSEL over MULTIPLESEL, and
        // none of them gives single selection.
        if (r.style & LBS_NOSEL)
            m_list->setSelectionMode(QAbstractItemView::NoSelection);
        else if (r.style & LBS_EXTENDEDSEL)
            m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        else if (r.style & LBS_MULTIPLESEL)
            m_list->setSelectionMode(QAbstractItemView::MultiSelection);
        else
            m_list->setSelectionMode(QAbstractItemView::SingleSelection);
        m_list->setFocusPolicy(Qt::StrongFocus);
        // User selection changes reach the parent only with LBS_NOTIFY, and not while handle() is
        // running a message.
        QObject::connect(m_list, &QListWidget::itemSelectionChanged, m_list, [this] {
            if (!m_silent && m_notify)
                notifyCommand(LBN_SELCHANGE);
        });
        QObject::connect(m_list, &QListWidget::itemDoubleClicked, m_list, [this] {
            if (m_notify)
                notifyCommand(LBN_DBLCLK);
        });
        return m_list;
    }

    // Mouse input arrives on the viewport; its position inside the list widget is its offset.
    std::vector<QWidget*> inputWidgets() override { return {m_list->viewport()}; }
    QPoint inputOffset(QWidget* input) const override { return input->pos(); }

    bool handle(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        if (!m_list)
            return false;
        // The previous value is restored rather than cleared, so a message handled inside another
        // one leaves the outer one silent until it ends.
        bool was = m_silent;
        m_silent = true;
        bool handled = run(msg, wParam, lParam, result);
        m_silent = was;
        return handled;
    }

private:
    bool run(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
    {
        int count = m_list->count();
        // wParam goes through INT_PTR so that an index of -1 stays -1.
        int index = static_cast<int>(static_cast<INT_PTR>(wParam));
        auto text = [&] { return ToQ(lParam ? reinterpret_cast<const char*>(lParam) : ""); };
        auto valid = [&] { return index >= 0 && index < count; };
        switch (msg) {
        case LB_ADDSTRING:
        case LB_INSERTSTRING: {
            QString t = text();
            // The given index is used when it lies in 0..count; -1 or anything larger appends.
            // With 3 items, index 5 inserts at 3.
            int at = msg == LB_INSERTSTRING && index >= 0 && index <= count ? index : count;
            if (msg == LB_ADDSTRING && m_sorted) {
                at = 0;
                // Sorted adds go after the last item that compares less than or equal, ignoring
                // case, so equal strings keep their order of adding. With "a" and "c", adding "B"
                // lands at 1.
                while (at < count && m_list->item(at)->text().compare(t, Qt::CaseInsensitive) <= 0)
                    ++at;
            }
            auto* item = new QListWidgetItem(t);
            // Item data starts at 0 until LB_SETITEMDATA sets it.
            item->setData(Qt::UserRole, qlonglong(0));
            m_list->insertItem(at, item);
            result = at;
            return true;
        }
        case LB_DELETESTRING:
            if (!valid()) {
                result = LB_ERR;
                return true;
            }
            // takeItem only detaches the item, so it is deleted here. The result is the number of
            // items left.
            delete m_list->takeItem(index);
            result = m_list->count();
            return true;
        case LB_RESETCONTENT:
            m_list->clear();
            result = 0;
            return true;
        case LB_GETCOUNT:
            result = count;
            return true;
        case LB_GETCURSEL:
            // The current row counts only while its item is selected; a current row with nothing
            // selected gives LB_ERR.
            result = m_list->currentRow() >= 0 && m_list->currentItem() && m_list->currentItem()->isSelected()
                         ? m_list->currentRow()
                         : LB_ERR;
            return true;
        case LB_SETCURSEL:
            // An invalid index such as -1 clears both the selection and the current row, and still
            // returns LB_ERR.
            if (!valid()) {
                m_list->clearSelection();
                m_list->setCurrentRow(-1);
                result = LB_ERR;
                return true;
            }
            m_list->setCurrentRow(index);
            result = index;
            return true;
        case LB_SETSEL: {
            // lParam is the item and -1 means every item; a nonzero wParam selects and zero
            // deselects.
            int i = static_cast<int>(lParam);
            for (int k = 0; k < count; ++k) {
                if (i == -1 || k == i)
                    m_list->item(k)->setSelected(wParam != 0);
            }
            result = 0;
            return true;
        }
        case LB_GETSEL:
            result = valid() ? (m_list->item(index)->isSelected() ? 1 : 0) : LB_ERR;
            return true;
        case LB_GETSELCOUNT:
            result = static_cast<LRESULT>(m_list->selectedItems().size());
            return true;
        case LB_GETSELITEMS: {
            // wParam is the capacity of the int array at lParam. Indexes are written in ascending
            // order up to that many: with items 1, 4 and 6 selected and capacity 2, it writes 1
            // and 4 and returns 2.
            int max = index;
            auto* out = reinterpret_cast<int*>(lParam);
            int n = 0;
            for (int k = 0; k < count && n < max; ++k) {
                if (m_list->item(k)->isSelected())
                    out[n++] = k;
            }
            result = n;
            return true;
        }
        case LB_GETTEXT:
            // The message carries no buffer size, so none is applied; LB_GETTEXTLEN gives the
            // length of the same converted text.
            result = valid() ? CopyOut(FromQ(m_list->item(index)->text()), reinterpret_cast<char*>(lParam), 0x7FFFFFFF)
                             : LB_ERR;
            return true;
        case LB_GETTEXTLEN:
            result = valid() ? static_cast<LRESULT>(FromQ(m_list->item(index)->text()).size()) : LB_ERR;
            return true;
        case LB_FINDSTRING:
        case LB_FINDSTRINGEXACT:
        case LB_SELECTSTRING: {
            QString t = text();
            result = LB_ERR;
            // The search starts after wParam and wraps around. With 5 items and index 3 the order
            // is 4, 0, 1, 2, 3; an index of -1 or below starts at 0. An empty list skips the loop
            // and gives LB_ERR.
            for (int k = 1; k <= count; ++k) {
                int i = ((index < 0 ? -1 : index) + k) % count;
                QString item = m_list->item(i)->text();
                // FINDSTRINGEXACT compares the whole string, the others only a prefix, both
                // ignoring case; an empty search text matches the first item searched.
                bool hit = msg == LB_FINDSTRINGEXACT ? item.compare(t, Qt::CaseInsensitive) == 0
                                                     : item.startsWith(t, Qt::CaseInsensitive);
                if (hit) {
                    result = i;
                    // The found row becomes current without LBN_SELCHANGE, because handle() runs
                    // silent.
                    if (msg == LB_SELECTSTRING)
                        m_list->setCurrentRow(i);
                    break;
                }
            }
            return true;
        }
        case LB_GETITEMDATA:
            result = valid() ? static_cast<LRESULT>(m_list->item(index)->data(Qt::UserRole).toLongLong()) : LB_ERR;
            return true;
        case LB_SETITEMDATA:
            if (!valid()) {
                result = LB_ERR;
                return true;
            }
            m_list->item(index)->setData(Qt::UserRole, qlonglong(lParam));
            result = TRUE;
            return true;
        case LB_GETTOPINDEX: {
            // The item under a point just inside the viewport's top-left corner counts as the top
            // item; with no item there the result is 0.
            QListWidgetItem* top = m_list->itemAt(2, 2);
            result = top ? m_list->row(top) : 0;
            return true;
        }
        case LB_SETTOPINDEX:
            if (valid())
                m_list->scrollToItem(m_list->item(index), QAbstractItemView::PositionAtTop);
            // An invalid index neither scrolls nor succeeds.
            result = valid() ? 0 : LB_ERR;
            return true;
        case WM_GETDLGCODE:
            result = DLGC_WANTARROWS | DLGC_WANTCHARS;
            return true;
        default:
            return false;
        }
    }

    QPointer<QListWidget> m_list;
    bool m_sorted = false;
    bool m_notify = false;
    // Set only for the span of handle().
    bool m_silent = false;
};

}  // namespace

std::unique_ptr<NativeControl> MakeListBox()
{
    return std::make_unique<ListBox>();
}

}  // namespace vxw
