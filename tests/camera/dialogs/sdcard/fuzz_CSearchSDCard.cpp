// A memory card's listing pages are the camera's text: any bytes through the
// row parser, the link resolver and a whole search whose every page is the
// input. No crash; a resolved link is absolute, climbs nowhere and carries
// no byte a request line cannot; a local name is never a path; the search
// stays within its bounds.
#include "camera/dialogs/sdcard/CSearchSDCard.h"
#include "camera/dialogs/sdcard/SdLocalFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Check(bool ok, const char* what)
{
    if (!ok) {
        fprintf(stderr, "fuzz_CSearchSDCard: %s\n", what);
        abort();
    }
}

void CheckLink(const CString& link)
{
    std::string_view l = link.view();
    if (l.empty())
        return;
    Check(l.front() == '/', "a resolved link is absolute");
    for (char ch : l) {
        unsigned char c = static_cast<unsigned char>(ch);
        Check(c > 0x20 && c < 0x7f && c != '\\' && c != '"' && c != '#' && c != '?', "a link byte a request cannot carry");
    }
    std::string decoded = CSearchSDCard::PercentDecoded(l);
    Check(decoded.find('\0') == std::string::npos, "a NUL in a resolved link");
    Check(decoded.find("/../") == std::string::npos && decoded.find("/./") == std::string::npos,
          "a resolved link climbs");
    Check(CSearchSDCard::RequestPath(link) == link, "a resolved link is coded once");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CString page(std::string(reinterpret_cast<const char*>(data), size).c_str());
    CArray<STSearchFile> rows;
    CSearchSDCard::ParseFiles(page, rows);
    for (INT_PTR i = 0; i < rows.GetSize(); ++i) {
        const STSearchFile& f = rows[i];
        CString link = CSearchSDCard::ResolveLink("/sd/20261210/", f.strLink);
        CheckLink(link);
        CString name = sdcard::LocalName(f.strName, link);
        std::string_view n = name.view();
        Check(n.find('/') == std::string_view::npos && n != "." && n != "..", "a local name is a path");
        for (char ch : n)
            Check(static_cast<unsigned char>(ch) >= 0x20 && ch != '\\' && ch != 0x7f, "a local name's control byte");
        CString shown = CSearchSDCard::ShownText(f.strName);
        for (char ch : shown.view())
            Check(static_cast<unsigned char>(ch) >= 0x20 && ch != 0x7f, "a shown name's control byte");
        sdcard::SizeBounds b = sdcard::DownloadBounds(f.strSize, 1 << 30, 0);
        Check(b.minBytes >= 0 && (b.maxBytes < 0 || b.maxBytes >= b.minBytes), "size bounds out of order");
    }
    // Every folder of the card is this page; the bounds end the walk.
    CSearchSDCard::Limits limits;
    limits.maxPages = 50;
    limits.maxResults = 500;
    int reads = 0;
    CSearchSDCard::Hooks hooks;
    hooks.read = [&](const CString& path, CString& out) {
        ++reads;
        CheckLink(path);
        out = page;
        return 1;
    };
    COleDateTime start, end;
    start.SetDateTime(2000, 1, 1, 0, 0, 0);
    end.SetDateTime(2100, 1, 1, 0, 0, 0);
    CArray<STSearchFile> found;
    CSearchSDCard::Outcome o = CSearchSDCard::SearchFiles(hooks, start, end, found, 1, limits);
    Check(reads <= limits.maxPages && o.pages <= limits.maxPages, "the search read past its page bound");
    Check(found.GetSize() <= limits.maxResults, "the search kept past its result bound");
    for (INT_PTR i = 0; i < found.GetSize(); ++i)
        CheckLink(found[i].strLink);
    return 0;
}
