/*
 * Picks the user's runtime folder from the environment, makes it with mode 0700 when missing, and
 * checks that it is a real folder owned by the calling user and closed to everyone else. When that
 * check fails, a ".runtime" folder under the program's data folder is made and checked the same
 * way; if it also fails, no folder is returned. Each RuntimeFolder call stores its reason for
 * refusing, or an empty string, in a mutex-guarded global that RuntimeFolderRefusal reads.
 */
#include "platform/kernel/runtime_folder.h"

#include "platform/kernel/program_folder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vxk {
namespace {

std::mutex g_refusalLock;
std::string g_refusal;  // guarded by g_refusalLock

// Drops trailing slashes but never the last character, so "/run/user/1000//" becomes
// "/run/user/1000" and "/" stays "/".
std::string Trimmed(std::string dir)
{
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    return dir;
}

std::string GivenFolder()
{
    // Any non-empty VX_RUNTIME_DIR is used as given, even a relative path; XDG_RUNTIME_DIR and
    // TMPDIR count only when they start with '/'.
    if (const char* v = std::getenv("VX_RUNTIME_DIR"); v && *v)
        return Trimmed(v);
    if (const char* x = std::getenv("XDG_RUNTIME_DIR"); x && *x == '/')
        return Trimmed(x) + "/vxkst";
    std::string tmp = "/tmp";
    if (const char* t = std::getenv("TMPDIR"); t && *t == '/')
        tmp = Trimmed(t);
    return tmp + "/vxkst-" + std::to_string(getuid());
}

std::string OwnerName(uid_t uid)
{
    struct passwd pw {};
    struct passwd* found = nullptr;
    char buf[4096];
    std::string text = "uid " + std::to_string(uid);
    if (getpwuid_r(uid, &pw, buf, sizeof buf, &found) == 0 && found && found->pw_name)
        text = std::string(found->pw_name) + " (" + text + ")";
    return text;
}

// Made when missing; empty when ours and private, else what is wrong with it.
std::string Unsafe(const std::string& dir)
{
    // mkdir is tried first and EEXIST is accepted, so an existing folder or link goes on to be
    // inspected below.
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return "cannot be made";
    // lstat rather than stat, so a symbolic link is seen as a link and refused instead of being
    // followed.
    struct stat st {};
    if (lstat(dir.c_str(), &st) != 0)
        return "cannot be read";
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    const std::string what = "owner " + OwnerName(st.st_uid) + ", mode " + mode;
    if (S_ISLNK(st.st_mode))
        return "is a symbolic link (" + what + ")";
    if (!S_ISDIR(st.st_mode))
        return "is no folder (" + what + ")";
    if (st.st_uid != getuid())
        return "belongs to another user (" + what + ")";
    if (st.st_mode & 0077)
        return "is open to other users (" + what + ")";
    return {};
}

}  // namespace

std::string RuntimeFolder()
{
    const std::string given = GivenFolder();
    const std::string wrong = Unsafe(given);
    std::string refusal, dir = given;
    if (!wrong.empty()) {
        dir = Trimmed(ProgramDataFolder()) + "/.runtime";
        if (!Unsafe(dir).empty())
            dir.clear();
        refusal = "the runtime folder " + given + " " + wrong + ": not used; "
                  + (dir.empty() ? "no private folder could stand in for it" : "using " + dir + " instead");
    }
    // Written on every call, so a later call that accepts its folder clears an earlier refusal.
    std::lock_guard lock(g_refusalLock);
    g_refusal = refusal;
    return dir;
}

std::string RuntimeFolderRefusal()
{
    std::lock_guard lock(g_refusalLock);
    return g_refusal;
}

}  // namespace vxk
