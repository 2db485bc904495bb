// The COMBOBOX class: drop-down lists and editable combos, items with data.
// Selection notices go out for the user's choices only, as the classic
// control does; CB_SETCURSEL and friends are silent.
#include "platform/ui/native/NativeControl_p.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>

namespace vxw {

namespace {

// Sends CBN_DROPDOWN and CBN_CLOSEUP around the popup as WM_COMMAND to the parent. It keeps the
// handle rather than the control object and looks the record up on each notice. These two notices
// do not pass through the m_silent check, so a CB_SHOWDROPDOWN sends them as well.
class Combo : public QComboBox {
public:
    Combo(HWND h, QWidget* parent) : QComboBox(parent), m_hwnd(h) {}
    void showPopup() override
    {
        // The parent hears of the drop-down before the list appears, and SendMessage waits for it,
        // so items it adds in its handler are in the list that opens.
        notify(CBN_DROPDOWN);
        QComboBox::showPopup();
    }
    void hidePopup() override
    {
        QComboBox::hidePopup();
        notify(CBN_CLOSEUP);
    }

private:
    void notify(UINT code)
    {
        // A control whose record is gone, or which has no parent, sends nothing.
        WindowRecord* r = Rec(m_hwnd);
        if (r && r->parent)
            ::SendMessage(r->parent, WM_COMMAND, MAKEWPARAM(r->id, code), reinterpret_cast<LPARAM>(m_hwnd));
    }
    HWND m_hwnd;
};

class ComboBox : public NativeControl {
public:
    QWidget* create(WindowRecord& r, QWidget* parent) override
    {
        m_combo = new Combo(r.hwnd, parent);
        // The low two style bits pick the kind. Simple and drop-down combos get a line edit; a
        // drop-down list only selects.
        DWORD kind = r.style & 3;
        m_combo->setEditable(kind == CBS_DROPDOWN || kind == CBS_SIMPLE);
        // Enter in the line edit must not add the typed text as an item; items change only through
        // the CB_ messages.
        m_combo->setInsertPolicy(QComboBox::NoInsert);
        m_combo->setMaxVisibleItems(12);
        m_combo->setFocusPolicy(Qt::StrongFocus);
        // Read once here. Only CB_ADDSTRING sorts; CB_INSERTSTRING always places the item where it
        // is told.
        m_sorted = (r.style & CBS_SORT) != 0;
        // currentIndexChanged fires for program and user changes alike. handle() raises m_silent
        // for every message, so only the user's choices reach the parent.
        QObject::connect(m_combo, &QComboBox::currentIndexChanged, m_combo, [this](int) {
            if (!m_silent)
                notifyCommand(CBN_SELCHANGE);
        });
        if (m_combo->lineEdit()) {
            // textEdited fires only for typing, not for setText, so WM_SETTEXT sends no edit
            // notices. Each keystroke sends EDITUPDATE, then EDITCHANGE.
            QObject::connect(m_combo->lineEdit(), &QLineEdit::textEdited, m_combo, [this] {
                notifyCommand(CBN_EDITUPDATE);
                notifyCommand(CBN_EDITCHANGE);
            });
        }
        return m_combo;
    }

    // The widget's own height wins over the template height, which includes the drop list. Before
    // create the value is -1.
    int fixedHeight() const override { return m_combo ? m_combo->sizeHint().height() : -1; }

