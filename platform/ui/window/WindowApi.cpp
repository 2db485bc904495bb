// The free window functions that act: messages, showing, enabling, moving,
// destroying, text and invalidation. Calls that send to the window (see
// CWnd.h) run on the GUI thread while a worker waits; invalidation from a
// worker only records the region and posts the paint. The questions about a
// window are in WindowState.cpp, input and dialog items in WindowInput.cpp.
#include "platform/ui/api/commctrl.h"

#include "platform/gdi/wingdi.h"
#include "platform/ui/classes/CWinApp.h"
#include "platform/ui/native/NativeControl_p.h"
#include "platform/ui/window/GuiThread_p.h"
#include "platform/ui/window/WindowApi_p.h"
#include "platform/ui/window/WindowCall_p.h"
#include "platform/ui/window/WindowRegistry_p.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

using namespace vxw;

namespace vxw {

// Milliseconds of the steady clock, truncated to the 32-bit DWORD that stamps each MSG. The value
// wraps about every 49.7 days.
DWORD Tick()
{
    using namespace std::chrono;
    return static_cast<DWORD>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// DestroyWindow releases capture when this names the window being destroyed.
std::atomic<HWND> g_capture{nullptr};

}  // namespace vxw

namespace {

// Minimised and maximised are read by other threads.
void SetSizeState(WindowRecord& r, bool iconic, bool zoomed)
{
    auto lock = WindowRegistry::instance().lock();
    r.iconic = iconic;
    r.zoomed = zoomed;
}

}  // namespace

// ---- messages ----

BOOL PostMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // A null hWnd is allowed and posts to the thread instead of a window. A handle that is no
    // longer registered fails.
    GuiThread* gui = GuiThread::instance();
    if (!gui)
        return FALSE;
    if (hWnd && !WindowRegistry::instance().alive(hWnd))
        return FALSE;
    // Workers must not ask Qt where the mouse is: they stamp the place the
    // GUI thread saw last.
    POINT p = LastCursorPos();
    // On the GUI thread the position is read fresh and recorded, so later posts from workers carry
    // it.
    if (OnGui()) {
        QPoint q = QCursor::pos();
        NoteCursorPos(q.x(), q.y());
        p = POINT{q.x(), q.y()};
    }
    // The time and position are those of posting, not of handling.
    gui->post(MSG{hWnd, msg, wParam, lParam, Tick(), p});
    return TRUE;
}

// Returns 0 for a dead window or when there is no GUI thread, the same as a handler's 0. On the
// GUI thread the window procedure runs directly, nested in the caller. From a worker the caller
// blocks in sendFromWorker until the GUI thread has handled the message.
LRESULT SendMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    GuiThread* gui = GuiThread::instance();
    if (!gui || !WindowRegistry::instance().alive(hWnd))
        return 0;
    if (OnGui())
        return CallWindow(hWnd, msg, wParam, lParam);
    // A sent message from a worker carries no cursor position.
    return gui->sendFromWorker(MSG{hWnd, msg, wParam, lParam, Tick(), {}});
}

// From a worker this does not wait but falls back to posting, so the handler's result is lost and
// the message queues behind earlier posts. On the GUI thread the window is called at once.
BOOL SendNotifyMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (OnGui()) {
        if (!WindowRegistry::instance().alive(hWnd))
            return FALSE;
        CallWindow(hWnd, msg, wParam, lParam);
        return TRUE;
    }
    return PostMessage(hWnd, msg, wParam, lParam);
}

namespace {

// The two maps keep name-to-id and id-to-name in step. Ids start at 0xC000, and the last one
// handed out is 0xFFFF.
struct RegisteredMessages {
    std::mutex mutex;  // guards names, ids and next
    std::unordered_map<std::string, UINT> names;
    std::unordered_map<UINT, std::string> ids;
    UINT next = 0xC000;
};

RegisteredMessages& Registered()
{
    static RegisteredMessages r;
    return r;
}

}  // namespace

