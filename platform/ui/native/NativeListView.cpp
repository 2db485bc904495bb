// The list view class (report view), its view part: the Qt table view, the
// mouse (clicks, activation, the drag start), selection and focus notices,
// item rectangles, hit-testing, scrolling, extended styles, colours and
// redraw. The items live in NativeListView_Model.cpp, the header child and
// the column messages in NativeListView_Header.cpp.
#include "platform/ui/native/NativeListView_p.h"

#include "platform/gdi/ImageListPixmap_p.h"
#include "platform/ui/window/WindowCall_p.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>

namespace vxw {

namespace listview {

namespace {

// The table under a report list. Lists scroll by whole rows, and at the end
// of the list too the top row is shown whole under the header, the space
// left over staying at the bottom; Qt lines the last row up with the bottom
// edge there instead, which cuts the top row in half.
class RowTable : public QTableView {
public:
    using QTableView::QTableView;

protected:
    // Home and End go to the first and last row of the list, as in a list
    // control, and leave the columns where they are; a table would go to the
    // ends of the row instead.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override
    {
        // Any other key, or an empty list, keeps the table's own movement.
        const int rows = model() ? model()->rowCount() : 0;
        if ((action != MoveHome && action != MoveEnd) || rows == 0)
            return QTableView::moveCursor(action, modifiers);
        const QModelIndex now = currentIndex();
        // With no current cell, the column shown first on screen (visual position 0) is used.
        const int column = now.isValid() ? now.column() : horizontalHeader()->logicalIndex(0);
        // std::max keeps the column at 0 or above when the header reports -1.
        return model()->index(action == MoveHome ? 0 : rows - 1, std::max(column, 0));
    }
    void scrollContentsBy(int dx, int dy) override
    {
        QTableView::scrollContentsBy(dx, dy);
        // Scrolling and a geometry update can both restore Qt's bottom-aligned offset, so the top
        // row is realigned after each.
        keepTopRowWhole();
    }
    void updateGeometries() override
    {
        QTableView::updateGeometries();
        keepTopRowWhole();
    }

private:
    void keepTopRowWhole()
    {
        QScrollBar* bar = verticalScrollBar();
        // Qt's placement differs only at the very bottom in per-item mode; at the top or in the
        // middle its offset already starts on a row.
        if (verticalScrollMode() != ScrollPerItem || bar->value() <= 0 || bar->value() != bar->maximum())
            return;
        QHeaderView* rows = verticalHeader();
        const int before = rows->offset();
        // In per-item mode the scroll value is a row number, and setting the row header's offset
        // to that row's position puts it right under the header.
        rows->setOffsetToSectionPosition(bar->value());
        // The viewport is repainted only when the offset really moved.
        if (rows->offset() != before)
            viewport()->update();
    }
};

}  // namespace

QWidget* ListView::create(WindowRecord& r, QWidget* parent)
{
    // Owner-data lists keep no items here, so their notices carry an lParam of 0.
    m_virtual = (r.style & LVS_OWNERDATA) != 0;
    m_model = new ListModel(this);
    m_view = new RowTable(parent);
    // The model is owned by the view and goes with it.
    m_model->setParent(m_view);
    m_view->setModel(m_model);
    m_view->setShowGrid(false);
    m_view->setWordWrap(false);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode((r.style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection
                                                       : QAbstractItemView::ExtendedSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setDragEnabled(false);
    m_view->setFocusPolicy(Qt::StrongFocus);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Lists scroll by whole rows: the top row is never cut by the header.
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    m_view->verticalHeader()->hide();
    // One fixed height for all rows, font height plus 4 pixels, which the row arithmetic for page
    // counts and scrolling relies on.
    int rowHeight = QFontMetrics(m_view->font()).height() + 4;
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->verticalHeader()->setDefaultSectionSize(rowHeight);
    QHeaderView* h = m_view->horizontalHeader();
    h->setStretchLastSection(false);
    h->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    h->setSectionsClickable(!(r.style & LVS_NOSORTHEADER));
    h->setHighlightSections(false);
    // A minimum of 0 lets columns be set to zero width.
    h->setMinimumSectionSize(0);
    if (r.style & LVS_NOCOLUMNHEADER)
        h->hide();
    // The header viewport is filtered too, but eventFilter acts only on the table's viewport.
    m_view->viewport()->installEventFilter(this);
    h->viewport()->installEventFilter(this);
    QObject::connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, m_view,
                     [this](const QItemSelection& sel, const QItemSelection& desel) { onSelection(sel, desel); });
    QObject::connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, m_view,
                     [this](const QModelIndex& now, const QModelIndex& before) { onCurrent(now, before); });
    QObject::connect(h, &QHeaderView::sectionClicked, m_view, [this](int c) { onHeaderClick(c); });
    // Columns resized by the user update their stored widths.
    QObject::connect(h, &QHeaderView::sectionResized, m_view, [this](int c, int, int size) {
        if (c >= 0 && c < static_cast<int>(m_columns.size()))
            m_columns[static_cast<size_t>(c)].width = size;
    });
    return m_view;
}

bool ListView::handle(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (!m_view)
        return false;
    // Item, column and view messages are tried in that order, and the first handler that takes the
    // message ends the search.
    return handleItems(msg, wParam, lParam, result) || handleColumns(msg, wParam, lParam, result)
           || handleView(msg, wParam, lParam, result);
}

// View messages: scrolling, rectangles, hit-testing, styles, colours, redraw.
bool ListView::handleView(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    int index = static_cast<int>(static_cast<INT_PTR>(wParam));
    switch (msg) {
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        // A zero mask replaces the whole style; otherwise only the masked bits change. A mask of
        // LVS_EX_GRIDLINES with lParam 0 turns grid lines off and leaves the rest. The old style
        // is returned.
        DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFFu;
        DWORD old = m_exStyle;
        m_exStyle = (m_exStyle & ~mask) | (static_cast<DWORD>(lParam) & mask);
        applyExtended();
        result = static_cast<LRESULT>(old);
        return true;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
        result = static_cast<LRESULT>(m_exStyle);
        return true;
    case LVM_SETIMAGELIST: {
        // The slot is clamped to 0..2, and the previous handle is returned.
        int which = std::clamp(index, 0, 2);
        result = reinterpret_cast<LRESULT>(m_images[which]);
        m_images[which] = reinterpret_cast<HIMAGELIST>(lParam);
        m_model->changedAll();
        return true;
    }
    case LVM_GETIMAGELIST:
        result = reinterpret_cast<LRESULT>(m_images[std::clamp(index, 0, 2)]);
        return true;
    case LVM_GETTOPINDEX: {
        // The first row shown whole.
        int top = m_view->rowAt(0);
        // rowAt(0) may be a row partly hidden above the viewport top; then the next row, if there
        // is one, is the first shown whole.
        if (top >= 0 && m_view->rowViewportPosition(top) < 0 && validRow(top + 1))
            ++top;
        result = top < 0 ? 0 : top;
        return true;
    }
    case LVM_GETCOUNTPERPAGE:
        // A 200-pixel viewport with 20-pixel rows gives 10, and a partial row is not counted;
        // std::max(1, ...) keeps a zero row height from dividing by zero.
        result = std::max(0, m_view->viewport()->height() / std::max(1, rowHeight()));
        return true;
    case LVM_ENSUREVISIBLE:
        if (validRow(index))
            m_view->scrollTo(m_model->index(index, 0), QAbstractItemView::EnsureVisible);
        result = validRow(index) ? TRUE : FALSE;
        return true;
    case LVM_SCROLL:
        // wParam moves horizontally in pixels. lParam is in pixels too, but the vertical bar
        // counts rows, so it is divided by the row height: 45 pixels with 20-pixel rows scroll 2
        // rows and -45 scroll -2.
        m_view->horizontalScrollBar()->setValue(m_view->horizontalScrollBar()->value() + index);
        m_view->verticalScrollBar()->setValue(m_view->verticalScrollBar()->value()
                                              + static_cast<int>(lParam) / std::max(1, rowHeight()));
        result = TRUE;
        return true;
    case LVM_GETITEMRECT: {
        auto* rc = reinterpret_cast<RECT*>(lParam);
        // On input rc->left carries the LVIR_ code; on output the rectangle replaces it.
        result = rc && itemRect(index, -1, rc->left, rc) ? TRUE : FALSE;
        return true;
    }
    case LVM_GETSUBITEMRECT: {
        auto* rc = reinterpret_cast<RECT*>(lParam);
        if (!rc) {
            result = FALSE;
            return true;
        }
        // On input top holds the subitem and left the code; subitem 0 with LVIR_BOUNDS means the
        // whole row, as for LVM_GETITEMRECT.
        int sub = rc->top;
        int code = rc->left;
        result = itemRect(index, sub == 0 && code == LVIR_BOUNDS ? -1 : sub, code, rc) ? TRUE : FALSE;
        return true;
    }
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST:
        // A null pointer gives -1.
        result = lParam ? hitTest(*reinterpret_cast<LVHITTESTINFO*>(lParam)) : -1;
        return true;
    case LVM_REDRAWITEMS:
    case LVM_UPDATE:
        // Both repaint the whole viewport, whatever range they name.
        m_view->viewport()->update();
        result = TRUE;
        return true;
    case LVM_SETBKCOLOR:
        m_bk = static_cast<COLORREF>(lParam);
        result = TRUE;
        return true;
    case LVM_GETBKCOLOR:
        result = m_bk;
        return true;
    case LVM_SETTEXTCOLOR:
        m_text = static_cast<COLORREF>(lParam);
        result = TRUE;
        return true;
    case LVM_SETTEXTBKCOLOR:
        // Accepted without storing anything.
        result = TRUE;
        return true;
    case WM_SETREDRAW:
        // The view and its viewport are switched together, and switching them on repaints at once;
        // the window record's redraw flag follows the same value.
        m_view->setUpdatesEnabled(wParam != 0);
        m_view->viewport()->setUpdatesEnabled(wParam != 0);
        if (wParam)
            m_view->viewport()->update();
        if (WindowRecord* r = rec())
            r->redraw = wParam != 0;
        result = 0;
        return true;
    case WM_GETDLGCODE:
        result = DLGC_WANTARROWS | DLGC_WANTCHARS;
        return true;
    default:
        return false;
    }
}

bool ListView::itemRect(int row, int col, int code, RECT* rc) const
{
    if (!rc || !validRow(row))
        return false;
    // Rectangles are built in viewport coordinates, then shifted by the viewport's origin into
    // control coordinates.
    QPoint o = viewportOrigin();
    QRect r;
    if (col < 0) {
        // The whole row across every column.
        QHeaderView* h = m_view->horizontalHeader();
        // A scrolled header has a positive offset, so the row can start left of the viewport at a
        // negative x.
        int left = -h->offset();
        int width = h->length();
        QRect cell = m_view->visualRect(m_model->index(row, 0));
        // A row with no visual rectangle is placed from its row position and the fixed row height.
        if (!cell.isValid())
            cell = QRect(0, m_view->rowViewportPosition(row), 0, rowHeight());
        r = QRect(left, cell.top(), width, cell.height());
        if (code == LVIR_LABEL || code == LVIR_ICON) {
            QRect c0 = m_view->visualRect(m_model->index(row, 0));
            if (c0.isValid())
                r = QRect(c0.left(), c0.top(), c0.width(), c0.height());
            // Label and icon come from column 0; the icon is 16 pixels wide when a small image
            // list is set, else 0. With column 0 at x 0 and 100 wide, the icon spans 0..16 and the
            // label 16..100.
            int icon = m_images[LVSIL_SMALL] ? 16 : 0;
            if (code == LVIR_ICON)
                r.setWidth(icon);
            else
                r.setLeft(r.left() + icon);
        }
    } else {
        // A subitem past the last column fails.
        if (col >= columns())
            return false;
        r = m_view->visualRect(m_model->index(row, col));
        if (!r.isValid())
            r = QRect(m_view->columnViewportPosition(col), m_view->rowViewportPosition(row), m_view->columnWidth(col),
                      rowHeight());
    }
    r.translate(o);
    *rc = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    return true;
}

int ListView::hitTest(LVHITTESTINFO& info) const
{
    QPoint p(info.pt.x, info.pt.y);
    QRect vp = m_view->viewport()->geometry();
    info.flags = 0;
    info.iItem = -1;
    info.iSubItem = 0;
    // A vertical flag and a horizontal flag can combine, such as above and to the left.
    if (p.y() < vp.top())
        info.flags |= LVHT_ABOVE;
    else if (p.y() >= vp.bottom() + 1)
        info.flags |= LVHT_BELOW;
    if (p.x() < vp.left())
        info.flags |= LVHT_TOLEFT;
    else if (p.x() >= vp.right() + 1)
        info.flags |= LVHT_TORIGHT;
    if (info.flags)
        return -1;
    // The point is moved into viewport coordinates, which rowAt and columnAt expect.
    QPoint v = p - vp.topLeft();
    int row = m_view->rowAt(v.y());
    int col = m_view->columnAt(v.x());
    // Inside the viewport but past the last row or column.
    if (row < 0 || col < 0) {
        info.flags = LVHT_NOWHERE;
        return -1;
    }
    // Any hit inside a cell is reported as on the label.
    info.flags = LVHT_ONITEMLABEL;
    info.iItem = row;
    info.iSubItem = col;
    return row;
}

void ListView::notifyChanged(int row, UINT newState, UINT oldState)
{
    NMLISTVIEW nm{};
    nm.hdr.code = LVN_ITEMCHANGED;
    nm.iItem = row;
    nm.iSubItem = 0;
    nm.uNewState = newState;
    nm.uOldState = oldState;
    nm.uChanged = LVIF_STATE;
    // Only a valid row of a list that keeps its own items carries its param; row -1 gets 0.
    nm.lParam = !m_virtual && validRow(row) ? m_items[static_cast<size_t>(row)].param : 0;
    notify(&nm.hdr);
}

void ListView::onSelection(const QItemSelection& sel, const QItemSelection& desel)
{
    // The flag mutes notices for selection changes made while it is set.
    if (m_silentSelection)
        return;
    // Each notice may destroy the control, so the per-row loop checks the copied handle and stops
    // once the window is gone.
    HWND self = hwnd;
    auto each = [&](const QItemSelection& s, bool selected) {
        for (const QItemSelectionRange& range : s) {
            // A change of very many rows at once is one notice for all (-1).
            if (range.bottom() - range.top() > 1000) {
                notifyChanged(-1, selected ? LVIS_SELECTED : 0, selected ? 0 : LVIS_SELECTED);
                continue;
            }
            for (int row = range.top(); row <= range.bottom() && ::IsWindow(self); ++row) {
                UINT now = stateOf(row);
                // The old state is derived from the current one: a newly selected row lacked
                // LVIS_SELECTED before, and a deselected row had it.
                notifyChanged(row, now, selected ? (now & ~static_cast<UINT>(LVIS_SELECTED)) : (now | LVIS_SELECTED));
            }
        }
    };
    // Deselections are reported first, so the parent sees old rows leave before new ones join.
    each(desel, false);
    if (::IsWindow(self))
        each(sel, true);
}

void ListView::onCurrent(const QModelIndex& now, const QModelIndex& before)
{
    if (m_silentSelection)
        return;
    // The row that lost the focus is reported with LVIS_FOCUSED in its old state, but only if it
    // is a different row and still exists.
    if (before.isValid() && before.row() != now.row() && validRow(before.row()))
        notifyChanged(before.row(), stateOf(before.row()), stateOf(before.row()) | LVIS_FOCUSED);
    if (now.isValid() && ::IsWindow(hwnd)) {
        // The newly focused row becomes the selection mark.
        m_selectionMark = now.row();
        notifyChanged(now.row(), stateOf(now.row()), stateOf(now.row()) & ~static_cast<UINT>(LVIS_FOCUSED));
    }
}

void ListView::sendItemActivate(UINT code, QPoint client)
{
    LVHITTESTINFO info{};
    info.pt = POINT{client.x(), client.y()};
    hitTest(info);
    NMITEMACTIVATE nm{};
    nm.hdr.code = code;
    nm.iItem = info.iItem;
    nm.iSubItem = info.iSubItem;
    nm.ptAction = info.pt;
    Qt::KeyboardModifiers mods = QApplication::keyboardModifiers();
    // Shift sets 0x0004 and Control sets 0x0001; the modifiers are read when the notice is sent,
    // not taken from the mouse event.
    nm.uKeyFlags = (mods & Qt::ShiftModifier ? 0x0004 : 0) | (mods & Qt::ControlModifier ? 0x0001 : 0);
    notify(&nm.hdr);
}

bool ListView::eventFilter(QObject* o, QEvent* e)
{
    if (!m_view || o != m_view->viewport())
        return false;
    // Only mouse events are examined; every other event passes through.
    auto* me = dynamic_cast<QMouseEvent*>(e);
    if (!me)
        return false;
    QPoint client = me->position().toPoint() + viewportOrigin();
    switch (e->type()) {
    case QEvent::MouseButtonPress:
        if (me->button() == Qt::LeftButton) {
            // A press below the last row gives -1, and no drag can start from it. The press still
            // reaches the view.
            m_pressRow = m_view->rowAt(me->position().toPoint().y());
            m_pressPos = me->position().toPoint();
            m_dragSent = false;
        }
        return false;
    case QEvent::MouseMove:
        if ((me->buttons() & Qt::LeftButton) && m_pressRow >= 0 && !m_dragSent
            && (me->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
            m_dragSent = true;
            NMLISTVIEW nm{};
            nm.hdr.code = LVN_BEGINDRAG;
            nm.iItem = m_pressRow;
            nm.ptAction = POINT{m_pressPos.x() + viewportOrigin().x(), m_pressPos.y() + viewportOrigin().y()};
            nm.lParam = !m_virtual && validRow(m_pressRow) ? m_items[static_cast<size_t>(m_pressRow)].param : 0;
            notify(&nm.hdr);
            // The drag is the program's now: the view must not keep
            // extending its selection under the mouse.
            return true;
        }
        // After a drag begins, moves with the left button held are swallowed until the release.
        return m_dragSent && (me->buttons() & Qt::LeftButton);
    case QEvent::MouseButtonRelease:
        if (me->button() == Qt::LeftButton) {
            // The parent may destroy the list while it handles the click:
            // nothing of this object is touched afterwards.
            bool dragged = m_dragSent;
            m_pressRow = -1;
            m_dragSent = false;
            // A release that ends a drag sends no NM_CLICK.
            if (!dragged)
                sendItemActivate(NM_CLICK, client);
        } else if (me->button() == Qt::RightButton) {
            sendItemActivate(NM_RCLICK, client);
        }
        return false;
    case QEvent::MouseButtonDblClick:
        if (me->button() == Qt::LeftButton)
            sendItemActivate(NM_DBLCLK, client);
        else if (me->button() == Qt::RightButton)
            sendItemActivate(NM_RDBLCLK, client);
        return false;
    default:
        return false;
    }
}

void ListView::applyExtended()
{
    m_view->setShowGrid((m_exStyle & LVS_EX_GRIDLINES) != 0);
    // Column reordering by dragging the header follows LVS_EX_HEADERDRAGDROP.
    m_view->horizontalHeader()->setSectionsMovable((m_exStyle & LVS_EX_HEADERDRAGDROP) != 0);
    m_model->changedAll();
}

}  // namespace listview

std::unique_ptr<NativeControl> MakeListView()
{
    return std::make_unique<listview::ListView>();
}

}  // namespace vxw
