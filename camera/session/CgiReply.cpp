/*
 * Reads the whole reply texts of camera CGI requests and decides whether a request worked.
 * CgiReplyStatus parses the status line, and Body cuts off the head. CgiVariableReader walks the
 * body one statement or plain line at a time, and AnyLine uses it to test only the plain lines.
 * The success checks combine these, and the remaining helpers prepare text for logs (escaping,
 * masking secrets) and parse the camera's clock text.
 */
#include "camera/session/CgiReply.h"

#include "outside/vxnet/vxnet.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

namespace vxcam {

// Gives the three-digit code of a status line such as "HTTP/1.1 200 OK" (200) and 0 when the text
// has no such line. "HTTP/1 404" passes without a minor version, while "HTTP/1.1 2000" gives 0
// because a fourth digit follows the code.
int CgiReplyStatus(std::string_view reply)
{
    if (reply.substr(0, 5) != "HTTP/")
        return 0;
    size_t p = 5;
    // Reads past the end as NUL, so every lookahead below stays in range even on a truncated line.
    auto at = [&](size_t i) { return i < reply.size() ? reply[i] : '\0'; };
    auto digit = [&](size_t i) { return isdigit(static_cast<unsigned char>(at(i))) != 0; };
    // version: digits '.' digits
    if (!digit(p))
        return 0;
    while (digit(p))
        ++p;
    if (at(p) == '.') {
        ++p;
        while (digit(p))
            ++p;
    }
    if (at(p) != ' ')
        return 0;
    ++p;
    int code = 0;
    for (int i = 0; i < 3; ++i, ++p) {
        if (!digit(p))
            return 0;
        code = code * 10 + (at(p) - '0');
    }
    // The code may also end the text; any other character right after it is refused.
    if (p < reply.size() && at(p) != ' ' && at(p) != '\r' && at(p) != '\n')
        return 0;
    return code;
}

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

}  // namespace

// Gives the index of the next '\n' from from, or the text size when the line is the last one.
size_t CgiVariableReader::LineEnd(size_t from) const
{
    size_t lf = text_.find('\n', from);
    return lf == std::string_view::npos ? text_.size() : lf;
}

// Parses "[var ]name = value" starting at at and also moves the reader on. It returns false,
// leaving at_ where it was, when there is no name or no '='.
bool CgiVariableReader::ReadStatement(size_t at, bool startsLine, CgiVariable& var)
{
    const size_t size = text_.size();
    size_t p = at;
    var = CgiVariable();
    var.startsLine = startsLine;
    // "var" counts only when a blank follows, so "variable=1" reads as the name "variable".
    if (text_.substr(p, 3) == "var" && p + 3 < size && IsBlank(text_[p + 3])) {
        var.withVar = true;
        p += 3;
        while (p < size && IsBlank(text_[p]))
            ++p;
    }
    const size_t nameStart = p;
    while (p < size && !IsBlank(text_[p]) && text_[p] != '=' && text_[p] != ';' && text_[p] != '"' && text_[p] != '\''
           && text_[p] != '\r' && text_[p] != '\n')
        ++p;
    if (p == nameStart)
        return false;
    var.name = text_.substr(nameStart, p - nameStart);
    while (p < size && IsBlank(text_[p]))
        ++p;
    if (p >= size || text_[p] != '=')
        return false;
    ++p;
    while (p < size && IsBlank(text_[p]))
        ++p;
    const size_t valueStart = p;
    size_t end = std::string_view::npos;  // just after the statement
    bool more = false;                    // another statement may follow on the line
    // A quoted value first looks for the quote followed by ';', and this search is not limited to
    // the line. For example, a="x;y";b=1 gives x;y and lets b follow. Failing that, it takes the
    // next lone quote. With no closing quote at all, the value stays empty and closed stays false.
    if (p < size && (text_[p] == '"' || text_[p] == '\'')) {
        var.quote = text_[p];
        const char close[] = {var.quote, ';'};
        size_t q = text_.find(std::string_view(close, 2), p + 1);
        if (q != std::string_view::npos) {
            var.closed = var.closedBySemicolon = more = true;
            end = q + 2;
        } else if ((q = text_.find(var.quote, p + 1)) != std::string_view::npos) {
            var.closed = true;
            end = q + 1;
        }
        if (var.closed)
            var.value = text_.substr(p + 1, q - p - 1);
    } else {
        // An unquoted value is taken only when its ';' lies on the same line; otherwise the value
        // stays empty and the statement is open.
        size_t semi = text_.find(';', p);
        if (semi != std::string_view::npos && semi < LineEnd(p)) {
            var.value = text_.substr(p, semi - p);
            var.closed = more = true;
            end = semi + 1;
        }
    }
    if (end == std::string_view::npos)
        end = LineEnd(p);
    // Searches the raw text, quotes included, so a="x;y"; gives upToSemicolon "x with its opening
    // quote.
    size_t semi = text_.substr(valueStart, end - valueStart).find(';');
    if (semi != std::string_view::npos) {
        var.hasSemicolon = true;
        var.upToSemicolon = text_.substr(valueStart, semi);
    }
    // After a ';' the next call goes on in the same line; in every other case the rest of the line
    // is dropped.
    if (more) {
        at_ = end;
        afterSemicolon_ = true;
    } else {
        // Whatever follows on the line belongs to no statement.
        size_t lineEnd = LineEnd(end);
        at_ = lineEnd < size ? lineEnd + 1 : size;
        afterSemicolon_ = false;
    }
    return true;
}

