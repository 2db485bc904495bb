/*
 * Turns the camera's fetched system log into list rows and reads the replies to its sync and reset
 * requests. SplitLog keeps the bracketed lines of the file. For each of those lines, RawCellText
 * cuts out the row number, the time or the message, and CellText escapes that text for display.
 * LooksLikeTime decides which time cells may widen their column.
 */
#include "camera/dialogs/forms/SystemLogForm.h"

#include "camera/session/CgiReply.h"

#include <algorithm>

namespace syslog_form {

const char* const kSyncPath = "/cgi-bin/hi3510/logsync.cgi";
const char* const kFilePath = "/log/syslog.txt";
const char* const kResetPath = "/cgi-bin/hi3510/param.cgi?cmd=cleanlog&-name=sys";

bool SyncSucceeded(const CString& reply)
{
    return vxcam::CgiReplyHasLine(reply, "[Succeed]get ok");
}

bool ResetSucceeded(const CString& reply)
{
    return vxcam::CgiReplyHasLine(reply, "[Succeed]set ok");
}

std::vector<std::string> SplitLog(const CString& text)
{
    // By the text's length: a NUL (flash logs hold runs of them after a
    // power cut) is a byte of its line, shown escaped, never the log's end.
    std::string_view s = text.view();
    // Everything up to and including the first CRLF CRLF is dropped; a text without one is split
    // whole.
    size_t blank = s.find("\r\n\r\n");
    if (blank != std::string_view::npos)
        s = s.substr(blank + 4);
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < s.size()) {
        size_t nl = s.find('\n', at);
        // When no '\n' follows, npos makes the rest of the text the last line.
        std::string line(s.substr(at, nl == std::string_view::npos ? std::string_view::npos : nl - at));
        at = nl == std::string_view::npos ? s.size() : nl + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.find('[') != std::string::npos && line.find(']') != std::string::npos)
            lines.push_back(std::move(line));
    }
    return lines;
}

std::string CellText(const std::string& line, int row, int column)
{
    return std::string(vxcam::ShownText(RawCellText(line, row, column)).view());
}

bool LooksLikeTime(std::string_view time)
{
    if (time.empty() || time.size() > kLongestTime)
        return false;
    for (char c : time) {
        if (!(c >= '0' && c <= '9') && c != '-' && c != ':' && c != ' ' && c != '.' && c != '/')
            return false;
    }
    return true;
}

std::string RawCellText(const std::string& line, int row, int column)
{
    if (column == 0)
        return std::to_string(row + 1);
    size_t open = line.find('[');
    size_t close = line.find(']');
    if (open == std::string::npos || close == std::string::npos || close < open)
        return {};
    if (column == 1) {
        std::string time = line.substr(open + 1, close - open - 1);
        std::replace(time.begin(), time.end(), '_', '-');
        return time;
    }
    // The message starts two characters past ']', which skips one separator: for "[12_30] up",
    // column 1 gives "12-30" and column 2 gives "up", while "[12_30]x" gives an empty message.
    if (column == 2 && close + 2 < line.size())
        return line.substr(close + 2);
    return {};
}

}  // namespace syslog_form
