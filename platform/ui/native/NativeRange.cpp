// Controls with a position in a range: the trackbar (slider), the progress
// bar, the scroll bar and the up-down (spin) control. Sliders and scroll bars
// tell their parent with WM_HSCROLL / WM_VSCROLL, the up-down control first
// with UDN_DELTAPOS (which the parent may refuse).
#include "platform/ui/native/NativeControl_p.h"

#include "platform/ui/api/commctrl.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

namespace vxw {

namespace {

// Sends WM_VSCROLL or WM_HSCROLL to the control's parent, with the code in the low word and the
// position cut to 16 bits in the high word; for example, 70000 arrives as 4464. The control's own
// handle goes in lParam. Without a record or a parent nothing is sent.
void SendScroll(HWND control, bool vertical, UINT code, int pos)
{
    WindowRecord* r = Rec(control);
    if (!r || !r->parent)
        return;
    ::SendMessage(r->parent, vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, static_cast<WORD>(pos)),
                  reinterpret_cast<LPARAM>(control));
}

// Maps a Qt slider action to a scroll code: "Add" actions become down or right, and "Sub" actions
// become up or left. SliderNoAction and any value not listed fall to SB_ENDSCROLL.
UINT ActionCode(int action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        return SB_LINEDOWN;
    case QAbstractSlider::SliderSingleStepSub:
        return SB_LINEUP;
    case QAbstractSlider::SliderPageStepAdd:
        return SB_PAGEDOWN;
    case QAbstractSlider::SliderPageStepSub:
        return SB_PAGEUP;
    case QAbstractSlider::SliderToMinimum:
        return SB_TOP;
    case QAbstractSlider::SliderToMaximum:
        return SB_BOTTOM;
    case QAbstractSlider::SliderMove:
        return SB_THUMBTRACK;
    default:
        return SB_ENDSCROLL;
    }
}

// ---- trackbar ----

// A slider that tells its parent each time it paints (NM_CUSTOMDRAW), as a
// trackbar does: pages update the number beside a slider from it.
class CustomDrawSlider : public QSlider {
public:
    // The callback is a plain function pointer that takes the owner back as its first argument, so
    // a lambda with no captures can be passed.
    CustomDrawSlider(Qt::Orientation o, QWidget* parent, const NativeControl* owner,
                     LRESULT (*send)(const NativeControl*, NMHDR*))
        : QSlider(o, parent), m_owner(owner), m_send(send)
    {
    }

    // Where the style puts the groove or the handle now.
    RECT styleRect(QStyle::SubControl part) const
    {
        // RECT's right and bottom lie one past the last pixel, so they are built from width and
        // height rather than QRect::right(); for example, QRect(10,5,20,8) gives {10,5,30,13}.
        QStyleOptionSlider opt;
        initStyleOption(&opt);
        QRect r = style()->subControlRect(QStyle::CC_Slider, &opt, part, this);
        return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    }

protected:
    // Only the CDDS_PREPAINT stage is sent, and it is sent before Qt paints. A CDRF_SKIPDEFAULT
    // answer means the parent does all the drawing, and Qt's painting is skipped.
    void paintEvent(QPaintEvent* e) override
    {
        NMCUSTOMDRAW cd{};
        cd.hdr.code = NM_CUSTOMDRAW;
        cd.dwDrawStage = CDDS_PREPAINT;
        cd.rc = RECT{0, 0, width(), height()};
        QPointer<QSlider> self(this);
        // The parent's handler runs inside this call and may destroy the slider; the QPointer
        // shows whether it is still there afterwards.
        LRESULT r = m_send(m_owner, &cd.hdr);
        if (!self || (r & CDRF_SKIPDEFAULT))
            return;
        QSlider::paintEvent(e);
    }

private:
    const NativeControl* m_owner;
    LRESULT (*m_send)(const NativeControl*, NMHDR*);
};

