#pragma once
// A slow folder for tests and benchmarks: this program's own stat, lstat,
// mkdir and access (the looks and the creation of a folder and of a name in
// it), which the libraries it loads call instead of the C library's, made
// slow or held as SyncGate makes a sync (a network share that answers
// slowly, a hard mount whose server is gone). Arm it with OnlyPathsWith, so
// that the rest of the program's looks go on. Nothing of it is in the
// product. Include it in one source of a program.
//
// Threads: as SyncGate.

#include "support/SyncGate.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vxtest {

class FolderGate : public SyncGate {
public:
    static FolderGate& Get()
    {
        static FolderGate gate;
        return gate;
    }
    static void Enter(const char* path)
    {
        if (path)
            Get().EnterPath(path);
    }
};

}  // namespace vxtest

// Weak, as SyncGate's fdatasync.
extern "C" __attribute__((weak)) int stat(const char* path, struct stat* buf) noexcept
{
    vxtest::FolderGate::Enter(path);
    return ::fstatat(AT_FDCWD, path, buf, 0);
}

extern "C" __attribute__((weak)) int lstat(const char* path, struct stat* buf) noexcept
{
    vxtest::FolderGate::Enter(path);
    return ::fstatat(AT_FDCWD, path, buf, AT_SYMLINK_NOFOLLOW);
}

extern "C" __attribute__((weak)) int mkdir(const char* path, mode_t mode) noexcept
{
    vxtest::FolderGate::Enter(path);
    return ::mkdirat(AT_FDCWD, path, mode);
}

extern "C" __attribute__((weak)) int access(const char* path, int mode) noexcept
{
    vxtest::FolderGate::Enter(path);
    return ::faccessat(AT_FDCWD, path, mode, 0);
}
