// The BUTTON class: push buttons, check boxes, radio buttons, group boxes and
// owner-drawn buttons.
#include "platform/ui/native/NativeControl_p.h"

#include "platform/ui/window/WindowCall_p.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include <strings.h>

namespace vxw {

namespace {

// A window shows where the keyboard focus is once the keyboard has moved it
// there (Tab, Shift+Tab); before that, as long as only the mouse was used, an
// owner-drawn button is asked to draw no focus rectangle, as on the desktop.
constexpr char kFocusCues[] = "vx_focus_cues";

// Push button that hands painting to the parent as WM_DRAWITEM whenever the record's style type is
// BS_OWNERDRAW; otherwise Qt paints it as a normal push button.
class OwnerDrawButton : public QPushButton {
public:
    OwnerDrawButton(HWND h, QWidget* parent) : QPushButton(parent), m_hwnd(h) {}

protected:
    void focusInEvent(QFocusEvent* e) override
    {
        // Only keyboard focus moves set the window's property, and nothing here clears it again.
        if (e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason)
            window()->setProperty(kFocusCues, true);
        QPushButton::focusInEvent(e);
    }
    void paintEvent(QPaintEvent* e) override
    {
        // The record is looked up on every paint, so a style changed to or from BS_OWNERDRAW takes
        // effect at the next repaint. A missing record falls back to Qt painting.
        WindowRecord* r = Rec(m_hwnd);
        if (!r || (r->style & BS_TYPEMASK) != BS_OWNERDRAW) {
            QPushButton::paintEvent(e);
            return;
        }
        // For example, a button held down after Tab reached it gets ODS_SELECTED | ODS_FOCUS. The
        // same button focused only by mouse also gets ODS_NOFOCUSRECT.
        UINT state = 0;
        if (isDown())
            state |= ODS_SELECTED;
        if (hasFocus())
            state |= ODS_FOCUS;
        if (!window()->property(kFocusCues).toBool())
            state |= ODS_NOFOCUSRECT;
        if (!isEnabled())
            state |= ODS_DISABLED;
        SendDrawItem(m_hwnd, this, ODT_BUTTON, 0, state, rect(), 0);
    }

private:
    HWND m_hwnd;
};

// Check boxes, radio buttons and group boxes take their colours from the
// parent, as statics do.
template <typename Base>
class Colored : public Base {
public:
    template <typename... A>
    Colored(HWND h, A&&... args) : Base(std::forward<A>(args)...), m_hwnd(h)
    {}

protected:
    void paintEvent(QPaintEvent* e) override
    {
        // The parent's WM_CTLCOLORSTATIC answer is applied before Qt paints, so the colours are in
        // place for Base::paintEvent.
        PaintCtlColor(this, m_hwnd, WM_CTLCOLORSTATIC);
        Base::paintEvent(e);
    }

private:
    HWND m_hwnd;
};

// A click anywhere in a check box's or radio button's rectangle is a click
// on it, as on the desktop; Qt would take only the box and the text.
template <typename Base>
class WholeRectButton : public Colored<Base> {
public:
    using Colored<Base>::Colored;

protected:
    // Any point inside the widget rectangle counts, so clicking the blank space to the right of
    // the text toggles the box.
    bool hitButton(const QPoint& pos) const override { return this->rect().contains(pos); }
};

bool SameClass(HWND h, const char* name)
{
    WindowRecord* r = Rec(h);
    // Case-insensitive, so "button" and "BUTTON" match; false when h has no record.
    return r && strcasecmp(r->className.c_str(), name) == 0;
}

class Button : public NativeControl {
public:
    QWidget* create(WindowRecord& r, QWidget* parent) override
    {
        // The type comes from the BS_TYPEMASK bits of the style and decides the widget and the
        // later message behaviour.
        m_type = r.style & BS_TYPEMASK;
        QString text = ToQ(r.text);
        switch (m_type) {
        case BS_GROUPBOX: {
            // A group box returns here without setting m_button, connecting clicked or changing
            // the focus policy. As a result it never sends BN_CLICKED and reports unchecked.
            auto* g = new Colored<QGroupBox>(r.hwnd, StripMnemonics(text), parent);
            m_widget = g;
            return g;
        }
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_3STATE:
        case BS_AUTO3STATE: {
            auto* c = new WholeRectButton<QCheckBox>(r.hwnd, text, parent);
            // Only the two 3-state types allow the partly checked state.
            c->setTristate(m_type == BS_3STATE || m_type == BS_AUTO3STATE);
            m_button = c;
            break;
        }
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON: {
            auto* b = new WholeRectButton<QRadioButton>(r.hwnd, text, parent);
            // Groups follow WS_GROUP, not the parent widget.
            b->setAutoExclusive(false);
            m_button = b;
            break;
        }
        // Push, default push, owner-drawn and any unlisted type all become OwnerDrawButton, which
        // paints natively unless the type is BS_OWNERDRAW.
        default: {
            auto* b = new OwnerDrawButton(r.hwnd, parent);
            b->setText(text);
            b->setDefault(m_type == BS_DEFPUSHBUTTON);
            // Disabling auto-default means only BS_DEFPUSHBUTTON makes a button the default; focus
            // alone does not.
            b->setAutoDefault(false);
            m_button = b;
            break;
        }
        }
        m_widget = m_button;
        m_button->setFocusPolicy(Qt::StrongFocus);
        // m_button is the context object, so the connection ends when that widget is destroyed.
        QObject::connect(m_button, &QAbstractButton::clicked, m_button, [this] { onClicked(); });
        return m_button;
    }

