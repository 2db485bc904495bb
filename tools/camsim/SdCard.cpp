/*
 * Builds an in-memory card of files keyed by full path and serves it over HTTP. The constructor
 * fills three day folders and one long recording. handle() answers a path from a test's markup
 * override first, then as a generated folder listing, then as a file, optionally cut to one byte
 * range. control() lets tests add files or replace a folder's page. Recording bodies are filled
 * lazily by loadMedia() under mediaMutex_ and then mutex_, and picture bodies are encoded on first
 * listing or fetch. Folders are not stored: a path ending in '/' is a folder when some file path
 * starts with it, which the map's sorted order makes a single lookup.
 */
#include "tools/camsim/SdCard.h"

#include "tools/camsim/Numbers.h"

#include <algorithm>
#include <set>

namespace camsim {

namespace {

// Indexed by tm_mon, which localtime_r keeps in 0 to 11.
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// "10-Dec-2026 12:30:05", English month names whatever the locale.
std::string listDate(time_t t)
{
    // Zeroed so that, if localtime_r fails, tm_mon stays 0 and kMonths is still indexed in range.
    struct tm tm {};
    localtime_r(&t, &tm);
    char buf[64];
    // Day, hour, minute and second are padded to two digits and the year to four, so every date
    // has the same width; 64 bytes leaves ample room.
    snprintf(buf, sizeof buf, "%02d-%s-%04d %02d:%02d:%02d", tm.tm_mday, kMonths[tm.tm_mon], tm.tm_year + 1900,
             tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

std::string row(const std::string& link, const std::string& name, const std::string& date, const std::string& size)
{
    // Nothing is escaped here: callers pass link and name already escaped, and date and size are
    // made by this file.
    return "<tr><td><a href=\"" + link + "\">" + name + "</a></td><td>&nbsp;" + date + "</td><td>&nbsp;&nbsp;" + size
           + "</td></tr>\r\n";
}

// Covers the characters that matter in element text and in the double-quoted href attribute that
// row() writes.
std::string htmlEscape(const std::string& s)
{
    std::string out;
    for (char c : s) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '"')
            out += "&quot;";
        else
            out += c;
    }
    return out;
}

// Bytes that differ from file to file, so a test can compare downloads.
std::string pattern(const std::string& seed, size_t size)
{
    // The seed's bytes are folded into x by an xor-multiply step, then each output byte is the low
    // byte of x after one shift-xor round. The same seed and size always give the same bytes; size
    // 0 gives an empty string.
    std::string out(size, '\0');
    uint32_t x = 2166136261u;
    for (char c : seed)
        x = (x ^ static_cast<unsigned char>(c)) * 16777619u;
    for (size_t i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        out[i] = static_cast<char>(x & 0xff);
    }
    return out;
}

// Zero-padded year, month and day of the local date. The trailing '/' lets the result serve as a
// key prefix for everything in that day.
std::string dayFolder(time_t day)
{
    struct tm tm {};
    localtime_r(&day, &tm);
    char folder[32];
    snprintf(folder, sizeof folder, "/sd/%04d%02d%02d/", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    return folder;
}

// Local midnight of t's day. tm_isdst = -1 makes mktime decide whether summer time holds at
// midnight instead of reusing the flag that held at t.
time_t dayStart(time_t t)
{
    struct tm tm {};
    localtime_r(&t, &tm);
    tm.tm_hour = tm.tm_min = tm.tm_sec = 0;
    tm.tm_isdst = -1;
    return mktime(&tm);
}

// The local time `secondsOfDay` into the day `daysBack` days before `day`,
// counted on the calendar: a day that gains or loses an hour to summer time
// is not 86400 seconds long.
time_t localAt(time_t day, int daysBack, int secondsOfDay)
{
    struct tm tm {};
    localtime_r(&day, &tm);
    // mktime normalises a day of the month at or below zero into the month before. For example,
    // day 2 minus 3 gives -1, which becomes the second-to-last day of the previous month.
    tm.tm_mday -= daysBack;
    tm.tm_hour = secondsOfDay / 3600;
    tm.tm_min = secondsOfDay / 60 % 60;
    tm.tm_sec = secondsOfDay % 60;
    tm.tm_isdst = -1;
    return mktime(&tm);
}

// Accepts only a 14-character YYYYMMDDhhmmss string. The fields are not range-checked, so mktime
// normalises them: a month of 13 becomes January of the next year.
bool parseCompact(const std::string& s, time_t& out)
{
    struct tm tm {};
    if (s.size() != 14
        || sscanf(s.c_str(), "%4d%2d%2d%2d%2d%2d", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &tm.tm_hour, &tm.tm_min,
                  &tm.tm_sec)
               != 6)
        return false;
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    tm.tm_isdst = -1;
    out = mktime(&tm);
    // mktime returns -1 when it cannot represent the time, and that is reported as a parse
    // failure.
    return out != -1;
}

// "bytes=a-b", "bytes=a-", "bytes=-n" against a body of `size` bytes.
enum class Range { None, Ok, Bad };
// With size 1000: "bytes=0-99" gives 0..99, "bytes=900-" gives 900..999, "bytes=-100" gives
// 900..999, "bytes=-5000" is clamped to 0..999, and "bytes=0-5000" has its end clamped to 999.
// "bytes=1000-", "bytes=-0" and any list with a comma are Bad. A non-numeric part makes stoull
// throw, which also yields Bad.
Range parseRange(const std::string& h, size_t size, size_t& first, size_t& last)
{
    if (h.empty())
        return Range::None;
    if (h.rfind("bytes=", 0) != 0 || h.find(',') != std::string::npos)
        return Range::Bad;
    // Drops the six characters of "bytes=".
    std::string byteRange = h.substr(6);
    size_t dash = byteRange.find('-');
    if (dash == std::string::npos)
        return Range::Bad;
    try {
        std::string a = byteRange.substr(0, dash), b = byteRange.substr(dash + 1);
        if (a.empty()) {
            size_t n = std::stoull(b);
            if (n == 0 || size == 0)
                return Range::Bad;
            first = size - std::min(n, size);
            // On an empty body the suffix form has already returned Bad above, so size - 1 cannot
            // wrap here.
            last = size - 1;
        } else {
            first = std::stoull(a);
            last = b.empty() ? size - 1 : std::min<size_t>(std::stoull(b), size - 1);
            // With size 0, "bytes=0-" makes last wrap to the largest size_t, but first >= size
            // still rejects it.
            if (first >= size || last < first)
                return Range::Bad;
        }
    } catch (const std::exception&) {
        return Range::Bad;
    }
    return Range::Ok;
}

// A path's %XX as bytes; unlike a query, a path keeps its '+'.
std::string pathDecode(const std::string& s)
{
    // Only a '%' followed by two hex digits is decoded. "/sd/a%20b" becomes "/sd/a b", while "%zz"
    // and a trailing "%4" are kept as they are. A decoded "%2F" becomes a '/' and so splits the
    // path.
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() && isxdigit(static_cast<unsigned char>(s[i + 1]))
            && isxdigit(static_cast<unsigned char>(s[i + 2]))) {
            out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// An href as a camera writes it: the path's bytes that a URL cannot carry
// as they are, %-coded.
std::string hrefOf(const std::string& path)
{
    // A space becomes "%20" and '%' becomes "%25", so pathDecode() gets back the stored key. Bytes
    // of 0x7f and above, such as UTF-8, are coded one byte at a time. '&' is left alone here and
    // escaped later by htmlEscape().
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : path) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c >= 0x7f || c == '%' || c == '"' || c == '#' || c == '?' || c == '<' || c == '>') {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

}  // namespace

SdCard::SdCard(CameraState& state) : Dialect(state), snapshot_(state.options.width, state.options.height)
{
    // Today comes from the camera's clock, so a test that moves the clock moves the folders.
    time_t today = dayStart(state.clock.now());
    addDay(today, 0);
    addDay(localAt(today, 1, 0), 1);
    addDay(localAt(today, 3, 0), 3);
    // One long recording, a day back, so the search of today stays as it is.
    File longOne;
    longOne.modified = localAt(today, 1, 8 * 3600);
    longOne.kind = Kind::LongRecording;
    // The key falls in yesterday's folder under record000, stamped 08:00:00. Its body stays empty
    // until loadMedia() gives it the long recording.
    files_[dayFolder(longOne.modified) + "record000/REC_080000.avi"] = std::move(longOne);
}

void SdCard::addDay(time_t day, int index)
{
    const std::string base = dayFolder(day);
    // The first day's recordings and pictures begin at the day's edges and on
    // the minute's last second, where a search's bounds lie.
    const int times[] = {0, 10 * 3600, 10 * 3600 + 15 * 60 + 59, 10 * 3600 + 16 * 60, 23 * 3600 + 59 * 60 + 59};
    for (int t : times) {
        char name[32];
        // For t = 36959 this gives hour 10, minute 615 % 60 = 15 and second 59, so the name is
        // "REC_101559.avi".
        snprintf(name, sizeof name, "REC_%02d%02d%02d.avi", t / 3600, t / 60 % 60, t % 60);
        files_[base + "record000/" + name] = File{"", localAt(day, 0, t), {}, Kind::Recording};
        snprintf(name, sizeof name, "IMG_%02d%02d%02d.jpg", t / 3600, t / 60 % 60, t % 60);
        files_[base + "images000/" + name] = File{"", localAt(day, 0, t), {}, Kind::Picture};
    }
    // The index files get fixed 512-byte bodies seeded by their folder, so each day's bytes
    // differ. They are stamped 01:00.
    files_[base + "record000/recdata.db"] = File{"", localAt(day, 0, 3600), pattern(base + "recdata", 512), Kind::Data};
    files_[base + "images000/imgdata.db"] = File{"", localAt(day, 0, 3600), pattern(base + "imgdata", 512), Kind::Data};
}

void SdCard::loadMedia()
{
    // mediaMutex_ is held for the whole load, so concurrent first requests wait for a single load
    // instead of each encoding. mutex_ is taken only after it, the order that handle() and
    // control() also follow.
    std::lock_guard media(mediaMutex_);
    if (mediaTried_)
        return;
    mediaTried_ = true;
    // On failure the error is printed once and kept, and recordings keep empty bodies, which
    // handle() answers with 500.
    if (!SdMedia::load(media_, mediaError_)) {
        fprintf(stderr, "camsim: %s\n", mediaError_.c_str());
        return;
    }
    std::lock_guard lock(mutex_);
    for (auto& [path, f] : files_) {
        // Files added by control() have Kind::Data, so a load never overwrites them.
        if (f.kind == Kind::Recording)
            f.body = media_.shortRecording;
        else if (f.kind == Kind::LongRecording)
            f.body = media_.longRecording;
    }
}

bool SdCard::handles(const HttpRequest& req) const
{
    // Matches "/sd" and paths below "/sd/", but not "/sdx".
    return req.path == "/sd" || req.path.rfind("/sd/", 0) == 0;
}

// Called with mutex_ held. lower_bound finds the first key not less than path, and any key
// starting with path sorts at or just after it, so checking that one key is enough. A folder page
// set through markup_ counts as a folder even with no files, and "/sd/" is always one.
bool SdCard::isFolder(const std::string& path) const
{
    if (path.empty() || path.back() != '/')
        return false;
    if (path == "/sd/" || markup_.count(path))
        return true;
    auto it = files_.lower_bound(path);
    return it != files_.end() && it->first.rfind(path, 0) == 0;
}

void SdCard::makePictures(const std::string& folder)
{
    // A listing shows the pictures' true sizes, so they are made first.
    for (auto it = files_.lower_bound(folder); it != files_.end() && it->first.rfind(folder, 0) == 0; ++it) {
        if (it->second.kind == Kind::Picture && it->second.body.empty()) {
            // A failed encode leaves the body empty, and the listing then shows it as "0K".
            std::string error;
            it->second.body = snapshot_.jpeg(error);
        }
    }
}

std::string SdCard::listing(const std::string& folder) const
{
    std::string page = "<html><head><title>Index of " + htmlEscape(folder) + "</title></head><body><h1>Index of "
                       + htmlEscape(folder) + "</h1><table>\r\n";
    // The parent row is stamped with the camera's current time.
    page += row("../", "Parent Directory", listDate(state_.clock.now()), "-");
    std::set<std::string> seenFolders;
    for (auto it = files_.lower_bound(folder); it != files_.end() && it->first.rfind(folder, 0) == 0; ++it) {
        std::string rest = it->first.substr(folder.size());
        size_t slash = rest.find('/');
        // An entry deeper than one level collapses into a single DIRECTORY row for its first path
        // component. That row is dated from the day of the first file met in it, which is the
        // smallest path.
        if (slash != std::string::npos) {
            std::string sub = rest.substr(0, slash + 1);
            if (seenFolders.insert(sub).second)
                page += row(htmlEscape(hrefOf(folder + sub)), htmlEscape(sub), listDate(dayStart(it->second.modified)),
                            "[DIRECTORY]");
            continue;
        }
        const File& f = it->second;
        std::string name = f.listedName.empty() ? rest : f.listedName;
        // Sizes round up to whole K: 0 bytes shows "0K", 512 shows "1K" and 1025 shows "2K".
        std::string size = !f.listedSize.empty() ? f.listedSize : std::to_string((f.body.size() + 1023) / 1024) + "K";
        page += row(htmlEscape(hrefOf(it->first)), htmlEscape(name), listDate(f.modified), size);
    }
    page += "</table></body></html>\r\n";
    return page;
}

HttpReply SdCard::handle(const HttpRequest& req)
{
    // The path is decoded before lookup, so a stored key with a space is reached through "%20".
    std::string path = pathDecode(req.path);
    if (path == "/sd")
        path = "/sd/";
    std::string body;
    bool isPage = false;
    bool endless = false;
    bool chunked = false;
    int cut = -1;
    // Called before mutex_ is taken, keeping the lock order mediaMutex_ then mutex_.
    loadMedia();
    {
        std::lock_guard lock(mutex_);
        auto m = markup_.find(path);
        // A test page set for a path takes precedence, so it can hide a real folder's listing.
        if (m != markup_.end()) {
            body = m->second;
            isPage = true;
        } else if (isFolder(path)) {
            makePictures(path);
            body = listing(path);
            isPage = true;
        } else {
            auto f = files_.find(path);
            if (f == files_.end())
                return HttpReply::text(404, "<html><body>404 Not Found</body></html>\r\n", "text/html");
            if ((f->second.kind == Kind::Recording || f->second.kind == Kind::LongRecording) && f->second.body.empty())
                return HttpReply::text(500, mediaError_ + "\r\n");  // written once, before loadMedia() returned
            // A picture fetched before any listing of its folder is encoded here and cached in
            // files_.
            if (f->second.kind == Kind::Picture && f->second.body.empty()) {
                std::string error;
                f->second.body = snapshot_.jpeg(error);
                if (f->second.body.empty())
                    return HttpReply::text(500, error + "\r\n");
            }
            // A file with another status is never sent; the status code's number is the whole
            // body.
            if (f->second.status != 200)
                return HttpReply::text(f->second.status, std::to_string(f->second.status) + "\r\n", "text/html");
            // Everything needed is copied while the lock is held, so the reply is built after
            // release.
            body = f->second.body;
            endless = f->second.endless;
            chunked = f->second.chunked;
            cut = f->second.cut;
        }
    }
    if (isPage)
        return HttpReply::text(200, body, "text/html");
    HttpReply r;
    r.contentType = "application/octet-stream";
    r.cutAfter = cut;
    r.chunked = chunked;
    // An endless body is sent whole and repeated, with no Accept-Ranges and no range handling.
    if (endless) {
        r.body = std::move(body);
        r.endless = true;
        return r;
    }
    r.headers.emplace_back("Accept-Ranges", "bytes");
    size_t first = 0, last = 0;
    switch (parseRange(req.header("range"), body.size(), first, last)) {
    case Range::None:
        r.body = std::move(body);
        break;
    case Range::Ok:
        r.status = 206;
        r.headers.emplace_back("Content-Range", "bytes " + std::to_string(first) + "-" + std::to_string(last) + "/"
                                                    + std::to_string(body.size()));
        r.body = body.substr(first, last - first + 1);
        break;
    case Range::Bad:
        r.status = 416;
        r.headers.emplace_back("Content-Range", "bytes */" + std::to_string(body.size()));
        break;
    }
    return r;
}

HttpReply SdCard::control(const QueryPairs& q)
{
    // When both are given, file takes precedence over page.
    std::string page = queryValue(q, "page");
    std::string file = queryValue(q, "file");
    loadMedia();
    std::lock_guard lock(mutex_);
    if (!file.empty()) {
        if (file.rfind("/sd/", 0) != 0 || file.back() == '/')
            return HttpReply::text(400, "file must be a path below /sd/\n");
        File f;
        f.listedName = queryValue(q, "name");
        f.modified = state_.clock.now();
        std::string time = queryValue(q, "time");
        if (!time.empty() && !parseCompact(time, f.modified))
            return HttpReply::text(400, "bad time: " + time + "\n");
        size_t size = 0;
        try {
            // Size defaults to 1024 bytes; a non-number makes stoull throw, which is answered with
            // 400.
            size = std::stoull(queryValue(q, "size").empty() ? "1024" : queryValue(q, "size"));
        } catch (const std::exception&) {
            return HttpReply::text(400, "bad size\n");
        }
        // The limit is 64 << 20, that is 67108864 bytes.
        if (size > (64u << 20))
            return HttpReply::text(400, "size too large\n");
        // fill=TEXT: the bytes are TEXT over and over, so a test owns what
        // the file holds; otherwise they are seeded by the path.
        std::string fill = queryValue(q, "fill");
        if (fill.empty()) {
            f.body = pattern(file, size);
        } else {
            f.body.reserve(size);
            // With fill "ab" and size 5 the body is "ababa": each append is trimmed to the bytes
            // still missing.
            while (f.body.size() < size)
                f.body.append(fill, 0, std::min(fill.size(), size - f.body.size()));
        }
        f.listedSize = queryValue(q, "listed");
        if (!queryValue(q, "status").empty() && !parseIntIn(queryValue(q, "status"), 100, 599, f.status))
            return HttpReply::text(400, "bad status\n");
        if (!queryValue(q, "cut").empty() && !parseIntIn(queryValue(q, "cut"), 0, 1 << 30, f.cut))
            return HttpReply::text(400, "bad cut\n");
        f.endless = queryValue(q, "endless") == "1";
        f.chunked = queryValue(q, "chunked") == "1";
        std::string media = queryValue(q, "media");
        // The short recording replaces the body made from size or fill, and is available only if
        // loadMedia() succeeded above.
        if (media == "short") {
            if (media_.shortRecording.empty())
                return HttpReply::text(500, "no recording: " + mediaError_ + "\n");
            f.body = media_.shortRecording;
        } else if (!media.empty()) {
            return HttpReply::text(400, "media must be short\n");
        }
        // This replaces any entry at that path, including a generated one. Its parent folders then
        // show in listings through the prefix rule.
        files_[file] = std::move(f);
        return HttpReply::text(200, "ok\n");
    }
    if (page.empty() || page.back() != '/')
        return HttpReply::text(400, "page must be a folder path ending in /\n");
    std::string rows = queryValue(q, "rows");
    if (!rows.empty()) {
        long n = 0;
        try {
            n = std::stol(rows);
        } catch (const std::exception&) {
            n = -1;
        }
        // Zero rows is allowed and gives an empty table.
        if (n < 0 || n > 1000000)
            return HttpReply::text(400, "bad rows\n");
        std::string markup = "<html><body><table>\r\n";
        std::string date = listDate(state_.clock.now());
        for (long i = 0; i < n; ++i) {
            // Rows are named F0.avi, F1.avi and so on, linked as page plus name and dated now.
            std::string name = "F" + std::to_string(i) + ".avi";
            markup += row(page + name, name, date, "1K");
        }
        markup += "</table></body></html>\r\n";
        markup_[page] = std::move(markup);
        return HttpReply::text(200, "ok\n");
    }
    // A missing markup value stores an empty page, which handle() then serves as an empty 200 page
    // instead of the real listing.
    markup_[page] = queryValue(q, "markup");
    return HttpReply::text(200, "ok\n");
}

}  // namespace camsim
