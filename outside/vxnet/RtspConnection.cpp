/*
 * Moves bytes between the reader thread and one TCP socket to the camera, with a second descriptor
 * that can end any wait. connect and send block only through waitFor, which polls the socket
 * together with the wake descriptor, in slices when a stop callback is given so it can be asked
 * between them. next parses whole items out of one growing buffer and calls fill for more bytes
 * only when the buffer ends inside an item. m_begin and m_end mark the unread bytes, and m_drained
 * lets fill skip a recv that would only find the socket empty.
 */
#include "outside/vxnet/RtspConnection.h"

#include "outside/vxnet/BitrateMeter.h"
#include "outside/vxnet/ErrorMap.h"
#include "outside/vxnet/Interrupt.h"
#include "outside/vxnet/vxnet.h"

extern "C" {
#include <libavutil/error.h>
}

#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vxnet {

namespace {

// A wait that lasted this long found the camera silent (as the reader's
// own threshold for batching).
constexpr int64_t kWaitedMs = 2;

enum class Wait { Ready, TimedOut, Woken, Stopped };

}  // namespace

// The eventfd starts at zero and is non-blocking; if it cannot be made, m_wakeFd stays negative
// and waits poll the socket alone.
RtspConnection::RtspConnection() : m_wakeFd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

RtspConnection::~RtspConnection()
{
    close();
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

// Resets the read window too, so a later connect starts with an empty buffer; m_received keeps
// counting across connections.
void RtspConnection::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_begin = m_end = 0;
    m_drained = false;
}

void RtspConnection::wake()
{
    // Adding one to the eventfd counter makes it readable, which ends any poll that includes it;
    // the write's result is discarded.
    const uint64_t one = 1;
    if (m_wakeFd >= 0)
        (void)!::write(m_wakeFd, &one, sizeof one);
}

// Waits for events on the socket: 0 when they came, else the vxnet code of
// the stop, or 1 when the deadline passed, 2 when woken.
int RtspConnection::waitFor(short events, int64_t deadline_ms, const Stop* stop, bool& woken)
{
    // Loops because a poll can end without a result: a signal (EINTR), or a slice of
    // Interrupt::kPollMs passing while the deadline is still ahead and the stop callback has to be
    // asked again.
    for (;;) {
        if (stop && *stop) {
            if (int code = (*stop)())
                return code;
        }
        const int64_t left = deadline_ms - BitrateMeter::nowMs();
        if (left <= 0)
            return 1;
        const int64_t slice = stop && *stop ? std::min<int64_t>(left, Interrupt::kPollMs) : left;
        pollfd fds[2] = {{m_fd, events, 0}, {m_wakeFd, POLLIN, 0}};
        // The timeout is capped at 1000000 ms so it fits the int argument; a longer wait just
        // loops.
        const int n = ::poll(fds, m_wakeFd >= 0 ? 2 : 1, int(std::min<int64_t>(slice, 1000000)));
        if (n < 0 && errno != EINTR)
            return errorFromAv(AVERROR(errno));
        // The wake descriptor is checked before the socket, so wake() wins when both are ready.
        if (n > 0 && (fds[1].revents & POLLIN)) {
            woken = true;
            return 2;
        }
        // Any revents counts, POLLERR or POLLHUP included, so the caller's next recv or getsockopt
        // reports the socket's error.
        if (n > 0 && fds[0].revents)
            return 0;
    }
}

int RtspConnection::connect(const std::string& host, int port, int64_t deadline_ms, const Stop& stop)
{
    close();
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found)
        return VXNET_ERR_CONNECT;
    int code = VXNET_ERR_CONNECT;
    bool outOfTime = false;
    // Tries each resolved address in turn until one connects; a wait that ended other than by
    // readiness (deadline, wake, stop or poll failure) ends the search.
    for (addrinfo* a = found; a && m_fd < 0 && !outOfTime; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0)
            continue;
        m_fd = fd;
        if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0)
            break;
        // A non-blocking connect reports EINPROGRESS; writability then means it finished, and
        // SO_ERROR tells whether it succeeded.
        if (errno == EINPROGRESS) {
            bool woken = false;
            const int waited = waitFor(POLLOUT, deadline_ms, &stop, woken);
            int error = 0;
            socklen_t length = sizeof error;
            if (waited == 0 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0)
                break;
            outOfTime = waited != 0;
            // Wake and deadline both give VXNET_ERR_TIMEOUT; a negative wait result is returned as
            // it is; otherwise a pending socket error is mapped, else a plain connect failure.
            code = waited == 1 || waited == 2 ? VXNET_ERR_TIMEOUT
                   : waited < 0               ? waited
                   : error                    ? errorFromAv(AVERROR(error))
                                              : VXNET_ERR_CONNECT;
        } else {
            code = errorFromAv(AVERROR(errno));
        }
        ::close(fd);
        m_fd = -1;
    }
    ::freeaddrinfo(found);
    return m_fd >= 0 ? VXNET_OK : code;
}

