// The free window functions of input and the screen (focus, capture, the
// mouse, the keyboard, metrics) and of dialog items. Focus, capture and the
// keyboard belong to the GUI thread; other threads get the answer a thread
// without windows gets.
#include "platform/ui/api/commctrl.h"

#include "platform/ui/native/NativeControl_p.h"
#include "platform/ui/window/GuiThread_p.h"
#include "platform/ui/window/WindowApi_p.h"
#include "platform/ui/window/WindowCall_p.h"
#include "platform/ui/window/WindowRegistry_p.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

using namespace vxw;

namespace {

// The primary screen's size, packed as two 32-bit halves: the GUI thread
// asks Qt and keeps it for the others.
std::atomic<uint64_t> g_screen{(uint64_t{1024} << 32) | 768};

// Threads other than the GUI thread read the size the GUI thread last stored, which is 1024x768
// until it first stores one. The GUI thread refreshes the stored size before reading it.
QSize ScreenSize()
{
    if (OnGui())
        RememberScreen();
    uint64_t v = g_screen.load(std::memory_order_relaxed);
    return QSize(static_cast<int>(v >> 32), static_cast<int>(v & 0xFFFFFFFFu));
}

// The latest hover request of each window (GUI thread only).
std::unordered_map<HWND, unsigned> g_hoverRequest;

}  // namespace

// Packs the width into the high 32 bits and the height into the low 32 bits, for example 1920x1080
// becomes (1920 << 32) | 1080. Casting to uint32_t first keeps a sign from spilling into the other
// half. Without a primary screen the old value stays.
void vxw::RememberScreen()
{
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        QSize z = s->size();
        g_screen.store((static_cast<uint64_t>(static_cast<uint32_t>(z.width())) << 32) |
                           static_cast<uint32_t>(z.height()),
                       std::memory_order_relaxed);
    }
}

// ---- focus, capture, activation ----

HWND SetFocus(HWND hWnd)
{
    // Only the GUI thread has the input that focus belongs to.
    if (!OnGui())
        return nullptr;
    // The previous focus is read before anything changes, so it can be returned. A null hWnd
    // clears Qt's focus, while an unknown window returns nullptr instead of the old focus.
    HWND old = ::GetFocus();
    if (!hWnd) {
        if (QWidget* f = QApplication::focusWidget())
            f->clearFocus();
        return old;
    }
    QWidget* w = WidgetOf(hWnd);
    if (!w)
        return nullptr;
    if (QWidget* proxy = w->focusProxy())
        w = proxy;
    // A visible top-level window that is not active is activated first, so the focus lands in the
    // window that gets keyboard input.
    if (w->window() && !w->window()->isActiveWindow() && w->window()->isVisible())
        w->window()->activateWindow();
    // The ClickFocus policy given here stays on the widget after the call.
    if (w->focusPolicy() == Qt::NoFocus)
        w->setFocusPolicy(Qt::ClickFocus);
    w->setFocus(Qt::OtherFocusReason);
    return old;
}

HWND SetCapture(HWND hWnd)
{
    // The current holder is read before the thread check, but other threads still get nullptr. An
    // unknown window leaves the capture as it was and returns the holder.
    HWND old = g_capture.load();
    if (!OnGui())
        return nullptr;
    QWidget* w = WidgetOf(hWnd);
    if (!w)
        return old;
    // The new holder is stored before WM_CAPTURECHANGED is sent, and that message's lParam names
    // it. Capturing the same window again sends nothing.
    g_capture = hWnd;
    w->grabMouse();
    // The window that loses the mouse is told, as one that holds a drag
    // must end it (and free a confined cursor) when another takes over.
    if (old && old != hWnd && ::IsWindow(old))
        CallWindow(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hWnd));
    return old;
}

