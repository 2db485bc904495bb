// VXKST-HD: the one application object and the program's entry.
#include "recorder/CVSClientApp.h"
#include "recorder/program/AppPath.h"

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

namespace {

CVSClientApp theApp;

// Runs before the shared libraries start, and the camera library logs as
// it starts: what the libraries log goes into the log once it opens (or
// nowhere, with the log off), never onto standard error of a command.
void StartLogBeforeLibraries(int, char**, char**)
{
    StartEarlyLog();
}
__attribute__((section(".preinit_array"),
               used)) void (*const kStartLogBeforeLibraries)(int, char**, char**) = &StartLogBeforeLibraries;

// A core file holds what the process holds: every camera's password among
// it, in clear. None is written, and no other process of the user may look
// into this one, unless VX_CORE_DUMPS=1 asks for it (for debugging). The
// crash report (VXKST.dmp) needs neither.
void KeepSecretsOutOfCoreFiles()
{
    const char* wanted = std::getenv("VX_CORE_DUMPS");
    if (wanted && std::strcmp(wanted, "1") == 0)
        return;
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    rlimit limit{};
    if (getrlimit(RLIMIT_CORE, &limit) == 0) {
        limit.rlim_cur = 0;
        setrlimit(RLIMIT_CORE, &limit);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    KeepSecretsOutOfCoreFiles();
    // The database holds the cameras' passwords and the recordings show
    // what the cameras see: what the program creates is its user's alone.
    // Files that exist keep the mode they have.
    umask(077);
    TakeProgramDirOption(argc, argv);
    return AfxWinMain(argc, argv);
}