class TrackBar : public NativeControl {
public:
    // The default range is 0..100 with a page of 20. For the ticks, TBS_NOTICKS wins over
    // TBS_BOTH, and with neither set the ticks go below.
    QWidget* create(WindowRecord& r, QWidget* parent) override
    {
        m_vertical = (r.style & TBS_VERT) != 0;
        // The lambda has no captures, so it converts to the function pointer. It casts back to
        // TrackBar, because this slider's owner is always this control.
        m_slider = new CustomDrawSlider(m_vertical ? Qt::Vertical : Qt::Horizontal, parent, this,
                                        [](const NativeControl* c, NMHDR* h) {
                                            return static_cast<const TrackBar*>(c)->notifyFromPaint(h);
                                        });
        m_slider->setRange(0, 100);
        m_slider->setPageStep(20);
        m_slider->setTickPosition((r.style & TBS_NOTICKS) ? QSlider::NoTicks
                                  : (r.style & TBS_BOTH)  ? QSlider::TicksBothSides
                                                          : QSlider::TicksBelow);
        m_slider->setFocusPolicy(Qt::StrongFocus);
        // actionTriggered comes before the value changes, so the code is stored here for the
        // valueChanged that follows. SliderMove is left out because a drag is reported as
        // TB_THUMBTRACK from isSliderDown.
        QObject::connect(m_slider, &QAbstractSlider::actionTriggered, m_slider, [this](int action) {
            if (!m_silent && action != QAbstractSlider::SliderMove && action != QAbstractSlider::SliderNoAction)
                m_pendingCode = ActionCode(action);
        });
        // After each use the pending code goes back to TB_ENDTRACK, so a change with no recorded
        // action before it is reported as TB_ENDTRACK. Changes made from handle() are silenced and
        // never reach the parent.
        QObject::connect(m_slider, &QAbstractSlider::valueChanged, m_slider, [this](int v) {
            if (m_silent)
                return;
            UINT code = m_slider->isSliderDown() ? TB_THUMBTRACK : m_pendingCode;
            m_pendingCode = TB_ENDTRACK;
            SendScroll(hwnd, m_vertical, code, v);
        });
        // The handle and the orientation are copied first, because each SendScroll may let the
        // parent destroy this control. The order is TB_THUMBPOSITION, then TB_ENDTRACK, then
        // NM_RELEASEDCAPTURE, with IsWindow checked between the steps.
        QObject::connect(m_slider, &QAbstractSlider::sliderReleased, m_slider, [this] {
            HWND self = hwnd;
            bool vertical = m_vertical;
            int v = m_slider->value();
            SendScroll(self, vertical, TB_THUMBPOSITION, v);
            if (::IsWindow(self))
                SendScroll(self, vertical, TB_ENDTRACK, v);
            // The mouse let go of the thumb: a trackbar tells its parent so.
            if (::IsWindow(self)) {
                NMHDR released{};
                released.code = NM_RELEASEDCAPTURE;
                notify(&released);
            }
        });
        return m_slider;
    }

    // Gives the paint callback, which holds only a const NativeControl pointer, a way to reach
    // notify.
    LRESULT notifyFromPaint(NMHDR* hdr) const { return notify(hdr); }

