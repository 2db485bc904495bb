// The list view's header: the child window over the view's header, its
// item rectangles and order, column resizing the parent may refuse, and the
// column messages.
#include "platform/ui/native/NativeListView_p.h"

#include "platform/gdi/ImageListPixmap_p.h"
#include "platform/ui/window/WindowCall_p.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>

namespace vxw::listview {

// The header: a window of its own (id 0) over the view's header widget.
class Header : public NativeControl, public QObject {
public:
    // Keeps the owning list, which answers every message below, and the list's own handle, which
    // is looked up before each message.
    Header(ListView* list, HWND listHwnd) : m_list(list), m_listHwnd(listHwnd) {}

    // Builds no widget: created() gives this window the view's own horizontal header as a borrowed
    // widget.
    QWidget* create(WindowRecord&, QWidget*) override { return nullptr; }

    // created() calls this only after it has set hwnd for this control.
    void attach(QHeaderView* view)
    {
        m_view = view;
        // Mouse presses land on the header's viewport, not on the header itself, so the divider
        // check has to filter there.
        view->viewport()->installEventFilter(this);
        // Each section click becomes HDN_ITEMCLICKA with the logical column index. The view is the
        // connection's context object, so the lambda is dropped along with the view.
        QObject::connect(view, &QHeaderView::sectionClicked, view, [this](int logical) {
            NMHEADER nm{};
            nm.hdr.code = HDN_ITEMCLICKA;
            nm.iItem = logical;
            notify(&nm.hdr);
        });
    }

    bool handle(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        // Once the list's window record is gone, every message is declined, so none of them
        // reaches a dead list.
        if (!Rec(m_listHwnd))
            return false;
        // Converting wParam through INT_PTR keeps a -1 index negative, so the range checks below
        // reject it.
        int index = static_cast<int>(static_cast<INT_PTR>(wParam));
        switch (msg) {
        case HDM_GETITEMCOUNT:
            result = m_list->headerCount();
            return true;
        case HDM_GETITEMRECT: {
            auto* rc = reinterpret_cast<RECT*>(lParam);
            // headerItemRect does not check its column, so a bad index or a null rectangle is
            // answered with FALSE here.
            if (!rc || index < 0 || index >= m_list->headerCount()) {
                result = FALSE;
                return true;
            }
            *rc = m_list->headerItemRect(index);
            result = TRUE;
            return true;
        }
        case HDM_GETITEM:
            result = m_list->headerGetItem(index, reinterpret_cast<HDITEM*>(lParam)) ? TRUE : FALSE;
            return true;
        case HDM_SETITEM:
            result = m_list->headerSetItem(index, reinterpret_cast<const HDITEM*>(lParam)) ? TRUE : FALSE;
            return true;
        case HDM_ORDERTOINDEX:
            result = m_list->orderToIndex(index);
            return true;
        case HDM_GETORDERARRAY:
            // wParam is the array's length. A null array is skipped, but the answer is still TRUE.
            if (lParam)
                m_list->getOrder(index, reinterpret_cast<int*>(lParam));
            result = TRUE;
            return true;
        case HDM_SETORDERARRAY:
            if (lParam)
                m_list->setOrder(index, reinterpret_cast<const int*>(lParam));
            result = TRUE;
            return true;
        default:
            return false;
        }
    }

protected:
    // A press on a divider starts a column resize: the parent may refuse it
    // (HDN_BEGINTRACK answered with TRUE).
    bool eventFilter(QObject*, QEvent* e) override
    {
        // Only left presses are examined; every other event passes on to Qt untouched.
        if (e->type() != QEvent::MouseButtonPress || !m_view)
            return false;
        auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() != Qt::LeftButton)
            return false;
        int x = me->position().toPoint().x();
        // Sections are walked in visual order. Each visible section's right edge is its viewport
        // position plus its size. For example, a section at 100 that is 80 wide has its edge at
        // 180, so a press from x 176 to 184 hits it.
        for (int v = 0; v < m_view->count(); ++v) {
            int logical = m_view->logicalIndex(v);
            if (m_view->isSectionHidden(logical))
                continue;
            int edge = m_view->sectionViewportPosition(logical) + m_view->sectionSize(logical);
            // Only the first edge within 4 pixels is offered to the parent; later sections are not
            // tried.
            if (std::abs(x - edge) <= 4) {
                HDITEM item{};
                item.mask = HDI_WIDTH;
                // The parent is told the column's current width, before any drag.
                item.cxy = m_view->sectionSize(logical);
                NMHEADER nm{};
                nm.hdr.code = HDN_BEGINTRACKA;
                nm.iItem = logical;
                nm.iButton = 0;
                nm.pitem = &item;
                // A nonzero answer refuses the resize: the press is swallowed so Qt never starts
                // the drag. A zero answer lets Qt resize the section as usual.
                if (notify(&nm.hdr))
                    return true;
                return false;
            }
        }
        return false;
    }

private:
    ListView* m_list;
    HWND m_listHwnd;
    // Becomes null if the header view is destroyed, which eventFilter checks before it uses the
    // view.
    QPointer<QHeaderView> m_view;
};

