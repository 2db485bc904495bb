#pragma once
// The TCP connection to a camera's RTSP server: one non-blocking socket read
// in large pieces into a buffer, which hands out one reply or interleaved
// frame at a time. It waits (poll) only when the buffer holds no whole item
// and the last read emptied the socket; a wait that found the camera silent
// lets its next batch gather before reading on. A wake-up descriptor ends
// any wait at once.
//
// Threads: owned by one reader thread; wake() may be called from any thread.

#include "outside/vxnet/RtspFraming.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vxnet {

class RtspConnection {
public:
    RtspConnection();
    ~RtspConnection();
    RtspConnection(const RtspConnection&) = delete;
    RtspConnection& operator=(const RtspConnection&) = delete;

    // Asked between waits of at most Interrupt::kPollMs while stop_slices
    // is on; a non-zero vxnet code ends the call with it.
    using Stop = std::function<int()>;

    // VXNET_OK, or a vxnet code (the host unknown or not answering, stop).
    int connect(const std::string& host, int port, int64_t deadline_ms, const Stop& stop);
    int send(const std::string& text, int64_t deadline_ms, const Stop& stop);

    enum class Got { Message, Frame, Timeout, Woken, Error };
    // The next item. Timeout when deadline_ms (monotonic) passes first,
    // Woken after wake(), Error with code set (closed by the camera, bad
    // bytes, a message longer than max_bytes, a stop). batch_ms: how long a
    // wait that found nothing lets the camera's next batch gather.
    Got next(int64_t deadline_ms, int batch_ms, size_t max_bytes, const Stop* stop, RtspMessage& message,
             InterleavedFrame& frame, int& code);

    // Ends the current or next wait of the reader thread.
    void wake();
    void close();
    bool isOpen() const { return m_fd >= 0; }
    // Bytes received so far.
    int64_t received() const { return m_received; }

    // One read's size: a batch of a few streams' frames in one call.
    static constexpr size_t kReadBytes = 64 * 1024;

private:
    int waitFor(short events, int64_t deadline_ms, const Stop* stop, bool& woken);
    int fill(int64_t deadline_ms, int batch_ms, const Stop* stop, bool& woken, bool& timedOut);

    int m_fd = -1;
    int m_wakeFd = -1;
    std::vector<uint8_t> m_buffer;
    size_t m_begin = 0;      // first unread byte
    size_t m_end = 0;        // end of the bytes read
    bool m_drained = false;  // the last read left the socket empty
    int64_t m_received = 0;
};

}  // namespace vxnet