    bool handle(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        switch (msg) {
        case BM_GETCHECK:
            result = checkState();
            return true;
        case BM_SETCHECK:
            setCheck(static_cast<int>(wParam));
            result = 0;
            return true;
        case BM_GETSTATE:
            // Example: a checked box held down while focused reports BST_CHECKED | BST_PUSHED |
            // BST_FOCUS.
            result = checkState() | (m_button && m_button->isDown() ? BST_PUSHED : 0)
                     | (m_widget && m_widget->hasFocus() ? BST_FOCUS : 0);
            return true;
        case BM_SETSTATE:
            if (m_button)
                m_button->setDown(wParam != 0);
            result = 0;
            return true;
        case BM_SETSTYLE: {
            WindowRecord* r = rec();
            if (r) {
                // Only the low 16 bits of the style are replaced by wParam, and the window bits
                // above them are kept. For example, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON with
                // wParam BS_DEFPUSHBUTTON becomes WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON. A
                // nonzero lParam repaints.
                SetRecordStyle(*r, (r->style & ~0xFFFFu) | (static_cast<DWORD>(wParam) & 0xFFFFu));
                m_type = r->style & BS_TYPEMASK;
            }
            if (auto* pb = qobject_cast<QPushButton*>(m_button))
                pb->setDefault(m_type == BS_DEFPUSHBUTTON);
            becomeOwnerDrawnIfAsked();
            if (lParam && m_widget)
                m_widget->update();
            result = 0;
            return true;
        }
        case BM_CLICK:
            // Ignored while disabled. click() emits clicked, which runs onClicked and sends
            // BN_CLICKED, just as a mouse click does.
            if (m_button && m_button->isEnabled())
                m_button->click();
            result = 0;
            return true;
        case WM_SETTEXT: {
            WindowRecord* r = rec();
            // A null lParam sets empty text. The record text is updated too, so later reads of the
            // window text agree with the widget.
            QString t = ToQ(lParam ? reinterpret_cast<const char*>(lParam) : "");
            if (r)
                r->text = FromQ(t);
            if (m_button)
                m_button->setText(t);
            else if (auto* g = qobject_cast<QGroupBox*>(m_widget))
                g->setTitle(StripMnemonics(t));
            result = TRUE;
            return true;
        }
        case WM_GETDLGCODE:
            result = dlgCode();
            return true;
        default:
            return false;
        }
    }

    // The dialog manager uses these codes to pick the default button and to move within radio
    // groups. Check boxes give plain DLGC_BUTTON, and group boxes behave like statics.
    UINT dlgCode() const override
    {
        switch (m_type) {
        case BS_PUSHBUTTON:
        case BS_OWNERDRAW:
            return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case BS_DEFPUSHBUTTON:
            return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            return DLGC_BUTTON | DLGC_RADIOBUTTON;
        case BS_GROUPBOX:
            return DLGC_STATIC;
        default:
            return DLGC_BUTTON;
        }
    }

    // Same follow-up as BM_SETSTYLE, but it always repaints. It does nothing when the record is
    // gone.
    void styleChanged(DWORD) override
    {
        if (WindowRecord* r = rec()) {
            m_type = r->style & BS_TYPEMASK;
            if (auto* pb = qobject_cast<QPushButton*>(m_button))
                pb->setDefault(m_type == BS_DEFPUSHBUTTON);
            becomeOwnerDrawnIfAsked();
            if (m_widget)
                m_widget->update();
        }
    }

private:
    // A check box or radio button whose type becomes BS_OWNERDRAW (a class
    // that draws its own buttons subclassed it) must ask its parent to draw
    // it: it takes the owner-drawn widget in place of the one it was made as.
    void becomeOwnerDrawnIfAsked()
    {
        WindowRecord* r = rec();
        // Does nothing unless owner drawing is now asked for and the widget is not already an
        // OwnerDrawButton, so repeated style changes swap at most once.
        if (!r || m_type != BS_OWNERDRAW || !m_widget || dynamic_cast<OwnerDrawButton*>(m_widget.data()))
            return;
        // Geometry, visibility and enabled state are taken from the old widget before the swap so
        // the new one takes its place unchanged.
        QWidget* old = m_widget;
        QRect geometry = old->geometry();
        bool hidden = old->isHidden();
        bool enabled = old->isEnabled();
        auto* b = new OwnerDrawButton(r->hwnd, old->parentWidget());
        b->setText(ToQ(r->text));
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::StrongFocus);
        b->setGeometry(geometry);
        b->setEnabled(enabled);
        // Placed right below the old widget, so it keeps the old widget's position among its
        // siblings.
        b->stackUnder(old);
        // DetachWidget runs while r->widget still points at the old widget, and AttachWidget runs
        // after it points at b. Visibility is restored only after that.
        DetachWidget(*r);
        m_button = b;
        m_widget = b;
        r->widget = b;
        QObject::connect(b, &QAbstractButton::clicked, b, [this] { onClicked(); });
        AttachWidget(*r);
        b->setVisible(!hidden);
    }

