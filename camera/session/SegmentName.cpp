/*
 * Builds timed file paths and makes folders with POSIX stat, lstat and mkdir, after turning
 * backslashes into slashes. NextFreeTimedPath tries one second after another until the judge
 * denies the path exists. The file-system judge uses lstat, so a dangling link counts as taken.
 */
#include "camera/session/SegmentName.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

namespace vxcam {

CString JoinFolder(const CString& folder, const CString& name)
{
    if (folder.IsEmpty())
        return name;
    // The folder is not empty here, so its last character can be read.
    char last = folder[folder.GetLength() - 1];
    if (last == '/' || last == '\\')
        return folder + name;
    return folder + "/" + name;
}

CString NextFreeTimedPath(const CString& folder, time_t start, const char* format, const char* suffix,
                          const std::function<bool(const CString&)>& exists)
{
    for (int step = 0; step < 3600; ++step) {
        time_t t = start + step;
        struct tm local {};
        localtime_r(&t, &local);
        char stamp[64];
        // strftime returns 0 for an empty result or one longer than 63 bytes, which ends the
        // search with an empty path.
        if (strftime(stamp, sizeof stamp, format, &local) == 0)
            return CString();
        CString path = JoinFolder(folder, CString(stamp) + suffix);
        if (!exists(path))
            return path;
    }
    return CString();
}

CString NextFreeTimedPath(const CString& folder, time_t start, const char* format, const char* suffix)
{
    return NextFreeTimedPath(folder, start, format, suffix, [](const CString& path) {
        struct stat st {};
        return lstat(path, &st) == 0;
    });
}

namespace {

std::string Slashed(const CString& text)
{
    std::string p(static_cast<const char*>(text));
    for (char& c : p) {
        if (c == '\\')
            c = '/';
    }
    return p;
}

bool IsFolder(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

bool MakeLastFolder(const CString& folder)
{
    std::string p = Slashed(folder);
    // Trailing slashes are dropped but a lone "/" is kept: "a//" becomes "a".
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    if (p.empty() || IsFolder(p))
        return true;
    // mkdir makes the last name only, and fails when the folder above is
    // missing: exactly the rule.
    if (mkdir(p.c_str(), 0777) != 0 && errno != EEXIST)
        return false;
    // Checked again because EEXIST also results when a file of that name stands there.
    return IsFolder(p);
}

bool MakeFolderPath(const CString& path)
{
    std::string p = Slashed(path);
    // Starting at 1 skips the empty prefix of an absolute path, so "/a/b" tries "/a" and then
    // "/a/b". A file in the way of a middle part makes the next mkdir fail, while one at the end
    // is caught by the final IsFolder.
    for (size_t pos = 1; pos <= p.size(); ++pos) {
        if (pos == p.size() || p[pos] == '/') {
            std::string part = p.substr(0, pos);
            if (!part.empty() && mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
                return false;
        }
    }
    return IsFolder(p);
}

}  // namespace vxcam