// Gives one item per call: a statement (isVariable true) or a plain line. Line is empty for a
// statement that follows a ';', and holds the whole line otherwise. It returns false once the text
// is used up.
bool CgiVariableReader::Next(bool& isVariable, CgiVariable& var, std::string_view& line)
{
    const size_t size = text_.size();
    while (at_ < size) {
        if (afterSemicolon_) {
            afterSemicolon_ = false;
            size_t p = at_;
            while (p < size && IsBlank(text_[p]))
                ++p;
            // When nothing after the ';' parses, the remainder of that line is skipped.
            if (ReadStatement(p, false, var)) {
                isVariable = true;
                line = std::string_view();
                return true;
            }
            size_t lineEnd = LineEnd(p);
            at_ = lineEnd < size ? lineEnd + 1 : size;
            continue;
        }
        const size_t lineEnd = LineEnd(at_);
        line = text_.substr(at_, lineEnd - at_);
        // Strips the CR, so CRLF texts compare like LF ones.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        size_t p = at_;
        while (p < lineEnd && IsBlank(text_[p]))
            ++p;
        if (ReadStatement(p, true, var)) {
            isVariable = true;
            return true;
        }
        at_ = lineEnd < size ? lineEnd + 1 : size;
        isVariable = false;
        return true;
    }
    return false;
}

namespace {

bool IsSpace(char c)
{
    return isspace(static_cast<unsigned char>(c)) != 0;
}

std::string_view TrimmedFront(std::string_view s)
{
    while (!s.empty() && IsSpace(s.front()))
        s.remove_prefix(1);
    return s;
}

// The body is one <Message> element, optionally after an XML declaration.
bool IsMessageDocument(std::string_view body)
{
    std::string_view p = TrimmedFront(body);
    if (p.substr(0, 5) == "<?xml") {
        size_t end = p.find("?>");
        if (end == std::string_view::npos)
            return false;
        p = TrimmedFront(p.substr(end + 2));
    }
    // Needs "<Message" followed by '>' or a space, so "<Messages>" is refused; after trailing
    // whitespace the text must end in "</Message>".
    if (p.substr(0, 8) != "<Message" || p.size() < 9 || (p[8] != '>' && p[8] != ' '))
        return false;
    while (!p.empty() && IsSpace(p.back()))
        p.remove_suffix(1);
    constexpr std::string_view kEnd = "</Message>";
    return p.size() >= kEnd.size() && p.substr(p.size() - kEnd.size()) == kEnd;
}

// What follows the head of a whole reply text; the text itself when it has
// no status line.
std::string_view Body(std::string_view reply)
{
    // A text without a status line counts as all body; with one, a head that has no blank CRLF
    // line gives an empty body.
    if (CgiReplyStatus(reply) == 0)
        return reply;
    size_t blank = reply.find("\r\n\r\n");
    return blank == std::string_view::npos ? std::string_view() : reply.substr(blank + 4);
}

// Calls see(line) for each line of the body that holds no "var " statement,
// and stops when it returns true.
template <class See>
bool AnyLine(std::string_view reply, See see)
{
    CgiVariableReader reader(Body(reply));
    bool isVariable = false;
    CgiVariable var;
    std::string_view line;
    while (reader.Next(isVariable, var, line)) {
        // Skips statements that begin with "var" and those found after a ';'. A bare "x=1" at the
        // start of a line still reaches see as a line.
        if (isVariable && (var.withVar || !var.startsLine))
            continue;
        if (see(line))
            return true;
    }
    return false;
}

}  // namespace