int RtspConnection::send(const std::string& text, int64_t deadline_ms, const Stop& stop)
{
    size_t done = 0;
    while (done < text.size()) {
        if (m_fd < 0)
            return VXNET_ERR_CONNECT;
        // MSG_NOSIGNAL keeps a connection closed by the camera from raising SIGPIPE; the send
        // fails with an error instead.
        const ssize_t n = ::send(m_fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN)
            return errorFromAv(AVERROR(errno));
        // EAGAIN, or a send of zero bytes, waits for room in the socket's buffer and tries again.
        bool woken = false;
        const int waited = waitFor(POLLOUT, deadline_ms, stop ? &stop : nullptr, woken);
        if (waited == 1 || waited == 2)
            return VXNET_ERR_TIMEOUT;
        if (waited != 0)
            return waited;
    }
    return VXNET_OK;
}

int RtspConnection::fill(int64_t deadline_ms, int batch_ms, const Stop* stop, bool& woken, bool& timedOut)
{
    // Guarantees kReadBytes of room after m_end; the buffer only grows, and growing can move it,
    // which invalidates pointers into it such as a frame's data.
    if (m_buffer.size() - m_end < kReadBytes)
        m_buffer.resize(m_end + kReadBytes);
    for (;;) {
        if (!m_drained) {
            const size_t room = m_buffer.size() - m_end;
            const ssize_t n = ::recv(m_fd, m_buffer.data() + m_end, room, 0);
            if (n > 0) {
                m_end += size_t(n);
                m_received += n;
                // A read that did not fill the room emptied the socket.
                m_drained = size_t(n) < room;
                return VXNET_OK;
            }
            if (n == 0)
                return VXNET_ERR_STREAM_END;
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                return errorFromAv(AVERROR(errno));
            // Marked drained so the code below waits instead of calling recv again.
            m_drained = true;
        }
        const int64_t start = BitrateMeter::nowMs();
        const int waited = waitFor(POLLIN, deadline_ms, stop, woken);
        // A deadline is reported through timedOut with VXNET_OK, so next() can return Got::Timeout
        // rather than an error.
        if (waited == 1) {
            timedOut = true;
            return VXNET_OK;
        }
        if (waited == 2)
            return VXNET_OK;
        if (waited != 0)
            return waited;
        // The camera's first bytes after a silence: the rest of its batch
        // follows within a frame or two; one read then takes it all.
        if (batch_ms > 0 && BitrateMeter::nowMs() - start >= kWaitedMs) {
            // Only the wake descriptor is watched, so the pause lasts batch_ms unless wake()
            // comes; e.g. with batch_ms 20, after a 40 ms silence the first bytes arrive, the read
            // waits 20 ms more, then takes up to 64 KiB at once.
            pollfd wake{m_wakeFd, POLLIN, 0};
            if (::poll(&wake, 1, batch_ms) > 0) {
                woken = true;
                return VXNET_OK;
            }
        }
        // The socket was reported readable, so the next pass reads instead of waiting again.
        m_drained = false;
    }
}

RtspConnection::Got RtspConnection::next(int64_t deadline_ms, int batch_ms, size_t max_bytes, const Stop* stop,
                                         RtspMessage& message, InterleavedFrame& frame, int& code)
{
    code = VXNET_OK;
    for (;;) {
        // Items already buffered are handed out without touching the socket; frame.data points
        // into m_buffer, so it stays valid only until the next call.
        if (m_end > m_begin) {
            size_t consumed = 0;
            switch (parseRtspItem(m_buffer.data() + m_begin, m_end - m_begin, max_bytes, message, frame, consumed)) {
            case RtspItem::Message:
                m_begin += consumed;
                return Got::Message;
            case RtspItem::Frame:
                m_begin += consumed;
                return Got::Frame;
            case RtspItem::TooLarge:
                code = VXNET_ERR_TOO_LARGE;
                return Got::Error;
            case RtspItem::Bad:
                code = VXNET_ERR_PROTOCOL;
                return Got::Error;
            // NeedMore leaves m_begin unchanged and falls through to read more.
            case RtspItem::NeedMore:
                break;
            }
        }
        if (m_fd < 0) {
            code = VXNET_ERR_CONNECT;
            return Got::Error;
        }
        // What is left of a partial item moves to the front, so that a
        // read always has its full size of room behind it.
        if (m_begin == m_end) {
            m_begin = m_end = 0;
        } else if (m_begin > 0 && m_buffer.size() - m_end < kReadBytes) {
            std::memmove(m_buffer.data(), m_buffer.data() + m_begin, m_end - m_begin);
            m_end -= m_begin;
            m_begin = 0;
        }
        bool woken = false, timedOut = false;
        code = fill(deadline_ms, batch_ms, stop, woken, timedOut);
        if (code != VXNET_OK)
            return Got::Error;
        // A wake ends the call before any further parse, even if bytes came in during the batching
        // pause.
        if (woken)
            return Got::Woken;
        if (timedOut)
            return Got::Timeout;
    }
}

}  // namespace vxnet