    // Silence stays in force for the whole message, so range changes and setValue clamping here
    // send no WM_HSCROLL or WM_VSCROLL. Before create, no message is handled.
    bool handle(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        if (!m_slider)
            return false;
        Silence s(m_silent);
        switch (msg) {
        case TBM_GETPOS:
            result = m_slider->value();
            return true;
        case TBM_SETPOS:
            m_slider->setValue(static_cast<int>(lParam));
            result = 0;
            return true;
        case TBM_SETRANGE:
            // The two words are sign-extended 16-bit values, with the minimum in the low word and
            // the maximum in the high word; for example, 0x0064FFF6 gives -10..100.
            m_slider->setRange(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
            result = 0;
            return true;
        case TBM_SETRANGEMIN:
            m_slider->setMinimum(static_cast<int>(lParam));
            result = 0;
            return true;
        case TBM_SETRANGEMAX:
            m_slider->setMaximum(static_cast<int>(lParam));
            result = 0;
            return true;
        case TBM_GETRANGEMIN:
            result = m_slider->minimum();
            return true;
        case TBM_GETRANGEMAX:
            result = m_slider->maximum();
            return true;
        // Both this message and TBM_SETLINESIZE answer the old value before they store the new
        // one.
        case TBM_SETPAGESIZE:
            result = m_slider->pageStep();
            m_slider->setPageStep(static_cast<int>(lParam));
            return true;
        case TBM_GETPAGESIZE:
            result = m_slider->pageStep();
            return true;
        case TBM_SETLINESIZE:
            result = m_slider->singleStep();
            m_slider->setSingleStep(static_cast<int>(lParam));
            return true;
        case TBM_GETLINESIZE:
            result = m_slider->singleStep();
            return true;
        // The tick spacing comes from wParam, not lParam.
        case TBM_SETTICFREQ:
            m_slider->setTickInterval(static_cast<int>(wParam));
            result = 0;
            return true;
        // These messages are accepted and answered TRUE, but no tick changes.
        case TBM_SETTIC:
        case TBM_CLEARTICS:
            result = TRUE;
            return true;
        // lParam points to the caller's RECT and may be null. The cast holds because create always
        // makes a CustomDrawSlider.
        case TBM_GETCHANNELRECT:
        case TBM_GETTHUMBRECT:
            if (lParam) {
                *reinterpret_cast<RECT*>(lParam) =
                    static_cast<CustomDrawSlider*>(m_slider.data())
                        ->styleRect(msg == TBM_GETCHANNELRECT ? QStyle::SC_SliderGroove : QStyle::SC_SliderHandle);
            }
            result = 0;
            return true;
        case WM_GETDLGCODE:
            result = DLGC_WANTARROWS;
            return true;
        default:
            return false;
        }
    }

private:
    // Restores the earlier flag rather than clearing it, so a nested handle call does not end the
    // outer call's silence.
    struct Silence {
        explicit Silence(bool& f) : flag(f), was(f) { f = true; }
        ~Silence() { flag = was; }
        bool& flag;
        bool was;
    };
    QPointer<QSlider> m_slider;
    bool m_vertical = false;
    bool m_silent = false;
    // The scroll code waiting for the next valueChanged; TB_ENDTRACK when none is waiting.
    UINT m_pendingCode = TB_ENDTRACK;
};

// ---- progress bar ----

class Progress : public NativeControl {
public:
    // The bar starts at 0 in a 0..100 range, with no percentage text.
    QWidget* create(WindowRecord& r, QWidget* parent) override
    {
        m_bar = new QProgressBar(parent);
        m_bar->setTextVisible(false);
        m_bar->setOrientation((r.style & PBS_VERTICAL) ? Qt::Vertical : Qt::Horizontal);
        m_bar->setRange(0, 100);
        m_bar->setValue(0);
        return m_bar;
    }