BOOL ReleaseCapture()
{
    if (!OnGui())
        return FALSE;
    // exchange clears the holder and reads it in one step. The loser hears lParam 0 because no
    // window takes over, and TRUE comes back even when nothing was captured.
    HWND old = g_capture.exchange(nullptr);
    if (QWidget* w = WidgetOf(old))
        w->releaseMouse();
    if (old && ::IsWindow(old))
        CallWindow(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

BOOL SetForegroundWindow(HWND hWnd)
{
    if (!OnGui()) {
        // Nothing is sent: the GUI thread raises the window when it can.
        GuiThread* gui = GuiThread::instance();
        if (!gui || !::IsWindow(hWnd))
            return FALSE;
        // TRUE here only means the call was queued. The GUI thread later repeats it and finds out
        // then whether the window still exists.
        gui->runLater([hWnd] { ::SetForegroundWindow(hWnd); });
        return TRUE;
    }
    QWidget* w = WidgetOf(hWnd);
    if (!w)
        return FALSE;
    w->window()->raise();
    w->window()->activateWindow();
    return TRUE;
}

// ---- mouse, keyboard, screen ----

BOOL TrackMouseEvent(LPTRACKMOUSEEVENT tme)
{
    // The mouse is the GUI thread's input.
    if (!tme || !OnGui())
        return FALSE;
    WindowRecord* r = Rec(tme->hwndTrack);
    if (!r || !r->widget)
        return FALSE;
    // Cancelling a hover bumps the window's request counter, so a timer that is still pending
    // finds a newer number and does nothing.
    if (tme->dwFlags & TME_CANCEL) {
        if (tme->dwFlags & TME_LEAVE)
            r->trackLeave = false;
        if (tme->dwFlags & TME_HOVER)
            ++g_hoverRequest[tme->hwndTrack];
        return TRUE;
    }
    if (tme->dwFlags & TME_HOVER) {
        // One notice after the hover time, and only when the cursor is still
        // inside; a newer request replaces the pending one.
        const HWND hwnd = tme->hwndTrack;
        // Each request gets a new number and only the timer holding the latest one acts. For
        // example, if requests 3 and 4 are pending, timer 3 sees 4 and returns. Erasing the entry
        // after firing makes it one notice per request. The timer is tied to the widget, so it is
        // dropped if the widget is destroyed first.
        const unsigned request = ++g_hoverRequest[hwnd];
        const int ms = tme->dwHoverTime == HOVER_DEFAULT ? 400 : static_cast<int>(tme->dwHoverTime);
        QTimer::singleShot(ms, r->widget.data(), [hwnd, request] {
            auto it = g_hoverRequest.find(hwnd);
            if (it == g_hoverRequest.end() || it->second != request)
                return;
            g_hoverRequest.erase(it);
            WindowRecord* rec = Rec(hwnd);
            if (!rec || !rec->widget)
                return;
            QPoint p = rec->widget->mapFromGlobal(QCursor::pos());
            if (!rec->widget->rect().contains(p))
                return;
            Qt::MouseButtons b = QGuiApplication::mouseButtons();
            // The wParam carries the buttons held at the moment of the notice, and the lParam
            // carries the cursor in the widget's coordinates.
            WPARAM keys = (b & Qt::LeftButton ? MK_LBUTTON : 0) | (b & Qt::RightButton ? MK_RBUTTON : 0) |
                          (b & Qt::MiddleButton ? MK_MBUTTON : 0);
            ::PostMessage(hwnd, WM_MOUSEHOVER, keys, MAKELPARAM(p.x(), p.y()));
        });
    }
    if (tme->dwFlags & TME_LEAVE) {
        // A window the mouse is not over learns so at once.
        QPoint p = r->widget->mapFromGlobal(QCursor::pos());
        // When the cursor is already outside, the leave is posted now and tracking is not left
        // armed. Otherwise trackLeave stays set.
        if (!r->widget->rect().contains(p)) {
            r->trackLeave = false;
            ::PostMessage(tme->hwndTrack, WM_MOUSELEAVE, 0, 0);
        } else {
            r->trackLeave = true;
        }
    }
    return TRUE;
}

namespace {

std::mutex g_clipLock;
bool g_clipOn = false;
RECT g_clip = {};

}  // namespace

// Any thread may clamp, so the clip state is read under the lock. Right and bottom are exclusive,
// so the highest allowed point is right-1. For example, with a clip of {10,10,20,20}, x=25 becomes
// 19 and the call returns true.
bool vxw::ClampToCursorClip(int& x, int& y)
{
    std::lock_guard<std::mutex> lock(g_clipLock);
    if (!g_clipOn)
        return false;
    const int cx = std::clamp<int>(x, g_clip.left, std::max<int>(g_clip.left, g_clip.right - 1));
    const int cy = std::clamp<int>(y, g_clip.top, std::max<int>(g_clip.top, g_clip.bottom - 1));
    const bool moved = cx != x || cy != y;
    x = cx;
    y = cy;
    return moved;
}

BOOL ClipCursor(const RECT* rect)
{
    std::lock_guard<std::mutex> lock(g_clipLock);
    // A null rectangle only turns clipping off. The cursor itself is never moved here; clamping
    // only affects what is read through ClampToCursorClip.
    if (!rect) {
        g_clipOn = false;
        return TRUE;
    }
    // As on the desktop, an empty or reversed rectangle is made whole.
    g_clip = {std::min(rect->left, rect->right), std::min(rect->top, rect->bottom), std::max(rect->left, rect->right),
              std::max(rect->top, rect->bottom)};
    // A zero-width or zero-height rectangle grows by one, so it holds at least one point. For
    // example, {50,0,10,0} becomes {10,0,50,1}.
    if (g_clip.right == g_clip.left)
        ++g_clip.right;
    if (g_clip.bottom == g_clip.top)
        ++g_clip.bottom;
    g_clipOn = true;
    return TRUE;
}

BOOL GetClipCursor(LPRECT rect)
{
    if (!rect)
        return FALSE;
    {
        std::lock_guard<std::mutex> lock(g_clipLock);
        if (g_clipOn) {
            *rect = g_clip;
            return TRUE;
        }
    }
    // The lock is released before ScreenSize, which may call RememberScreen on the GUI thread.
    // With no clip set, the whole screen is reported.
    QSize screen = ScreenSize();
    *rect = {0, 0, screen.width(), screen.height()};
    return TRUE;
}

BOOL GetCursorPos(LPPOINT pt)
{
    if (!pt)
        return FALSE;
    // Other threads get the position last noted by the GUI thread, clamped to the clip.
    if (!OnGui()) {
        *pt = LastCursorPos();
        int x = pt->x, y = pt->y;
        ClampToCursorClip(x, y);
        *pt = POINT{x, y};
        return TRUE;
    }
    QPoint p = QCursor::pos();
    {
        int x = p.x(), y = p.y();
        ClampToCursorClip(x, y);
        p = QPoint(x, y);
    }
    // The GUI thread stores the clamped position it read, which is what other threads later
    // receive.
    NoteCursorPos(p.x(), p.y());
    pt->x = p.x();
    pt->y = p.y();
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    if (!OnGui()) {
        GuiThread* gui = GuiThread::instance();
        if (!gui)
            return FALSE;
        // A call from another thread is queued and then repeated on the GUI thread, so the TRUE
        // only means the move was queued.
        gui->runLater([x, y] { ::SetCursorPos(x, y); });
        return TRUE;
    }
    QCursor::setPos(x, y);
    NoteCursorPos(x, y);
    return TRUE;
}

DWORD GetMessagePos()
{
    // The message being handled is the GUI thread's.
    GuiThread* gui = GuiThread::instance();
    if (!gui || !OnGui())
        return 0;
    const MSG& m = gui->lastMessage();
    // MAKELONG keeps 16 bits of each coordinate, x low and y high. For example, (100,200) gives
    // 0x00C80064. Other threads get 0.
    return static_cast<DWORD>(MAKELONG(m.pt.x, m.pt.y));
}

LONG GetMessageTime()
{
    GuiThread* gui = GuiThread::instance();
    return gui && OnGui() ? static_cast<LONG>(gui->lastMessage().time) : 0;
}

int GetSystemMetrics(int index)
{
    QSize screen = ScreenSize();
    // Apart from the screen size, these are fixed frame, icon and menu sizes, and any other index
    // gives 0.
    switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
        return screen.width();
    case SM_CYSCREEN:
    case SM_CYFULLSCREEN:
        return screen.height();
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
        return 17;
    case SM_CYCAPTION:
        return 23;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXEDGE:
    case SM_CYEDGE:
        return 2;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
    case SM_CXFRAME:
    case SM_CYFRAME:
        return 3;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    case SM_CYMENU:
        return 20;
    default:
        return 0;
    }
}

SHORT GetKeyState(int vk)
{
    // The keyboard state is the GUI thread's input; other threads have none.
    if (!OnGui())
        return 0;
    Qt::KeyboardModifiers mods = QGuiApplication::queryKeyboardModifiers();
    Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
    bool down = false;
    switch (vk) {
    case VK_SHIFT:
        down = mods & Qt::ShiftModifier;
        break;
    case VK_CONTROL:
        down = mods & Qt::ControlModifier;
        break;
    case VK_MENU:
        down = mods & Qt::AltModifier;
        break;
    case VK_LBUTTON:
        down = buttons & Qt::LeftButton;
        break;
    case VK_RBUTTON:
        down = buttons & Qt::RightButton;
        break;
    default:
        break;
    }
    // Only the down bit (0x8000) is ever set, never the low toggle bit. Keys not listed above
    // always read as up.
    return down ? static_cast<SHORT>(0x8000) : 0;
}

SHORT GetAsyncKeyState(int vk)
{
    // Same answer as GetKeyState, so other threads also get 0 here.
    return GetKeyState(vk);
}

BOOL AttachThreadInput(DWORD, DWORD, BOOL)
{
    // One GUI thread: there is no other input queue to share.
    return TRUE;
}

// ---- dialog items ----

LRESULT SendDlgItemMessage(HWND hDlg, int id, UINT msg, WPARAM wParam, LPARAM lParam)
{
    HWND h = ::GetDlgItem(hDlg, id);
    return h ? ::SendMessage(h, msg, wParam, lParam) : 0;
}

BOOL CheckDlgButton(HWND hDlg, int id, UINT check)
{
    HWND h = ::GetDlgItem(hDlg, id);
    if (!h)
        return FALSE;
    ::SendMessage(h, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND hDlg, int id)
{
    return static_cast<UINT>(SendDlgItemMessage(hDlg, id, BM_GETCHECK, 0, 0));
}

BOOL CheckRadioButton(HWND hDlg, int first, int last, int check)
{
    // Ids with no item are skipped. A check id outside first..last unchecks every item in the
    // range.
    for (int id = first; id <= last; ++id) {
        if (HWND h = ::GetDlgItem(hDlg, id))
            ::SendMessage(h, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    return TRUE;
}

BOOL SetDlgItemText(HWND hDlg, int id, LPCSTR text)
{
    HWND h = ::GetDlgItem(hDlg, id);
    return h ? ::SetWindowText(h, text) : FALSE;
}

UINT GetDlgItemText(HWND hDlg, int id, LPSTR buf, int max)
{
    HWND h = ::GetDlgItem(hDlg, id);
    if (!h) {
        // A missing item still leaves an empty string in a buffer that can hold one.
        if (buf && max > 0)
            buf[0] = '\0';
        return 0;
    }
    return static_cast<UINT>(::GetWindowText(h, buf, max));
}

BOOL SetDlgItemInt(HWND hDlg, int id, UINT value, BOOL isSigned)
{
    // A signed value reinterprets the bits as int, so 0xFFFFFFFF is written as "-1".
    std::string text = isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value);
    return ::SetDlgItemText(hDlg, id, text.c_str());
}

UINT GetDlgItemInt(HWND hDlg, int id, BOOL* translated, BOOL isSigned)
{
    if (translated)
        *translated = FALSE;
    HWND h = ::GetDlgItem(hDlg, id);
    if (!h)
        return 0;
    int len = ::GetWindowTextLength(h);
    std::string text(static_cast<size_t>(len) + 1, '\0');
    ::GetWindowText(h, text.data(), len + 1);
    // The text is cut at its first NUL, since the copy may be shorter than the reported length.
    text.resize(std::strlen(text.c_str()));
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool neg = false;
    // One sign is allowed after leading blanks. A '+' is accepted even when unsigned, but a '-'
    // then fails translation.
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        if (text[i] == '-') {
            if (!isSigned)
                return 0;
            neg = true;
        }
        ++i;
    }
    if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i])))
        return 0;
    unsigned long long v = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        // The range is checked after each digit, so v stays far below the 64-bit limit. For
        // example, signed "-2147483648" passes and returns 0x80000000, while unsigned "4294967296"
        // returns 0.
        v = v * 10 + static_cast<unsigned>(text[i] - '0');
        // Out of range numbers are not translated.
        if ((isSigned && v > (neg ? 2147483648ull : 2147483647ull)) || v > 0xFFFFFFFFull)
            return 0;
    }
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    // Anything but blanks after the digits means the number is not translated, so the call returns
    // 0 with *translated FALSE.
    if (i != text.size())
        return 0;
    if (translated)
        *translated = TRUE;
    if (neg)
        return static_cast<UINT>(-static_cast<long long>(v));
    return static_cast<UINT>(v);
}

// Nothing needs setting up, so it returns success without doing anything.
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX*)
{
    return TRUE;
}

void InitCommonControls() {}