// With a status line only 200 counts; without one, the text must be a single Message document.
bool CgiGetSucceeded(std::string_view reply)
{
    int status = CgiReplyStatus(reply);
    if (status != 0)
        return status == 200;
    return IsMessageDocument(reply);
}

bool CgiPostSucceeded(std::string_view reply)
{
    // Cameras refuse a setting with "[Error]" under status 200: that write
    // did not happen.
    return CgiReplyStatus(reply) == 200 && !CgiReplyRefused(reply);
}

bool CgiReplyRefused(std::string_view reply)
{
    return CgiReplyHasLine(reply, "[Error]");
}

bool CgiReplyHasLine(std::string_view reply, std::string_view word)
{
    // Matches only at the very start of a line, so an indented "[Error]" is not found.
    return AnyLine(reply, [word](std::string_view line) { return line.substr(0, word.size()) == word; });
}

CString ShownText(std::string_view text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else if ((c == 0xE2 || c == 0xD8) && i + 1 < text.size()) {
            // U+200E, U+200F, U+202A-U+202E, U+2066-U+2069 (E2 80 8E ..., E2 81 A6 ...)
            // and U+061C (D8 9C).
            unsigned cp = 0;
            size_t len = 0;
            unsigned char c1 = static_cast<unsigned char>(text[i + 1]);
            if (c == 0xD8 && c1 == 0x9C) {
                cp = 0x061C;
                len = 2;
            } else if (c == 0xE2 && i + 2 < text.size()) {
                unsigned char c2 = static_cast<unsigned char>(text[i + 2]);
                if ((c1 & 0xC0) == 0x80 && (c2 & 0xC0) == 0x80) {
                    // Decodes three UTF-8 bytes; E2 80 8E gives (2<<12)|(0<<6)|0x0E = 0x200E.
                    cp = ((c & 0x0Fu) << 12) | ((c1 & 0x3Fu) << 6) | (c2 & 0x3Fu);
                    len = 3;
                }
            }
            bool turns = cp == 0x061C || cp == 0x200E || cp == 0x200F || (cp >= 0x202A && cp <= 0x202E)
                         || (cp >= 0x2066 && cp <= 0x2069);
            if (turns) {
                char code[8];
                std::snprintf(code, sizeof code, "\\u%04X", cp);
                out += code;
                // Skips the rest of the mark, one less than its length because the loop adds one.
                i += len - 1;
            } else {
                // Any other sequence copies only this byte; its following bytes are copied on
                // later passes.
                out += text[i];
            }
        } else {
            out += text[i];
        }
    }
    return CString(std::move(out));
}

CString MaskSecrets(const CString& text, const CString& password, const CString& passwordEncoded)
{
    // The transport library's rule, so every log line of the system masks
    // alike: password-like parameters, variable lines and attributes (other
    // accounts' passwords in replies too) and the session's own secrets.
    const char* secrets[] = {password, passwordEncoded};
    char* safe = nullptr;
    // When masking fails, the text is replaced by "(not logged)", so the unmasked text never
    // reaches the log.
    if (vxnet_redact_text(text, secrets, 2, &safe) != 0 || !safe)
        return CString("(not logged)");
    CString out(safe);
    vxnet_free_cgi_output(&safe);
    return out;
}

// Accepts exactly 14 digits: year (4), month, day, hour, minute and second (2 each).
bool ParseCameraTimeText(const CString& text, COleDateTime& out)
{
    if (text.GetLength() != 14)
        return false;
    const char* t = text;
    for (int i = 0; i < 14; ++i) {
        if (!isdigit(static_cast<unsigned char>(t[i])))
            return false;
    }
    auto num = [t](int from, int len) {
        int v = 0;
        for (int i = 0; i < len; ++i)
            v = v * 10 + (t[from + i] - '0');
        return v;
    };
    COleDateTime parsed;
    // SetDateTime refuses out-of-range fields such as month 13, and the text is then rejected.
    if (parsed.SetDateTime(num(0, 4), num(4, 2), num(6, 2), num(8, 2), num(10, 2), num(12, 2)) != 0
        || parsed.GetStatus() != COleDateTime::valid)
        return false;
    // Out is written only on success and keeps its old value otherwise.
    out = parsed;
    return true;
}

}  // namespace vxcam
