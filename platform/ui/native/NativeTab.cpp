// The tab control: a strip of tabs over a display area. Owner-drawn tabs
// (TCS_OWNERDRAWFIXED) ask the parent to draw each tab.
#include "platform/ui/native/NativeControl_p.h"

#include "platform/ui/api/commctrl.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>

#include <string>
#include <vector>

namespace vxw {

namespace {

// Hosts a tab strip above a framed display area and answers the tab control messages against it.
// TabBar draws the tabs and, under TCS_OWNERDRAWFIXED, sends a draw-item request for each tab. Its
// params vector holds one LPARAM per tab, alongside Tab's m_images. Every insert or delete updates
// the bar and both vectors together, so an index means the same tab in all three. Tab::create must
// run before handle does anything. handle sets m_silent around each message, so selection changes
// it causes raise no TCN_SELCHANGE, while user clicks do and first pass through eventFilter, which
// can veto them with TCN_SELCHANGING.
class TabBar : public QTabBar {
public:
    TabBar(HWND h, QWidget* parent) : QTabBar(parent), m_hwnd(h) {}
    std::vector<LPARAM> params;

protected:
    void paintEvent(QPaintEvent* e) override
    {
        QTabBar::paintEvent(e);
        WindowRecord* r = Rec(m_hwnd);
        if (!r || !(r->style & TCS_OWNERDRAWFIXED))
            return;
        for (int i = 0; i < count(); ++i) {
            // A tab without a stored param is drawn with item data 0 instead of reading past the
            // vector.
            LPARAM data = static_cast<size_t>(i) < params.size() ? params[static_cast<size_t>(i)] : 0;
            // The parent draws over the already painted default tab, in the bar's coordinates;
            // only the current tab gets ODS_SELECTED.
            SendDrawItem(m_hwnd, this, ODT_TAB, static_cast<UINT>(i), i == currentIndex() ? ODS_SELECTED : 0,
                         tabRect(i), static_cast<ULONG_PTR>(data));
        }
    }

private:
    HWND m_hwnd;
};

class TabWidget : public QWidget {
public:
    TabWidget(HWND h, QWidget* parent) : QWidget(parent), bar(new TabBar(h, this)) {}
    TabBar* bar;

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The frame of the display area under the tabs.
        QPainter p(this);
        QStyleOptionTabWidgetFrame opt;
        opt.initFrom(this);
        // The frame starts one pixel above the bar's bottom edge so the tabs overlap its top line;
        // for a 24-pixel bar in a 200-pixel-high widget it spans y 23 to 199.
        opt.rect = QRect(0, bar->height() - 1, width(), height() - bar->height() + 1);
        style()->drawPrimitive(QStyle::PE_FrameTabWidget, &opt, &p, this);
    }
    // The bar spans the full width at its hinted height; the rest of the widget is the display
    // area.
    void resizeEvent(QResizeEvent*) override { bar->setGeometry(0, 0, width(), bar->sizeHint().height()); }
};

class Tab : public NativeControl, public QObject {
public:
    QWidget* create(WindowRecord& r, QWidget* parent) override
    {
        m_widget = new TabWidget(r.hwnd, parent);
        m_bar = m_widget->bar;
        // No base line under the tabs, because the frame draws it. Tabs keep their natural widths,
        // and scroll buttons appear when the tabs don't fit.
        m_bar->setDrawBase(false);
        m_bar->setExpanding(false);
        m_bar->setUsesScrollButtons(true);
        m_bar->setFocusPolicy((r.style & TCS_FOCUSNEVER) ? Qt::NoFocus : Qt::StrongFocus);
        // Mouse presses on the bar reach eventFilter before the bar sees them.
        m_bar->installEventFilter(this);
        // Fires for clicks and for programmatic changes alike; m_silent tells them apart.
        QObject::connect(m_bar, &QTabBar::currentChanged, m_bar, [this](int) {
            if (!m_silent)
                notifyCode(TCN_SELCHANGE);
        });
        return m_widget;
    }