    bool handle(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        if (!m_bar)
            return false;
        switch (msg) {
        // Answers the old range packed into 16-bit words, minimum low and maximum high. The new
        // range comes from the sign-extended words of lParam.
        case PBM_SETRANGE:
            result = MAKELRESULT(m_bar->minimum(), m_bar->maximum());
            setRange(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
            return true;
        case PBM_SETRANGE32:
            result = MAKELRESULT(m_bar->minimum(), m_bar->maximum());
            setRange(static_cast<int>(wParam), static_cast<int>(lParam));
            return true;
        // The optional lParam struct receives both ends; the return value is the minimum when
        // wParam is nonzero and the maximum otherwise.
        case PBM_GETRANGE: {
            struct Range {
                int iLow;
                int iHigh;
            };
            if (auto* pr = reinterpret_cast<Range*>(lParam)) {
                pr->iLow = m_bar->minimum();
                pr->iHigh = m_bar->maximum();
            }
            result = wParam ? m_bar->minimum() : m_bar->maximum();
            return true;
        }
        case PBM_SETPOS:
            result = m_pos;
            setPos(static_cast<int>(wParam));
            return true;
        // wParam is read as a signed delta, and setPos clamps the sum to the range.
        case PBM_DELTAPOS:
            result = m_pos;
            setPos(m_pos + static_cast<int>(static_cast<INT_PTR>(wParam)));
            return true;
        case PBM_SETSTEP:
            result = m_step;
            m_step = static_cast<int>(static_cast<INT_PTR>(wParam));
            return true;
        // Only the overshoot carries over. For example, with range 0..100, position 95 and step
        // 10, next is 105, which becomes 0+5=5. A larger overshoot is then clamped: a step of 250
        // from 0 gives 150, which clamps to 100. Going below the minimum is clamped, not wrapped.
        case PBM_STEPIT: {
            result = m_pos;
            // Stepping past the end starts again at the beginning.
            int next = m_pos + m_step;
            if (next > m_bar->maximum())
                next = m_bar->minimum() + (next - m_bar->maximum());
            setPos(next);
            return true;
        }
        case PBM_GETPOS:
            result = m_pos;
            return true;
        default:
            return false;
        }
    }

private:
    // A high end below the low end collapses the range to the low end; for example, 50 and 10 give
    // 50..50. The current position is then clamped into the new range.
    void setRange(int lo, int hi)
    {
        m_bar->setRange(lo, std::max(lo, hi));
        setPos(m_pos);
    }
    // m_pos is what every answer reports, and it always lies inside the bar's range.
    void setPos(int p)
    {
        m_pos = std::clamp(p, m_bar->minimum(), m_bar->maximum());
        m_bar->setValue(m_pos);
    }
    QPointer<QProgressBar> m_bar;
    int m_pos = 0;
    int m_step = 10;
};

// ---- scroll bar ----

class ScrollBar : public NativeControl {
public:
    QWidget* create(WindowRecord& r, QWidget* parent) override
    {
        m_vertical = (r.style & SBS_VERT) != 0;
        m_bar = new QScrollBar(m_vertical ? Qt::Vertical : Qt::Horizontal, parent);
        m_bar->setRange(0, 100);
        // When actionTriggered fires, sliderPosition already holds the action's target and the
        // value has not yet moved, so the target is what the parent is told. For anything other
        // than a drag, the thumb is then put back to m_pos, which only SBM_SETPOS and SBM_SETRANGE
        // change, so the bar ends wherever the parent placed it.
        QObject::connect(m_bar, &QAbstractSlider::actionTriggered, m_bar, [this](int action) {
            if (m_silent || action == QAbstractSlider::SliderNoAction)
                return;
            int target = m_bar->sliderPosition();
            // The handle is copied first because the parent's handler may destroy this control.
            HWND self = hwnd;
            SendScroll(self, m_vertical, ActionCode(action), target);
            // As with the classic control, the parent moves the bar: the
            // position stays where the parent put it.
            if (::IsWindow(self) && m_bar && action != QAbstractSlider::SliderMove)
                m_bar->setSliderPosition(m_pos);
        });
        // SB_THUMBPOSITION carries the dragged position and SB_ENDSCROLL carries m_pos. The thumb
        // then snaps back to m_pos, where the parent may have moved it in between.
        QObject::connect(m_bar, &QAbstractSlider::sliderReleased, m_bar, [this] {
            HWND self = hwnd;
            SendScroll(self, m_vertical, SB_THUMBPOSITION, m_bar->sliderPosition());
            if (!::IsWindow(self))
                return;
            SendScroll(self, m_vertical, SB_ENDSCROLL, m_pos);
            if (::IsWindow(self) && m_bar)
                m_bar->setSliderPosition(m_pos);
        });
        return m_bar;
    }

