/*
 * Binds window handles to C++ objects and routes each window message to them. CreateEx builds a
 * registry record and a toolkit widget, then sends WM_CREATE, WM_SIZE and WM_MOVE through
 * CallWindow. CallWindow finds the object with FromHandle, pushes the message on a per-thread
 * stack and calls WindowProc. WindowProc tries OnWndMsg first, which does the message-map lookup
 * and reflects command, notify and colour messages to the child control. Anything unhandled goes
 * to DefWindowProc, which asks the native control, then the class procedure, then its own switch.
 * Default and ReflectLastMsg read the top of that stack, so they only mean something inside a
 * CallWindow.
 */
#include "platform/ui/classes/CWnd.h"

#include "platform/gdi/GdiObject_p.h"
#include "platform/gdi/Icon_p.h"
#include "platform/ui/classes/CWinApp.h"
#include "platform/ui/native/NativeControl_p.h"
#include "platform/ui/window/GuiThread_p.h"
#include "platform/ui/window/WindowApi_p.h"
#include "platform/ui/window/WindowCall_p.h"
#include "platform/ui/window/WindowRegistry_p.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <vector>

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)
IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

namespace {

// The messages being handled on this thread, innermost last (Default and
// reflection read the top).
thread_local std::vector<MSG> t_msgStack;

// Pushes on construction and pops on destruction, so the stack stays balanced however WindowProc
// exits. A nested send sits above the outer message until it returns. The time and point fields
// are left zero.
struct MsgScope {
    MsgScope(HWND h, UINT m, WPARAM w, LPARAM l) { t_msgStack.push_back(MSG{h, m, w, l, 0, {}}); }
    ~MsgScope() { t_msgStack.pop_back(); }
};

// Walks the map chain from the derived class to its bases; each entry list ends at the first entry
// with a null pfn. The first match wins, so a derived class's entry shadows a base's. Without ID
// matching, only entries with code 0 and ID 0 qualify. With it, the code must be equal and the id
// must fall in nID..nLastID: an entry for 100..105 matches id 103.
const AFX_MSGMAP_ENTRY* FindEntry(const AFX_MSGMAP* map, UINT message, UINT code, UINT id, bool matchIds)
{
    for (; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e && e->pfn; ++e) {
            UINT m = e->nMessage;
            // For a registered message, nSig points at the UINT holding its number, and that
            // number is read at every lookup.
            if (m == VX_REGISTERED_MESSAGE_MARK && e->nSig)
                m = *reinterpret_cast<const UINT*>(e->nSig);
            if (m != message)
                continue;
            if (!matchIds) {
                if (e->nCode == 0 && e->nID == 0)
                    return e;
                continue;
            }
            if (e->nCode == code && id >= e->nID && id <= e->nLastID)
                return e;
        }
    }
    return nullptr;
}

}  // namespace

// ---- CCmdTarget ----

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    // The root map has no base and only the terminator, so every chain walk ends here.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, 0, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const
{
    return GetThisMessageMap();
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT message, UINT code, UINT id) const
{
    // Only WM_COMMAND and WM_NOTIFY entries carry a code and an ID range; every other message
    // matches entries whose code and ID are zero.
    bool ids = message == WM_COMMAND || message == WM_NOTIFY;
    return FindEntry(GetMessageMap(), message, code, id, ids);
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, void*)
{
    const AFX_MSGMAP_ENTRY* e = FindEntry(GetMessageMap(), WM_COMMAND, static_cast<UINT>(nCode), nID, true);
    if (!e)
        return FALSE;
    // bHandled starts TRUE and OnCmdMsg returns whatever the handler leaves in it. pExtra reaches
    // the handler as its lParam.
    AFX_DISPATCH d{WM_COMMAND, nID, static_cast<UINT>(nCode), nullptr, TRUE};
    e->pfn(this, MAKEWPARAM(nID, nCode), reinterpret_cast<LPARAM>(pExtra), d);
    return d.bHandled;
}

// ---- CWnd ----

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

CWnd::CWnd() = default;

