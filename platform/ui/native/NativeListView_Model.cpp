// The list view's items: the store behind the Qt model, texts asked from
// the parent for callback and virtual rows, states and the item messages.
#include "platform/ui/native/NativeListView_p.h"

#include "platform/gdi/ImageListPixmap_p.h"
#include "platform/ui/window/WindowCall_p.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace vxw::listview {

int ListModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: only the root has rows, and without an owner the model is empty.
    return parent.isValid() || !m_owner ? 0 : m_owner->rows();
}

int ListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_owner ? 0 : m_owner->columns();
}

QVariant ListModel::data(const QModelIndex& index, int role) const
{
    // Every role is answered by ListView::cell; without an owner the data is empty.
    return m_owner ? m_owner->cell(index.row(), index.column(), role) : QVariant();
}

QVariant ListModel::headerData(int section, Qt::Orientation o, int role) const
{
    // Only horizontal headings exist; vertical ones are always empty.
    return o == Qt::Horizontal && m_owner ? m_owner->heading(section, role) : QVariant();
}

QVariant ListView::cell(int row, int col, int role) const
{
    // Out-of-range cells are empty for every role.
    if (!validRow(row) || col < 0 || col >= columns())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return ToQ(textOf(row, col));
    case Qt::DecorationRole: {
        HIMAGELIST il = m_images[LVSIL_SMALL];
        // Pictures come only from the small image list. Sub-item pictures also need
        // LVS_EX_SUBITEMIMAGES.
        if (!il || (col > 0 && !(m_exStyle & LVS_EX_SUBITEMIMAGES)))
            return {};
        int image = imageOf(row, col);
        if (image < 0)
            return {};
        QPixmap p = vxgdi::ImageListPixmap(il, image);
        // A picture index the list can't draw yields no decoration rather than an empty pixmap.
        return p.isNull() ? QVariant() : QVariant(p);
    }
    case Qt::TextAlignmentRole: {
        int fmt = m_columns[static_cast<size_t>(col)].fmt & LVCFMT_JUSTIFYMASK;
        Qt::Alignment a = fmt == LVCFMT_RIGHT ? Qt::AlignRight : fmt == LVCFMT_CENTER ? Qt::AlignHCenter : Qt::AlignLeft;
        return QVariant::fromValue(a | Qt::AlignVCenter);
    }
    case Qt::ToolTipRole:
        return tipOf(row, col);
    case Qt::CheckStateRole:
        if (col == 0 && (m_exStyle & LVS_EX_CHECKBOXES))
            return ((stateOf(row) & LVIS_STATEIMAGEMASK) >> 12) == 2 ? Qt::Checked : Qt::Unchecked;
        return {};
    default:
        return {};
    }
}

QVariant ListView::heading(int col, int role) const
{
    if (col < 0 || col >= columns())
        return {};
    if (role == Qt::DisplayRole)
        return ToQ(m_columns[static_cast<size_t>(col)].text);
    if (role == Qt::TextAlignmentRole) {
        int fmt = m_columns[static_cast<size_t>(col)].fmt & LVCFMT_JUSTIFYMASK;
        Qt::Alignment a = fmt == LVCFMT_RIGHT ? Qt::AlignRight : fmt == LVCFMT_CENTER ? Qt::AlignHCenter : Qt::AlignLeft;
        return QVariant::fromValue(a | Qt::AlignVCenter);
    }
    return {};
}

std::string ListView::textOf(int row, int col) const
{
    // Virtual rows are always asked of the parent. A stored row is asked only when its column's
    // callback flag is set, and a column past the row's vectors reads as empty text.
    bool ask = m_virtual;
    if (!m_virtual) {
        const Item& it = m_items[static_cast<size_t>(row)];
        if (static_cast<size_t>(col) < it.callback.size() && it.callback[static_cast<size_t>(col)])
            ask = true;
        else
            return static_cast<size_t>(col) < it.texts.size() ? it.texts[static_cast<size_t>(col)] : std::string();
    }
    if (!ask)
        return {};
    NMLVDISPINFO di{};
    di.hdr.code = LVN_GETDISPINFO;
    di.item.mask = LVIF_TEXT;
    di.item.iItem = row;
    di.item.iSubItem = col;
    // The buffer is cleared first, so a parent that writes nothing yields an empty string.
    m_dispBuf[0] = '\0';
    di.item.pszText = m_dispBuf.data();
    di.item.cchTextMax = static_cast<int>(m_dispBuf.size());
    notify(&di.hdr);
    if (!di.item.pszText)
        return {};
    // The parent may point at its own text instead of filling the buffer.
    if (di.item.pszText == m_dispBuf.data()) {
        // The last byte is forced to a terminator, so the copy stops inside the buffer even if the
        // parent filled it to the end.
        m_dispBuf.back() = '\0';
        return std::string(m_dispBuf.data());
    }
    return std::string(di.item.pszText);
}