    int checkState() const
    {
        // Push buttons and group boxes have neither a check box nor a radio button here, so they
        // report BST_UNCHECKED.
        if (auto* c = qobject_cast<QCheckBox*>(m_button)) {
            switch (c->checkState()) {
            case Qt::Checked:
                return BST_CHECKED;
            case Qt::PartiallyChecked:
                return BST_INDETERMINATE;
            default:
                return BST_UNCHECKED;
            }
        }
        if (auto* rb = qobject_cast<QRadioButton*>(m_button))
            return rb->isChecked() ? BST_CHECKED : BST_UNCHECKED;
        return BST_UNCHECKED;
    }

    void setCheck(int state)
    {
        if (auto* c = qobject_cast<QCheckBox*>(m_button)) {
            // BST_INDETERMINATE on a two-state box becomes Checked. Any value other than
            // BST_CHECKED or BST_INDETERMINATE clears the box.
            c->setCheckState(state == BST_CHECKED         ? Qt::Checked
                             : state == BST_INDETERMINATE ? (c->isTristate() ? Qt::PartiallyChecked : Qt::Checked)
                                                          : Qt::Unchecked);
        } else if (auto* rb = qobject_cast<QRadioButton*>(m_button)) {
            // Only BST_CHECKED checks a radio button; BST_INDETERMINATE clears it.
            rb->setChecked(state == BST_CHECKED);
        }
    }

    // Auto radio buttons check themselves and clear the others of their
    // group: the radio buttons between WS_GROUP marks.
    void checkRadioInGroup()
    {
        // Works from the parent's list of child handles; without a parent, or when this button is
        // not in the list, nothing is changed.
        WindowRecord* r = rec();
        WindowRecord* p = r ? Rec(r->parent) : nullptr;
        if (!p)
            return;
        auto& kids = p->children;
        auto it = std::find(kids.begin(), kids.end(), hwnd);
        if (it == kids.end())
            return;
        size_t i = static_cast<size_t>(it - kids.begin());
        size_t first = i;
        // Scans back to the nearest sibling carrying WS_GROUP, or to the first child. With
        // children [A(WS_GROUP), B, C, D(WS_GROUP)] and C clicked, first is 0.
        while (first > 0 && !(::GetWindowLong(kids[first], GWL_STYLE) & WS_GROUP))
            --first;
        for (size_t k = first; k < kids.size(); ++k) {
            // The group start carries WS_GROUP itself, so it is skipped in the stop test. In the
            // example the loop covers A, B and C and stops at D.
            if (k != first && (::GetWindowLong(kids[k], GWL_STYLE) & WS_GROUP))
                break;
            if (kids[k] == hwnd || !SameClass(kids[k], "BUTTON"))
                continue;
            DWORD t = static_cast<DWORD>(::GetWindowLong(kids[k], GWL_STYLE)) & BS_TYPEMASK;
            if (t == BS_AUTORADIOBUTTON)
                ::SendMessage(kids[k], BM_SETCHECK, BST_UNCHECKED, 0);
        }
        // This button is checked last. Clicking an already checked auto radio button makes Qt
        // clear it, and this line checks it again.
        setCheck(BST_CHECKED);
    }

    void onClicked()
    {
        switch (m_type) {
        case BS_CHECKBOX:
        case BS_3STATE:
        case BS_RADIOBUTTON: {
            // Plain check boxes and radio buttons leave their state to the
            // program: undo Qt's toggle.
            QSignalBlocker block(m_button);
            m_button->setChecked(!m_button->isChecked());
            break;
        }
        case BS_AUTORADIOBUTTON:
            checkRadioInGroup();
            break;
        default:
            break;
        }
        // Sent after the state has settled, so a parent that reads BM_GETCHECK while handling
        // BN_CLICKED sees the final value.
        notifyCommand(BN_CLICKED);
    }

    // Both members become null if their widget is destroyed, which is why handle checks them
    // before use.
    QPointer<QWidget> m_widget;
    QPointer<QAbstractButton> m_button;
    DWORD m_type = BS_PUSHBUTTON;
};

}  // namespace

// The widget itself is made only when create() is later called with the window record.
std::unique_ptr<NativeControl> MakeButton()
{
    return std::make_unique<Button>();
}

}  // namespace vxw