CWnd::~CWnd()
{
    // Off the GUI thread the window is not touched here. Under the registry lock, the record lets
    // go of this object; the window is queued for destruction only if no destruction is already
    // under way.
    if (m_hWnd && !vxw::GuiThread::isGuiThread()) {
        // The window is the GUI thread's to destroy: the record lets go of
        // this object first, so nothing reaches freed memory through it, and
        // the GUI thread destroys the window when it comes to it.
        HWND h = m_hWnd;
        bool owned = false;
        {
            vxw::WindowRegistry& reg = vxw::WindowRegistry::instance();
            auto lock = reg.lock();
            vxw::WindowRecord* r = reg.findLocked(h);
            if (r && r->wnd == this) {
                r->wnd = nullptr;
                owned = !r->destroying;
            }
        }
        // Cleared whether or not this object still owned the record, so nothing after this reaches
        // the window through the object.
        m_hWnd = nullptr;
        if (owned) {
            if (vxw::GuiThread* gui = vxw::GuiThread::instance())
                gui->runLater([h] { ::DestroyWindow(h); });
            // Reports the wrong-thread deletion once the window has been handed to the GUI thread.
            vxw::CheckGuiThread("~CWnd of a live window");
        }
        return;
    }
    // An object that dies with its window still open takes the window along,
    // so the handle never points at freed memory.
    if (m_hWnd) {
        vxw::WindowRecord* r = vxw::Rec(m_hWnd);
        if (r && r->wnd == this) {
            // Already mid-destruction, for example deleted from its own destroy handling: only the
            // record's back pointer is cleared, so later messages find no object.
            if (!r->destroying) {
                DestroyWindow();
            } else {
                r->wnd = nullptr;
            }
        }
    }
}

HWND CWnd::GetSafeHwnd() const
{
    // Classic callers ask a null object for its handle.
    volatile uintptr_t self = reinterpret_cast<uintptr_t>(this);
    return self ? m_hWnd : nullptr;
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd)
{
    vxw::WindowRegistry& reg = vxw::WindowRegistry::instance();
    auto lock = reg.lock();
    // Never makes a temporary object. A dead record, an unknown handle or a window with no object
    // gives null.
    vxw::WindowRecord* r = hWnd ? reg.findLocked(hWnd) : nullptr;
    return r && !r->dead ? r->wnd : nullptr;
}

CWnd* CWnd::FromHandle(HWND hWnd)
{
    // Workers ask too (GetParent(), GetDlgItem()): the object is made under
    // the lock.
    vxw::WindowRegistry& reg = vxw::WindowRegistry::instance();
    auto lock = reg.lock();
    vxw::WindowRecord* r = hWnd ? reg.findLocked(hWnd) : nullptr;
    if (!r || r->dead)
        return nullptr;
    // With no object bound, the registry keeps a temporary CWnd in the record. Repeated calls then
    // return the same pointer until Attach replaces it or the window dies.
    if (!r->wnd) {
        r->temp = std::make_unique<CWnd>();
        r->temp->m_hWnd = hWnd;
        r->wnd = r->temp.get();
    }
    return r->wnd;
}

BOOL CWnd::Attach(HWND hWnd)
{
    vxw::WindowRecord* r = vxw::Rec(hWnd);
    // Fails for an unknown or dead handle, and for an object that already holds a handle.
    if (!r || r->dead || m_hWnd)
        return FALSE;
    // Only a registry temporary may be displaced; a window owned by another object stays with that
    // object.
    if (r->wnd && r->wnd != r->temp.get())
        return FALSE;
    r->wnd = this;
    m_hWnd = hWnd;
    if (r->temp) {
        // The handle is cleared first, so the temporary's destructor finds no window and leaves
        // the live window alone.
        r->temp->m_hWnd = nullptr;
        r->temp.reset();
    }
    return TRUE;
}

HWND CWnd::Detach()
{
    HWND h = m_hWnd;
    vxw::WindowRecord* r = vxw::Rec(h);
    // The window lives on without an object; the next FromHandle makes a temporary for it. Returns
    // the handle held before, or null.
    if (r && r->wnd == this)
        r->wnd = nullptr;
    m_hWnd = nullptr;
    return h;
}

