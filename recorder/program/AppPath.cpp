#include "recorder/program/AppPath.h"

#include "platform/kernel/program_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace {

// A handle on the program folder itself, taken when its path is formed: the
// folder's identity wherever it goes.
int g_programFolderHandle = -1;

bool SameFolder(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

CString GetRecorderAppPath()
{
    static std::once_flag once;
    static CString path;
    std::call_once(once, [] {
        // An installed program's folder is made at its first real start.
        vxk::MakeProgramDataFolder();
        std::string dir = vxk::ProgramDirectory();
        path = dir.c_str();
        if (path.Right(1) != "/")
            path += "/";
        g_programFolderHandle = ::open(path, O_PATH | O_DIRECTORY | O_CLOEXEC);
    });
    return path;
}

CString CurrentRecorderAppPath()
{
    const CString started = GetRecorderAppPath();
    struct stat held {};
    if (g_programFolderHandle < 0 || ::fstat(g_programFolderHandle, &held) != 0)
        return started;
    struct stat named {};
    if (::stat(started, &named) == 0 && SameFolder(named, held))
        return started;
    // The kernel knows where the held folder is now; believed only when that
    // path leads back to the same folder (a folder deleted, or on a disk no
    // longer mounted, has no such path).
    char target[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(g_programFolderHandle);
    const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
    if (n <= 0 || target[0] != '/')
        return CString();
    target[n] = '\0';
    struct stat now {};
    if (::stat(target, &now) != 0 || !SameFolder(now, held))
        return CString();
    CString moved = target;
    if (moved.Right(1) != "/")
        moved += "/";
    return moved;
}

void TakeProgramDirOption(int& argc, char** argv)
{
    const size_t n = std::strlen(kProgramDirOption);
    int out = 1;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (std::strcmp(a, kProgramDirOption) == 0 && i + 1 < argc) {
            setenv("VX_PROGRAM_DIR", argv[++i], 1);
        } else if (std::strncmp(a, kProgramDirOption, n) == 0 && a[n] == '=') {
            setenv("VX_PROGRAM_DIR", a + n + 1, 1);
        } else {
            argv[out++] = argv[i];
        }
    }
    argc = out;
    argv[argc] = nullptr;
}