QVariant ListView::tipOf(int row, int col) const
{
    // Label tips show the text only when the cell cuts it off. Info tips let the parent write the
    // tip, starting from any label tip text.
    if (!(m_exStyle & (LVS_EX_LABELTIP | LVS_EX_INFOTIP)))
        return {};
    const std::string text = textOf(row, col);
    // Whether the cell shows its text whole: the column's width against the
    // text, its picture and the view's margins on both sides.
    const QModelIndex at = m_model->index(row, col);
    // The text is measured against the column's width. For example, a text 60 pixels wide with a
    // 2-pixel focus margin needs 66; a picture 16 wide raises that to 86.
    int need = QFontMetrics(m_view->font()).horizontalAdvance(ToQ(text))
               + 2 * (m_view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_view) + 1);
    if (cell(row, col, Qt::DecorationRole).isValid())
        need += m_view->iconSize().width() + 4;
    const bool whole = m_view->columnWidth(at.column()) >= need;
    std::string tip = !whole && (m_exStyle & LVS_EX_LABELTIP) ? text : std::string();
    if (m_exStyle & LVS_EX_INFOTIP) {
        std::array<char, 1024> buf{};
        // The start text is cut to 1023 characters. The buffer was zero-filled, so it ends
        // terminated.
        const size_t n = std::min(tip.size(), buf.size() - 1);
        std::copy_n(tip.data(), n, buf.data());
        NMLVGETINFOTIP nm{};
        nm.hdr.code = LVN_GETINFOTIP;
        // LVGIT_UNFOLDED tells the parent that the label already shows whole.
        nm.dwFlags = whole ? LVGIT_UNFOLDED : 0;
        nm.pszText = buf.data();
        nm.cchTextMax = static_cast<int>(buf.size());
        nm.iItem = row;
        nm.iSubItem = col;
        // Only stored rows have an lParam; virtual rows pass 0.
        nm.lParam = !m_virtual && validRow(row) ? m_items[static_cast<size_t>(row)].param : 0;
        notify(&nm.hdr);
        // The buffer is terminated again after the parent has written to it.
        buf.back() = '\0';
        tip = buf.data();
    }
    return tip.empty() ? QVariant() : QVariant(ToQ(tip));
}

int ListView::imageOf(int row, int col) const
{
    if (!m_virtual) {
        const Item& it = m_items[static_cast<size_t>(row)];
        // A stored picture is used unless it is I_IMAGECALLBACK; a missing slot reads as -1.
        // Virtual rows always ask the parent.
        int image = static_cast<size_t>(col) < it.images.size() ? it.images[static_cast<size_t>(col)] : -1;
        if (image != I_IMAGECALLBACK)
            return image;
    }
    NMLVDISPINFO di{};
    di.hdr.code = LVN_GETDISPINFO;
    di.item.mask = LVIF_IMAGE;
    di.item.iItem = row;
    di.item.iSubItem = col;
    // Preset to -1 so that a parent that doesn't answer gives no picture.
    di.item.iImage = -1;
    notify(&di.hdr);
    return di.item.iImage;
}

UINT ListView::stateOf(int row) const
{
    if (!validRow(row))
        return 0;
    // Virtual rows beyond the stored state vector count as state 0.
    UINT s = m_virtual ? (static_cast<size_t>(row) < m_virtualState.size() ? m_virtualState[static_cast<size_t>(row)] : 0)
                       : m_items[static_cast<size_t>(row)].state;
    // Selected and focused never come from the stored bits; they are read live from the Qt
    // selection model.
    s &= ~static_cast<UINT>(LVIS_SELECTED | LVIS_FOCUSED);
    QItemSelectionModel* sm = m_view->selectionModel();
    if (sm->isRowSelected(row, QModelIndex()))
        s |= LVIS_SELECTED;
    if (sm->currentIndex().isValid() && sm->currentIndex().row() == row)
        s |= LVIS_FOCUSED;
    return s;
}