// The rectangle is in viewport coordinates, so it moves as the view scrolls. For example, a
// section at 100 that is 80 wide, scrolled by 30, gives left 70 and right 150. The column is a
// logical index and is not range-checked here.
RECT ListView::headerItemRect(int col) const
{
    QHeaderView* h = m_view->horizontalHeader();
    int x = h->sectionViewportPosition(col);
    return RECT{x, 0, x + h->sectionSize(col), h->height()};
}

bool ListView::headerGetItem(int col, HDITEM* item) const
{
    if (!item || col < 0 || col >= columns())
        return false;
    const Column& c = m_columns[static_cast<size_t>(col)];
    // Widths live in the Qt header section, so they are read from there and not from Column.
    if (item->mask & HDI_WIDTH)
        item->cxy = m_view->horizontalHeader()->sectionSize(col);
    if ((item->mask & HDI_TEXT) && item->pszText)
        CopyOut(c.text, item->pszText, item->cchTextMax);
    if (item->mask & HDI_FORMAT)
        item->fmt = (c.fmt & LVCFMT_JUSTIFYMASK) | HDF_STRING;
    if (item->mask & HDI_ORDER)
        item->iOrder = m_view->horizontalHeader()->visualIndex(col);
    if (item->mask & HDI_IMAGE)
        item->iImage = c.image;
    return true;
}

bool ListView::headerSetItem(int col, const HDITEM* item)
{
    if (!item || col < 0 || col >= columns())
        return false;
    Column& c = m_columns[static_cast<size_t>(col)];
    // The width goes straight to the Qt section; Column::width is not updated here.
    if (item->mask & HDI_WIDTH)
        m_view->horizontalHeader()->resizeSection(col, item->cxy);
    if ((item->mask & HDI_TEXT) && item->pszText)
        c.text = item->pszText;
    if (item->mask & HDI_FORMAT)
        c.fmt = item->fmt & LVCFMT_JUSTIFYMASK;
    if (item->mask & HDI_ORDER) {
        // moveSection takes visual positions, so the logical column is first turned into its
        // current visual index.
        int from = m_view->horizontalHeader()->visualIndex(col);
        if (from != item->iOrder)
            m_view->horizontalHeader()->moveSection(from, item->iOrder);
    }
    // The heading is refreshed whatever the mask held.
    m_model->changedHeader(col);
    return true;
}

void ListView::onHeaderClick(int column)
{
    NMLISTVIEW nm{};
    nm.hdr.code = LVN_COLUMNCLICK;
    // A column click concerns no row, so the item is -1.
    nm.iItem = -1;
    nm.iSubItem = column;
    notify(&nm.hdr);
}