// Names compare without case, so "MyMsg" and "MYMSG" get the same id. The first new name gets
// 0xC000 and the next 0xC001. Once 0xFFFF has been handed out, every new name gets 0, while names
// already known keep their ids. A null or empty name gets 0.
UINT RegisterWindowMessage(LPCSTR name)
{
    if (!name || !*name)
        return 0;
    std::string key(name);
    for (char& c : key)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    RegisteredMessages& r = Registered();
    std::lock_guard lock(r.mutex);
    auto it = r.names.find(key);
    if (it != r.names.end())
        return it->second;
    if (r.next > 0xFFFF)
        return 0;
    r.names.emplace(key, r.next);
    r.ids.emplace(r.next, key);
    return r.next++;
}

namespace vxw {

// Reverse lookup for ids handed out by RegisterWindowMessage. name is left untouched when the id
// is unknown.
bool RegisteredMessageName(UINT id, std::string& name)
{
    RegisteredMessages& r = Registered();
    std::lock_guard lock(r.mutex);
    auto it = r.ids.find(id);
    if (it == r.ids.end())
        return false;
    name = it->second;
    return true;
}

}  // namespace vxw

// WM_QUIT goes through the posted queue with a null window, so messages posted before it are
// handled first. The exit code rides in wParam.
void PostQuitMessage(int exitCode)
{
    if (GuiThread* gui = GuiThread::instance())
        gui->post(MSG{nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0, Tick(), {}});
}

UINT_PTR SetTimer(HWND hWnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc)
{
    GuiThread* gui = GuiThread::instance();
    return gui ? gui->setTimer(hWnd, id, elapseMs, proc) : 0;
}

BOOL KillTimer(HWND hWnd, UINT_PTR id)
{
    GuiThread* gui = GuiThread::instance();
    return gui && gui->killTimer(hWnd, id) ? TRUE : FALSE;
}

// The qualified call runs CWnd's own implementation, not an override in a derived class. An
// unknown handle gives 0.
LRESULT DefWindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    CWnd* w = CWnd::FromHandle(hWnd);
    return w ? w->CWnd::DefWindowProc(msg, wParam, lParam) : 0;
}

// ---- showing, enabling, destroying ----