    std::vector<QWidget*> inputWidgets() override { return {m_bar}; }
    // Input coordinates for the bar are offset by its position inside the TabWidget.
    QPoint inputOffset(QWidget* input) const override { return input->pos(); }

    bool handle(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        // Before create, or once Qt has deleted the bar and the QPointer is null, no message is
        // handled.
        if (!m_bar)
            return false;
        // Read as signed so a wParam of -1 stays -1 and fails the range checks below.
        int index = static_cast<int>(static_cast<INT_PTR>(wParam));
        // The previous flag is restored at the end, so a nested call leaves an outer one still
        // silent.
        bool was = m_silent;
        m_silent = true;
        bool handled = true;
        switch (msg) {
        case TCM_INSERTITEM: {
            auto* it = reinterpret_cast<const TCITEM*>(lParam);
            // An index below zero or past the end appends: with 3 tabs, inserting at 7 puts the
            // tab at 3, and 3 is returned.
            int at = index < 0 || index > m_bar->count() ? m_bar->count() : index;
            QString text = it && (it->mask & TCIF_TEXT) && it->pszText ? ToQ(it->pszText) : QString();
            m_bar->insertTab(at, text);
            // params and m_images get an entry at the same position so they stay parallel to the
            // tabs; absent mask bits store 0 and -1.
            m_bar->params.insert(m_bar->params.begin() + at, it && (it->mask & TCIF_PARAM) ? it->lParam : 0);
            m_images.insert(m_images.begin() + at, it && (it->mask & TCIF_IMAGE) ? it->iImage : -1);
            // A new tab can change the bar's hinted height, so the bar is resized.
            layout();
            result = at;
            break;
        }
        case TCM_DELETEITEM:
            if (index < 0 || index >= m_bar->count()) {
                result = FALSE;
                break;
            }
            m_bar->removeTab(index);
            m_bar->params.erase(m_bar->params.begin() + index);
            m_images.erase(m_images.begin() + index);
            result = TRUE;
            break;
        case TCM_DELETEALLITEMS:
            // Removing tab 0 repeatedly keeps the index valid while the count shrinks.
            while (m_bar->count() > 0)
                m_bar->removeTab(0);
            m_bar->params.clear();
            m_images.clear();
            result = TRUE;
            break;
        case TCM_GETITEMCOUNT:
            result = m_bar->count();
            break;
        case TCM_GETITEM: {
            auto* it = reinterpret_cast<TCITEM*>(lParam);
            if (!it || index < 0 || index >= m_bar->count()) {
                result = FALSE;
                break;
            }
            // Text goes only into a caller buffer with room, truncated to cchTextMax.
            if ((it->mask & TCIF_TEXT) && it->pszText && it->cchTextMax > 0)
                CopyOut(FromQ(m_bar->tabText(index)), it->pszText, it->cchTextMax);
            if (it->mask & TCIF_IMAGE)
                it->iImage = m_images[static_cast<size_t>(index)];
            if (it->mask & TCIF_PARAM)
                it->lParam = m_bar->params[static_cast<size_t>(index)];
            result = TRUE;
            break;
        }
        case TCM_SETITEM: {
            auto* it = reinterpret_cast<const TCITEM*>(lParam);
            if (!it || index < 0 || index >= m_bar->count()) {
                result = FALSE;
                break;
            }
            if ((it->mask & TCIF_TEXT) && it->pszText)
                m_bar->setTabText(index, ToQ(it->pszText));
            if (it->mask & TCIF_IMAGE)
                m_images[static_cast<size_t>(index)] = it->iImage;
            if (it->mask & TCIF_PARAM)
                m_bar->params[static_cast<size_t>(index)] = it->lParam;
            result = TRUE;
            break;
        }
        case TCM_GETCURSEL:
        case TCM_GETCURFOCUS:
            result = m_bar->currentIndex();
            break;
        case TCM_SETCURSEL:
        case TCM_SETCURFOCUS:
            // The result is the previous selection, or -1 with the selection unchanged when the
            // index is out of range.
            result = m_bar->currentIndex();
            if (index >= 0 && index < m_bar->count())
                m_bar->setCurrentIndex(index);
            else
                result = -1;
            break;
        case TCM_GETITEMRECT: {
            auto* rc = reinterpret_cast<RECT*>(lParam);
            if (!rc || index < 0 || index >= m_bar->count()) {
                result = FALSE;
                break;
            }
            // The bar's rectangle is moved into TabWidget coordinates, which are the control's
            // client area.
            QRect t = m_bar->tabRect(index).translated(m_bar->pos());
            *rc = RECT{t.left(), t.top(), t.left() + t.width(), t.top() + t.height()};
            result = TRUE;
            break;
        }
        case TCM_HITTEST: {
            // Local mirror of the hit-test layout: a point followed by flags.
            struct HitTest {
                POINT pt;
                UINT flags;
            };
            auto* ht = reinterpret_cast<HitTest*>(lParam);
            // The point arrives in control coordinates and is shifted into the bar's; without a
            // struct the result is -1.
            result = ht ? m_bar->tabAt(QPoint(ht->pt.x, ht->pt.y) - m_bar->pos()) : -1;
            if (ht)
                ht->flags = result >= 0 ? 6 : 1;
            break;
        }
        case TCM_ADJUSTRECT: {
            auto* rc = reinterpret_cast<RECT*>(lParam);
            if (rc) {
                int top = m_bar->height();
                // A nonzero wParam grows a display rectangle into the window rectangle, and zero
                // shrinks it the other way. With a 24-pixel bar and zero, {0,0,200,100} becomes
                // {2,26,198,98}.
                if (wParam) {
                    rc->top -= top + 2;
                    rc->left -= 2;
                    rc->right += 2;
                    rc->bottom += 2;
                } else {
                    rc->top += top + 2;
                    rc->left += 2;
                    rc->right -= 2;
                    rc->bottom -= 2;
                }
            }
            result = 0;
            break;
        }
        case TCM_SETIMAGELIST:
            // The previous list is returned before the new one is stored.
            result = reinterpret_cast<LRESULT>(m_imageList);
            m_imageList = reinterpret_cast<HIMAGELIST>(lParam);
            break;
        case TCM_GETIMAGELIST:
            result = reinterpret_cast<LRESULT>(m_imageList);
            break;
        case TCM_SETITEMSIZE:
            result = 0;
            break;
        case WM_GETDLGCODE:
            // Arrow keys stay with the control so a dialog does not use them to move focus.
            result = DLGC_WANTARROWS;
            break;
        default:
            handled = false;
            break;
        }
        m_silent = was;
        return handled;
    }

protected:
    // A click on another tab asks the parent first (TCN_SELCHANGING).
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::MouseButtonPress || !m_bar)
            return false;
        auto* me = static_cast<QMouseEvent*>(e);
        int at = m_bar->tabAt(me->position().toPoint());
        // Right clicks, clicks on the current tab and clicks off every tab pass through untouched.
        if (at < 0 || at == m_bar->currentIndex() || me->button() != Qt::LeftButton)
            return false;
        // A nonzero reply from the parent swallows the press, so the selection does not change.
        return notifyCode(TCN_SELCHANGING) != 0;
    }

private:
    void layout()
    {
        // Before create there is no widget to size against.
        if (m_widget)
            m_bar->setGeometry(0, 0, m_widget->width(), m_bar->sizeHint().height());
    }

    // These QPointer members become null when Qt deletes the widgets, which handle and eventFilter
    // check.
    QPointer<TabWidget> m_widget;
    QPointer<TabBar> m_bar;
    std::vector<int> m_images;
    HIMAGELIST m_imageList = nullptr;
    // True while handle runs, so programmatic selection changes send no TCN_SELCHANGE.
    bool m_silent = false;
};

}  // namespace

std::unique_ptr<NativeControl> MakeTab()
{
    return std::make_unique<Tab>();
}

}  // namespace vxw
