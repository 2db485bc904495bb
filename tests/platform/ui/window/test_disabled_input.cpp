// A disabled window takes no input, and neither does the child of a disabled
// window: a click, a double click, the wheel and a key reach neither its
// procedure nor the control behind it. The same input on an enabled
// neighbour still acts. Each kind of control is one with input handling of
// its own: an owner-drawn button, a list and a slider that jumps to the
// clicked point.
#include "platform/ui/ui_test_env.h"

#include "platform/ui/window/WindowRegistry_p.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

namespace {

bool IsInput(UINT m)
{
    return (m >= WM_MOUSEMOVE && m <= WM_MBUTTONDBLCLK) || m == WM_MOUSEWHEEL || m == WM_KEYDOWN || m == WM_KEYUP
           || m == WM_CHAR;
}

// The input messages a control's procedure saw.
template <class Base>
class Recording : public Base {
public:
    std::vector<UINT> input;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (IsInput(message))
            input.push_back(message);
        return Base::WindowProc(message, wParam, lParam);
    }
};

// A slider that jumps to the point clicked in its channel, as the
// playback slider does.
class JumpSlider : public Recording<CSliderCtrl> {
protected:
    void OnLButtonDown(UINT, CPoint point)
    {
        CRect channel;
        GetChannelRect(&channel);
        int width = std::max(1, static_cast<int>(channel.Width()));
        SetPos(GetRangeMax() * (point.x - channel.left) / width);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(JumpSlider, CSliderCtrl)
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

class Host : public CWnd {
public:
    int clicks = 0;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (HIWORD(wParam) == BN_CLICKED)
            ++clicks;
        return CWnd::OnCommand(wParam, lParam);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_DRAWITEM) {
            auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
            ::FillRect(dis->hDC, &dis->rcItem, static_cast<HBRUSH>(::GetStockObject(GRAY_BRUSH)));
            return TRUE;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// One of each kind in a host window.
struct Controls {
    explicit Controls(const char* name, int top)
    {
        EXPECT_TRUE(
            host.CreateEx(0, "VxDisabledHost", name, WS_POPUP | WS_VISIBLE, 10, top, 420, 160, nullptr, nullptr));
        EXPECT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 90, 40), &host, 101));
        EXPECT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SINGLESEL,
                                CRect(100, 10, 250, 150), &host, 102));
        list.InsertColumn(0, "Name", LVCFMT_LEFT, 120);
        for (int i = 0; i < 40; ++i)
            list.InsertItem(i, ("row " + std::to_string(i)).c_str());
        EXPECT_TRUE(slider.Create(WS_CHILD | WS_VISIBLE | TBS_HORZ, CRect(260, 10, 410, 40), &host, 103));
        slider.SetRange(0, 100);
        slider.SetPos(0);
        PumpFor(50);
    }
    ~Controls() { host.DestroyWindow(); }

    // What a person can see of each control's state.
    struct State {
        int clicks, selected, top, pos;
        bool operator==(const State&) const = default;
    };
    State Now() const
    {
        return {host.clicks, list.GetNextItem(-1, LVNI_SELECTED), list.GetTopIndex(), slider.GetPos()};
    }

    Host host;
    Recording<CButton> button;
    Recording<CListCtrl> list;
    JumpSlider slider;
};

QWidget* InputWidget(CWnd& wnd)
{
    QWidget* w = vxw::WidgetOf(wnd.GetSafeHwnd());
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w))
        return area->viewport();
    return w;
}

void Wheel(QWidget* w, QPoint at)
{
    QWheelEvent wheel(at, w->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &wheel);
}

// A person's click, double click, wheel and key on each control of the host.
void Work(Controls& c)
{
    QWidget* button = InputWidget(c.button);
    QWidget* rows = InputWidget(c.list);
    QWidget* slider = InputWidget(c.slider);
    const QPoint onRow(20, 30), onChannel(slider->width() * 3 / 4, slider->height() / 2);

    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    QTest::keyClick(button, Qt::Key_Space);
    QTest::mouseClick(rows, Qt::LeftButton, {}, onRow);
    QTest::mouseDClick(rows, Qt::LeftButton, {}, onRow);
    Wheel(rows, onRow);
    QTest::keyClick(vxw::WidgetOf(c.list.GetSafeHwnd()), Qt::Key_Down);
    QTest::mouseClick(slider, Qt::LeftButton, {}, onChannel);
    Wheel(slider, onChannel);
    QTest::keyClick(slider, Qt::Key_Right);
    PumpFor(50);
}

TEST(DisabledInput, ADisabledControlOrTheChildOfADisabledWindowTakesNoInputAndItsNeighbourDoes)
{
    Controls enabled("enabled", 10);
    Controls disabled("disabled", 180);
    Controls inside("inside a disabled window", 350);
    disabled.button.EnableWindow(FALSE);
    disabled.list.EnableWindow(FALSE);
    disabled.slider.EnableWindow(FALSE);
    inside.host.EnableWindow(FALSE);
    // The children of a disabled window keep their own state.
    EXPECT_TRUE(inside.slider.IsWindowEnabled());

    const Controls::State before = enabled.Now();
    ASSERT_EQ(before, (Controls::State{0, -1, 0, 0}));
    for (Controls* c : {&disabled, &inside}) {
        SCOPED_TRACE(c == &disabled ? "disabled controls" : "controls of a disabled window");
        Work(*c);
        EXPECT_EQ(c->Now(), before);
        EXPECT_EQ(c->button.input, std::vector<UINT>{});
        EXPECT_EQ(c->list.input, std::vector<UINT>{});
        EXPECT_EQ(c->slider.input, std::vector<UINT>{});
    }

    Work(enabled);
    const Controls::State after = enabled.Now();
    EXPECT_EQ(after.clicks, 2) << "the click and the space bar";
    EXPECT_GE(after.selected, 1) << "a row chosen, then the next";
    EXPECT_GT(after.top, 0) << "the wheel scrolled";
    EXPECT_GT(after.pos, 50) << "the click's point, then the wheel and a key";
    for (auto* seen : {&enabled.button.input, &enabled.list.input, &enabled.slider.input}) {
        EXPECT_NE(std::find(seen->begin(), seen->end(), UINT(WM_LBUTTONDOWN)), seen->end());
        EXPECT_NE(std::find(seen->begin(), seen->end(), UINT(WM_KEYDOWN)), seen->end());
    }
    EXPECT_NE(std::find(enabled.list.input.begin(), enabled.list.input.end(), UINT(WM_MOUSEWHEEL)),
              enabled.list.input.end());

    // Enabled again, the control takes input at once.
    disabled.slider.EnableWindow(TRUE);
    Work(disabled);
    EXPECT_GT(disabled.slider.GetPos(), 50);
}

}  // namespace

VX_UI_TEST_MAIN()