BOOL CWnd::SubclassWindow(HWND hWnd)
{
    if (!Attach(hWnd))
        return FALSE;
    // Runs only after Attach succeeds, so the hook sees m_hWnd already set.
    PreSubclassWindow();
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    // Looks up the child of pParent by its control ID; a null parent gives a null parent handle
    // and no window is found.
    HWND h = ::GetDlgItem(CWnd::SafeHwnd(pParent), static_cast<int>(nID));
    return h ? SubclassWindow(h) : FALSE;
}

HWND CWnd::UnsubclassWindow()
{
    return Detach();
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT&)
{
    return TRUE;
}

void CWnd::PreSubclassWindow() {}

void CWnd::PostNcDestroy() {}

BOOL CWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID, void*)
{
    // Always adds WS_CHILD and uses no extended style.
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    // Converts the rectangle to a size: {10, 20, 110, 70} becomes x 10, y 20, width 100, height
    // 50. The control ID travels in the HMENU slot.
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, CWnd::SafeHwnd(pParentWnd),
                    reinterpret_cast<HMENU>(static_cast<uintptr_t>(nID)), lpParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam)
{
    using namespace vxw;
    // Creation belongs to the GUI thread; elsewhere this returns FALSE.
    VX_ASSERT_GUI_THREAD(FALSE);
    if (m_hWnd)
        return FALSE;
    CREATESTRUCT cs{};
    cs.lpCreateParams = lpParam;
    cs.hMenu = nIDorHMenu;
    cs.hwndParent = hWndParent;
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.style = static_cast<LONG>(dwStyle);
    cs.lpszName = lpszWindowName;
    cs.lpszClass = lpszClassName;
    cs.dwExStyle = dwExStyle;
    // PreCreateWindow may rewrite cs, so every value below is read from cs after it returns.
    if (!PreCreateWindow(cs))
        return FALSE;
    bool child = (cs.style & WS_CHILD) != 0;
    // A child needs a live parent; nothing has been registered yet when this fails.
    if (child && !WindowRegistry::instance().alive(cs.hwndParent))
        return FALSE;

    auto rec = std::make_unique<WindowRecord>();
    // A class name or text given as an integer resource becomes an empty string.
    rec->className = cs.lpszClass && !IS_INTRESOURCE(cs.lpszClass) ? cs.lpszClass : "";
    rec->style = static_cast<DWORD>(cs.style);
    rec->exStyle = cs.dwExStyle;
    rec->text = cs.lpszName && !IS_INTRESOURCE(cs.lpszName) ? cs.lpszName : "";
    if (child) {
        rec->parent = cs.hwndParent;
        // For a child, the HMENU slot holds its control ID.
        rec->id = static_cast<int>(reinterpret_cast<intptr_t>(cs.hMenu));
    } else {
        // Climbs from the given window to its top-level ancestor. A dialog's button named as the
        // owner makes the dialog the owner.
        HWND owner = cs.hwndParent;
        // The owner of a pop-up is always a top-level window.
        while (owner && Rec(owner) && Rec(owner)->parent)
            owner = Rec(owner)->parent;
        rec->owner = owner;
        rec->menu = cs.hMenu;
    }
    // A class with no native control gets a plain window widget below.
    rec->native = CreateNativeControl(rec->className);
    rec->classProc = ClassDefaultProc(rec->className);
    rec->wnd = this;
    // The registry takes ownership of the record and returns the new handle.
    HWND h = WindowRegistry::instance().add(std::move(rec));
    WindowRecord* r = Rec(h);
    m_hWnd = h;
    if (r->native)
        r->native->hwnd = h;
    if (r->parent)
        LinkChild(r->parent, h);

    // The widget hangs under the parent for a child and under the owner for a pop-up.
    QWidget* parentWidget = WidgetOf(r->parent ? r->parent : r->owner);
    QWidget* w = r->native ? r->native->create(*r, parentWidget) : CreateWindowWidget(*r, parentWidget);
    r->widget = w;
    // A negative height is clamped to 0, and a native control's fixed height replaces the
    // requested one.
    int cy = std::max(0, cs.cy);
    if (r->native && r->native->fixedHeight() >= 0)
        cy = r->native->fixedHeight();
    w->setGeometry(cs.x, cs.y, std::max(0, cs.cx), cy);
    if (r->style & WS_DISABLED)
        w->setEnabled(false);
    if (!r->text.empty() && !child)
        w->setWindowTitle(ToQ(r->text));
    AttachWidget(*r);
    if (r->native)
        r->native->created();

    // As on the system we mirror, the style asked for decides the showing:
    // styles read during creation lack WS_VISIBLE (nothing is shown yet), so
    // a ModifyStyle in PreSubclassWindow or WM_CREATE writes it back without.
    const bool createVisible = (cs.style & WS_VISIBLE) != 0;
    PreSubclassWindow();
    AskMinMaxInfo(h);
    // Each send below can destroy the window from a handler. Every IsWindow check stops creation
    // there, returning FALSE without touching the freed record.
    if (!::IsWindow(h))
        return FALSE;
    cs.hInstance = nullptr;
    // A WM_CREATE result of -1 destroys the half-made window and fails the creation.
    if (CallWindow(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        ::DestroyWindow(h);
        return FALSE;
    }
    if (!::IsWindow(h))
        return FALSE;
    // Stored as the size already reported, so the stored size and the WM_SIZE sent here agree.
    r->reportedSize = w->size();
    CallWindow(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(w->width(), w->height()));
    if (!::IsWindow(h))
        return FALSE;
    r->reportedPos = w->pos();
    CallWindow(h, WM_MOVE, 0, MAKELPARAM(w->x(), w->y()));
    if (!::IsWindow(h))
        return FALSE;
    if ((r->style & WS_VISIBLE) || createVisible) {
        w->show();
        // A shown child goes to the top of its siblings' stacking order.
        if (r->parent)
            w->raise();
    } else {
        // Hidden on purpose: the toolkit would otherwise show a child along
        // with its parent, where the system we mirror keeps it hidden until
        // ShowWindow.
        w->hide();
    }
    MirrorWidgetState(h);
    return TRUE;
}

BOOL CWnd::DestroyWindow()
{
    // Returns FALSE for an object without a window.
    return m_hWnd ? ::DestroyWindow(m_hWnd) : FALSE;
}

// ---- dispatch ----

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::SendNotifyMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::SendNotifyMessage(m_hWnd, message, wParam, lParam);
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep)
{
    vxw::WindowRecord* r = vxw::Rec(m_hWnd);
    if (!r)
        return;
    // Copied because a handler may add or remove children during the sends. Each child is sent the
    // message before its own descendants.
    std::vector<HWND> kids = r->children;
    for (HWND c : kids) {
        ::SendMessage(c, message, wParam, lParam);
        if (bDeep) {
            // FromHandle makes temporaries, so children with no object of their own are still
            // descended into.
            if (CWnd* w = FromHandle(c))
                w->SendMessageToDescendants(message, wParam, lParam, TRUE);
        }
    }
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT lResult = 0;
    // Unhandled messages fall back to the default procedure, so handlers only cover what differs.
    if (!OnWndMsg(message, wParam, lParam, &lResult))
        lResult = DefWindowProc(message, wParam, lParam);
    return lResult;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT lResult = 0;
    if (message == WM_COMMAND) {
        if (OnCommand(wParam, lParam)) {
            *pResult = 1;
            return TRUE;
        }
        return FALSE;
    }
    if (message == WM_NOTIFY) {
        // A WM_NOTIFY with a null header is left unhandled.
        auto* nm = reinterpret_cast<NMHDR*>(lParam);
        if (nm && OnNotify(wParam, lParam, &lResult)) {
            *pResult = lResult;
            return TRUE;
        }
        return FALSE;
    }
    UINT lookup = message;
    UINT ctlKind = 0;
    // All seven colour messages share one map entry keyed WM_CTLCOLOR. ctlKind is the offset from
    // WM_CTLCOLORMSGBOX: 0 for that message, 6 for WM_CTLCOLORSTATIC.
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
        lookup = WM_CTLCOLOR;
        ctlKind = message - WM_CTLCOLORMSGBOX;
    }
    const AFX_MSGMAP_ENTRY* e = FindEntry(GetMessageMap(), lookup, 0, 0, false);
    if (!e)
        return FALSE;
    AFX_DISPATCH d{message, 0, ctlKind, pResult, TRUE};
    // The handler's return becomes the result. Once an entry is found, the message counts as
    // handled whatever the handler sets in bHandled.
    lResult = e->pfn(this, wParam, lParam, d);
    *pResult = lResult;
    return TRUE;
}

