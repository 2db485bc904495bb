/*
 * Takes the item at the start of a buffer: an interleaved frame by its four-byte header, or a
 * reply or server request by its head lines and Content-Length. parseRtspItem does the whole job,
 * calling statusOf, isRequestLine and lengthOf to check the start line and the body length;
 * RtspMessage's header and cseq read the parsed headers afterwards. Nothing is kept between calls:
 * after NeedMore the caller offers the same bytes again with more behind them.
 */
#include "outside/vxnet/RtspFraming.h"

#include "outside/vxnet/TextParts.h"

#include <cstring>
#include <strings.h>

namespace vxnet {

namespace {

// "RTSP/1.0 200 OK": the status, or -1.
int statusOf(std::string_view line)
{
    // e.g. "RTSP/1.0 200 OK": the space at 8 and the digits at 9 to 11 give 200; a fourth digit or
    // any other character right after them gives -1.
    const size_t space = line.find(' ');
    if (space == std::string_view::npos || line.size() < space + 4)
        return -1;
    int status = 0;
    for (size_t i = space + 1; i < space + 4; ++i) {
        if (line[i] < '0' || line[i] > '9')
            return -1;
        status = status * 10 + (line[i] - '0');
    }
    if (line.size() > space + 4 && line[space + 4] != ' ')
        return -1;
    return status;
}

// "OPTIONS * RTSP/1.0": a request the server sends to its client.
bool isRequestLine(std::string_view line)
{
    const size_t first = line.find(' ');
    // Needs a non-empty method, at least two spaces and a last word starting "RTSP/"; the middle
    // part is not checked.
    const size_t last = line.rfind(' ');
    return first != std::string_view::npos && first > 0 && last > first && line.substr(last + 1).rfind("RTSP/", 0) == 0;
}

// A Content-Length value: digits only. -1 when malformed, max+1 when larger
// than max (however many digits it has).
int64_t lengthOf(std::string_view value, size_t max)
{
    if (value.empty())
        return -1;
    uint64_t n = 0;
    for (char c : value) {
        if (c < '0' || c > '9')
            return -1;
        n = n * 10 + uint64_t(c - '0');
        // Stopping once past max keeps n from overflowing; e.g. with max 1048576 a value of twenty
        // 9s returns 1048577 after its seventh digit.
        if (n > max)
            return int64_t(max) + 1;
    }
    return int64_t(n);
}

}  // namespace

const std::string* RtspMessage::header(std::string_view name) const
{
    for (const auto& h : headers)
        if (equalsNoCase(h.first, name))
            return &h.second;
    return nullptr;
}

int RtspMessage::cseq() const
{
    const std::string* v = header("CSeq");
    // At most nine digits, so n stays below 10^9 and fits an int.
    if (!v || v->empty() || v->size() > 9)
        return -1;
    int n = 0;
    for (char c : *v) {
        if (c < '0' || c > '9')
            return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

RtspItem parseRtspItem(const uint8_t* data, size_t size, size_t max_bytes, RtspMessage& message,
                       InterleavedFrame& frame, size_t& consumed)
{
    consumed = 0;
    if (size == 0)
        return RtspItem::NeedMore;
    // '$', channel, length high byte, length low byte: e.g. '$', 0, 0x05, 0xDC is channel 0 with
    // 1500 bytes, consumed 1504; the frame's data points into the caller's buffer.
    if (data[0] == '$') {
        if (size < 4)
            return RtspItem::NeedMore;
        const size_t length = (size_t(data[2]) << 8) | data[3];
        if (size < 4 + length)
            return RtspItem::NeedMore;
        frame.channel = data[1];
        frame.data = data + 4;
        frame.size = length;
        consumed = 4 + length;
        return RtspItem::Frame;
    }

    // Blank lines between messages are passed over with the message.
    const char* text = reinterpret_cast<const char*>(data);
    size_t at = 0;
    while (at < size && (text[at] == '\r' || text[at] == '\n'))
        ++at;
    const size_t headStart = at;
    // Read twice: first only to learn whether the message is whole, keeping
    // nothing of a head still arriving however often it is looked at, then
    // to keep it.
    int64_t bodyLength = 0;
    for (int pass = 0; pass < 2; ++pass) {
        const bool keep = pass == 1;
        // Reset at the start of each pass, so pass 1 starts from nothing and values of an earlier
        // call never carry into this message.
        message = RtspMessage{};
        at = headStart;
        bool first = true;
        bool anyHeader = false;
        for (;;) {
            const void* nl = std::memchr(text + at, '\n', size - at);
            if (!nl)
                return size - headStart > max_bytes ? RtspItem::TooLarge : RtspItem::NeedMore;
            const size_t end = size_t(static_cast<const char*>(nl) - text);
            // The head is measured from after the skipped blank lines, so leading CR/LF never
            // count against max_bytes.
            if (end - headStart > max_bytes)
                return RtspItem::TooLarge;
            std::string_view line(text + at, end - at);
            at = end + 1;
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            if (line.find('\0') != std::string_view::npos)
                return RtspItem::Bad;
            if (first) {
                first = false;
                if (line.rfind("RTSP/", 0) == 0) {
                    message.isReply = true;
                    message.status = statusOf(line);
                    // Rejects statusOf's -1 as well as codes below 100.
                    if (message.status < 100)
                        return RtspItem::Bad;
                } else if (!isRequestLine(line)) {
                    return RtspItem::Bad;
                }
                if (keep)
                    message.startLine = std::string(line);
                continue;
            }
            // The empty line ends the head; the body follows directly.
            if (line.empty())
                break;
            // A line starting with space or tab continues the previous header's value, joined with
            // one space; before any header it is parsed as a header line of its own.
            if ((line.front() == ' ' || line.front() == '\t') && anyHeader) {
                if (keep) {
                    message.headers.back().second += ' ';
                    message.headers.back().second += trimSpace(line);
                }
                continue;
            }
            const size_t colon = line.find(':');
            if (colon == std::string_view::npos || colon == 0)
                return RtspItem::Bad;
            std::string_view name = trimSpace(line.substr(0, colon));
            std::string_view value = trimSpace(line.substr(colon + 1));
            // Checked in both passes, so an oversized body gives TooLarge before any of it is
            // buffered; a repeated Content-Length overrides the earlier one for the body length.
            if (equalsNoCase(name, "Content-Length")) {
                bodyLength = lengthOf(value, max_bytes);
                if (bodyLength < 0)
                    return RtspItem::Bad;
                if (bodyLength > int64_t(max_bytes))
                    return RtspItem::TooLarge;
            }
            anyHeader = true;
            if (keep)
                message.headers.emplace_back(std::string(name), std::string(value));
        }
        // In pass 0 this returns before anything is kept, so reaching pass 1 means the whole body
        // is buffered; without a Content-Length the body is empty.
        if (size - at < size_t(bodyLength))
            return RtspItem::NeedMore;
    }
    message.body.assign(text + at, size_t(bodyLength));
    // consumed covers the skipped blank lines, the head and the body.
    consumed = at + size_t(bodyLength);
    return RtspItem::Message;
}

}  // namespace vxnet