void ListView::setState(int row, UINT state, UINT mask)
{
    if (!validRow(row))
        return;
    QItemSelectionModel* sm = m_view->selectionModel();
    // All bits except selected and focused are stored per row. Only those two go to the Qt
    // selection model.
    UINT other = mask & ~static_cast<UINT>(LVIS_SELECTED | LVIS_FOCUSED);
    if (other) {
        // The old state is taken before the write, so the change notice can carry both the before
        // and after values.
        UINT old = stateOf(row);
        if (m_virtual) {
            // The virtual state vector grows lazily, only when a row's state is first set.
            if (m_virtualState.size() < static_cast<size_t>(rows()))
                m_virtualState.resize(static_cast<size_t>(rows()), 0);
            UINT& s = m_virtualState[static_cast<size_t>(row)];
            s = (s & ~other) | (state & other);
        } else {
            UINT& s = m_items[static_cast<size_t>(row)].state;
            s = (s & ~other) | (state & other);
        }
        m_model->changedRow(row);
        // A notice goes out only when a masked bit really changed. For example, old state 0x2000
        // set again to 0x2000 under mask 0xF000 sends none.
        if ((old & other) != (state & other))
            notifyChanged(row, stateOf(row), old);
    }
    QModelIndex idx = m_model->index(row, 0);
    if (mask & LVIS_FOCUSED) {
        if (state & LVIS_FOCUSED)
            sm->setCurrentIndex(idx, QItemSelectionModel::NoUpdate);
        else if (sm->currentIndex().row() == row)
            sm->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    if (mask & LVIS_SELECTED) {
        auto flags = (state & LVIS_SELECTED) ? QItemSelectionModel::Select : QItemSelectionModel::Deselect;
        // In single-selection mode ClearAndSelect drops the previous row, so only one row stays
        // selected.
        if ((state & LVIS_SELECTED) && m_view->selectionMode() == QAbstractItemView::SingleSelection)
            flags = QItemSelectionModel::ClearAndSelect;
        sm->select(idx, flags | QItemSelectionModel::Rows);
    }
}

int ListView::insertItem(const LVITEM& it)
{
    // Virtual lists hold no items, so inserts fail with -1. An out-of-range index appends.
    if (m_virtual)
        return -1;
    int at = it.iItem < 0 || it.iItem > rows() ? rows() : it.iItem;
    Item item;
    // Each row gets one slot per column, with at least one, so column 0 always exists.
    size_t n = std::max<size_t>(m_columns.size(), 1);
    item.texts.resize(n);
    item.images.assign(n, -1);
    item.callback.assign(n, false);
    if (it.mask & LVIF_TEXT) {
        if (it.pszText == LPSTR_TEXTCALLBACK)
            item.callback[0] = true;
        else if (it.pszText)
            item.texts[0] = it.pszText;
    }
    if (it.mask & LVIF_IMAGE)
        item.images[0] = it.iImage;
    if (it.mask & LVIF_PARAM)
        item.param = it.lParam;
    m_model->beginInsertRows(QModelIndex(), at, at);
    m_items.insert(m_items.begin() + at, std::move(item));
    m_model->endInsertRows();
    // State is applied only after the row is in the model, since setState needs a valid row and
    // model index.
    if (it.mask & LVIF_STATE)
        setState(at, it.state, it.stateMask);
    return at;
}

bool ListView::setItem(const LVITEM& it)
{
    // The bound of max(1, columns) lets a list without columns still set its item text.
    if (!validRow(it.iItem) || it.iSubItem < 0 || it.iSubItem >= std::max(1, columns()))
        return false;
    // Virtual rows keep only state here; text, image and lParam are not stored.
    if (!m_virtual) {
        Item& item = m_items[static_cast<size_t>(it.iItem)];
        size_t c = static_cast<size_t>(it.iSubItem);
        if (item.texts.size() <= c) {
            item.texts.resize(c + 1);
            item.images.resize(c + 1, -1);
            item.callback.resize(c + 1, false);
        }
        if (it.mask & LVIF_TEXT) {
            // Setting text clears the callback flag, unless the text is LPSTR_TEXTCALLBACK itself.
            item.callback[c] = it.pszText == LPSTR_TEXTCALLBACK;
            item.texts[c] = it.pszText && it.pszText != LPSTR_TEXTCALLBACK ? it.pszText : "";
        }
        if (it.mask & LVIF_IMAGE)
            item.images[c] = it.iImage;
        // Only column 0 carries the item's lParam.
        if ((it.mask & LVIF_PARAM) && c == 0)
            item.param = it.lParam;
        m_model->changedRow(it.iItem);
    }
    if (it.mask & LVIF_STATE)
        setState(it.iItem, it.state, it.stateMask);
    return true;
}

bool ListView::getItem(LVITEM& it) const
{
    if (!validRow(it.iItem) || it.iSubItem < 0 || it.iSubItem >= std::max(1, columns()))
        return false;
    if (it.mask & LVIF_TEXT) {
        std::string t = textOf(it.iItem, it.iSubItem);
        if (it.pszText && it.cchTextMax > 0)
            CopyOut(t, it.pszText, it.cchTextMax);
    }
    if (it.mask & LVIF_IMAGE)
        it.iImage = imageOf(it.iItem, it.iSubItem);
    if (it.mask & LVIF_PARAM)
        it.lParam = m_virtual ? 0 : m_items[static_cast<size_t>(it.iItem)].param;
    if (it.mask & LVIF_STATE)
        it.state = stateOf(it.iItem) & it.stateMask;
    return true;
}

// Up and down ignore selection. Passing -1 as the start begins at row 0.
int ListView::nextItem(int start, UINT flags) const
{
    int n = rows();
    UINT want = flags & (LVNI_SELECTED | LVNI_FOCUSED);
    if (flags & LVNI_ABOVE) {
        return start > 0 ? start - 1 : -1;
    }
    if (flags & LVNI_BELOW) {
        return start + 1 < n ? start + 1 : -1;
    }
    if (want & LVNI_FOCUSED) {
        int cur = m_view->selectionModel()->currentIndex().isValid() ? m_view->selectionModel()->currentIndex().row() : -1;
        // The focused row is returned only if it comes after the start.
        return cur > start ? cur : -1;
    }
    if (want & LVNI_SELECTED) {
        // The selection is a few ranges: walk them, not every row of a large
        // virtual list.
        int best = -1;
        for (const QItemSelectionRange& range : m_view->selectionModel()->selection()) {
            // The answer is the lowest selected row after the start. For example, with ranges 2-4
            // and 8-9 and a start of 4, the first range has nothing past 4 and the second gives 8.
            int from = std::max(range.top(), start + 1);
            if (from <= range.bottom() && (best < 0 || from < best))
                best = from;
        }
        return best;
    }
    // With no flags, the answer is simply the next row.
    return start + 1 < n ? start + 1 : -1;
}

// Item messages: the rows, their texts, data and states.
bool ListView::handleItems(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    int index = static_cast<int>(static_cast<INT_PTR>(wParam));
    switch (msg) {
    case LVM_GETITEMCOUNT:
        result = rows();
        return true;
    case LVM_SETITEMCOUNT:
        // Only virtual lists take a count; a negative count becomes 0, and state kept for rows
        // past the new end is dropped. Non-virtual lists ignore the count but still answer TRUE.
        if (m_virtual) {
            m_model->beginResetModel();
            m_virtualCount = std::max(0, index);
            if (m_virtualState.size() > static_cast<size_t>(m_virtualCount))
                m_virtualState.resize(static_cast<size_t>(m_virtualCount));
            m_model->endResetModel();
        }
        result = TRUE;
        return true;
    case LVM_INSERTITEM:
        result = lParam ? insertItem(*reinterpret_cast<const LVITEM*>(lParam)) : -1;
        return true;
    case LVM_DELETEITEM:
        // Virtual rows can't be deleted one at a time.
        if (!validRow(index) || m_virtual) {
            result = FALSE;
            return true;
        } else {
            NMLISTVIEW nm{};
            nm.hdr.code = LVN_DELETEITEM;
            nm.iItem = index;
            nm.lParam = m_items[static_cast<size_t>(index)].param;
            notify(&nm.hdr);
            // The row is checked again, because the notice runs parent code that may change the
            // list before the removal.
            if (!validRow(index)) {
                result = FALSE;
                return true;
            }
            m_model->beginRemoveRows(QModelIndex(), index, index);
            m_items.erase(m_items.begin() + index);
            m_model->endRemoveRows();
            result = TRUE;
            return true;
        }
    case LVM_DELETEALLITEMS: {
        NMLISTVIEW nm{};
        nm.hdr.code = LVN_DELETEALLITEMS;
        nm.iItem = -1;
        notify(&nm.hdr);
        // The flag is held only for the length of the reset.
        m_silentSelection = true;
        m_model->beginResetModel();
        m_items.clear();
        m_virtualCount = 0;
        m_virtualState.clear();
        m_model->endResetModel();
        m_silentSelection = false;
        // With no rows left, the selection mark is reset to -1.
        m_selectionMark = -1;
        result = TRUE;
        return true;
    }
    case LVM_GETITEM:
        result = lParam && getItem(*reinterpret_cast<LVITEM*>(lParam)) ? TRUE : FALSE;
        return true;
    case LVM_SETITEM:
        result = lParam && setItem(*reinterpret_cast<const LVITEM*>(lParam)) ? TRUE : FALSE;
        return true;
    case LVM_SETITEMTEXT: {
        if (!lParam) {
            result = FALSE;
            return true;
        }
        // The item is copied, with the row taken from wParam and the mask forced to text, so the
        // caller's other fields are ignored.
        LVITEM it = *reinterpret_cast<const LVITEM*>(lParam);
        it.iItem = index;
        it.mask = LVIF_TEXT;
        result = setItem(it) ? TRUE : FALSE;
        return true;
    }
    case LVM_GETITEMTEXT: {
        auto* it = reinterpret_cast<LVITEM*>(lParam);
        if (!it || !validRow(index)) {
            result = 0;
            return true;
        }
        std::string t = textOf(index, it->iSubItem);
        // The answer is the count CopyOut returns, or 0 when no buffer is given.
        result = it->pszText && it->cchTextMax > 0 ? CopyOut(t, it->pszText, it->cchTextMax) : 0;
        return true;
    }
    case LVM_SETITEMSTATE: {
        auto* it = reinterpret_cast<const LVITEM*>(lParam);
        if (!it) {
            result = FALSE;
            return true;
        }
        // Index -1 means every row: selection is cleared or set all at once, and the other bits
        // are set row by row.
        if (index == -1) {
            if ((it->stateMask & LVIS_SELECTED) && !(it->state & LVIS_SELECTED)) {
                m_view->selectionModel()->clearSelection();
            } else if ((it->stateMask & LVIS_SELECTED) && rows() > 0) {
                m_view->selectAll();
            }
            UINT other = it->stateMask & ~static_cast<UINT>(LVIS_SELECTED);
            if (other)
                for (int r = 0; r < rows(); ++r)
                    setState(r, it->state, other);
            result = TRUE;
            return true;
        }
        if (!validRow(index)) {
            result = FALSE;
            return true;
        }
        setState(index, it->state, it->stateMask);
        result = TRUE;
        return true;
    }
    case LVM_GETITEMSTATE:
        // lParam is the mask of state bits wanted.
        result = stateOf(index) & static_cast<UINT>(lParam);
        return true;
    case LVM_GETNEXTITEM:
        result = nextItem(index, static_cast<UINT>(lParam));
        return true;
    case LVM_GETSELECTEDCOUNT: {
        int n = 0;
        for (const QItemSelectionRange& range : m_view->selectionModel()->selection())
            n += range.bottom() - range.top() + 1;
        result = n;
        return true;
    }
    case LVM_GETSELECTIONMARK:
        result = m_selectionMark;
        return true;
    case LVM_SETSELECTIONMARK:
        // The old mark is returned, then replaced by the new one.
        result = m_selectionMark;
        m_selectionMark = static_cast<int>(lParam);
        return true;
    default:
        return false;
    }
}

}  // namespace vxw::listview