    // m_silent is saved and restored by hand, so the actionTriggered handler stays quiet while
    // these messages move the bar.
    bool handle(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        if (!m_bar)
            return false;
        bool was = m_silent;
        m_silent = true;
        bool handled = true;
        switch (msg) {
        // Answers the old position. The new one comes from wParam and is clamped to the current
        // range.
        case SBM_SETPOS:
            result = m_pos;
            m_pos = std::clamp(static_cast<int>(wParam), m_bar->minimum(), m_bar->maximum());
            m_bar->setValue(m_pos);
            break;
        case SBM_GETPOS:
            result = m_pos;
            break;
        // A maximum below the minimum collapses the range; for example, 10 and 5 give 10..10. The
        // position is then re-clamped and the bar is set to it.
        case SBM_SETRANGE:
            m_bar->setRange(static_cast<int>(wParam), std::max(static_cast<int>(wParam), static_cast<int>(lParam)));
            m_pos = std::clamp(m_pos, m_bar->minimum(), m_bar->maximum());
            m_bar->setValue(m_pos);
            result = TRUE;
            break;
        // wParam and lParam each point to an int that receives one end, and either may be null.
        case SBM_GETRANGE:
            if (wParam)
                *reinterpret_cast<int*>(wParam) = m_bar->minimum();
            if (lParam)
                *reinterpret_cast<int*>(lParam) = m_bar->maximum();
            result = TRUE;
            break;
        default:
            handled = false;
            break;
        }
        m_silent = was;
        return handled;
    }

private:
    QPointer<QScrollBar> m_bar;
    bool m_vertical = false;
    bool m_silent = false;
    int m_pos = 0;
};

// ---- up-down ----

class UpDown : public NativeControl {
public:
    // Two auto-repeating arrow buttons that never take focus. In the horizontal layout the
    // decrementing button goes first, so the left arrow sits on the left.
    QWidget* create(WindowRecord& r, QWidget* parent) override
    {
        m_style = r.style;
        m_widget = new QWidget(parent);
        bool horz = (r.style & UDS_HORZ) != 0;
        QBoxLayout* box = horz ? static_cast<QBoxLayout*>(new QHBoxLayout(m_widget))
                               : static_cast<QBoxLayout*>(new QVBoxLayout(m_widget));
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(0);
        auto* up = new QToolButton(m_widget);
        auto* down = new QToolButton(m_widget);
        up->setArrowType(horz ? Qt::RightArrow : Qt::UpArrow);
        down->setArrowType(horz ? Qt::LeftArrow : Qt::DownArrow);
        up->setAutoRepeat(true);
        down->setAutoRepeat(true);
        for (QToolButton* b : {up, down}) {
            b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
            b->setFocusPolicy(Qt::NoFocus);
        }
        if (horz) {
            box->addWidget(down);
            box->addWidget(up);
        } else {
            box->addWidget(up);
            box->addWidget(down);
        }
        QObject::connect(up, &QToolButton::clicked, m_widget, [this] { step(+1); });
        QObject::connect(down, &QToolButton::clicked, m_widget, [this] { step(-1); });
        return m_widget;
    }

    // With UDS_AUTOBUDDY, the buddy becomes the sibling returned by GW_HWNDPREV, if there is one.
    void created() override
    {
        // An auto buddy is the window made just before this one.
        WindowRecord* r = rec();
        if (!r || !(m_style & UDS_AUTOBUDDY))
            return;
        if (HWND prev = ::GetWindow(hwnd, GW_HWNDPREV))
            setBuddy(prev);
    }

