/*
 * Converts a camera's record folder between the text kept in the database and an absolute path, so
 * that folders inside the program folder survive a move of that folder. Stored and Resolved are
 * inverses for folders inside the program folder. MovedInto and CanBeHad look at the disk, while
 * the other functions only rewrite strings. A program folder that is empty, or only "/" once a
 * slash is added, counts as absent.
 */
#include "recorder/data/RecordFolder.h"

#include <sys/stat.h>

#include <vector>

namespace record_folder {

namespace {

std::string WithSlash(std::string s)
{
    // An empty text stays empty, so callers' size < 2 checks treat it as "no folder".
    if (!s.empty() && s.back() != '/')
        s += '/';
    return s;
}

bool IsFolder(const std::string& path)
{
    // stat follows symbolic links, so a link to a directory counts as a folder.
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The names of a path, without empty ones.
std::vector<std::string> Names(const std::string& path)
{
    std::vector<std::string> names;
    size_t at = 0;
    while (at < path.size()) {
        size_t end = path.find('/', at);
        if (end == std::string::npos)
            end = path.size();
        if (end > at)
            names.push_back(path.substr(at, end - at));
        at = end + 1;
    }
    return names;
}

}  // namespace

std::string Stored(const std::string& folder, const std::string& programDir)
{
    const std::string program = WithSlash(programDir);
    // The trailing slash added by WithSlash keeps "/opt/px/" from matching program folder
    // "/opt/p/". "/opt/p/movies/Cam/" is stored as "movies/Cam/".
    if (program.size() < 2 || program[0] != '/' || folder.compare(0, program.size(), program) != 0) {
        // The program folder itself, typed without its slash.
        if (program.size() >= 2 && folder + "/" == program)
            return "./";
        return folder;
    }
    const std::string rest = folder.substr(program.size());
    return rest.empty() ? "./" : rest;
}

std::string Resolved(const std::string& stored, const std::string& programDir)
{
    // Absolute and empty texts are returned as they are; without a program folder, a relative text
    // is also returned unchanged.
    if (stored.empty() || stored[0] == '/' || programDir.empty())
        return stored;
    if (stored == "./" || stored == ".")
        return WithSlash(programDir);
    return WithSlash(programDir) + stored;
}

std::string MovedInto(const std::string& folder, const std::string& programDir)
{
    const std::string program = WithSlash(programDir);
    if (program.size() < 2 || program[0] != '/' || folder.empty() || folder[0] != '/')
        return std::string();
    const std::vector<std::string> names = Names(folder);
    for (const std::string& name : names) {
        if (name == "." || name == "..")
            return std::string();  // not a plain path: its tails name nothing
    }
    // Tails are tried from the longest down to two names. For "/a/b/m/C/", the parents tried are
    // program+"a/b/m/", then "b/m/", then "m/".
    for (size_t first = 0; first + 2 <= names.size(); ++first) {
        std::string parent = program;
        for (size_t i = first; i + 1 < names.size(); ++i)
            parent += names[i] + "/";
        if (IsFolder(parent))
            return parent + names.back() + "/";
    }
    return std::string();
}

std::string Followed(const std::string& folder, const std::string& startedDir, const std::string& nowDir)
{
    const std::string started = WithSlash(startedDir);
    const std::string now = WithSlash(nowDir);
    // For example, started "/a/", now "/b/" and folder "/a/m/" give "/b/m/".
    if (started.size() < 2 || now.size() < 2 || started == now || folder.compare(0, started.size(), started) != 0)
        return folder;
    return now + folder.substr(started.size());
}

bool CanBeHad(const std::string& folder)
{
    std::string p = folder;
    // Trailing slashes are stripped so that the last name can be split off, but "/" is kept as it
    // is.
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    if (p.empty() || IsFolder(p))
        return true;
    const size_t slash = p.find_last_of('/');
    // A bare name is checked against the current directory, and "/x" against the root.
    const std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : p.substr(0, slash);
    return IsFolder(parent);
}

}  // namespace record_folder
