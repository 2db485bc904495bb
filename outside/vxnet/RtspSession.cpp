/*
 * Builds RTSP requests, sends them on the shared connection and waits for the matching reply,
 * keeping what later requests need: the CSeq counter, the session id from SETUP, the
 * authentication chosen after a 401, the base URL from DESCRIBE and whether GET_PARAMETER is
 * offered. Each public request goes through request, which resends once after a 401 it can answer
 * and records the status and any redirect, and through waitReply, which reads items until the
 * reply with its CSeq arrives and hands frames to the sink meanwhile. The session id from setup is
 * sent with every later request, and keepAlive and teardown address the base that describe stored.
 */
#include "outside/vxnet/RtspSession.h"

#include "outside/vxnet/DigestAuth.h"
#include "outside/vxnet/ErrorMap.h"
#include "outside/vxnet/TextParts.h"
#include "outside/vxnet/vxnet.h"

extern "C" {
#include <libavutil/base64.h>
}

#include <cstdlib>
#include <random>
#include <strings.h>

namespace vxnet {

namespace {

// The value of "name=value" among the ';'-separated parameters of a header.
std::string parameter(std::string_view header, std::string_view name)
{
    // Splits on ';' and compares the name without case; e.g. "abc;timeout=60" with name "timeout"
    // gives "60"; an item without '=' is skipped, and a missing name gives an empty string.
    while (!header.empty()) {
        const size_t semi = header.find(';');
        std::string_view item = trimSpace(header.substr(0, semi));
        header = semi == std::string_view::npos ? std::string_view() : header.substr(semi + 1);
        const size_t eq = item.find('=');
        if (eq != std::string_view::npos && trimSpace(item.substr(0, eq)).size() == name.size()
            && strncasecmp(item.data(), name.data(), name.size()) == 0)
            return std::string(trimSpace(item.substr(eq + 1)));
    }
    return {};
}

bool containsWord(std::string_view list, std::string_view word)
{
    // Comma-separated, case-insensitive whole-word match; e.g. "OPTIONS, GET_PARAMETER" holds
    // "get_parameter" but not "GET".
    while (!list.empty()) {
        const size_t comma = list.find(',');
        std::string_view item = trimSpace(list.substr(0, comma));
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
        if (item.size() == word.size() && strncasecmp(item.data(), word.data(), word.size()) == 0)
            return true;
    }
    return false;
}

std::string base64(const std::string& text)
{
    // AV_BASE64_SIZE counts the terminating NUL; cutting at the first NUL leaves just the encoded
    // text, e.g. 4 characters for a 3-byte input.
    std::string out(AV_BASE64_SIZE(text.size()), '\0');
    av_base64_encode(out.data(), int(out.size()), reinterpret_cast<const uint8_t*>(text.data()), int(text.size()));
    out.resize(out.find('\0'));
    return out;
}

}  // namespace

RtspSession::RtspSession(RtspConnection& connection, RtspUrl url, RtspConnection::Stop stop)
    : m_conn(connection), m_url(std::move(url)), m_stop(std::move(stop)), m_base(m_url.requestUrl)
{
    // The client nonce is 16 hex digits, each from the low four bits of one random_device draw,
    // fixed for the session's life.
    std::random_device random;
    static const char kHex[] = "0123456789abcdef";
    for (int i = 0; i < 16; ++i)
        m_cnonce.push_back(kHex[random() & 15]);
}

std::string RtspSession::requestText(const std::string& method, const std::string& uri, const std::string& extra)
{
    // The CSeq is incremented here, so each request, resend or keep-alive gets a new number, and
    // request() waits on m_cseq right after sending.
    std::string text = method + " " + uri + " RTSP/1.0\r\nCSeq: " + std::to_string(++m_cseq) + "\r\n";
    if (!m_session.empty())
        text += "Session: " + m_session + "\r\n";
    // Digest is recomputed for each request because it takes the method and URI; Basic sends the
    // same user:password encoding each time.
    if (m_digest)
        text += "Authorization: " + digestAuthorization(m_challenge, method, uri, m_url.user, m_url.password, m_cnonce)
                + "\r\n";
    else if (m_basic)
        text += "Authorization: Basic " + base64(m_url.user + ":" + m_url.password) + "\r\n";
    // extra must hold complete header lines ending in CRLF; the final CRLF closes the head.
    return text + extra + "\r\n";
}

// A 401's challenge, answered on every later request: Digest where the
// camera offers it, else Basic. False when there is nothing to answer with
// or the same credentials were already refused.
bool RtspSession::takeChallenge(const RtspMessage& reply)
{
    // With neither user nor password there is nothing to answer with, so the 401 stands.
    if (m_url.user.empty() && m_url.password.empty())
        return false;
    std::string all;
    bool digest = false, basic = false;
    // All WWW-Authenticate values are joined with ", " into one challenge, and Digest or Basic is
    // noted when a value starts with that scheme's name in any case.
    for (const auto& h : reply.headers) {
        if (strcasecmp(h.first.c_str(), "WWW-Authenticate") != 0)
            continue;
        if (!all.empty())
            all += ", ";
        all += h.second;
        digest = digest || strncasecmp(h.second.c_str(), "Digest", 6) == 0;
        basic = basic || strncasecmp(h.second.c_str(), "Basic", 5) == 0;
    }
    // A refusal of credentials already sent, with no new nonce to try.
    if ((m_digest && (!digest || parameter(all, "nonce") == parameter(m_challenge, "nonce"))) || (m_basic && !digest))
        return false;
    m_challenge = all;
    // Digest is chosen only when digestAuthorization gives a non-empty answer for this challenge,
    // tried with fixed arguments; otherwise Basic is used if offered.
    m_digest = digest && !digestAuthorization(all, "OPTIONS", "*", "u", "p", "c").empty();
    m_basic = !m_digest && basic;
    return m_digest || m_basic;
}

int RtspSession::waitReply(int cseq, RtspMessage& reply)
{
    InterleavedFrame frame;
    for (;;) {
        // The stop is asked before each item, not only during waits, so a steady stream of frames
        // cannot keep the loop from ending.
        if (int code = m_stop ? m_stop() : 0)
            return code;
        int code = VXNET_OK;
        // batch_ms is 0: a reply is waited for without the batching pause.
        switch (m_conn.next(m_deadline, 0, m_maxBytes, &m_stop, reply, frame, code)) {
        case RtspConnection::Got::Message:
            if (reply.isReply && reply.cseq() == cseq)
                return VXNET_OK;
            break;  // a request of the server, or a late reply
        case RtspConnection::Got::Frame:
            if (m_frames)
                m_frames(frame);
            break;
        case RtspConnection::Got::Timeout:
        // A wake ends a request the same way its deadline does.
        case RtspConnection::Got::Woken:
            return VXNET_ERR_TIMEOUT;
        case RtspConnection::Got::Error:
            return code;
        }
    }
}

int RtspSession::request(const std::string& method, const std::string& uri, const std::string& extra,
                         RtspMessage& reply)
{
    m_redirect.clear();
    // At most one resend: only attempt 0 may answer a 401, so a second 401 is returned as an
    // error.
    for (int attempt = 0;; ++attempt) {
        if (int code = m_conn.send(requestText(method, uri, extra), m_deadline, m_stop))
            return code;
        if (int code = waitReply(m_cseq, reply))
            return code;
        m_lastStatus = reply.status;
        if (reply.status == 401 && attempt == 0 && takeChallenge(reply))
            continue;
        // Location is kept only for 3xx; m_redirect was cleared above, so it is empty after any
        // other reply.
        if (reply.status >= 300 && reply.status < 400) {
            if (const std::string* location = reply.header("Location"))
                m_redirect = *location;
        }
        return errorFromRtspStatus(reply.status);
    }
}

int RtspSession::options()
{
    RtspMessage reply;
    const int code = request("OPTIONS", m_url.requestUrl, "", reply);
    if (code == VXNET_OK) {
        const std::string* methods = reply.header("Public");
        // Remembered for keepAlive, which sends GET_PARAMETER when the camera lists it, else
        // OPTIONS.
        m_getParameter = methods && containsWord(*methods, "GET_PARAMETER");
    }
    return code;
}

int RtspSession::describe(std::string& sdp, std::string& base)
{
    RtspMessage reply;
    const int code = request("DESCRIBE", m_url.requestUrl, "Accept: application/sdp\r\n", reply);
    if (code != VXNET_OK)
        return code;
    const std::string* contentBase = reply.header("Content-Base");
    const std::string* location = reply.header("Content-Location");
    // Content-Base first, then Content-Location, else the URL asked for; stored as the URL that
    // keepAlive and teardown address.
    base = contentBase && !contentBase->empty() ? *contentBase
           : location && !location->empty()     ? *location
                                                : m_url.requestUrl;
    m_base = base;
    sdp = std::move(reply.body);
    return VXNET_OK;
}

int RtspSession::setup(const std::string& control, int& channel)
{
    RtspMessage reply;
    // Asks for two adjacent channels, RTP then RTCP; e.g. channel 2 gives "interleaved=2-3".
    const int code = request("SETUP", control,
                             "Transport: RTP/AVP/TCP;unicast;interleaved=" + std::to_string(channel) + "-"
                                 + std::to_string(channel + 1) + "\r\n",
                             reply);
    if (code != VXNET_OK)
        return code;
    if (const std::string* session = reply.header("Session")) {
        // "id;timeout=60"
        const size_t semi = session->find(';');
        // e.g. "12345678;timeout=30" gives id "12345678" and 30 s; a missing or non-positive
        // timeout keeps the earlier value, 60 at first.
        m_session = std::string(trimSpace(std::string_view(*session).substr(0, semi)));
        const std::string timeout =
            semi == std::string::npos ? std::string() : parameter(session->substr(semi), "timeout");
        const int seconds = std::atoi(timeout.c_str());
        if (seconds > 0)
            m_timeout = seconds;
    }
    // Fails only when neither this nor an earlier SETUP gave an id.
    if (m_session.empty())
        return VXNET_ERR_PROTOCOL;
    if (const std::string* transport = reply.header("Transport")) {
        const std::string granted = parameter(*transport, "interleaved");
        if (!granted.empty()) {
            char* end = nullptr;
            // Only the first number of the granted pair is read; it is limited to 254 so that it
            // and the next channel both fit the one-byte channel field of a frame.
            const long first = std::strtol(granted.c_str(), &end, 10);
            if (end == granted.c_str() || first < 0 || first > 254)
                return VXNET_ERR_PROTOCOL;
            channel = int(first);
        }
    }
    return VXNET_OK;
}

int RtspSession::play(const std::string& url, PlayInfo& info)
{
    RtspMessage reply;
    const int code = request("PLAY", url, "Range: npt=0.000-\r\n", reply);
    if (code != VXNET_OK)
        return code;
    info = PlayInfo{};
    if (const std::string* range = reply.header("Range")) {
        // "npt=12.5-" or "npt=now-": a number starts the range.
        const std::string npt = parameter(*range, "npt");
        char* end = nullptr;
        // e.g. "npt=12.5-" gives 12.5; "npt=now-" parses no number and leaves rangeStart at 0.
        const double start = std::strtod(npt.c_str(), &end);
        if (end != npt.c_str() && start >= 0 && start < 1e9)
            info.rangeStart = start;
    }
    if (const std::string* rtpInfo = reply.header("RTP-Info")) {
        // "url=...;seq=...;rtptime=...,url=..." (a URL holds no ',').
        std::string_view rest = *rtpInfo;
        while (!rest.empty()) {
            const size_t comma = rest.find(',');
            const std::string item(rest.substr(0, comma));
            rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
            // Items without rtptime are dropped; the value is read as unsigned long and truncated
            // to 32 bits.
            const std::string time = parameter(item, "rtptime");
            if (!time.empty())
                info.starts.push_back({parameter(item, "url"), uint32_t(std::strtoul(time.c_str(), nullptr, 10))});
        }
    }
    return VXNET_OK;
}

int RtspSession::keepAlive()
{
    // The reply is not awaited; it comes later among the frames, and a waitReply that meets it
    // passes it over because its CSeq differs.
    return m_conn.send(requestText(m_getParameter ? "GET_PARAMETER" : "OPTIONS", m_base, ""), m_deadline, m_stop);
}

void RtspSession::teardown()
{
    // Sent only for an established session on an open connection; the empty Stop built from
    // nullptr means the send is never cut short by the stop, and its result is ignored.
    if (!m_session.empty() && m_conn.isOpen())
        (void)m_conn.send(requestText("TEARDOWN", m_base, ""), m_deadline, nullptr);
}

}  // namespace vxnet
