// Monitors over Qt's screens. A handle is the screen's place in Qt's list,
// plus one, so that it can be checked again later instead of trusting a
// pointer to a screen that may have been unplugged since.
#include "platform/ui/api/monitor.h"

#include "platform/ui/window/GuiThread_p.h"
#include "platform/ui/window/WindowRegistry_p.h"

#include <QGuiApplication>
#include <QScreen>

#include <cstdint>
#include <limits>

namespace {

// Returns what f returns, run on the GUI thread. There it runs directly; elsewhere callFromWorker
// blocks the caller until the GUI thread has run it. Without a GuiThread, or once it has ended,
// the value-initialised R comes back, so a handle is null and a BOOL is FALSE.
template <typename F>
auto OnGui(F&& f) -> decltype(f())
{
    using R = decltype(f());
    if (vxw::GuiThread::isGuiThread())
        return f();
    R out{};
    if (vxw::GuiThread* gui = vxw::GuiThread::instance())
        gui->callFromWorker([&] { out = f(); });
    return out;
}

// A handle is the screen's index in QGuiApplication::screens() plus one. Index 0 becomes handle 1,
// so null never names a screen. A screen missing from the list gives null.
HMONITOR HandleOf(QScreen* screen)
{
    const QList<QScreen*> all = QGuiApplication::screens();
    qsizetype i = all.indexOf(screen);
    return i < 0 ? nullptr : reinterpret_cast<HMONITOR>(static_cast<uintptr_t>(i + 1));
}

QScreen* ScreenOf(HMONITOR h)
{
    const QList<QScreen*> all = QGuiApplication::screens();
    // Reads the handle back as a number against today's list: handle 2 gives all[1]. Handle 0, or
    // one past the end because a screen was unplugged, gives null.
    auto i = static_cast<qsizetype>(reinterpret_cast<uintptr_t>(h));
    return i >= 1 && i <= all.size() ? all[i - 1] : nullptr;
}

// Uses the squared distance from p to each screen's rectangle, which is zero inside it, and the
// first screen with the least distance wins. For p at (-50, 10) and a screen spanning x 0..1919,
// dx is 50 and dy 0, so d is 2500. With no screens the result is null. The long long type keeps
// the squares from overflowing.
QScreen* Nearest(const QPoint& p)
{
    QScreen* best = nullptr;
    long long bestDistance = std::numeric_limits<long long>::max();
    for (QScreen* s : QGuiApplication::screens()) {
        QRect g = s->geometry();
        long long dx = p.x() < g.left() ? g.left() - p.x() : (p.x() > g.right() ? p.x() - g.right() : 0);
        long long dy = p.y() < g.top() ? g.top() - p.y() : (p.y() > g.bottom() ? p.y() - g.bottom() : 0);
        long long d = dx * dx + dy * dy;
        if (d < bestDistance) {
            bestDistance = d;
            best = s;
        }
    }
    return best;
}

// Only the primary and nearest flags choose a screen. Any other value gives null.
HMONITOR Fallback(const QPoint& p, DWORD flags)
{
    if (flags == MONITOR_DEFAULTTOPRIMARY)
        return HandleOf(QGuiApplication::primaryScreen());
    if (flags == MONITOR_DEFAULTTONEAREST)
        return HandleOf(Nearest(p));
    return nullptr;
}

// QRect's right() and bottom() are the last pixel inside, so the exclusive RECT edges come from
// width and height. A screen 1920 wide at x 0 gets right 1920, not 1919.
RECT ToRect(const QRect& r)
{
    return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

}  // namespace

HMONITOR MonitorFromPoint(POINT pt, DWORD dwFlags)
{
    return OnGui([&]() -> HMONITOR {
        QPoint p(pt.x, pt.y);
        // screenAt finds only a screen that contains the point. For points outside every screen
        // the flags decide.
        if (QScreen* s = QGuiApplication::screenAt(p))
            return HandleOf(s);
        return Fallback(p, dwFlags);
    });
}

HMONITOR MonitorFromWindow(HWND hWnd, DWORD dwFlags)
{
    return OnGui([&]() -> HMONITOR {
        QWidget* w = vxw::WidgetOf(hWnd);
        // A handle without a widget has no place to measure from. "Nearest" is answered with the
        // primary screen, as there is no point to be near.
        if (!w)
            return Fallback(QPoint(), dwFlags == MONITOR_DEFAULTTONEAREST ? MONITOR_DEFAULTTOPRIMARY : dwFlags);
        // The centre of the window, in global coordinates, picks the screen. A window that spans
        // two screens belongs to the one holding its middle.
        QPoint centre = w->mapToGlobal(w->rect().center());
        if (QScreen* s = QGuiApplication::screenAt(centre))
            return HandleOf(s);
        return Fallback(centre, dwFlags);
    });
}

BOOL GetMonitorInfo(HMONITOR hMonitor, LPMONITORINFO lpmi)
{
    // This check runs before any GUI work. A larger cbSize is accepted, but only the MONITORINFO
    // fields are filled.
    if (!lpmi || lpmi->cbSize < sizeof(MONITORINFO))
        return FALSE;
    return OnGui([&]() -> BOOL {
        QScreen* s = ScreenOf(hMonitor);
        if (!s)
            return FALSE;
        lpmi->rcMonitor = ToRect(s->geometry());
        // The work area is Qt's available geometry: the screen without the parts the desktop
        // reserves.
        lpmi->rcWork = ToRect(s->availableGeometry());
        lpmi->dwFlags = s == QGuiApplication::primaryScreen() ? MONITORINFOF_PRIMARY : 0;
        return TRUE;
    });
}