LRESULT CWnd::Default()
{
    // Replays the innermost message of this thread through this object's DefWindowProc. Outside
    // any CallWindow it returns 0.
    if (t_msgStack.empty())
        return 0;
    MSG m = t_msgStack.back();
    return DefWindowProc(m.message, m.wParam, m.lParam);
}

const MSG* CWnd::GetCurrentMessage()
{
    // The pointer is valid only until that message's dispatch returns.
    return t_msgStack.empty() ? nullptr : &t_msgStack.back();
}

BOOL CWnd::PreTranslateMessage(MSG*)
{
    return FALSE;
}

BOOL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg)
{
    // Windows without a permanent object are passed over but still climbed through. hWndStop is
    // asked before the walk stops; if it is no ancestor, the walk runs to the top.
    for (HWND h = pMsg->hwnd; h; h = ::GetParent(h)) {
        CWnd* w = FromHandlePermanent(h);
        if (w && w->PreTranslateMessage(pMsg))
            return TRUE;
        if (h == hWndStop)
            break;
    }
    return FALSE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Menus and accelerators carry no control handle, so they skip reflection and go straight to
    // the command map.
    UINT nID = LOWORD(wParam);
    int nCode = HIWORD(wParam);
    HWND hWndCtrl = reinterpret_cast<HWND>(lParam);
    if (hWndCtrl) {
        // The control gets the first look at its own notification.
        if (ReflectLastMsg(hWndCtrl))
            return TRUE;
    }
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult)
{
    auto* nm = reinterpret_cast<NMHDR*>(lParam);
    // The sending control gets the first look, and writes its result through pResult.
    if (ReflectLastMsg(nm->hwndFrom, pResult))
        return TRUE;
    UINT id = static_cast<UINT>(nm->idFrom);
    const AFX_MSGMAP_ENTRY* e = FindEntry(GetMessageMap(), WM_NOTIFY, nm->code, id, true);
    if (!e)
        return FALSE;
    AFX_DISPATCH d{WM_NOTIFY, id, nm->code, pResult, TRUE};
    e->pfn(this, static_cast<WPARAM>(id), lParam, d);
    return d.bHandled;
}

