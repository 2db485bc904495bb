/*
 * Parses the camera's HTML listing pages and walks the card's folders. ParseFiles cuts a page into
 * rows, and ParseLine fills one entry from each row. ResolveLink decodes a row's link and refuses
 * schemes, hosts, queries and climbs above the root. It then normalises the link against the
 * page's folder and percent-codes it again. SearchFiles builds a SearchState that the recursive
 * ReadFolder shares: ReadFolder reads each page through the caller's hook, filters folders by day
 * and kind and files by time, and counts pages, too-deep folders and results in the Outcome. The
 * found files are appended to the output and sorted.
 */
#include "camera/dialogs/sdcard/CSearchSDCard.h"

#include "camera/session/CgiReply.h"
#include "utility/vx_log.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view kRowStart = "<tr><td>";
constexpr std::string_view kRowEnd = "</td></tr>";
constexpr std::string_view kLinkStart = "<tr><td><a href=\"";
constexpr std::string_view kDateStart = "</td><td>&nbsp;";
constexpr std::string_view kSizeStart = "<td>&nbsp;&nbsp;";
constexpr char kRoot[] = "/sd/";

// Returns npos when from lies past the end, so callers may pass a position made by adding a tag's
// length without checking it first.
size_t Find(std::string_view text, std::string_view what, size_t from)
{
    return from > text.size() ? std::string_view::npos : text.find(what, from);
}

// Gives the value of one hexadecimal digit in either case, or -1 for any other character.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

void AppendUtf8(std::string& out, unsigned long cp)
{
    // NUL, values above the Unicode range and UTF-16 surrogate values become "?". For example,
    // 0xE9 gives 0xC0|3 = 0xC3, then 0x80|0x29 = 0xA9.
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        out += '?';
    } else if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        // Code points from 0x10000 to 0x10FFFF take four bytes, with three bits in the lead byte.
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Characters a path may carry as they are; everything else travels
// percent-coded, so the request holds exactly the path that was checked.
bool PathSafe(unsigned char c)
{
    // The RFC 3986 unreserved characters, sub-delimiters, ":", "@" and "/" are allowed; "%" is
    // not, so a literal percent sign is always coded.
    return std::isalnum(c)
           || std::string_view("-._~/!$&'()*+,;=:@").find(static_cast<char>(c)) != std::string_view::npos;
}

std::string PercentEncodePath(std::string_view path)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : path) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (PathSafe(c)) {
            out += ch;
        } else {
            // Every other byte becomes "%" and two uppercase hex digits: a space (0x20) becomes
            // "%20", and a "%" left by decoding becomes "%25".
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// What a log line may carry of a listing: no password, no control
// character that would forge a line of its own.
CString Loggable(const CString& text)
{
    return CSearchSDCard::ShownText(vxcam::MaskSecrets(text, "", ""));
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    }
    return true;
}

bool ContainsNoCase(const CString& text, const char* what)
{
    CString lower = text;
    lower.MakeLower();
    return lower.Find(what) >= 0;
}

// The folder a page lists: its path up to and with its last "/".
std::string FolderOf(std::string_view pagePath)
{
    size_t slash = pagePath.rfind('/');
    return slash == std::string_view::npos ? std::string("/") : std::string(pagePath.substr(0, slash + 1));
}

}  // namespace