    bool handle(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        if (!m_combo)
            return false;
        // Covers the whole message and restores the earlier value on every return. This includes a
        // message sent from inside another one.
        Silent silent(this);
        int count = m_combo->count();
        // A WPARAM of -1 becomes index -1.
        int index = static_cast<int>(static_cast<INT_PTR>(wParam));
        switch (msg) {
        case CB_ADDSTRING: {
            QString t = Text(lParam);
            int at = count;
            if (m_sorted) {
                at = 0;
                // Moves past every item that compares less or equal without case, so a new item
                // lands after its equals. For example, with "apple" and "Cherry", "banana" and
                // "Apple" both go in at 1.
                while (at < count && m_combo->itemText(at).compare(t, Qt::CaseInsensitive) <= 0)
                    ++at;
            }
            // Every new item starts with item data 0.
            m_combo->insertItem(at, t, QVariant(qlonglong(0)));
            result = at;
            return true;
        }
        case CB_INSERTSTRING: {
            // With count 3, index -1 or 7 appends at 3, and index 1 inserts at 1.
            int at = index < 0 || index > count ? count : index;
            m_combo->insertItem(at, Text(lParam), QVariant(qlonglong(0)));
            result = at;
            return true;
        }
        case CB_DELETESTRING:
            if (index < 0 || index >= count) {
                result = CB_ERR;
                return true;
            }
            m_combo->removeItem(index);
            // Returns the number of items left.
            result = m_combo->count();
            return true;
        case CB_RESETCONTENT:
            m_combo->clear();
            result = 0;
            return true;
        case CB_GETCOUNT:
            result = count;
            return true;
        case CB_GETCURSEL:
            result = m_combo->currentIndex();
            return true;
        case CB_SETCURSEL:
            if (index < 0 || index >= count) {
                // An out-of-range index also clears the selection before the error is returned.
                m_combo->setCurrentIndex(-1);
                result = CB_ERR;
                return true;
            }
            m_combo->setCurrentIndex(index);
            result = index;
            return true;
        case CB_GETLBTEXT:
            if (index < 0 || index >= count) {
                result = CB_ERR;
                return true;
            }
            // No buffer size comes with the message, so the caller must size the buffer from
            // CB_GETLBTEXTLEN plus one.
            result = CopyOut(FromQ(m_combo->itemText(index)), reinterpret_cast<char*>(lParam), 0x7FFFFFFF);
            return true;
        case CB_GETLBTEXTLEN:
            result =
                index < 0 || index >= count ? CB_ERR : static_cast<LRESULT>(FromQ(m_combo->itemText(index)).size());
            return true;
        case CB_FINDSTRING:
        case CB_FINDSTRINGEXACT:
        case CB_SELECTSTRING: {
            int found = find(index, Text(lParam), msg == CB_FINDSTRINGEXACT);
            // Only CB_SELECTSTRING selects, and only on a hit; a miss leaves the selection as it
            // was.
            if (msg == CB_SELECTSTRING && found >= 0)
                m_combo->setCurrentIndex(found);
            result = found;
            return true;
        }
        case CB_GETITEMDATA:
            // Item data is kept as a qlonglong and read back whole.
            result = index < 0 || index >= count ? CB_ERR : static_cast<LRESULT>(m_combo->itemData(index).toLongLong());
            return true;
        case CB_SETITEMDATA:
            if (index < 0 || index >= count) {
                result = CB_ERR;
                return true;
            }
            m_combo->setItemData(index, QVariant(qlonglong(lParam)));
            result = TRUE;
            return true;
        case CB_SHOWDROPDOWN:
            if (wParam)
                m_combo->showPopup();
            else
                m_combo->hidePopup();
            result = TRUE;
            return true;
        case CB_GETDROPPEDSTATE:
            result = m_combo->view() && m_combo->view()->isVisible();
            return true;
        case CB_LIMITTEXT:
            if (m_combo->lineEdit())
                m_combo->lineEdit()->setMaxLength(wParam ? static_cast<int>(wParam) : 32767);
            result = TRUE;
            return true;
        case WM_SETTEXT: {
            QString t = Text(lParam);
            if (m_combo->lineEdit()) {
                m_combo->lineEdit()->setText(t);
                result = TRUE;
            } else {
                // For a drop-down list, the text must match an item without case. If it does not,
                // CB_ERR is returned and the selection stays.
                int i = m_combo->findText(t, Qt::MatchFixedString);
                if (i >= 0)
                    m_combo->setCurrentIndex(i);
                result = i >= 0 ? TRUE : CB_ERR;
            }
            return true;
        }
        case WM_GETTEXT:
            result = CopyOut(FromQ(m_combo->currentText()), reinterpret_cast<char*>(lParam), static_cast<int>(wParam));
            return true;
        case WM_GETTEXTLENGTH:
            result = static_cast<LRESULT>(FromQ(m_combo->currentText()).size());
            return true;
        case WM_GETDLGCODE:
            result = DLGC_WANTCHARS | DLGC_WANTARROWS;
            return true;
        default:
            return false;
        }
    }

    void focusChanged(bool in) override { notifyCommand(in ? CBN_SETFOCUS : CBN_KILLFOCUS); }

private:
    struct Silent {
        explicit Silent(ComboBox* c) : combo(c), was(c->m_silent) { c->m_silent = true; }
        ~Silent() { combo->m_silent = was; }
        ComboBox* combo;
        bool was;
    };

    // A null pointer reads as empty text.
    static QString Text(LPARAM l) { return ToQ(l ? reinterpret_cast<const char*>(l) : ""); }

    // Searches after `start` (-1: from the top), wrapping round, without case.
    int find(int start, const QString& text, bool exact) const
    {
        // With no items the loop never runs, so there is no modulo by zero and the result is
        // CB_ERR.
        int count = m_combo->count();
        for (int k = 1; k <= count; ++k) {
            // For count 4 and start 2, the order is 3, 0, 1, 2, so the start item is checked last.
            // Start -1 checks 0 to 3.
            int i = ((start < 0 ? -1 : start) + k) % count;
            QString item = m_combo->itemText(i);
            bool hit =
                exact ? item.compare(text, Qt::CaseInsensitive) == 0 : item.startsWith(text, Qt::CaseInsensitive);
            if (hit)
                return i;
        }
        return CB_ERR;
    }

    // Becomes null once Qt deletes the widget; handle() then declines every message.
    QPointer<Combo> m_combo;
    bool m_sorted = false;
    bool m_silent = false;
};

}  // namespace

std::unique_ptr<NativeControl> MakeComboBox()
{
    return std::make_unique<ComboBox>();
}

}  // namespace vxw