BOOL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult)
{
    // Only a permanent object receives reflected messages; a registry temporary never does.
    CWnd* child = FromHandlePermanent(hWndChild);
    if (!child || t_msgStack.empty())
        return FALSE;
    // Uses the message the parent is handling now, so this only works inside a dispatch.
    MSG m = t_msgStack.back();
    return child->OnChildNotify(m.message, m.wParam, m.lParam, pResult);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return ReflectChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const AFX_MSGMAP_ENTRY* e = nullptr;
    AFX_DISPATCH d{message, 0, 0, pResult, TRUE};
    // Handlers may write the result even when the caller passed no pointer.
    LRESULT dummy = 0;
    if (!d.pResult)
        d.pResult = &dummy;
    if (message == WM_COMMAND) {
        d.nCode = HIWORD(wParam);
        // Reflected entries are keyed WM_REFLECT_BASE plus the message; ID 0 matches entries whose
        // range starts at 0.
        e = FindEntry(GetMessageMap(), WM_REFLECT_BASE + WM_COMMAND, d.nCode, 0, true);
        if (!e)
            return FALSE;
        e->pfn(this, wParam, lParam, d);
        return d.bHandled;
    }
    if (message == WM_NOTIFY) {
        d.nCode = reinterpret_cast<NMHDR*>(lParam)->code;
        e = FindEntry(GetMessageMap(), WM_REFLECT_BASE + WM_NOTIFY, d.nCode, 0, true);
        if (!e)
            return FALSE;
        e->pfn(this, wParam, lParam, d);
        return d.bHandled;
    }
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
        e = FindEntry(GetMessageMap(), WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0, false);
        if (!e)
            return FALSE;
        d.nCode = message - WM_CTLCOLORMSGBOX;
        LRESULT brush = e->pfn(this, wParam, lParam, d);
        // A null brush counts as unhandled, so the parent's own colour handling runs.
        if (!brush)
            return FALSE;
        *d.pResult = brush;
        return TRUE;
    }
    return FALSE;
}

