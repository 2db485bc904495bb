#pragma once
// What an RTSP server sends over its TCP connection, one item at a time:
// replies (status line, header lines, a body of exactly Content-Length
// bytes), requests of its own (read the same way and passed over), and RTP
// or RTCP frames interleaved between them ('$', channel, 16-bit length,
// payload). Each item is read by its own length, never by looking for a
// marker in what follows, so replies and frames may interleave in any order
// and any split across reads.
//
// Threads: plain functions, no state.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vxnet {

struct RtspMessage {
    bool isReply = false;  // a reply ("RTSP/1.0 200 OK"); else a request of the server
    int status = 0;        // the reply's status code
    std::string startLine;
    std::vector<std::pair<std::string, std::string>> headers;  // in order, values trimmed
    std::string body;

    // The first header of that name (any case), null when there is none.
    const std::string* header(std::string_view name) const;
    // The CSeq header's value, -1 when missing or not a number.
    int cseq() const;
};

struct InterleavedFrame {
    int channel = 0;
    const uint8_t* data = nullptr;  // points into the parsed buffer
    size_t size = 0;
};

enum class RtspItem {
    NeedMore,  // the buffer ends inside the item
    Message,
    Frame,
    TooLarge,  // a head or announced body larger than the limit
    Bad,       // bytes that are neither (a NUL in a head, a bad start line or length)
};

// Reads the item at the start of data. consumed is its length for Message
// and Frame; message is filled for Message, frame for Frame. A message's
// head and body may each be at most max_bytes long: a longer head or a
// larger Content-Length gives TooLarge as soon as it shows, before the body
// arrives.
RtspItem parseRtspItem(const uint8_t* data, size_t size, size_t max_bytes, RtspMessage& message,
                       InterleavedFrame& frame, size_t& consumed);

}  // namespace vxnet