// Column messages, and the header child's notices passed on to the parent.
bool ListView::handleColumns(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // Converting wParam through INT_PTR keeps a -1 index negative.
    int index = static_cast<int>(static_cast<INT_PTR>(wParam));
    switch (msg) {
    case LVM_INSERTCOLUMN: {
        auto* c = reinterpret_cast<const LVCOLUMN*>(lParam);
        if (!c) {
            result = -1;
            return true;
        }
        // Out-of-range positions append. With 3 columns, an index of 7 or -1 inserts at 3.
        int at = index < 0 || index > columns() ? columns() : index;
        Column col;
        if ((c->mask & LVCF_TEXT) && c->pszText)
            col.text = c->pszText;
        if (c->mask & LVCF_FMT)
            col.fmt = c->fmt;
        if (c->mask & LVCF_WIDTH)
            col.width = c->cx;
        if (c->mask & LVCF_IMAGE)
            col.image = c->iImage;
        // The begin and end calls bracket the change so the view sees the new column in step with
        // m_columns.
        m_model->beginInsertColumns(QModelIndex(), at, at);
        m_columns.insert(m_columns.begin() + at, col);
        for (Item& item : m_items) {
            // A new column shifts the sub-items after it, as the classic
            // control does; the first column always stays the item itself.
            size_t pos = static_cast<size_t>(std::max(at, 1));
            // Short rows are first padded to one less than the new column count, so the insert
            // below brings them to the full count. For example, a row with 1 text and 3 columns
            // now is padded to 2, then grows to 3.
            if (item.texts.size() < m_columns.size() - 1) {
                item.texts.resize(m_columns.size() - 1);
                item.images.resize(m_columns.size() - 1, -1);
                item.callback.resize(m_columns.size() - 1, false);
            }
            // For example, inserting at 0 into 2 columns gives pos 1: texts[0] stays the item's
            // own text, and the old sub-item 1 moves to 2.
            if (pos <= item.texts.size()) {
                item.texts.insert(item.texts.begin() + static_cast<long>(pos), std::string());
                item.images.insert(item.images.begin() + static_cast<long>(pos), -1);
                item.callback.insert(item.callback.begin() + static_cast<long>(pos), false);
            }
        }
        m_model->endInsertColumns();
        // The section exists only after endInsertColumns, so the width is set last.
        m_view->horizontalHeader()->resizeSection(at, col.width);
        // The answer is the position actually used, after clamping.
        result = at;
        return true;
    }
    case LVM_DELETECOLUMN:
        if (index < 0 || index >= columns()) {
            result = FALSE;
            return true;
        }
        m_model->beginRemoveColumns(QModelIndex(), index, index);
        m_columns.erase(m_columns.begin() + index);
        // Each row loses the sub-item at the same index; rows whose vectors are too short to hold
        // that index are left as they are.
        for (Item& item : m_items) {
            if (static_cast<size_t>(index) < item.texts.size()) {
                item.texts.erase(item.texts.begin() + index);
                item.images.erase(item.images.begin() + index);
                item.callback.erase(item.callback.begin() + index);
            }
        }
        m_model->endRemoveColumns();
        result = TRUE;
        return true;
    case LVM_GETCOLUMN: {
        auto* c = reinterpret_cast<LVCOLUMN*>(lParam);
        if (!c || index < 0 || index >= columns()) {
            result = FALSE;
            return true;
        }
        const Column& col = m_columns[static_cast<size_t>(index)];
        if (c->mask & LVCF_FMT)
            c->fmt = col.fmt;
        if (c->mask & LVCF_WIDTH)
            c->cx = m_view->horizontalHeader()->sectionSize(index);
        if ((c->mask & LVCF_TEXT) && c->pszText)
            CopyOut(col.text, c->pszText, c->cchTextMax);
        if (c->mask & LVCF_SUBITEM)
            c->iSubItem = index;
        if (c->mask & LVCF_ORDER)
            c->iOrder = m_view->horizontalHeader()->visualIndex(index);
        if (c->mask & LVCF_IMAGE)
            c->iImage = col.image;
        result = TRUE;
        return true;
    }
    case LVM_SETCOLUMN: {
        auto* c = reinterpret_cast<const LVCOLUMN*>(lParam);
        if (!c || index < 0 || index >= columns()) {
            result = FALSE;
            return true;
        }
        Column& col = m_columns[static_cast<size_t>(index)];
        if ((c->mask & LVCF_TEXT) && c->pszText)
            col.text = c->pszText;
        if (c->mask & LVCF_FMT)
            col.fmt = c->fmt;
        if (c->mask & LVCF_IMAGE)
            col.image = c->iImage;
        if (c->mask & LVCF_WIDTH)
            m_view->horizontalHeader()->resizeSection(index, c->cx);
        // Format and image also change the cells, so the whole model is refreshed, not just the
        // heading.
        m_model->changedHeader(index);
        m_model->changedAll();
        result = TRUE;
        return true;
    }
    case LVM_GETCOLUMNWIDTH:
        // A bad index reads as width 0.
        result = index >= 0 && index < columns() ? m_view->horizontalHeader()->sectionSize(index) : 0;
        return true;
    case LVM_SETCOLUMNWIDTH: {
        if (index < 0 || index >= columns()) {
            result = FALSE;
            return true;
        }
        // The low word is read as a signed short, so 0xFFFF becomes -1 and the negative autosize
        // codes survive. Both autosize codes fit the column to its contents; any other negative
        // width is clamped to 0.
        int cx = static_cast<int>(static_cast<short>(LOWORD(lParam)));
        if (cx == LVSCW_AUTOSIZE || cx == LVSCW_AUTOSIZE_USEHEADER)
            m_view->resizeColumnToContents(index);
        else
            m_view->horizontalHeader()->resizeSection(index, std::max(0, cx));
        result = TRUE;
        return true;
    }
    case LVM_GETHEADER:
        // This is the header child made in created().
        result = reinterpret_cast<LRESULT>(m_header);
        return true;
    case LVM_SETCOLUMNORDERARRAY:
        if (lParam)
            setOrder(index, reinterpret_cast<const int*>(lParam));
        result = TRUE;
        return true;
    case LVM_GETCOLUMNORDERARRAY:
        if (lParam)
            getOrder(index, reinterpret_cast<int*>(lParam));
        result = TRUE;
        return true;
    case WM_NOTIFY: {
        // The header's notices go on to the list's parent.
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        // Only notices from this list's own header are forwarded. All others fall through and
        // return false, so they stay unhandled here.
        if (hdr && hdr->hwndFrom == m_header) {
            result = forwardHeaderNotify(hdr);
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

void ListView::created()
{
    WindowRecord* r = rec();
    // Without a record, no header window is made and m_header is left unchanged.
    if (!r)
        return;
    // The header is a window of its own, made over the view's header.
    auto rec = std::make_unique<WindowRecord>();
    rec->className = WC_HEADER;
    rec->parent = hwnd;
    rec->id = 0;
    rec->style = WS_CHILD | WS_VISIBLE | HDS_BUTTONS;
    // The widget belongs to the view; the record only borrows it.
    rec->borrowedWidget = true;
    auto header = std::make_unique<Header>(this, hwnd);
    // The raw pointer stays usable after the record takes ownership of the Header below.
    Header* hp = header.get();
    rec->native = std::move(header);
    rec->widget = m_view->horizontalHeader();
    // The registry takes ownership of the record and returns the header's new handle.
    HWND h = WindowRegistry::instance().add(std::move(rec));
    // The handle must be set before attach, and the header must be linked before AttachWidget and
    // MirrorWidgetState run on its record.
    hp->hwnd = h;
    hp->attach(m_view->horizontalHeader());
    LinkChild(hwnd, h);
    m_header = h;
    AttachWidget(*Rec(h));
    MirrorWidgetState(h);
}

}  // namespace vxw::listview