std::string CSearchSDCard::PercentDecoded(std::string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A "%" is decoded only when two hex digits follow it inside the text: "a%2Fb" gives
        // "a/b", while "%2" at the end or "%zz" stays as written.
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

CString CSearchSDCard::RequestPath(const CString& link)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string_view in = link.view();
    std::string out;
    for (size_t i = 0; i < in.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(in[i]);
        // A valid "%XX" is passed through untouched and a lone "%" is coded. So "/sd/a%20b" stays
        // the same, "/sd/50%" becomes "/sd/50%25", and output of ResolveLink comes back unchanged.
        bool escape = c == '%' && i + 2 < in.size() && HexValue(in[i + 1]) >= 0 && HexValue(in[i + 2]) >= 0;
        if (escape || PathSafe(c)) {
            out += in[i];
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return CString(out);
}

CString CSearchSDCard::ShownText(const CString& text)
{
    return vxcam::ShownText(text.view());
}

CString CSearchSDCard::DecodeEntities(const CString& text)
{
    std::string_view in = text.view();
    std::string out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size();) {
        if (in[i] != '&') {
            out += in[i++];
            continue;
        }
        size_t semi = in.find(';', i);
        // A reference must close with ";" within ten characters of the "&". Otherwise only the "&"
        // is copied and scanning resumes just after it.
        if (semi == std::string_view::npos || semi - i > 10) {
            out += in[i++];
            continue;
        }
        std::string_view name = in.substr(i + 1, semi - i - 1);
        bool known = true;
        if (name == "amp")
            out += '&';
        else if (name == "lt")
            out += '<';
        else if (name == "gt")
            out += '>';
        else if (name == "quot")
            out += '"';
        else if (name == "apos" || name == "#39")
            out += '\'';
        else if (name == "nbsp")
            out += ' ';
        else if (name.size() > 1 && name[0] == '#') {
            // "&#233;" and "&#xE9;" both give code point 233, which AppendUtf8 writes as the two
            // bytes C3 A9.
            bool hexForm = name[1] == 'x' || name[1] == 'X';
            std::string_view digits = name.substr(hexForm ? 2 : 1);
            unsigned long cp = 0;
            known = !digits.empty();
            for (char c : digits) {
                int v = hexForm ? HexValue(c) : (std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : -1);
                // cp is checked before each multiply, so it stays below about 18 million and
                // cannot overflow. A value past 0x10FFFF with more digits to come leaves the
                // reference as written; one that ends there is written as "?".
                if (v < 0 || cp > 0x10FFFF) {
                    known = false;
                    break;
                }
                cp = cp * (hexForm ? 16 : 10) + static_cast<unsigned long>(v);
            }
            if (known)
                AppendUtf8(out, cp);
        } else {
            known = false;
        }
        if (known) {
            i = semi + 1;
        } else {
            // For an unknown reference only the "&" is copied; the name and ";" follow as plain
            // characters on later passes.
            out += in[i++];
        }
    }
    return CString(out);
}

CString CSearchSDCard::ResolveLink(const CString& pagePath, const CString& link)
{
    std::string_view raw = link.view();
    // A query or fragment marker anywhere refuses the link, and so does an empty link.
    if (raw.empty() || raw.find_first_of("?#") != std::string_view::npos)
        return CString();
    // "scheme:" before any "/" is a URL of its own; "//" names a host.
    size_t colon = raw.find(':');
    if (colon != std::string_view::npos && raw.substr(0, colon).find('/') == std::string_view::npos)
        return CString();
    if (raw.substr(0, 2) == "//")
        return CString();
    // Decode first: "%2e%2e" must climb no more than ".." does. A control
    // character or a backslash may stand in a file's name (the request
    // carries it percent-coded, the list shows it escaped), but a camera
    // that took the backslash for a separator must not be led up a folder
    // by it, so ".." beside a backslash is refused wherever it stands.
    std::string decoded = PercentDecoded(raw);
    // A NUL can only come here from "%00"; it would cut the path short in C-string calls.
    if (decoded.find('\0') != std::string::npos)
        return CString();
    // "..\x" at the start is refused. "a..b" is no segment and passes, and so does "../x", which
    // has no backslash and is left to the climb check below.
    for (size_t at = decoded.find(".."); at != std::string::npos; at = decoded.find("..", at + 1)) {
        bool before = at == 0 || decoded[at - 1] == '/' || decoded[at - 1] == '\\';
        bool after = at + 2 == decoded.size() || decoded[at + 2] == '/' || decoded[at + 2] == '\\';
        bool backslash = (at > 0 && decoded[at - 1] == '\\') || (at + 2 < decoded.size() && decoded[at + 2] == '\\');
        if (before && after && backslash)
            return CString();
    }
    // A relative link is joined to the page's folder: page "/sd/a/" with link "b/" gives
    // "/sd/a/b/".
    std::string full = decoded[0] == '/' ? decoded : FolderOf(pagePath.view()) + decoded;
    bool dir = full.back() == '/';
    std::vector<std::string> parts;
    size_t pos = 0;
    // The condition pos <= size lets a path without a final "/" yield its last part. Empty parts
    // from "//", and "." parts, are dropped.
    while (pos <= full.size()) {
        size_t slash = full.find('/', pos);
        if (slash == std::string::npos)
            slash = full.size();
        std::string part = full.substr(pos, slash - pos);
        pos = slash + 1;
        if (part.empty() || part == ".")
            continue;
        // ".." removes the previous part. With nothing to remove it would climb above "/", so page
        // "/sd/" with link "../../x" is refused on the second "..".
        if (part == "..") {
            if (parts.empty())
                return CString();
            parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    // The path is rebuilt from "/" with one separator between parts. The final "/" is kept only
    // when the full path ended in one: "/sd/./a//b/" gives "/sd/a/b/".
    std::string out = "/";
    for (size_t i = 0; i < parts.size(); ++i) {
        out += parts[i];
        if (i + 1 < parts.size() || dir)
            out += '/';
    }
    // The normalised path is coded once more, so a ".." from "%2e%2e" has already been resolved
    // and a space goes out as "%20".
    return CString(PercentEncodePath(out));
}

bool CSearchSDCard::DayFolderDate(const CString& name, COleDateTime& day)
{
    // Only exactly nine characters are accepted: eight digits and a "/".
    if (name.GetLength() != 9 || name[8] != '/')
        return false;
    for (int i = 0; i < 8; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(name[i])))
            return false;
    }
    // Rebuilt as "YYYY-MM-DD" and parsed as a date only, so a digit string with month 13 is
    // refused by ParseDateTime.
    CString text = name.Left(4) + "-" + name.Mid(4, 2) + "-" + name.Mid(6, 2);
    COleDateTime d;
    if (!d.ParseDateTime(text, VAR_DATEVALUEONLY))
        return false;
    day = d;
    return true;
}

int CSearchSDCard::ParseLine(const CString& rowText, STSearchFile& entry)
{
    std::string_view row = rowText.view();
    // Each marker is searched from past the one before it, and any one missing rejects the row
    // with 0 and leaves entry unchanged.
    size_t link = Find(row, kLinkStart, 0);
    if (link == std::string_view::npos)
        return 0;
    link += kLinkStart.size();
    size_t linkEnd = Find(row, "\">", link);
    // An empty href rejects the row as well.
    if (linkEnd == std::string_view::npos || linkEnd == link)
        return 0;
    size_t name = linkEnd + 2;
    size_t nameEnd = Find(row, "</a>", name);
    if (nameEnd == std::string_view::npos)
        return 0;
    size_t date = Find(row, kDateStart, name + 4);
    if (date == std::string_view::npos)
        return 0;
    date += kDateStart.size();
    size_t dateEnd = Find(row, "</td>", date);
    if (dateEnd == std::string_view::npos)
        return 0;
    size_t size = Find(row, kSizeStart, dateEnd + 4);
    if (size == std::string_view::npos)
        return 0;
    size += kSizeStart.size();
    size_t sizeEnd = Find(row, "</td>", size);
    if (sizeEnd == std::string_view::npos)
        return 0;

    CString sizeText(row.substr(size, sizeEnd - size));
    // A size of "-" drops the row before any field is written.
    if (sizeText.CompareNoCase("-") == 0)
        return 0;
    entry.strLink = DecodeEntities(CString(row.substr(link, linkEnd - link)));
    entry.strName = DecodeEntities(CString(row.substr(name, nameEnd - name)));
    // "[DIRECTORY]" in any case marks a folder; any other size text marks a file and is kept as
    // the page shows it.
    entry.bDir = sizeText.CompareNoCase("[DIRECTORY]") == 0 ? 1 : 0;
    entry.strSize = sizeText;
    CString dateText(row.substr(date, dateEnd - date));
    entry.tmModified = COleDateTime();
    // The date is parsed with locale 1033, US English. When it does not parse, the time is marked
    // invalid, which SortFiles places last.
    if (!entry.tmModified.ParseDateTime(dateText, 0, 1033))
        entry.tmModified.SetStatus(COleDateTime::invalid);
    vx_log(VX_LOG_TRACE, "file (%s) modify time: (%s)-(%s)", static_cast<const char*>(Loggable(entry.strName)),
           static_cast<const char*>(Loggable(dateText)),
           static_cast<const char*>(entry.tmModified.Format("%Y-%m-%d %H:%M:%S")));
    return 1;
}

void CSearchSDCard::ParseFiles(const CString& pageText, CArray<STSearchFile>& out)
{
    std::string_view page = pageText.view();
    auto position = [](size_t at) { return at == std::string_view::npos ? -1 : static_cast<int>(at); };
    // A row runs from "<tr><td>" up to and including the next "</td></tr>". A start with no end
    // stops the whole page, dropping it and any later rows.
    size_t start = Find(page, kRowStart, 0);
    while (start != std::string_view::npos) {
        size_t end = Find(page, kRowEnd, start);
        if (end == std::string_view::npos) {
            vx_log(VX_LOG_TRACE, "ParseFiles : no end : %d", position(end));
            return;
        }
        end += kRowEnd.size();
        CString row(page.substr(start, end - start));
        vx_log(VX_LOG_TRACE, "ParseLine : %s", static_cast<const char*>(Loggable(row)));
        STSearchFile entry;
        if (ParseLine(row, entry)) {
            vx_log(VX_LOG_TRACE, "ParseLine ok: %s", static_cast<const char*>(Loggable(entry.strName)));
            out.Add(entry);
        }
        // The next search starts past this row's end, so rows never overlap and the loop always
        // moves forward.
        start = Find(page, kRowStart, end);
    }
    vx_log(VX_LOG_TRACE, "ParseFiles : no start : %d", position(start));
}

void CSearchSDCard::SortFiles(CArray<STSearchFile>& list)
{
    // The entries go into a vector so that std::stable_sort keeps entries with equal times in
    // their page order.
    std::vector<STSearchFile> items;
    items.reserve(static_cast<size_t>(list.GetSize()));
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        items.push_back(list[i]);
    std::stable_sort(items.begin(), items.end(), [](const STSearchFile& a, const STSearchFile& b) {
        bool av = a.tmModified.GetStatus() == COleDateTime::valid;
        bool bv = b.tmModified.GetStatus() == COleDateTime::valid;
        // Valid times sort before invalid ones. Two invalid times compare equal, so they keep
        // their order at the end.
        if (av != bv)
            return av;
        return av && a.tmModified < b.tmModified;
    });
    list.RemoveAll();
    for (auto& item : items)
        list.Add(item);
}

namespace {

// Holds one search's state, which every ReadFolder call shares. hooks and limits are references
// that live only as long as the SearchFiles call, visited holds each folder path taken up for
// reading, and found collects matches in the order they were read.
struct SearchState {
    const CSearchSDCard::Hooks& hooks;
    const CSearchSDCard::Limits& limits;
    COleDateTime start;
    COleDateTime end;
    COleDateTime startDay;
    COleDateTime endDay;
    int bRecord;
    std::set<std::string> visited;
    CSearchSDCard::Outcome outcome;
    std::vector<STSearchFile> found;
};

// Gives midnight of t's day. An invalid t gives an invalid day, which turns off the day filter on
// that side.
COleDateTime DayOf(const COleDateTime& t)
{
    COleDateTime day;
    if (t.GetStatus() != COleDateTime::valid) {
        day.SetStatus(COleDateTime::invalid);
        return day;
    }
    day.SetDate(t.GetYear(), t.GetMonth(), t.GetDay());
    return day;
}

bool Stop(SearchState& s)
{
    // The cancel hook is asked again on every call, so a cancel takes effect between rows as well
    // as between pages.
    if (s.hooks.cancelled && s.hooks.cancelled()) {
        s.outcome.cancelled = true;
        return true;
    }
    // Either cap ends every later step of the search.
    return s.outcome.capped || s.outcome.pagesCapped;
}

void ReadFolder(SearchState& s, const CString& path, int depth)
{
    if (Stop(s))
        return;
    // Too deep: this folder alone is skipped, its siblings are still read.
    if (depth > s.limits.maxDepth) {
        // Each too-deep folder is counted, and the first one's path is kept for the message.
        if (s.outcome.foldersTooDeep++ == 0)
            s.outcome.firstTooDeep = path;
        return;
    }
    // The bound is checked before a read, so with maxPages 2000 the 2000th page is read and the
    // next attempt sets pagesCapped.
    if (s.outcome.pages >= s.limits.maxPages) {
        s.outcome.pagesCapped = true;
        return;
    }
    // The insert is both the check and the mark, so a folder linked from two pages is read only
    // once.
    if (!s.visited.insert(std::string(path.view())).second)
        return;
    CString page;
    // A page counts when it is attempted, so failed reads count toward maxPages as well.
    ++s.outcome.pages;
    int got = s.hooks.read ? s.hooks.read(path, page) : 0;
    if (s.hooks.progress)
        s.hooks.progress(s.outcome.pages, static_cast<int>(s.found.size()));
    // Only the first oversized page is recorded.
    if (got == CSearchSDCard::kPageTooLarge && s.outcome.tooLarge.IsEmpty())
        s.outcome.tooLarge = path;
    // Only a read that returns 1 is parsed; 0 and kPageTooLarge skip the folder.
    if (got != 1)
        return;
    CArray<STSearchFile> rows;
    CSearchSDCard::ParseFiles(page, rows);
    for (INT_PTR i = 0; i < rows.GetSize(); ++i) {
        if (Stop(s))
            return;
        STSearchFile entry = rows[i];
        CString link = CSearchSDCard::ResolveLink(path, entry.strLink);
        if (link.IsEmpty())
            continue;
        entry.strLink = link;
        if (entry.bDir) {
            vx_log(VX_LOG_TRACE, "file dir : %s", static_cast<const char*>(Loggable(entry.strName)));
            // At depth 0, the listing of "/sd/" itself, a folder must be a day folder within
            // [startDay, endDay]. Comparing by day keeps a start day's folder even when start is
            // late in that day.
            if (depth == 0) {
                COleDateTime day;
                if (!CSearchSDCard::DayFolderDate(entry.strName, day))
                    continue;
                vx_log(VX_LOG_TRACE, "file dir time: %s", static_cast<const char*>(day.Format("%Y-%m-%d %HH:%MM:%SS")));
                if ((s.startDay.GetStatus() == COleDateTime::valid && s.startDay > day)
                    || (s.endDay.GetStatus() == COleDateTime::valid && s.endDay < day))
                    continue;
            }
            // Case is ignored: a recording search skips folders whose name contains "image", and a
            // picture search skips those containing "record".
            if (ContainsNoCase(entry.strName, s.bRecord ? "image" : "record"))
                continue;
            // Only strictly below the page being read: no parent, no self.
            if (link.GetLength() <= path.GetLength() || link.Left(path.GetLength()) != path || link.Right(1) != "/")
                continue;
            // Each level down adds one to depth; with the default maxDepth of 6, a folder reached
            // at depth 7 is skipped and counted.
            ReadFolder(s, link, depth + 1);
            continue;
        }
        // These two names are skipped in any case.
        if (entry.strName.CompareNoCase("recdata.db") == 0 || entry.strName.CompareNoCase("imgdata.db") == 0)
            continue;
        // Files are kept only below "/sd/", compared without regard to case.
        if (!StartsWithNoCase(link.view(), kRoot))
            continue;
        vx_log(VX_LOG_TRACE, "file (%s) modify time: %s", static_cast<const char*>(Loggable(entry.strName)),
               static_cast<const char*>(entry.tmModified.Format("%Y-%m-%d %H:%M:%S")));
        // Both ends of the range are included.
        if (s.start <= entry.tmModified && entry.tmModified <= s.end) {
            // A match that finds the list full sets capped and returns. Stop then ends every
            // caller, so exactly maxResults files are kept.
            if (static_cast<int>(s.found.size()) >= s.limits.maxResults) {
                s.outcome.capped = true;
                return;
            }
            s.found.push_back(entry);
        }
    }
}

}  // namespace

CSearchSDCard::Outcome CSearchSDCard::SearchFiles(const Hooks& hooks, const COleDateTime& start,
                                                  const COleDateTime& end, CArray<STSearchFile>& out, int bRecord,
                                                  const Limits& limits)
{
    // The members are filled in declaration order; visited, outcome and found start empty.
    SearchState s{hooks, limits, start, end, DayOf(start), DayOf(end), bRecord, {}, {}, {}};
    ReadFolder(s, kRoot, 0);
    // The files are appended after anything already in out, and SortFiles then sorts the whole
    // array, earlier contents included.
    for (auto& f : s.found)
        out.Add(f);
    SortFiles(out);
    return s.outcome;
}
