// The platform the windows run on, chosen before the Qt application exists:
// Qt ends the whole process when the platform it tries cannot open its
// display (a stale DISPLAY over SSH, a script that kept DISPLAY=:0 after the
// logout). So the display is tried first, without Qt, and a program whose
// display cannot be opened runs offscreen and says so once.
#include "platform/ui/window/WindowCall_p.h"

#include <QDir>
#include <QLibraryInfo>

#include <dlfcn.h>
#include <errno.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace vxw {
namespace {

std::string Env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? v : "";
}

// The X server of `display` accepts this program (address, then the
// handshake with its credentials), asked through the X library the
// platform plugin uses itself; without that library the plugin cannot run
// either.
bool XDisplayOpens(const std::string& display)
{
    void* xcb = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_LOCAL);
    if (!xcb)
        return false;
    using Connect = void* (*)(const char*, int*);
    using HasError = int (*)(void*);
    using Disconnect = void (*)(void*);
    auto connect = reinterpret_cast<Connect>(dlsym(xcb, "xcb_connect"));
    auto hasError = reinterpret_cast<HasError>(dlsym(xcb, "xcb_connection_has_error"));
    auto disconnect = reinterpret_cast<Disconnect>(dlsym(xcb, "xcb_disconnect"));
    bool opens = false;
    if (connect && hasError && disconnect) {
        int screen = 0;
        void* c = connect(display.c_str(), &screen);
        opens = c && hasError(c) == 0;
        if (c)
            disconnect(c);
    }
    dlclose(xcb);
    return opens;
}

bool WaylandPluginInstalled()
{
    QDir dir(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"));
    return !dir.entryList({QStringLiteral("libqwayland*")}, QDir::Files).isEmpty();
}

bool WaylandDisplayOpens(const std::string& display)
{
    std::string path = display;
    if (path.empty() || path[0] != '/') {
        const std::string runtime = Env("XDG_RUNTIME_DIR");
        if (runtime.empty())
            return false;
        path = runtime + "/" + display;
    }
    sockaddr_un addr{};
    if (path.size() >= sizeof addr.sun_path)
        return false;
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    int rc;
    do
        rc = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    while (rc != 0 && errno == EINTR);
    close(fd);
    return rc == 0 && WaylandPluginInstalled();
}

}  // namespace

void ChoosePlatform()
{
    const std::string forced = Env("QT_QPA_PLATFORM");
    const std::string first = forced.substr(0, forced.find_first_of(";:"));
    const bool wantsX = first == "xcb", wantsWayland = first.rfind("wayland", 0) == 0;
    // Offscreen, a frame buffer, a remote screen: nothing to try here.
    if (!forced.empty() && !wantsX && !wantsWayland)
        return;
    const std::string x = Env("DISPLAY"), wayland = Env("WAYLAND_DISPLAY");
    if (forced.empty() && x.empty() && wayland.empty()) {
        // A service, a test: no display was ever meant.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        return;
    }
    const bool xOpens = !x.empty() && XDisplayOpens(x);
    const bool waylandOpens = !wayland.empty() && WaylandDisplayOpens(wayland);
    if ((wantsX && xOpens) || (wantsWayland && waylandOpens))
        return;
    if (forced.empty() && xOpens && waylandOpens)
        return;
    if (forced.empty() && (xOpens || waylandOpens)) {
        // Named, so Qt does not try the other one, which would end it.
        setenv("QT_QPA_PLATFORM", xOpens ? "xcb" : "wayland", 1);
        return;
    }
    std::string named;
    if (!x.empty() && !wantsWayland)
        named = "DISPLAY=" + x;
    if (!wayland.empty() && !wantsX)
        named += (named.empty() ? "" : ", ") + std::string("WAYLAND_DISPLAY=") + wayland;
    if (named.empty())
        named = "QT_QPA_PLATFORM=" + forced + " without its display";
    std::fprintf(stderr, "%s: the display cannot be opened (%s): running without a window (offscreen)\n",
                 program_invocation_short_name, named.c_str());
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

}  // namespace vxw
