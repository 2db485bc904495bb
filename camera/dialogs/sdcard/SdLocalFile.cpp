/*
 * Turns a camera listing's foreign file names into local ones, finds an unused path for them,
 * makes the download folder again when it vanished, and turns listed size texts into byte bounds.
 * The functions share no state. A caller takes LocalName's result to FreeLocalPath, and passes
 * FreeBytes' figure to DownloadBounds, which leans on ListedBytes.
 */
#include "camera/dialogs/sdcard/SdLocalFile.h"

#include "camera/dialogs/sdcard/CSearchSDCard.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <string>

namespace sdcard {

namespace {

// Well below the usual 255-byte limit of a name, with room for " (999)".
constexpr size_t kMaxName = 200;

// Trailing separators go first, so "DCIM/100/" gives "100"; both '/' and '\' count as separators.
std::string LastComponent(std::string_view text)
{
    while (!text.empty() && (text.back() == '/' || text.back() == '\\'))
        text.remove_suffix(1);
    size_t cut = text.find_last_of("/\\");
    return std::string(cut == std::string_view::npos ? text : text.substr(cut + 1));
}

// Cuts to at most n bytes without splitting a UTF-8 sequence.
std::string CutUtf8(const std::string& s, size_t n)
{
    if (s.size() <= n)
        return s;
    // A byte of the form 10xxxxxx continues a sequence: backing up to its lead byte keeps the
    // whole character out, e.g. "é" (C3 A9) cut at 1 stays at 1, cut at 2 of "aé" backs to 1.
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80)
        --n;
    return s.substr(0, n);
}

std::string Capped(const std::string& name)
{
    if (name.size() <= kMaxName)
        return name;
    size_t dot = name.rfind('.');
    // The extension survives only when the last dot lies within 16 bytes of the end; a 250-byte
    // name ending ".mp4" keeps 196 bytes of stem plus ".mp4", 200 in all.
    std::string ext = dot != std::string::npos && name.size() - dot <= 16 ? name.substr(dot) : std::string();
    return CutUtf8(name.substr(0, name.size() - ext.size()), kMaxName - ext.size()) + ext;
}

bool Usable(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    for (char ch : name) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f || c == '/' || c == '\\')
            return false;
    }
    return true;
}

}  // namespace

CString LocalName(const CString& strName, const CString& strLink)
{
    std::string name = LastComponent(strName.view());
    // The card's name wins; the percent-decoded link stands in only when that name is unusable.
    if (!Usable(name))
        name = LastComponent(CSearchSDCard::PercentDecoded(strLink.view()));
    if (!Usable(name)) {
        // The camera's own name holds a control character or a backslash:
        // the file lands under it with those as "_".
        for (char& ch : name) {
            unsigned char c = static_cast<unsigned char>(ch);
            if (c < 0x20 || c == 0x7f || c == '\\')
                ch = '_';
        }
    }
    // LastComponent already split at '/' and '\', so after the replacement only an empty name, "."
    // or ".." can still fail here.
    if (!Usable(name))
        return CString();
    return CString(Capped(name));
}

CString FreeLocalPath(const CString& strFolder, const CString& strName)
{
    std::string folder(strFolder.view());
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    std::string name(strName.view());
    struct stat dir {};
    // A missing folder or an unusable name yields empty rather than a path outside a real folder.
    if (folder.empty() || !Usable(name) || ::stat(folder.c_str(), &dir) != 0 || !S_ISDIR(dir.st_mode))
        return CString();
    size_t dot = name.rfind('.');
    if (dot == 0)
        dot = std::string::npos;  // ".hidden" has no extension
    std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
    for (int n = 1; n < 1000; ++n) {
        std::string candidate = n == 1 ? name : stem + " (" + std::to_string(n) + ")" + ext;
        std::string path = folder + "/" + candidate;
        struct stat st {};
        // lstat counts a dangling link as taken; any error other than "no such entry" gives empty
        // rather than a guess. Tries run from NAME.EXT to "NAME (999).EXT".
        if (::lstat(path.c_str(), &st) != 0)
            return errno == ENOENT ? CString(path) : CString();
    }
    return CString();
}

FolderState PrepareFolder(const CString& strFolder, bool bRemake)
{
    std::string folder(strFolder.view());
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (folder.empty())
        return FolderState::Gone;
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode) ? FolderState::Ready : FolderState::NotAFolder;
    // Only a folder that plainly does not exist is made again; other stat errors count as gone.
    if (errno != ENOENT || !bRemake)
        return FolderState::Gone;
    const size_t cut = folder.rfind('/');
    // "data" has parent ".", "/data" has "/", "/a/b" has "/a".
    const std::string parent = cut == std::string::npos ? "." : cut == 0 ? "/" : folder.substr(0, cut);
    struct stat up {};
    if (::stat(parent.c_str(), &up) != 0 || !S_ISDIR(up.st_mode))
        return FolderState::Gone;
    if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST)
        return FolderState::Gone;
    // The second look, without remaking, reports something that appeared meanwhile as NotAFolder.
    return PrepareFolder(strFolder, false);
}

bool ListedBytes(const CString& strSize, int64_t& bytes, int64_t& unit)
{
    std::string_view text = strSize.view();
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    size_t i = 0;
    int64_t whole = 0;
    int64_t fraction = 0, scale = 1;
    // Digits stop once the value reaches 2^40; the check below then refuses it.
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && whole < (int64_t(1) << 40))
        whole = whole * 10 + (text[i++] - '0');
    if (i == 0)
        return false;
    if (i < text.size() && text[i] == '.') {
        ++i;
        // At most six fraction digits are read; a seventh falls to the unit test, gets factor 0
        // and fails.
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && scale < 1000000) {
            fraction = fraction * 10 + (text[i++] - '0');
            scale *= 10;
        }
    }
    int64_t factor = 1;
    if (i < text.size()) {
        char u = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i++])));
        factor = u == 'K' ? 1024 : u == 'M' ? (1 << 20) : u == 'G' ? (int64_t(1) << 30) : 0;
        if (i < text.size() && (text[i] == 'B' || text[i] == 'b'))
            ++i;
    }
    if (factor == 0 || i != text.size() || whole >= (int64_t(1) << 40))
        return false;
    // "1.5M": whole 1, fraction 5, scale 10, so 1048576 + 524288 = 1572864 bytes and a unit of
    // 104857.
    bytes = whole * factor + fraction * factor / scale;
    unit = std::max<int64_t>(1, factor / scale);
    return true;
}

SizeBounds DownloadBounds(const CString& strSize, int64_t freeBytes, int64_t reserveBytes)
{
    SizeBounds b;
    int64_t listed = 0, unit = 1;
    if (ListedBytes(strSize, listed, unit)) {
        // "1000K": listed 1024000, unit 1024, slack 1024 + 10240 = 11264, so 1012736 to 1035264
        // bytes.
        int64_t slack = unit + listed / 100;
        b.minBytes = std::max<int64_t>(0, listed - slack);
        b.maxBytes = listed + slack;
    }
    if (freeBytes >= 0)
        b.roomBytes = std::max<int64_t>(0, freeBytes - reserveBytes);
    return b;
}

int64_t FreeBytes(const CString& strPath)
{
    struct statvfs st {};
    if (::statvfs(strPath, &st) != 0)
        return -1;
    // f_bavail counts blocks open to unprivileged users, in units of f_frsize.
    return static_cast<int64_t>(st.f_bavail) * static_cast<int64_t>(st.f_frsize);
}

}  // namespace sdcard