BOOL EnableWindow(HWND hWnd, BOOL enable)
{
    VX_SEND_TO_GUI(::EnableWindow(hWnd, enable));
    WindowRecord* r = Rec(hWnd);
    if (!r || r->dead || !r->widget)
        return FALSE;
    // Returns the earlier state, TRUE when the window was disabled. Only the window's own
    // WA_ForceDisabled counts, not a disabled parent. When nothing changes, the call returns here
    // without WM_ENABLE.
    BOOL wasDisabled = r->widget->testAttribute(Qt::WA_ForceDisabled) ? TRUE : FALSE;
    if (wasDisabled == !enable)
        return wasDisabled;
    // Focus leaves any widget inside the window before the window is disabled, so keys do not go
    // on arriving in it.
    if (!enable && r->widget->isAncestorOf(QApplication::focusWidget()))
        QApplication::focusWidget()->clearFocus();
    r->widget->setEnabled(enable != FALSE);
    MirrorWidgetState(hWnd);
    // WM_ENABLE is sent after the widget and its mirrored state have changed, so the handler sees
    // the new state.
    CallWindow(hWnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled;
}

BOOL ShowWindow(HWND hWnd, int cmd)
{
    VX_SEND_TO_GUI(::ShowWindow(hWnd, cmd));
    WindowRecord* r = Rec(hWnd);
    if (!r || r->dead || !r->widget)
        return FALSE;
    QWidget* w = r->widget;
    // The result is whether the window was visible before. It is measured with isHidden, so a
    // child inside a hidden parent counts as visible unless it was hidden itself.
    BOOL wasVisible = w->isHidden() ? FALSE : TRUE;
    bool show = cmd != SW_HIDE;
    // Each call tells the window, also when nothing changes: a page that is
    // hidden while already hidden still learns it was "shown or hidden".
    CallWindow(hWnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    // The WM_SHOWWINDOW handler may destroy the window; r and w would then point at freed objects,
    // so the call stops here.
    if (!::IsWindow(hWnd))
        return wasVisible;
    switch (cmd) {
    case SW_HIDE:
        w->hide();
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
        SetSizeState(*r, true, false);
        // Only a top-level window gets a Qt window state. A minimised child just records iconic
        // and is shown.
        if (!r->parent)
            w->setWindowState((w->windowState() & ~Qt::WindowMaximized) | Qt::WindowMinimized);
        w->show();
        CallWindow(hWnd, WM_SIZE, SIZE_MINIMIZED, 0);
        break;
    case SW_SHOWMAXIMIZED: {
        // AskMinMaxInfo sends WM_GETMINMAXINFO, whose handler may destroy the window, so the
        // record is looked up again.
        MINMAXINFO mmi = AskMinMaxInfo(hWnd);
        r = Rec(hWnd);
        if (!r || r->dead || !r->widget)
            return wasVisible;
        SetSizeState(*r, false, true);
        if (!r->parent) {
            w->setWindowState(Qt::WindowMaximized);
            // The window's own maximised place and size.
            w->setGeometry(mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, std::max(0, static_cast<int>(mmi.ptMaxSize.x)),
                           std::max(0, static_cast<int>(mmi.ptMaxSize.y)));
        }
        w->show();
        CallWindow(hWnd, WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(w->width(), w->height()));
        break;
    }
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT: {
        // SIZE_RESTORED is sent only when leaving the minimised or maximised state. A plain show
        // of a normal window sends no WM_SIZE.
        bool changed = r->iconic || r->zoomed;
        SetSizeState(*r, false, false);
        if (!r->parent)
            w->setWindowState(Qt::WindowNoState);
        w->show();
        if (changed)
            CallWindow(hWnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(w->width(), w->height()));
        break;
    }
    default:
        w->show();
        break;
    }
    // A shown child is raised among its siblings. A top-level window is activated unless the
    // command asks not to activate or the window is minimised.
    if (show && r->parent)
        w->raise();
    if (show && !r->parent && cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE && !r->iconic)
        w->activateWindow();
    MirrorWidgetState(hWnd);
    return wasVisible;
}

// A window without an object of the caller's: the registry keeps the object;
// a later SubclassWindow replaces it.
HWND CreateWindowEx(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int x, int y, int nWidth,
                    int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE, LPVOID lpParam)
{
    // The record's temp takes the CWnd once CreateEx succeeds, so the registry owns it. If
    // CreateEx fails, the unique_ptr frees it.
    auto owner = std::make_unique<CWnd>();
    if (!owner->CreateEx(dwExStyle, lpClassName, lpWindowName, dwStyle, x, y, nWidth, nHeight, hWndParent, hMenu,
                         lpParam))
        return nullptr;
    HWND h = owner->m_hWnd;
    vxw::WindowRecord* r = vxw::Rec(h);
    r->temp = std::move(owner);
    return h;
}

BOOL DestroyWindow(HWND hWnd)
{
    // The IsWindow check comes before the thread check, so a stale handle fails with FALSE on any
    // thread.
    if (!::IsWindow(hWnd))
        return FALSE;
    VX_ASSERT_GUI_THREAD(FALSE);
    WindowRecord* r = Rec(hWnd);
    // The destroying flag stops re-entry: a handler or child that destroys the window again gets
    // FALSE.
    if (!r || r->destroying)
        return FALSE;
    r->destroying = true;
    const bool topLevel = !r->parent;
    // A top-level window is hidden first, so it disappears before its parts are torn down.
    if (r->widget && !r->parent)
        r->widget->hide();
    // Owned pop-ups go first, as their owner's life bounds theirs.
    for (HWND top : WindowRegistry::instance().topLevels()) {
        WindowRecord* t = Rec(top);
        if (t && t->owner == hWnd)
            ::DestroyWindow(top);
    }
    if (g_capture == hWnd)
        ::ReleaseCapture();
    // The order is: owned pop-ups, capture, WM_DESTROY to this window, then its children depth
    // first, its timers, WM_NCDESTROY, and finally the record is marked dead and removed. A parent
    // therefore hears WM_DESTROY before its children do.
    CallWindow(hWnd, WM_DESTROY, 0, 0);
    // The list is copied because each child's DestroyWindow erases itself from r->children.
    std::vector<HWND> kids = r->children;
    for (HWND c : kids)
        ::DestroyWindow(c);
    if (GuiThread* gui = GuiThread::instance())
        gui->killTimersOf(hWnd);
    CallWindow(hWnd, WM_NCDESTROY, 0, 0);
    {
        WindowRegistry& reg = WindowRegistry::instance();
        auto lock = reg.lock();
        // dead and the parent's child list change under the registry lock, the same lock that
        // QueueInvalid and RedrawWindow read them under.
        r->dead = true;
        if (WindowRecord* p = r->parent ? reg.findLocked(r->parent) : nullptr)
            std::erase(p->children, hWnd);
    }
    DetachWidget(*r);
    CWnd* wnd = r->wnd;
    // Objects made by CreateWindowEx are freed with the removed record and get no PostNcDestroy. A
    // caller's object does get it, after m_hWnd is cleared, so an object that deletes itself there
    // is already detached.
    bool temp = r->temp && wnd == r->temp.get();
    if (wnd)
        wnd->m_hWnd = nullptr;
    r->wnd = nullptr;
    // The removed record, with any temp object, lives until the function returns.
    std::unique_ptr<WindowRecord> gone = WindowRegistry::instance().remove(hWnd);
    if (wnd && !temp)
        wnd->PostNcDestroy();
    // A modal dialog destroyed with its owner never ends its loop itself:
    // the loop looks again whether its window is still there.
    GuiThread* gui = topLevel ? GuiThread::instance() : nullptr;
    if (gui)
        gui->wakeNested();
    return TRUE;
}

// ---- geometry ----

namespace vxw {

// WM_MOVE and WM_SIZE go only when the widget's position or size differs from the last one
// reported, so repeating the call with no change sends nothing.
void ReportMoveSize(HWND hwnd)
{
    WindowRecord* r = Rec(hwnd);
    if (!r || !r->widget || r->dead)
        return;
    HWND h = r->hwnd;
    QWidget* w = r->widget;
    MirrorWidgetState(h);
    if (w->pos() != r->reportedPos) {
        r->reportedPos = w->pos();
        CallWindow(h, WM_MOVE, 0, MAKELPARAM(w->x(), w->y()));
    }
    // The WM_MOVE handler may destroy the window, so the record is fetched again through the saved
    // handle.
    r = Rec(h);
    if (r && r->widget && r->widget->size() != r->reportedSize) {
        r->reportedSize = r->widget->size();
        CallWindow(h, WM_SIZE, r->iconic ? SIZE_MINIMIZED : (r->zoomed ? SIZE_MAXIMIZED : SIZE_RESTORED),
                   MAKELPARAM(r->widget->width(), r->widget->height()));
    }
}

// Follows state changes the window manager makes to a live top-level window. Children and
// unchanged states return early.
void FollowWindowState(HWND hwnd)
{
    WindowRecord* r = Rec(hwnd);
    if (!r || r->dead || !r->widget || r->parent)
        return;
    const Qt::WindowStates s = r->widget->windowState();
    const bool iconic = (s & Qt::WindowMinimized) != 0;
    // A maximised window that is minimised is no longer zoomed; it becomes
    // so again when it comes back maximised.
    const bool zoomed = !iconic && (s & Qt::WindowMaximized) != 0;
    if (iconic == r->iconic && zoomed == r->zoomed)
        return;
    // The program's own SW_MAXIMIZE is zoomed before Qt hears of it; this is
    // the window manager's (its maximise key or a double click on a frame).
    // A window without a maximise box keeps its size, as on the desktop:
    // a skinned window would show a grey field past its skin.
    if (zoomed && !r->zoomed && !(r->style & WS_MAXIMIZEBOX)) {
        // The maximise is undone in Qt and nothing is reported. r->zoomed stays false, so the
        // window's size and its WM_SIZE messages are unchanged.
        r->widget->setWindowState(s & ~Qt::WindowMaximized);
        return;
    }
    SetSizeState(*r, iconic, zoomed);
    MirrorWidgetState(hwnd);
    const QSize size = r->widget->size();
    CallWindow(hwnd, WM_SIZE,
               iconic   ? SIZE_MINIMIZED
               : zoomed ? SIZE_MAXIMIZED
                        : SIZE_RESTORED,
               MAKELPARAM(size.width(), size.height()));
    // What was painted as an icon is painted again as the window.
    if (WindowRecord* after = Rec(hwnd); after && after->widget && !iconic)
        after->widget->update();
}

}  // namespace vxw

// Starts from defaults: the primary screen's available size as the maximum (1024x768 without a
// screen) and an unbounded track size. Only a live top-level window is asked, with
// WM_GETMINMAXINFO. The minimum track size it returns becomes the widget's minimum size, with
// negatives clamped to 0.
MINMAXINFO vxw::AskMinMaxInfo(HWND hWnd)
{
    MINMAXINFO mmi{};
    QSize screen(1024, 768);
    if (QScreen* s = QGuiApplication::primaryScreen())
        screen = s->availableGeometry().size();
    mmi.ptMaxSize = POINT{screen.width(), screen.height()};
    mmi.ptMaxTrackSize = POINT{QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    WindowRecord* r = Rec(hWnd);
    if (!r || r->dead || !r->widget || r->parent)
        return mmi;
    CallWindow(hWnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    r = Rec(hWnd);
    if (r && r->widget)
        r->widget->setMinimumSize(std::max(0, static_cast<int>(mmi.ptMinTrackSize.x)),
                                  std::max(0, static_cast<int>(mmi.ptMinTrackSize.y)));
    return mmi;
}

BOOL MoveWindow(HWND hWnd, int x, int y, int cx, int cy, BOOL repaint)
{
    // A repaint value of FALSE adds SWP_NOREDRAW. The z-order is never touched.
    return SetWindowPos(hWnd, nullptr, x, y, cx, cy, SWP_NOZORDER | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL SetWindowPos(HWND hWnd, HWND after, int x, int y, int cx, int cy, UINT flags)
{
    VX_SEND_TO_GUI(::SetWindowPos(hWnd, after, x, y, cx, cy, flags));
    WindowRecord* r = Rec(hWnd);
    if (!r || r->dead || !r->widget)
        return FALSE;
    // Before resizing a top-level window, its limits are asked for. This sets the widget minimum
    // that the resize below must respect, and the handler may destroy the window.
    if (!(flags & SWP_NOSIZE) && !r->parent) {
        AskMinMaxInfo(hWnd);
        r = Rec(hWnd);
        if (!r || r->dead || !r->widget)
            return FALSE;
    }
    QWidget* w = r->widget;
    QRect g = w->geometry();
    if (!(flags & SWP_NOMOVE)) {
        g.moveTo(x, y);
        // Each call that moves the window, rather than passing SWP_NOMOVE, is counted in
        // placements.
        ++r->placements;
    }
    if (!(flags & SWP_NOSIZE)) {
        int h = std::max(0, cy);
        // A native control with a fixed height keeps it whatever cy asks: a control fixed at 24
        // that is given cy 200 stays 24 high.
        if (r->native && r->native->fixedHeight() >= 0)
            h = r->native->fixedHeight();
        g.setSize(QSize(std::max(0, cx), h));
    }
    // A top-level window that moves goes through move() and resize(), whose position in Qt
    // includes the frame. Children, and top-level windows that are only resized, go through
    // setGeometry, which is skipped when nothing changed.
    if (!r->parent && !(flags & SWP_NOMOVE)) {
        w->move(g.topLeft());
        if (!(flags & SWP_NOSIZE))
            w->resize(g.size());
    } else if (g != w->geometry()) {
        w->setGeometry(g);
    }
    if (!(flags & SWP_NOZORDER)) {
        if (after == HWND_BOTTOM)
            w->lower();
        else if (after == HWND_TOP || after == HWND_TOPMOST)
            w->raise();
        else if (QWidget* a = WidgetOf(after))
            w->stackUnder(a);
    }
    // WM_MOVE and WM_SIZE handlers run here and may destroy the window, so r is fetched again
    // before showing or hiding.
    ReportMoveSize(hWnd);
    r = Rec(hWnd);
    if (!r || !r->widget)
        return TRUE;
    // WM_SHOWWINDOW goes before the widget changes, and the widget changes only if the window
    // survived the handler.
    if (flags & SWP_SHOWWINDOW) {
        CallWindow(hWnd, WM_SHOWWINDOW, TRUE, 0);
        if (::IsWindow(hWnd))
            r->widget->show();
    } else if (flags & SWP_HIDEWINDOW) {
        CallWindow(hWnd, WM_SHOWWINDOW, FALSE, 0);
        if (::IsWindow(hWnd))
            r->widget->hide();
    }
    if (::IsWindow(hWnd) && !(flags & SWP_NOREDRAW))
        r->widget->update();
    MirrorWidgetState(hWnd);
    return TRUE;
}

// ---- text ----

BOOL SetWindowText(HWND hWnd, LPCSTR text)
{
    if (!::IsWindow(hWnd))
        return FALSE;
    // A null text is sent as an empty string, so a WM_SETTEXT handler never receives null.
    return static_cast<BOOL>(::SendMessage(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")));
}

int GetWindowText(HWND hWnd, LPSTR buf, int max)
{
    if (!buf || max <= 0)
        return 0;
    // The buffer is emptied first, so when the window is gone or the handler writes nothing, the
    // caller still holds an empty, terminated string alongside the 0 result.
    buf[0] = '\0';
    return static_cast<int>(::SendMessage(hWnd, WM_GETTEXT, static_cast<WPARAM>(max), reinterpret_cast<LPARAM>(buf)));
}

int GetWindowTextLength(HWND hWnd)
{
    return static_cast<int>(::SendMessage(hWnd, WM_GETTEXTLENGTH, 0, 0));
}

// ---- painting ----

namespace {

// Another thread's invalidation: the region joins the window's pending one
// and one paint request goes to the GUI thread, however many arrive first.
void FlushInvalid(HWND hWnd)
{
    // Runs on the GUI thread. It takes the pending area and clears it under the lock, with the
    // posted flag, so an invalidation that arrives afterwards posts a new flush.
    RECT rect{};
    bool all = false;
    {
        WindowRegistry& reg = WindowRegistry::instance();
        auto lock = reg.lock();
        WindowRecord* r = reg.findLocked(hWnd);
        if (!r || r->dead)
            return;
        rect = r->pendingInvalid;
        all = r->pendingAll;
        r->pendingInvalid = RECT{};
        r->pendingAll = false;
        r->pendingPosted = false;
    }
    ::InvalidateRect(hWnd, all ? nullptr : &rect, FALSE);
}

// A null rect marks the whole window. Rectangles merge into their bounding box: (0,0,10,10) then
// (20,20,30,30) gives (0,0,30,30). An empty rect adds nothing but still counts as a request.
BOOL QueueInvalid(HWND hWnd, LPCRECT rect)
{
    GuiThread* gui = GuiThread::instance();
    if (!gui)
        return FALSE;
    bool post = false;
    {
        WindowRegistry& reg = WindowRegistry::instance();
        auto lock = reg.lock();
        WindowRecord* r = reg.findLocked(hWnd);
        if (!r || r->dead)
            return FALSE;
        RECT& p = r->pendingInvalid;
        if (!rect) {
            r->pendingAll = true;
        } else if (rect->right > rect->left && rect->bottom > rect->top) {
            if (p.right <= p.left || p.bottom <= p.top) {
                p = *rect;
            } else {
                p.left = std::min(p.left, rect->left);
                p.top = std::min(p.top, rect->top);
                p.right = std::max(p.right, rect->right);
                p.bottom = std::max(p.bottom, rect->bottom);
            }
        }
        // Only the first request since the last flush posts a task; later ones only widen the
        // pending area.
        post = !r->pendingPosted;
        r->pendingPosted = true;
    }
    if (post)
        gui->runLater([hWnd] { FlushInvalid(hWnd); });
    return TRUE;
}

}  // namespace

BOOL InvalidateRect(HWND hWnd, LPCRECT rect, BOOL)
{
    // From other threads the area is only recorded and flushed later on the GUI thread.
    if (!OnGui())
        return QueueInvalid(hWnd, rect);
    QWidget* w = WidgetOf(hWnd);
    if (!w)
        return FALSE;
    WindowRecord* r = Rec(hWnd);
    QWidget* target = w;
    // A native control's input widgets are each updated in full, besides the requested area of the
    // window's own widget.
    if (r && r->native) {
        auto inputs = r->native->inputWidgets();
        if (!inputs.empty()) {
            for (QWidget* i : inputs)
                i->update();
        }
    }
    // RECT's exclusive right and bottom give the QRect's width and height: (10,10,50,30) becomes
    // 40x20 at (10,10). The erase argument is not used.
    if (rect)
        target->update(QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top));
    else
        target->update();
    return TRUE;
}

BOOL InvalidateRgn(HWND hWnd, HRGN rgn, BOOL erase)
{
    // The region's bounding box: painting a little more is harmless.
    RECT box{};
    // A region whose box cannot be read fails the call. A null region invalidates the whole
    // window.
    if (rgn && GetRgnBox(rgn, &box) == ERROR)
        return FALSE;
    return ::InvalidateRect(hWnd, rgn ? &box : nullptr, erase);
}

BOOL UpdateWindow(HWND hWnd)
{
    // Paints at once: the window's own thread does it.
    VX_SEND_TO_GUI(::UpdateWindow(hWnd));
    QWidget* w = WidgetOf(hWnd);
    if (!w)
        return FALSE;
    // repaint() paints now, unlike update(). A hidden window is not painted, but the call still
    // returns TRUE.
    if (w->isVisible())
        w->repaint();
    return TRUE;
}

BOOL RedrawWindow(HWND hWnd, LPCRECT rect, HRGN rgn, UINT flags)
{
    // Only the immediate-paint flags need the GUI thread. Plain invalidation from a worker goes
    // through InvalidateRect's queue.
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW))
        VX_SEND_TO_GUI(::RedrawWindow(hWnd, rect, rgn, flags));
    if (!::IsWindow(hWnd))
        return FALSE;
    RECT box{};
    // An explicit rect wins over the region.
    if (!rect && rgn && GetRgnBox(rgn, &box) != ERROR)
        rect = &box;
    if (flags & (RDW_INVALIDATE | RDW_ERASE | RDW_FRAME))
        ::InvalidateRect(hWnd, rect, (flags & RDW_ERASE) != 0);
    if (flags & RDW_ALLCHILDREN) {
        // The children are copied under the lock and each redrawn with the same flags, minus the
        // immediate ones, down through their own children. The immediate paint then happens once,
        // on this window, at the end.
        std::vector<HWND> kids;
        {
            WindowRegistry& reg = WindowRegistry::instance();
            auto lock = reg.lock();
            if (WindowRecord* r = reg.findLocked(hWnd))
                kids = r->children;
        }
        for (HWND c : kids)
            ::RedrawWindow(c, nullptr, nullptr, flags & ~(RDW_UPDATENOW | RDW_ERASENOW));
    }
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW))
        ::UpdateWindow(hWnd);
    return TRUE;
}
