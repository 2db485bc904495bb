/*
 * Hands out window handles and keeps one record per handle in a map guarded by a single mutex, so
 * any thread can look a window up. Handles are made from a counter that only grows, so a removed
 * handle never finds a later window's record. `LinkChild` appends to a parent's child list under
 * that lock. `MirrorWidgetState` runs on the GUI thread: it reads the Qt widget without the lock,
 * then copies the result into the record under the lock, so that other threads can answer from the
 * copy.
 */
#include "platform/ui/native/NativeControl_p.h"
#include "platform/ui/window/VideoSurface_p.h"

namespace vxw {

WindowRegistry& WindowRegistry::instance()
{
    // Never destroyed: a program that ends through exit() destroys its
    // static windows after this registry would be gone, and each still
    // looks itself up on the way out.
    static WindowRegistry* registry = new WindowRegistry;
    return *registry;
}

HWND WindowRegistry::add(std::unique_ptr<WindowRecord> record)
{
    std::lock_guard lock(m_mutex);
    // The handle is the map key itself: the first window gets 0x10000 and the next 0x10004. No
    // handle is ever 0, so a lookup of a null handle finds nothing.
    uintptr_t id = m_nextId;
    m_nextId += 4;
    HWND hwnd = reinterpret_cast<HWND>(id);
    record->hwnd = hwnd;
    m_records.emplace(id, std::move(record));
    return hwnd;
}

std::unique_ptr<WindowRecord> WindowRegistry::remove(HWND hwnd)
{
    std::lock_guard lock(m_mutex);
    auto it = m_records.find(reinterpret_cast<uintptr_t>(hwnd));
    if (it == m_records.end())
        return nullptr;
    auto record = std::move(it->second);
    m_records.erase(it);
    // The handle's video surface is forgotten together with the record, so a later lookup by this
    // handle finds neither.
    ForgetVideoSurface(hwnd);
    return record;
}

WindowRecord* WindowRegistry::find(HWND hwnd)
{
    std::lock_guard lock(m_mutex);
    return findLocked(hwnd);
}

WindowRecord* WindowRegistry::findLocked(HWND hwnd)
{
    auto it = m_records.find(reinterpret_cast<uintptr_t>(hwnd));
    return it == m_records.end() ? nullptr : it->second.get();
}

bool WindowRegistry::alive(HWND hwnd)
{
    std::lock_guard lock(m_mutex);
    auto it = m_records.find(reinterpret_cast<uintptr_t>(hwnd));
    // A record marked dead is still found by `find` but no longer counts as alive.
    return it != m_records.end() && !it->second->dead;
}

HWND WindowRegistry::fromWidget(const QObject* object)
{
    if (!object)
        return nullptr;
    QVariant v = object->property("vx_hwnd");
    // The handle is stored as an unsigned 64-bit property on the widget; a widget without that
    // property gives null.
    return v.isValid() ? reinterpret_cast<HWND>(static_cast<uintptr_t>(v.toULongLong())) : nullptr;
}

std::vector<HWND> WindowRegistry::topLevels()
{
    std::lock_guard lock(m_mutex);
    std::vector<HWND> out;
    for (auto& [id, rec] : m_records) {
        // Only the parent is checked, so owned pop-ups count as top-levels.
        if (!rec->parent && !rec->dead)
            out.push_back(rec->hwnd);
    }
    return out;
}

QWidget* WidgetOf(HWND hwnd)
{
    WindowRecord* r = Rec(hwnd);
    return r ? r->widget.data() : nullptr;
}

void LinkChild(HWND parent, HWND child)
{
    WindowRegistry& reg = WindowRegistry::instance();
    // The lock is held while appending so that readers on other threads, who copy or walk
    // `children` under the same lock, never see the vector mid-change.
    auto lock = reg.lock();
    if (WindowRecord* p = reg.findLocked(parent))
        p->children.push_back(child);
}

namespace {

void MirrorTree(WindowRegistry& reg, HWND hwnd, int depth)
{
    WindowRecord* r = Rec(hwnd);
    // The depth cap of 64 ends the recursion on a tree deeper than that, or on a child list that
    // leads back to an ancestor.
    if (!r || !r->widget || depth > 64)
        return;
    QWidget* w = r->widget;
    // The widget is read before the lock is taken, because nothing is called on a widget while the
    // registry's lock is held.
    bool hidden = w->isHidden();
    bool disabled = w->testAttribute(Qt::WA_ForceDisabled);
    QRect geometry = w->geometry();
    QPoint origin = w->mapToGlobal(QPoint(0, 0));
    // A child's frame is its own size placed at its client origin on the screen.
    QRect frame = w->isWindow() ? w->frameGeometry() : QRect(origin, w->size());
    std::vector<HWND> kids;
    {
        auto lock = reg.lock();
        r->hidden = hidden;
        r->disabled = disabled;
        r->geometry = geometry;
        r->frame = frame;
        r->screenOrigin = origin;
        // The children are copied so that the recursion runs after the lock is released; each call
        // takes the lock again, and `std::mutex` cannot be locked twice by one thread.
        kids = r->children;
    }
    // A window that moves carries its children's screen places along.
    for (HWND c : kids)
        MirrorTree(reg, c, depth + 1);
}

}  // namespace

void MirrorWidgetState(HWND hwnd)
{
    MirrorTree(WindowRegistry::instance(), hwnd, 0);
}

}  // namespace vxw
