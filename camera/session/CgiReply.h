#pragma once
// Reading the whole HTTP reply texts that vxnet hands back for CGI requests,
// and keeping account secrets out of log lines. No state; any thread.

#include "platform/platform.h"

#include <string_view>

namespace vxcam {

// Replies are read by their length: a camera's reply is data and may hold
// NUL bytes of its own. Each reader takes the text as a view, a CString
// (whole, by its length) or a C string (a null pointer reads as "").

// The status code of the reply's first line ("HTTP/1.x NNN ..."), or 0 when
// the first line is not a status line.
int CgiReplyStatus(std::string_view reply);

// A GET succeeded: status 200, or (an HV camera's reply without a status
// line) a body that is one <Message> document. A page that merely quotes
// "HTTP/1.1 200" or "</Message>" does not pass.
bool CgiGetSucceeded(std::string_view reply);
// A POST succeeded: status 200 and no refusal (CgiReplyRefused).
bool CgiPostSucceeded(std::string_view reply);

// The parameter CGI's refusal: a line of the body that begins with
// "[Error]". The body is read as the camera writes it, variable lines
// (var NAME="VALUE";) whole with their values, line breaks inside the quotes
// included, so a value that says "[Error]" is a value, never a refusal.
bool CgiReplyRefused(std::string_view reply);
// One statement of a reply's variable lines, as the camera wrote it:
// [var ]NAME=VALUE; with blanks around "=" meaning nothing. A statement
// begins a line (after blanks) or follows the ";" that ends the previous one
// on its line; a "var " or a quote inside a value is never the start of one.
struct CgiVariable {
    std::string_view name;           // NAME, whole
    bool withVar = false;            // written "var NAME=..."
    bool startsLine = false;         // else it follows a ";" on its line
    char quote = 0;                  // '"', '\'' or 0 (unquoted)
    std::string_view value;          // between the quotes, or up to ";"
    bool closed = false;             // the value's end was found
    bool closedBySemicolon = false;  // quoted: its closing quote stands before ";"
    std::string_view upToSemicolon;  // from the first byte after "=" to the first ";" of the statement
    bool hasSemicolon = false;
};

// Reads a text as variable lines. A quoted value runs to its closing quote
// before ";" or, without one, to the next quote of its kind, over line
// breaks too; an unquoted one to ";" on its line. Lines that hold no
// statement are handed out as lines.
class CgiVariableReader {
public:
    explicit CgiVariableReader(std::string_view text) : text_(text) {}
    // The next statement (true, `var` set, `line` = its first line when it
    // starts one, else empty) or the next other line (false in `isVariable`).
    // False at the end of the text.
    bool Next(bool& isVariable, CgiVariable& var, std::string_view& line);

private:
    bool ReadStatement(size_t at, bool startsLine, CgiVariable& var);
    size_t LineEnd(size_t from) const;

    std::string_view text_;
    size_t at_ = 0;
    bool afterSemicolon_ = false;  // at_ follows a statement's ";" on its line
};

// A line of the body, read as above, that begins with `line` ("[Succeed]get
// ok"): the camera's own word, not a value that quotes it.
bool CgiReplyHasLine(std::string_view reply, std::string_view line);

inline std::string_view ReplyView(const char* reply)
{
    return reply ? std::string_view(reply) : std::string_view();
}
inline int CgiReplyStatus(const char* reply)
{
    return CgiReplyStatus(ReplyView(reply));
}
inline int CgiReplyStatus(const CString& reply)
{
    return CgiReplyStatus(reply.view());
}
inline bool CgiGetSucceeded(const char* reply)
{
    return reply && CgiGetSucceeded(ReplyView(reply));
}
inline bool CgiGetSucceeded(const CString& reply)
{
    return CgiGetSucceeded(reply.view());
}
inline bool CgiPostSucceeded(const char* reply)
{
    return CgiPostSucceeded(ReplyView(reply));
}
inline bool CgiPostSucceeded(const CString& reply)
{
    return CgiPostSucceeded(reply.view());
}
inline bool CgiReplyRefused(const CString& reply)
{
    return CgiReplyRefused(reply.view());
}
inline bool CgiReplyHasLine(const CString& reply, std::string_view line)
{
    return CgiReplyHasLine(reply.view(), line);
}

// A camera's text as it may be shown in a list or a box: control characters
// written as "\n", "\t", "\r" or "\xHH", and the characters that turn the
// direction of what follows (U+202A to U+202E, U+2066 to U+2069, U+200E,
// U+200F, U+061C) as "\u202E" and the like, so "evil\u202Eexe.txt" cannot
// pass for another name. Bytes that are no UTF-8 stay as they are.
CString ShownText(std::string_view text);

// A copy of `text` for a log line: every occurrence of the password and of
// its percent-encoded form, and the value of every "password=" (any case), is
// replaced by "***".
CString MaskSecrets(const CString& text, const CString& password, const CString& passwordEncoded);

// The camera clock's text "YYYYMMDDhhmmss": exactly 14 digits forming a valid
// date and time. False (and `out` untouched) otherwise.
bool ParseCameraTimeText(const CString& text, COleDateTime& out);

}  // namespace vxcam