namespace vxw {

// A per-thread note of the native event whose default handling is pending, for the window and
// message it names.
thread_local NativeDefault* g_nativeDefault = nullptr;

LRESULT CallWindow(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // FromHandle lets windows with only a temporary object receive messages too; a dead handle
    // gets 0 without any dispatch.
    CWnd* w = CWnd::FromHandle(hwnd);
    if (!w)
        return 0;
    MsgScope scope(hwnd, msg, wParam, lParam);
    return w->WindowProc(msg, wParam, lParam);
}

void DestroyAllWindows()
{
    for (HWND h : WindowRegistry::instance().topLevels())
        ::DestroyWindow(h);
}

}  // namespace vxw

namespace {

// A top-level window shows its icons in the task bar and window list; the
// main window's (or the first one set) is the application's icon too, for
// the windows that set none.
void ShowWindowIcon(HWND hwnd, HICON big, HICON small)
{
    // Handles that are not icons, or hold an empty image, add nothing. A window with neither icon
    // gets the null icon, while the application's icon is left as it was.
    QIcon icon;
    for (HICON h : {big, small}) {
        if (vxgdi::IconObj* o = vxgdi::Icon(h); o && !o->image.isNull())
            icon.addPixmap(QPixmap::fromImage(o->image));
    }
    vxw::WindowRecord* r = vxw::Rec(hwnd);
    QWidget* w = r ? r->widget.data() : nullptr;
    if (!w || r->parent)
        return;
    w->setWindowIcon(icon);
    CWnd* main = AfxGetMainWnd();
    if (!icon.isNull() && ((main && main->m_hWnd == hwnd) || QApplication::windowIcon().isNull()))
        QApplication::setWindowIcon(icon);
}

}  // namespace

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    using namespace vxw;
    // When a handler defaults the very message whose native event is pending, the native default
    // runs at most once (ran) and reached records that the call came this far.
    if (g_nativeDefault && g_nativeDefault->hwnd == m_hWnd && g_nativeDefault->msg == message) {
        g_nativeDefault->reached = true;
        if (g_nativeDefault->event && !g_nativeDefault->ran)
            RunNativeDefault(*g_nativeDefault);
        return 0;
    }
    WindowRecord* r = Rec(m_hWnd);
    if (!r || r->dead)
        return 0;
    LRESULT result = 0;
    // The native control answers first, then the class procedure; only what both decline reaches
    // the switch.
    if (r->native && r->native->handle(message, wParam, lParam, result))
        return result;
    if (r->classProc && r->classProc(m_hWnd, message, wParam, lParam, result))
        return result;
    QWidget* w = r->widget;
    switch (message) {
    case WM_CLOSE:
        ::DestroyWindow(m_hWnd);
        return 0;
    case WM_SETTEXT: {
        // FindWindow reads top-level texts on any thread.
        std::string text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        {
            auto lock = WindowRegistry::instance().lock();
            r->text = text;
        }
        // Only a top-level window shows its text as a title; a child repaints, since it draws its
        // own text.
        if (w && !r->parent)
            w->setWindowTitle(ToQ(text));
        if (w)
            w->update();
        return TRUE;
    }
    case WM_GETTEXT:
        return CopyOut(r->text, reinterpret_cast<char*>(lParam), static_cast<int>(wParam));
    case WM_GETTEXTLENGTH:
        // The length in bytes, without the terminator.
        return static_cast<LRESULT>(r->text.size());
    case WM_SETFONT:
        // The handle is stored even when it resolves to no font object; the widget font changes
        // only when it does. LOWORD(lParam) asks for a repaint.
        r->font = reinterpret_cast<HFONT>(wParam);
        if (w) {
            if (vxgdi::FontObj* f = vxgdi::Font(reinterpret_cast<HGDIOBJ>(wParam)))
                w->setFont(f->font);
            if (LOWORD(lParam))
                w->update();
        }
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(r->font);
    case WM_SETICON: {
        // ICON_BIG picks the big slot and any other wParam the small one. Returns the handle that
        // slot held before.
        HICON old = wParam == ICON_BIG ? r->iconBig : r->iconSmall;
        (wParam == ICON_BIG ? r->iconBig : r->iconSmall) = reinterpret_cast<HICON>(lParam);
        ShowWindowIcon(m_hWnd, r->iconBig, r->iconSmall);
        return reinterpret_cast<LRESULT>(old);
    }
    case WM_SETREDRAW:
        // Painting stays off on the widget until redraw is turned back on, which then repaints.
        r->redraw = wParam != 0;
        if (w) {
            w->setUpdatesEnabled(r->redraw);
            if (r->redraw)
                w->update();
        }
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits are masked off before matching. SC_CLOSE goes through WM_CLOSE so
        // OnClose handlers see it.
        switch (wParam & 0xFFF0) {
        case SC_MINIMIZE:
            ::ShowWindow(m_hWnd, SW_MINIMIZE);
            break;
        case SC_MAXIMIZE:
            ::ShowWindow(m_hWnd, SW_MAXIMIZE);
            break;
        case SC_RESTORE:
            ::ShowWindow(m_hWnd, SW_RESTORE);
            break;
        case SC_CLOSE:
            ::SendMessage(m_hWnd, WM_CLOSE, 0, 0);
            break;
        default:
            break;
        }
        return 0;
    case WM_NCLBUTTONDOWN:
        // A press on the caption starts the platform's window move for the top-level window.
        if (wParam == HTCAPTION && w && w->window()->windowHandle())
            w->window()->windowHandle()->startSystemMove();
        return 0;
    case WM_NCHITTEST:
        // The whole window counts as client area.
        return HTCLIENT;
    case WM_SETCURSOR:
        // The parent decides first, and TRUE from it stops the search.
        if (r->parent && ::SendMessage(r->parent, WM_SETCURSOR, wParam, lParam))
            return TRUE;
        return FALSE;
    case WM_ERASEBKGND:
        // Reports the background as erased.
        return 1;
    case WM_CONTEXTMENU:
        // The request climbs to the parent; a top-level window returns 0.
        if (r->parent)
            return ::SendMessage(r->parent, WM_CONTEXTMENU, wParam, lParam);
        return 0;
    case WM_CANCELMODE:
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
        return 0;
    case WM_GETDLGCODE:
        // The native control's dialog code, or 0 for a window without one.
        return r->native ? r->native->dlgCode() : 0;
    case WM_DRAWITEM: {
        auto* dis = reinterpret_cast<LPDRAWITEMSTRUCT>(lParam);
        LRESULT res = 0;
        // Owner-draw is reflected to the item named in the struct. WM_MEASUREITEM carries no
        // handle, so the item is found among this window's children by CtlID.
        return dis && ReflectLastMsg(dis->hwndItem, &res) ? TRUE : FALSE;
    }
    case WM_MEASUREITEM: {
        auto* mis = reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam);
        LRESULT res = 0;
        return mis && ReflectLastMsg(::GetDlgItem(m_hWnd, static_cast<int>(mis->CtlID)), &res) ? TRUE : FALSE;
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
        LRESULT brush = 0;
        // lParam is the control's handle, and the brush comes from its reflected handler; 0 when
        // none answers.
        if (ReflectLastMsg(reinterpret_cast<HWND>(lParam), &brush))
            return brush;
        return 0;
    }
    case WM_NCCREATE:
        // TRUE lets creation go on.
        return TRUE;
    default:
        return 0;
    }
}

