/*
 * Keeps resource modules, each holding strings, dialogs, menus and raw data keyed by type and id,
 * in one process-wide registry that gives each a made-up HINSTANCE. The Afx resource-handle calls,
 * LoadString and the kernel's resource finder all answer from it. A module is filled before it is
 * registered, then found by handle, by name, by owning library, or by a library handle through the
 * name function that library exports. Lookups with no module given walk a chain: the thread's
 * scoped resource handle, then the current one, then every other module in registration order.
 */
#include "platform/ui/ResourceModule.h"

#include "platform/kernel/module.h"
#include "platform/kernel/resources.h"
#include "platform/ui/classes/CWinApp.h"

#include "platform/base/CString.h"
#include "platform/ui/classes/ModuleState.h"
#include "platform/ui/native/NativeControl_p.h"
#include "platform/ui/window/WindowCall_p.h"

#include <dlfcn.h>

#include <algorithm>

#include <map>
#include <mutex>

namespace vxw {

namespace {

// Integer resource types become "#" followed by their number, so MAKEINTRESOURCE(7) gives "#7";
// named types keep their text.
std::string TypeKey(LPCSTR type)
{
    if (IS_INTRESOURCE(type))
        return "#" + std::to_string(reinterpret_cast<uintptr_t>(type));
    return type ? std::string(type) : std::string();
}

struct Registry {
    std::mutex mutex;  // guards modules and current
    std::vector<std::unique_ptr<ResourceModule>> modules;
    HINSTANCE current = nullptr;
    // Handles start here and step by 0x10; the range from the start up to nextHandle is how
    // ResourceModuleOfLibrary recognises a handle made here.
    uintptr_t nextHandle = 0x5E500000;
};

Registry& Reg()
{
    static Registry r;
    return r;
}

// The caller must hold reg.mutex. Every registered module has a non-null handle, so a null h finds
// nothing.
ResourceModule* FindLocked(Registry& reg, HINSTANCE h)
{
    for (auto& m : reg.modules) {
        if (m->handle() == h)
            return m.get();
    }
    return nullptr;
}

// The chain in search order: the module of the thread's module state
// (AFX_MANAGE_STATE), the current module, then all others.
std::vector<const ResourceModule*> Chain()
{
    AFX_MODULE_STATE* state = AfxGetModuleState();
    HINSTANCE scoped = state ? state->m_hCurrentResourceHandle : nullptr;
    Registry& reg = Reg();
    std::lock_guard lock(reg.mutex);
    std::vector<const ResourceModule*> out;
    // Either handle may be null or unknown and is then skipped; when both name the same module, it
    // appears only once.
    for (HINSTANCE first : {scoped, reg.current}) {
        ResourceModule* m = FindLocked(reg, first);
        if (m && std::find(out.begin(), out.end(), m) == out.end())
            out.push_back(m);
    }
    for (auto& m : reg.modules) {
        if (std::find(out.begin(), out.end(), m.get()) == out.end())
            out.push_back(m.get());
    }
    return out;
}

// Installed as the string loader by InstallStringTableHook; the first module in the chain that
// holds the id wins.
BOOL LoadStringFromChain(UINT id, CString& out)
{
    for (const ResourceModule* m : Chain()) {
        if (const std::string* s = m->FindString(id)) {
            out = s->c_str();
            return TRUE;
        }
    }
    return FALSE;
}

}  // namespace

struct ResourceModule::Impl {
    std::map<UINT, std::string> strings;
    std::map<UINT, DialogTemplate> dialogs;
    std::map<UINT, MenuTemplate> menus;
    std::map<std::pair<std::string, UINT>, std::vector<unsigned char>> data;
    std::vector<std::pair<std::string, UINT>> replaced;
};

ResourceModule::ResourceModule(std::string name) : m_impl(std::make_unique<Impl>()), m_name(std::move(name)) {}

ResourceModule::~ResourceModule() = default;

void ResourceModule::AddString(UINT id, std::string text)
{
    // A false second means the id was already present: the new text replaces the old and
    // {TypeKey(RT_STRING), id} is recorded in replaced. So AddString(5, "a") followed by
    // AddString(5, "b") keeps "b" and lists 5 once.
    if (!m_impl->strings.insert_or_assign(id, std::move(text)).second)
        m_impl->replaced.emplace_back(TypeKey(RT_STRING), id);
}

void ResourceModule::AddDialog(UINT id, DialogTemplate dialog)
{
    if (!m_impl->dialogs.insert_or_assign(id, std::move(dialog)).second)
        m_impl->replaced.emplace_back(TypeKey(RT_DIALOG), id);
}

void ResourceModule::AddMenu(UINT id, MenuTemplate menu)
{
    if (!m_impl->menus.insert_or_assign(id, std::move(menu)).second)
        m_impl->replaced.emplace_back(TypeKey(RT_MENU), id);
}

void ResourceModule::AddData(LPCSTR type, UINT id, std::vector<unsigned char> bytes)
{
    std::pair<std::string, UINT> key{TypeKey(type), id};
    if (!m_impl->data.insert_or_assign(key, std::move(bytes)).second)
        m_impl->replaced.push_back(std::move(key));
}

const std::string* ResourceModule::FindString(UINT id) const
{
    auto it = m_impl->strings.find(id);
    return it == m_impl->strings.end() ? nullptr : &it->second;
}

const DialogTemplate* ResourceModule::FindDialog(UINT id) const
{
    auto it = m_impl->dialogs.find(id);
    return it == m_impl->dialogs.end() ? nullptr : &it->second;
}

const MenuTemplate* ResourceModule::FindMenu(UINT id) const
{
    auto it = m_impl->menus.find(id);
    return it == m_impl->menus.end() ? nullptr : &it->second;
}

const std::vector<unsigned char>* ResourceModule::FindData(LPCSTR type, UINT id) const
{
    auto it = m_impl->data.find({TypeKey(type), id});
    return it == m_impl->data.end() ? nullptr : &it->second;
}

// The three known types are matched by pointer and go to their own maps; every other type,
// including any named one, is looked up among the raw data.
bool ResourceModule::Has(LPCSTR type, UINT id) const
{
    if (type == RT_STRING)
        return FindString(id) != nullptr;
    if (type == RT_DIALOG)
        return FindDialog(id) != nullptr;
    if (type == RT_MENU)
        return FindMenu(id) != nullptr;
    return FindData(type, id) != nullptr;
}

// Listed as strings, then dialogs, then menus, then data, each in its map's key order.
std::vector<std::pair<std::string, UINT>> ResourceModule::Entries() const
{
    std::vector<std::pair<std::string, UINT>> out;
    for (auto& [id, text] : m_impl->strings)
        out.emplace_back(TypeKey(RT_STRING), id);
    for (auto& [id, dialog] : m_impl->dialogs)
        out.emplace_back(TypeKey(RT_DIALOG), id);
    for (auto& [id, menu] : m_impl->menus)
        out.emplace_back(TypeKey(RT_MENU), id);
    for (auto& [key, bytes] : m_impl->data)
        out.push_back(key);
    return out;
}

std::vector<std::pair<std::string, UINT>> ResourceModule::Replaced() const
{
    return m_impl->replaced;
}

std::vector<HINSTANCE> RegisteredResourceModules()
{
    Registry& reg = Reg();
    std::lock_guard lock(reg.mutex);
    std::vector<HINSTANCE> out;
    for (auto& m : reg.modules)
        out.push_back(m->handle());
    return out;
}

// A module whose name is already registered is dropped here, together with whatever fill put into
// it, and the earlier module's handle is returned.
HINSTANCE RegisterResourceModule(std::unique_ptr<ResourceModule> module)
{
    if (!module)
        return nullptr;
    Registry& reg = Reg();
    std::lock_guard lock(reg.mutex);
    for (auto& m : reg.modules) {
        if (m->name() == module->name())
            return m->handle();
    }
    module->m_handle = reinterpret_cast<HINSTANCE>(reg.nextHandle);
    reg.nextHandle += 0x10;
    HINSTANCE h = module->m_handle;
    reg.modules.push_back(std::move(module));
    return h;
}

HINSTANCE RegisterResourceModule(const char* name, const std::function<void(ResourceModule&)>& fill)
{
    // Called from the static initialisation of the module's own program or
    // library, so the caller's address names the owner.
    HMODULE owner = vxk::ModuleFromAddress(__builtin_return_address(0));
    auto module = std::make_unique<ResourceModule>(name ? name : "");
    module->m_owner = owner;
    if (fill)
        fill(*module);
    return RegisterResourceModule(std::move(module));
}

const ResourceModule* FindResourceModule(HINSTANCE handle)
{
    if (!handle)
        return nullptr;
    {
        Registry& reg = Reg();
        std::lock_guard lock(reg.mutex);
        if (ResourceModule* m = FindLocked(reg, handle))
            return m;
    }
    // The lock is dropped first because ResourceModuleOfLibrary takes the same non-recursive
    // mutex.
    HINSTANCE h = ResourceModuleOfLibrary(handle);
    if (!h)
        return nullptr;
    Registry& reg = Reg();
    std::lock_guard lock(reg.mutex);
    return FindLocked(reg, h);
}

const ResourceModule* FindResourceModuleOfOwner(HMODULE owner)
{
    if (!owner)
        return nullptr;
    Registry& reg = Reg();
    std::lock_guard lock(reg.mutex);
    for (auto& m : reg.modules) {
        if (m->owner() == owner)
            return m.get();
    }
    return nullptr;
}

HINSTANCE FindResourceModuleByName(const char* name)
{
    if (!name)
        return nullptr;
    Registry& reg = Reg();
    std::lock_guard lock(reg.mutex);
    for (auto& m : reg.modules) {
        if (m->name() == name)
            return m->handle();
    }
    return nullptr;
}

HINSTANCE ResourceModuleOfLibrary(void* libraryHandle)
{
    if (!libraryHandle)
        return nullptr;
    // Our own fake handles are no library handles: never hand them to dlsym.
    {
        Registry& reg = Reg();
        std::lock_guard lock(reg.mutex);
        if (FindLocked(reg, static_cast<HINSTANCE>(libraryHandle)))
            return static_cast<HINSTANCE>(libraryHandle);
        auto v = reinterpret_cast<uintptr_t>(libraryHandle);
        // A value inside the made-up range that is not registered gets null rather than being
        // passed to dlsym.
        if (v >= 0x5E500000 && v < reg.nextHandle)
            return nullptr;
    }
    using NameFn = const char* (*)();
    // The library must export a function returning its module name; that name is then looked up
    // after the lock has been released.
    auto fn = reinterpret_cast<NameFn>(dlsym(libraryHandle, "vx_resource_module_name"));
    return fn ? FindResourceModuleByName(fn()) : nullptr;
}

void InstallStringTableHook()
{
    vxbase::g_pfnLoadString = &LoadStringFromChain;
}

namespace {

// With an explicit module only that module is searched. Otherwise, when programFirst is set, the
// program's own module is tried first, and then the first module in the chain that has the id.
const std::vector<unsigned char>* FindData(HMODULE module, LPCSTR type, UINT id, bool programFirst)
{
    if (module) {
        const ResourceModule* m = FindResourceModule(module);
        return m ? m->FindData(type, id) : nullptr;
    }
    if (programFirst) {
        const ResourceModule* m = FindResourceModule(AfxGetInstanceHandle());
        if (const std::vector<unsigned char>* bytes = m ? m->FindData(type, id) : nullptr)
            return bytes;
    }
    const ResourceModule* m = FindResourceModule(AfxFindResourceHandle(MAKEINTRESOURCE(id), type));
    return m ? m->FindData(type, id) : nullptr;
}

// The kernel's resource functions and the drawing layer's pictures read the
// modules kept here; installed as the library loads, before anything asks.
const bool g_finderInstalled = [] {
    vxk::SetResourceFinder(&FindData);
    return true;
}();

}  // namespace

}  // namespace vxw

