/*
 * Maps the values of a Run key onto desktop entry files in the user's autostart folder.
 * WriteAutostart splits the command with SplitRunCommand, checks it with DesktopCarries, and
 * writes a .desktop text atomically. That text holds an Exec line built by DesktopExecLine and the
 * untouched command under X-VX-Run-Command. ReadAutostart finds the file by exact or case-blind
 * name and parses its [Desktop Entry] group. It returns the stored command, or else rebuilds one
 * from Exec through DesktopUnescape, SplitExec and JoinArguments. DeleteAutostart finds the file
 * the same way and unlinks it.
 */
#include "platform/kernel/Autostart_p.h"

#include "platform/kernel/AtomicFile_p.h"
#include "platform/kernel/command_line.h"
#include "platform/kernel/errors.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <pwd.h>
#include <strings.h>
#include <unistd.h>

namespace vxk {
namespace {

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string Trim(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && IsSpace(s[b]))
        ++b;
    while (e > b && IsSpace(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

std::string FileNameFor(const std::string& name)
{
    // Each unsafe byte becomes '%' and two upper-case hex digits, so "My App" gives
    // "My%20App.desktop". A '/' is always escaped. A leading '.' is escaped too, so ".x" gives
    // "%2Ex.desktop" and no name yields ".", ".." or a hidden file.
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        bool safe = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_'
                    || (c == '.' && i > 0);
        if (safe) {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out + ".desktop";
}

std::string AutostartFolder()
{
    std::string home = ConfigHome();
    // An empty home stays empty, which every caller reads as "no folder".
    return home.empty() ? home : home + "/autostart";
}

// The entry's file: the exact name, else one that differs only in ASCII
// case (value names ignore case, file names do not). Empty when none.
std::string FindEntry(const std::string& folder, const std::string& file)
{
    // The exact name is tried first. Otherwise the first case-blind match in readdir order wins,
    // and that order is unspecified when several files differ only in case.
    if (access((folder + "/" + file).c_str(), F_OK) == 0)
        return folder + "/" + file;
    DIR* d = opendir(folder.c_str());
    if (!d)
        return std::string();
    std::string found;
    while (struct dirent* e = readdir(d))
        if (strcasecmp(e->d_name, file.c_str()) == 0) {
            found = folder + "/" + e->d_name;
            break;
        }
    closedir(d);
    return found;
}

// Splits the arguments of a command line by the usual rules: white space
// separates, double quotes group, 2n backslashes before a quote give n and
// the quote acts, 2n+1 give n and a literal quote.
void SplitArguments(const std::string& s, size_t i, std::vector<std::string>& out)
{
    while (i < s.size()) {
        while (i < s.size() && IsSpace(s[i]))
            ++i;
        if (i >= s.size())
            break;
        std::string arg;
        bool quoted = false;
        // Inside quotes, white space belongs to the argument. Quotes themselves are never copied,
        // only toggled.
        while (i < s.size() && (quoted || !IsSpace(s[i]))) {
            if (s[i] == '\\') {
                size_t n = 0;
                while (i < s.size() && s[i] == '\\') {
                    ++n;
                    ++i;
                }
                // For example, three backslashes then a quote give one backslash and a literal
                // quote. Two backslashes then a quote give one backslash, and the quote is left to
                // toggle quoting. Backslashes not before a quote stay as written, so "C:\dir\"
                // keeps both.
                if (i < s.size() && s[i] == '"') {
                    arg.append(n / 2, '\\');
                    if (n % 2) {
                        arg += '"';
                        ++i;
                    }
                } else {
                    arg.append(n, '\\');
                }
            } else if (s[i] == '"') {
                quoted = !quoted;
                ++i;
            } else {
                arg += s[i++];
            }
        }
        // Once a non-space has started an argument it is always pushed, so "" yields an empty
        // argument.
        out.push_back(arg);
    }
}

// Splits an Exec value (already unescaped) by the desktop entry rules.
std::vector<std::string> SplitExec(const std::string& exec)
{
    std::vector<std::string> args;
    size_t i = 0;
    while (i < exec.size()) {
        while (i < exec.size() && IsSpace(exec[i]))
            ++i;
        if (i >= exec.size())
            break;
        std::string arg;
        bool fieldCodeOnly = false;
        while (i < exec.size() && !IsSpace(exec[i])) {
            if (exec[i] == '"') {
                // Inside quotes a backslash takes the next character literally. The closing quote
                // is stepped over by the ++i after the loop.
                for (++i; i < exec.size() && exec[i] != '"'; ++i) {
                    if (exec[i] == '\\' && i + 1 < exec.size())
                        ++i;
                    arg += exec[i];
                }
                ++i;
            } else if (exec[i] == '%' && i + 1 < exec.size()) {
                // "%%" gives one '%'. Any other code is dropped, and so is an argument made only
                // of codes: "prog %f" gives ["prog"], while "x%f" keeps "x". A '%' that is the
                // last character falls through and is copied.
                if (exec[i + 1] == '%')
                    arg += '%';
                else
                    fieldCodeOnly = arg.empty();  // %f, %u, ... stand for files: none here
                i += 2;
            } else {
                arg += exec[i++];
            }
        }
        if (!(fieldCodeOnly && arg.empty()))
            args.push_back(arg);
    }
    return args;
}

// A text a desktop entry value can hold: no control character but tab,
// newline and carriage return (each has an escape), and valid UTF-8, the
// file's encoding.
bool CarriesText(const std::string& a)
{
    size_t i = 0;
    while (i < a.size()) {
        const auto c = static_cast<unsigned char>(a[i]);
        if (c < 0x80) {
            if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F)
                return false;
            ++i;
            continue;
        }
        // One UTF-8 sequence: its length from the lead byte, no overlong
        // form, no surrogate, nothing above U+10FFFF.
        const size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
        if (n == 0 || c > 0xF4 || i + n > a.size())
            return false;
        // The lead byte's payload bits are 0x1F, 0x0F or 0x07 for lengths 2, 3 or 4. For example,
        // C3 A9 gives 0x03 and then (0x03 << 6) | 0x29 = 0xE9.
        uint32_t cp = c & (0xFFu >> (n + 1));
        for (size_t k = 1; k < n; ++k) {
            const auto t = static_cast<unsigned char>(a[i + k]);
            if ((t & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (t & 0x3F);
        }
        // Two-byte forms need no range check, because a lead of at least 0xC2 already means at
        // least U+0080.
        if ((n == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        i += n;
    }
    return true;
}

}  // namespace

std::string ConfigHome()
{
    const char* xdg = getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored. A missing or relative HOME falls back to the password
    // database entry.
    if (xdg && *xdg == '/')
        return xdg;
    const char* home = getenv("HOME");
    if (!home || *home != '/') {
        struct passwd* pw = getpwuid(getuid());
        home = pw ? pw->pw_dir : nullptr;
    }
    return home && *home == '/' ? std::string(home) + "/.config" : std::string();
}

std::vector<std::string> SplitRunCommand(const std::string& command)
{
    std::string s = Trim(command);
    std::vector<std::string> args;
    if (s.empty())
        return args;
    size_t rest;
    // The whole line goes to the argument rules, so the first argument is the path with its quotes
    // removed.
    if (s[0] == '"') {
        // A quoted path by the rules of the arguments: a quote inside it
        // stands escaped, as JoinArguments writes it.
        SplitArguments(s, 0, args);
        return args;
    }
    // When the whole trimmed line names an existing file, it is the program with no arguments. An
    // example is "/opt/My App/run". Otherwise the program runs up to the first white space, so
    // "/usr/bin/foo --x" gives ["/usr/bin/foo", "--x"].
    if (access(s.c_str(), F_OK) == 0) {
        args.push_back(s);
        rest = s.size();
    } else {
        size_t space = 0;
        while (space < s.size() && !IsSpace(s[space]))
            ++space;
        args.push_back(s.substr(0, space));
        rest = space;
    }
    SplitArguments(s, rest, args);
    return args;
}

bool DesktopCarries(const std::vector<std::string>& args)
{
    // Only the program, args[0], is checked for '='.
    if (args.empty() || args[0].find('=') != std::string::npos)
        return false;
    return std::all_of(args.begin(), args.end(), CarriesText);
}

std::string DesktopExecLine(const std::vector<std::string>& args)
{
    static const char reserved[] = " \t\n\"'\\><~|&;$*?#()`";
    std::string out;
    for (const std::string& a : args) {
        if (!out.empty())
            out += ' ';
        // Quoting is always allowed: anything beyond printable ASCII (a
        // carriage return, a letter of another script) goes in quotes too,
        // so no launcher splits or trims at it.
        bool quote =
            a.empty() || a.find_first_of(reserved) != std::string::npos || std::any_of(a.begin(), a.end(), [](char c) {
                const auto u = static_cast<unsigned char>(c);
                return u < 0x20 || u >= 0x7F;
            });
        // For example, the argument 50% off becomes "50%% off". Percent signs are doubled whether
        // or not the argument is quoted.
        if (quote)
            out += '"';
        for (char c : a) {
            if (c == '%') {
                out += "%%";
                continue;
            }
            // Within quotes, only these four characters take a backslash.
            if (quote && (c == '"' || c == '`' || c == '$' || c == '\\'))
                out += '\\';
            out += c;
        }
        if (quote)
            out += '"';
    }
    return out;
}

std::string DesktopEscape(const std::string& value)
{
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        char c = value[i];
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        case ' ':
            // Only a leading space becomes \s, because ReadAutostart trims each value before
            // unescaping.
            out += i == 0 ? "\\s" : " ";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string DesktopUnescape(const std::string& value)
{
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        // A lone trailing backslash is kept. An unknown escape gives its character, and "\\\\"
        // gives one backslash.
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        char c = value[++i];
        out += c == 's' ? ' ' : c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c;
    }
    return out;
}

long WriteAutostart(const std::string& name, const std::string& command)
{
    std::vector<std::string> args = SplitRunCommand(command);
    // An empty name or program is an invalid parameter. This is checked before what the entry can
    // carry.
    if (name.empty() || args.empty() || args[0].empty())
        return ERROR_INVALID_PARAMETER;
    if (!DesktopCarries(args) || !CarriesText(name))
        return ERROR_INVALID_DATA;
    std::string folder = AutostartFolder();
    if (folder.empty() || MakeFolders(folder) != 0)
        return ERROR_CANTWRITE;
    // Reusing a file that differs only in case keeps one name from ending up in two entries.
    std::string existing = FindEntry(folder, FileNameFor(name));
    std::string path = existing.empty() ? folder + "/" + FileNameFor(name) : existing;
    // Exec is escaped twice: first quoted for launchers, then escaped as a string value. The run
    // command is stored too, so reading it back gives exactly what was written.
    std::string text = "[Desktop Entry]\n"
                       "Type=Application\n"
                       "Name="
                       + DesktopEscape(name)
                       + "\n"
                         "Exec="
                       + DesktopEscape(DesktopExecLine(args))
                       + "\n"
                         "X-GNOME-Autostart-enabled=true\n"
                         "X-VX-Run-Command="
                       + DesktopEscape(command) + "\n";
    // The atomic write means a reader never sees a half-written entry.
    return WriteFileAtomically(path, text) == 0 ? ERROR_SUCCESS : ERROR_CANTWRITE;
}

long ReadAutostart(const std::string& name, std::string& command)
{
    std::string folder = AutostartFolder();
    std::string path = folder.empty() ? folder : FindEntry(folder, FileNameFor(name));
    std::string text;
    if (path.empty() || ReadWholeFile(path, text) != 0)
        return ERROR_FILE_NOT_FOUND;
    // Only keys in the [Desktop Entry] group count, and a later duplicate key overwrites an
    // earlier one.
    bool inEntry = false, hidden = false, haveOurs = false;
    std::string exec, ours;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        std::string line = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        pos = end == std::string::npos ? text.size() : end + 1;
        // CRLF lines are accepted by dropping the carriage return.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line[0] == '[') {
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        size_t eq = line.find('=');
        if (!inEntry || eq == std::string::npos)
            continue;
        std::string key = Trim(line.substr(0, eq)), value = Trim(line.substr(eq + 1));
        if (key == "Exec")
            exec = DesktopUnescape(value);
        else if (key == "X-VX-Run-Command") {
            ours = DesktopUnescape(value);
            haveOurs = true;
        } else if (key == "Hidden")
            hidden = value == "true";
    }
    if (hidden || (!haveOurs && exec.empty()))
        return ERROR_FILE_NOT_FOUND;  // a hidden entry counts as removed
    // Entries written by other tools have no stored command, so one is rebuilt from their Exec
    // arguments.
    command = haveOurs ? ours : JoinArguments(SplitExec(exec));
    return ERROR_SUCCESS;
}

long DeleteAutostart(const std::string& name)
{
    std::string folder = AutostartFolder();
    std::string path = folder.empty() ? folder : FindEntry(folder, FileNameFor(name));
    if (path.empty())
        return ERROR_FILE_NOT_FOUND;
    if (unlink(path.c_str()) != 0)
        return errno == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED;
    return ERROR_SUCCESS;
}

}  // namespace vxk
