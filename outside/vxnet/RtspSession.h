#pragma once
// The client side of one RTSP session over its connection: OPTIONS,
// DESCRIBE (answering a Basic or Digest challenge), SETUP of each track as
// interleaved channels of the same connection, PLAY, keep-alive requests
// at half the session's time-out, and TEARDOWN. A request waits for the
// reply with its own CSeq; interleaved frames that come meanwhile go to
// the frame sink, other replies are passed over.
//
// Threads: owned by one reader thread; no locks.

#include "outside/vxnet/RtspConnection.h"
#include "outside/vxnet/RtspUrl.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vxnet {

class RtspSession {
public:
    using FrameSink = std::function<void(const InterleavedFrame&)>;

    RtspSession(RtspConnection& connection, RtspUrl url, RtspConnection::Stop stop);

    // The deadline of the requests that wait for their reply, and the
    // largest reply taken.
    void setDeadline(int64_t deadline_ms) { m_deadline = deadline_ms; }
    void setMaxReplyBytes(size_t bytes) { m_maxBytes = bytes; }
    // Where frames that come before a reply go; dropped without one.
    void setFrameSink(FrameSink sink) { m_frames = std::move(sink); }

    // Each gives VXNET_OK for a 2xx reply, else the code of the failure:
    // the status's (login refused, stream error), the connection's, or the
    // stop's. A 3xx with a Location leaves it in redirect().
    int options();
    int describe(std::string& sdp, std::string& base);
    // channel: the RTP channel asked for; on success the one granted.
    int setup(const std::string& control, int& channel);
    struct PlayInfo {
        double rangeStart = 0;
        struct Start {
            std::string url;
            uint32_t rtpTime = 0;
        };
        std::vector<Start> starts;  // RTP-Info, per track
    };
    int play(const std::string& url, PlayInfo& info);
    // Sent without waiting for the reply, which comes among the frames.
    int keepAlive();
    void teardown();

    const std::string& redirect() const { return m_redirect; }
    int lastStatus() const { return m_lastStatus; }
    // Seconds after which the camera ends a session it hears nothing of.
    int timeoutSeconds() const { return m_timeout; }

private:
    std::string requestText(const std::string& method, const std::string& uri, const std::string& extra);
    int request(const std::string& method, const std::string& uri, const std::string& extra, RtspMessage& reply);
    int waitReply(int cseq, RtspMessage& reply);
    bool takeChallenge(const RtspMessage& reply);

    RtspConnection& m_conn;
    RtspUrl m_url;
    RtspConnection::Stop m_stop;
    FrameSink m_frames;
    int64_t m_deadline = 0;
    size_t m_maxBytes = 1024 * 1024;
    int m_cseq = 0;
    std::string m_session;
    int m_timeout = 60;
    bool m_getParameter = false;
    std::string m_challenge;  // WWW-Authenticate values of the last 401
    bool m_digest = false;
    bool m_basic = false;
    std::string m_cnonce;
    std::string m_redirect;
    int m_lastStatus = 0;
    std::string m_base;
};

}  // namespace vxnet