    bool handle(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        switch (msg) {
        // The packing is the reverse of the trackbar's: the minimum is in the high word and the
        // maximum in the low word. For example, 0x000A0064 gives min 10 and max 100. The current
        // position is not re-clamped here.
        case UDM_SETRANGE:
            m_min = static_cast<short>(HIWORD(lParam));
            m_max = static_cast<short>(LOWORD(lParam));
            result = 0;
            return true;
        case UDM_SETRANGE32:
            m_min = static_cast<int>(wParam);
            m_max = static_cast<int>(lParam);
            result = 0;
            return true;
        case UDM_GETRANGE:
            // Both ends are cut to 16 bits, with the maximum in the low word and the minimum in
            // the high word.
            result = MAKELRESULT(m_max, m_min);
            return true;
        case UDM_GETRANGE32:
            if (wParam)
                *reinterpret_cast<int*>(wParam) = m_min;
            if (lParam)
                *reinterpret_cast<int*>(lParam) = m_max;
            result = 0;
            return true;
        // UDM_SETPOS takes a sign-extended 16-bit value from lParam's low word, and UDM_SETPOS32
        // takes the full lParam. Both answer the old position, clamp the new one and write it to
        // the buddy.
        case UDM_SETPOS:
        case UDM_SETPOS32:
            result = m_pos;
            m_pos = clampPos(msg == UDM_SETPOS ? static_cast<short>(LOWORD(lParam)) : static_cast<int>(lParam));
            showInBuddy();
            return true;
        // The position is in the low word and the high word is 0.
        case UDM_GETPOS:
            result = MAKELRESULT(m_pos, 0);
            return true;
        case UDM_GETPOS32:
            result = m_pos;
            return true;
        // Answers the buddy that was set before.
        case UDM_SETBUDDY:
            result = reinterpret_cast<LRESULT>(m_buddy);
            setBuddy(reinterpret_cast<HWND>(wParam));
            return true;
        case UDM_GETBUDDY:
            result = reinterpret_cast<LRESULT>(m_buddy);
            return true;
        default:
            return false;
        }
    }

private:
    // Accepts a reversed range; the defaults (min 100, max 0) clamp into 0..100.
    int clampPos(int p) const
    {
        int lo = std::min(m_min, m_max);
        int hi = std::max(m_min, m_max);
        return std::clamp(p, lo, hi);
    }
    // A null buddy only clears the link. With an align style, the control moves beside the buddy's
    // rect converted into parent client coordinates, with the buddy's height and a width of 16 if
    // it has none yet. For example, a buddy at (20,30) that is 80 wide gives x=100 when
    // right-aligned, or x=4 when left-aligned with a width of 16.
    void setBuddy(HWND buddy)
    {
        m_buddy = buddy;
        if (!buddy)
            return;
        if ((m_style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)) && m_widget) {
            RECT rc{};
            ::GetWindowRect(buddy, &rc);
            POINT tl{rc.left, rc.top};
            WindowRecord* r = rec();
            if (r && r->parent)
                ::ScreenToClient(r->parent, &tl);
            int w = m_widget->width() > 0 ? m_widget->width() : 16;
            int h = rc.bottom - rc.top;
            int x = (m_style & UDS_ALIGNRIGHT) ? tl.x + (rc.right - rc.left) : tl.x - w;
            m_widget->setGeometry(x, tl.y, w, h);
        }
        showInBuddy();
    }
    // The position is written as decimal text, and only with UDS_SETBUDDYINT.
    void showInBuddy()
    {
        if (m_buddy && (m_style & UDS_SETBUDDYINT))
            ::SetWindowText(m_buddy, std::to_string(m_pos).c_str());
    }
    // The parent sees UDN_DELTAPOS first: a nonzero answer refuses the step, and the parent may
    // change iDelta. Wrapping jumps to the far end, with no overshoot carried. The result goes out
    // as SB_THUMBPOSITION and then SB_ENDSCROLL, in WM_VSCROLL unless UDS_HORZ is set. With the
    // default reversed range 100..0, the up arrow gives a delta of -1.
    void step(int dir)
    {
        // A range given high-to-low runs the arrows the other way.
        int delta = m_min > m_max ? -dir : dir;
        NMUPDOWN nm{};
        nm.hdr.code = UDN_DELTAPOS;
        nm.iPos = m_pos;
        nm.iDelta = delta;
        // The handle is kept because notify may destroy this control; IsWindow checks it
        // afterwards.
        HWND self = hwnd;
        if (notify(&nm.hdr) || !::IsWindow(self))
            return;
        int next = m_pos + nm.iDelta;
        int lo = std::min(m_min, m_max);
        int hi = std::max(m_min, m_max);
        if (m_style & UDS_WRAP) {
            if (next > hi)
                next = lo;
            else if (next < lo)
                next = hi;
        }
        m_pos = std::clamp(next, lo, hi);
        showInBuddy();
        bool vertical = !(m_style & UDS_HORZ);
        int pos = m_pos;
        SendScroll(self, vertical, SB_THUMBPOSITION, pos);
        if (::IsWindow(self))
            SendScroll(self, vertical, SB_ENDSCROLL, pos);
    }

    QPointer<QWidget> m_widget;
    DWORD m_style = 0;
    HWND m_buddy = nullptr;
    int m_min = 100;
    int m_max = 0;
    int m_pos = 0;
};

}  // namespace

// Each factory returns a new control of its kind; the widget is built only when create is called.
std::unique_ptr<NativeControl> MakeTrackBar()
{
    return std::make_unique<TrackBar>();
}

std::unique_ptr<NativeControl> MakeProgress()
{
    return std::make_unique<Progress>();
}

std::unique_ptr<NativeControl> MakeScrollBar()
{
    return std::make_unique<ScrollBar>();
}

std::unique_ptr<NativeControl> MakeUpDown()
{
    return std::make_unique<UpDown>();
}

}  // namespace vxw