// ---- default handlers ----

int CWnd::OnCreate(LPCREATESTRUCT)
{
    // Each default handler forwards to Default, which runs DefWindowProc on the message being
    // handled now, and casts its result to the handler's return type.
    return static_cast<int>(Default());
}
void CWnd::OnDestroy()
{
    Default();
}
void CWnd::OnNcDestroy()
{
    Default();
}
void CWnd::OnClose()
{
    Default();
}
void CWnd::OnPaint()
{
    Default();
}
void CWnd::OnNcPaint()
{
    Default();
}
BOOL CWnd::OnEraseBkgnd(CDC*)
{
    return static_cast<BOOL>(Default());
}
void CWnd::OnTimer(UINT_PTR)
{
    Default();
}
void CWnd::OnSize(UINT, int, int)
{
    Default();
}
void CWnd::OnMove(int, int)
{
    Default();
}
void CWnd::OnShowWindow(BOOL, UINT)
{
    Default();
}
void CWnd::OnEnable(BOOL)
{
    Default();
}
void CWnd::OnActivate(UINT, CWnd*, BOOL)
{
    Default();
}
void CWnd::OnSetFocus(CWnd*)
{
    Default();
}
void CWnd::OnKillFocus(CWnd*)
{
    Default();
}
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT)
{
    return static_cast<BOOL>(Default());
}
void CWnd::OnMouseMove(UINT, CPoint)
{
    Default();
}
void CWnd::OnLButtonDown(UINT, CPoint)
{
    Default();
}
void CWnd::OnLButtonUp(UINT, CPoint)
{
    Default();
}
void CWnd::OnLButtonDblClk(UINT, CPoint)
{
    Default();
}
void CWnd::OnRButtonDown(UINT, CPoint)
{
    Default();
}
void CWnd::OnRButtonUp(UINT, CPoint)
{
    Default();
}
void CWnd::OnRButtonDblClk(UINT, CPoint)
{
    Default();
}
void CWnd::OnMButtonDown(UINT, CPoint)
{
    Default();
}
void CWnd::OnMButtonUp(UINT, CPoint)
{
    Default();
}
BOOL CWnd::OnMouseWheel(UINT, short, CPoint)
{
    return static_cast<BOOL>(Default());
}
void CWnd::OnMouseLeave()
{
    Default();
}
void CWnd::OnMouseHover(UINT, CPoint)
{
    Default();
}
void CWnd::OnKeyDown(UINT, UINT, UINT)
{
    Default();
}
void CWnd::OnKeyUp(UINT, UINT, UINT)
{
    Default();
}
void CWnd::OnChar(UINT, UINT, UINT)
{
    Default();
}
void CWnd::OnSysCommand(UINT, LPARAM)
{
    Default();
}
UINT CWnd::OnGetDlgCode()
{
    return static_cast<UINT>(Default());
}
LRESULT CWnd::OnNcHitTest(CPoint)
{
    return Default();
}
void CWnd::OnNcLButtonDown(UINT, CPoint)
{
    Default();
}
void CWnd::OnGetMinMaxInfo(MINMAXINFO*)
{
    Default();
}
HCURSOR CWnd::OnQueryDragIcon()
{
    // The default result read as a cursor handle; null when nothing answers the message.
    return reinterpret_cast<HCURSOR>(Default());
}
void CWnd::OnSysColorChange()
{
    Default();
}
void CWnd::OnCancelMode()
{
    Default();
}
void CWnd::OnContextMenu(CWnd*, CPoint)
{
    Default();
}
void CWnd::OnHScroll(UINT, UINT, CScrollBar*)
{
    Default();
}
void CWnd::OnVScroll(UINT, UINT, CScrollBar*)
{
    Default();
}
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT)
{
    Default();
}
void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT)
{
    Default();
}
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT)
{
    // The brush from the child's reflected handler, or null when none gave one.
    return reinterpret_cast<HBRUSH>(Default());
}