HINSTANCE AfxGetResourceHandle()
{
    auto& reg = vxw::Reg();
    std::lock_guard lock(reg.mutex);
    return reg.current;
}

void AfxSetResourceHandle(HINSTANCE hInstResource)
{
    // A library handle is turned into its module's handle once here.
    HINSTANCE h = vxw::ResourceModuleOfLibrary(hInstResource);
    auto& reg = vxw::Reg();
    std::lock_guard lock(reg.mutex);
    reg.current = h ? h : hInstResource;
}

HINSTANCE AfxFindResourceHandle(LPCSTR lpszName, LPCSTR lpszType)
{
    // Only integer ids are looked up; a name given as text always returns null.
    if (!IS_INTRESOURCE(lpszName))
        return nullptr;
    auto id = static_cast<UINT>(reinterpret_cast<uintptr_t>(lpszName));
    for (const vxw::ResourceModule* m : vxw::Chain()) {
        if (m->Has(lpszType, id))
            return m->handle();
    }
    return nullptr;
}

int LoadString(HINSTANCE module, UINT id, LPSTR buf, int max)
{
    const std::string* s = nullptr;
    // With an explicit module there is no fallback to the chain.
    if (module) {
        if (const vxw::ResourceModule* m = vxw::FindResourceModule(module))
            s = m->FindString(id);
    } else {
        for (const vxw::ResourceModule* m : vxw::Chain()) {
            if ((s = m->FindString(id)))
                break;
        }
    }
    if (!s) {
        // Not found: the buffer is emptied when there is room for it, and 0 is returned.
        if (buf && max > 0)
            buf[0] = '\0';
        return 0;
    }
    return vxw::CopyOut(*s, buf, max);
}
