// StreamReader's own RTSP client: the session set up over one connection,
// the frames read from it in large pieces and depacketized here.

#include "outside/vxnet/StreamReader.h"
#include "outside/vxnet/ErrorMap.h"
#include "outside/vxnet/RtpDepacketizer.h"
#include "outside/vxnet/RtpTimeline.h"
#include "outside/vxnet/RtspSession.h"
#include "outside/vxnet/RtspUrl.h"
#include "outside/vxnet/SdpDescription.h"
#include "outside/vxnet/SpsInfo.h"
#include "utility/vx_log.h"

extern "C" {
#include <libavcodec/codec_id.h>
}

#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace vxnet {

namespace {

// More redirects than this is a loop.
constexpr int kMaxRedirects = 5;

// One track set up by the client. info is handed to the track callback, and info.extradata points
// into extradata. seen, sequence and timestamp hold the last RTP packet so that gaps are found and
// packets with the same timestamp share pts.
struct OwnTrack {
    std::string control;
    int channel = 0;  // RTP; RTCP on the next one
    vxstream_track info{};
    std::string extradata;
    std::unique_ptr<RtpDepacketizer> depacketizer;
    RtpDepacketizer::Sink deliver;  // to the data callback
    // False until the track's first RTP packet. Before that no gap is judged, and pts is always
    // computed.
    bool seen = false;
    uint16_t sequence = 0;
    uint32_t timestamp = 0;
    int64_t pts = 0;
};

// Fills the track for a medium our client reads; else the reason why not.
std::string takeMedium(const SdpMedia& m, OwnTrack& t)
{
    // Any other transport is refused with this text. An empty return means the medium is either
    // taken or skipped, which the caller tells apart by whether a depacketizer was set.
    if (m.proto != "RTP/AVP")
        return "transport " + m.proto;
    if (m.clockRate <= 0)
        return "no clock rate";
    // One tick of the RTP clock: a clock rate of 90000 gives a time base of 1/90000.
    t.info.time_base_num = 1;
    t.info.time_base_den = m.clockRate;
    if (m.type == "video") {
        if (m.encoding != "H264")
            return "video format " + (m.encoding.empty() ? std::to_string(m.payloadType) : m.encoding);
        auto mode = m.fmtp.find("packetization-mode");
        // A missing mode is taken, as are modes 0 and 1; any other value is refused.
        if (mode != m.fmtp.end() && mode->second != "0" && mode->second != "1")
            return "H.264 packetization mode " + mode->second;
        auto sets = m.fmtp.find("sprop-parameter-sets");
        if (sets == m.fmtp.end())
            return "no parameter sets";
        // The parameter sets are a comma-separated list of base64 units. Each decoded unit gets a
        // four-byte 00 00 00 01 start code, so "A,B" becomes start+A+start+B.
        std::string_view list = sets->second;
        while (!list.empty()) {
            const size_t comma = list.find(',');
            const std::string unit = decodeBase64(list.substr(0, comma));
            // Without a comma, the last item has been taken and the list becomes empty, which ends
            // the loop.
            list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
            // An empty item, or one that decodes to nothing, adds nothing to extradata.
            if (unit.empty())
                continue;
            t.extradata += std::string("\0\0\0\1", 4) + unit;
        }
        SpsInfo sps;
        // The whole extradata is searched for the SPS. A stream whose SPS carries no frame rate is
        // refused, because probing would be needed to learn it.
        if (!readH264Sps(reinterpret_cast<const uint8_t*>(t.extradata.data()), int(t.extradata.size()), sps)
            || sps.frameRateNum <= 0 || sps.frameRateDen <= 0)
            return "parameter sets without the picture's size or rate";
        // The rate is reduced to lowest terms: 50/2 has a gcd of 2 and becomes 25/1.
        const int common = std::gcd(sps.frameRateNum, sps.frameRateDen);
        t.info.media_type = VXSTREAM_MEDIA_VIDEO;
        t.info.codec_id = AV_CODEC_ID_H264;
        t.info.width = sps.width;
        t.info.height = sps.height;
        t.info.frame_rate_num = sps.frameRateNum / common;
        t.info.frame_rate_den = sps.frameRateDen / common;
        t.depacketizer = std::make_unique<H264Depacketizer>();
        return {};
    }
    if (m.type == "audio") {
        if (m.encoding != "PCMA" && m.encoding != "PCMU")
            return "sound format " + (m.encoding.empty() ? std::to_string(m.payloadType) : m.encoding);
        if (m.channels <= 0)
            return "no channels";
        t.info.media_type = VXSTREAM_MEDIA_AUDIO;
        t.info.codec_id = m.encoding == "PCMA" ? AV_CODEC_ID_PCM_ALAW : AV_CODEC_ID_PCM_MULAW;
        t.info.sample_rate = m.clockRate;
        t.info.channels = m.channels;
        t.depacketizer = std::make_unique<WholePacketDepacketizer>();
        return {};
    }
    // Other media, such as application tracks, leave no depacketizer, so the caller skips them
    // rather than refusing the stream.
    return {};  // other media are not set up
}

}  // namespace

// The connection is set up first, then OPTIONS and DESCRIBE, following redirects. If the
// description is one this client does not take, it returns false so the library's client reads the
// stream. Otherwise it sends SETUP per track and PLAY, answers open, and reads frames until
// closing, stall or error. Once open has been answered or failed, it returns true.
bool StreamReader::runOwnClient()
{
    RtspUrl url;
    // A URL this client cannot parse goes to the library's client before anything is sent.
    if (!parseRtspUrl(m_url, url))
        return false;
    RtspConnection& conn = m_rtsp;
    int64_t counted = 0;
    // Every wait of the set-up asks this between its slices, and after
    // every item it reads.
    RtspConnection::Stop stop = [&]() -> int {
        // Only the bytes received since the last call are added to the budget, and only while
        // opening. Bytes after PLAY are never counted.
        if (m_opening.load()) {
            m_budget.add(conn.received() - counted);
            counted = conn.received();
        }
        // Closing is checked first, so it wins over every other reason. The budget and the
        // interrupt matter only while opening; the stall deadline applies always.
        if (m_closing.load())
            return VXNET_ERR_TIMEOUT;
        if (m_opening.load() && m_budget.exceeded())
            return VXNET_ERR_TOO_LARGE;
        if (m_opening.load() && m_interrupt && m_interrupt->requested()) {
            m_interrupted.store(true);
            return VXNET_ERR_TIMEOUT;
        }
        if (BitrateMeter::coarseNowMs() > m_deadline.load()) {
            m_stalled.store(true);
            return VXNET_ERR_TIMEOUT;
        }
        return 0;
    };
    // The frames that come before the PLAY reply, kept for after it.
    std::vector<std::pair<int, std::vector<uint8_t>>> early;
    // Frames arriving between the PLAY request and its reply are copied here. They are fed to the
    // depacketizers once the sinks exist.
    auto keepEarly = [&](const InterleavedFrame& f) {
        early.emplace_back(f.channel, std::vector<uint8_t>(f.data, f.data + f.size));
    };

    // On VXNET_ERR_TOO_LARGE the budget is pushed past its limit so that describe() reports the
    // excess even when the reply cap, not the budget, stopped the read. It returns true because
    // open has now been answered.
    auto failed = [&](int code, RtspSession* session) {
        conn.close();
        if (code == VXNET_ERR_TOO_LARGE)
            m_budget.add(OpenBudget::kMaxBytes + 1);
        std::string why = code == VXNET_ERR_TOO_LARGE ? m_budget.describe()
                          : m_interrupted.load()      ? std::string("interrupted")
                          : session && session->lastStatus() >= 300
                              ? "the camera answered " + std::to_string(session->lastStatus())
                              : std::string(errorText(code));
        failOpen(code, why);
        return true;
    };

    std::unique_ptr<RtspSession> session;
    std::string sdpText, base;
    // Each pass opens a fresh connection and session. With kMaxRedirects at 5, redirects 0 to 4
    // are followed, and a sixth redirect fails the open.
    for (int redirects = 0;; ++redirects) {
        if (int code = conn.connect(url.host, url.port, m_deadline.load(), stop))
            return failed(code, nullptr);
        session = std::make_unique<RtspSession>(conn, url, stop);
        session->setDeadline(m_deadline.load());
        // A single reply may be no larger than the whole open budget.
        session->setMaxReplyBytes(OpenBudget::kMaxBytes);
        int code = session->options();
        if (code == VXNET_OK)
            code = session->describe(sdpText, base);
        if (code == VXNET_OK)
            break;
        RtspUrl target;
        if (!session->redirect().empty() && redirects < kMaxRedirects && parseRtspUrl(session->redirect(), target)) {
            // The account goes along to the same camera's other address.
            if (target.user.empty() && target.password.empty()) {
                target.user = url.user;
                target.password = url.password;
            }
            vx_log(VX_LOG_INFO, "vxnet StreamReader::open [%s] redirected", m_logUrl.c_str());
            url = target;
            conn.close();
            continue;
        }
        // Replies this client cannot read go to the library's client instead of failing the open.
        if (code == VXNET_ERR_PROTOCOL) {
            vx_log(VX_LOG_INFO, "vxnet StreamReader::open [%s] the camera's replies are read by the library's client",
                   m_logUrl.c_str());
            conn.close();
            return false;
        }
        return failed(code, session.get());
    }

    SdpDescription sdp;
    std::vector<OwnTrack> tracks;
    // A description that does not parse refuses the whole stream, and the loop below then takes no
    // media.
    std::string refused = parseSdp(sdpText, sdp) ? std::string() : std::string("no media described");
    // The session's address: the description's own when it gives an
    // absolute one (a relative one such as "*" changes nothing).
    RtspUrl absolute;
    // Otherwise the base address that DESCRIBE returned is used.
    const std::string sessionUrl = parseRtspUrl(sdp.control, absolute) ? sdp.control : base;
    for (const SdpMedia& m : sdp.media) {
        if (!refused.empty())
            break;
        OwnTrack t;
        refused = takeMedium(m, t);
        // A medium with an empty reason but no depacketizer was skipped.
        if (refused.empty() && t.depacketizer) {
            t.control = resolveControl(sessionUrl, m.control);
            tracks.push_back(std::move(t));
        }
    }
    if (refused.empty() && tracks.empty())
        refused = "no picture or sound";
    if (!refused.empty()) {
        // The connection stays until the library's client has set its
        // session up: a camera that prepares its media for the description
        // would answer that client "busy" while it drops it again.
        vx_log(VX_LOG_INFO, "vxnet StreamReader::open [%s] read by the library's client: %s", m_logUrl.c_str(),
               refused.c_str());
        return false;
    }

    RtpTimeline timeline;
    for (size_t i = 0; i < tracks.size(); ++i) {
        OwnTrack& t = tracks[i];
        // extradata is pointed to only here, once the vector holds its final elements and no
        // longer moves them.
        t.info.stream_index = int(i);
        t.info.track_count = int(tracks.size());
        t.info.extradata = t.extradata.empty() ? nullptr : reinterpret_cast<const uint8_t*>(t.extradata.data());
        t.info.extradata_size = int(t.extradata.size());
        // RTP channels are 0, 2, 4 and so on, with RTCP on 1, 3, 5.
        t.channel = int(2 * i);
        timeline.addTrack(t.info.time_base_den);
        if (int code = session->setup(t.control, t.channel))
            return failed(code, session.get());
    }
    RtspSession::PlayInfo play;
    session->setFrameSink(keepEarly);
    if (int code = session->play(sessionUrl, play))
        return failed(code, session.get());
    session->setFrameSink(nullptr);
    // The timeline starts from the PLAY range. Each track's RTP-Info start is matched by control
    // URL, and a zero rtpTime is treated as absent.
    timeline.setRangeStart(play.rangeStart);
    for (const auto& start : play.starts)
        for (size_t i = 0; i < tracks.size(); ++i)
            if (start.url == tracks[i].control && start.rtpTime)
                timeline.setStart(int(i), start.rtpTime);

    // The stall deadline is reset before open is answered. Clearing m_opening stops budget
    // counting and interrupt checks.
    m_deadline.store(BitrateMeter::nowMs() + kStallMs);
    m_opening.store(false);
    answerOpen(VXNET_OK);
    vx_log(VX_LOG_INFO, "vxnet StreamReader::run [%s] %d tracks", m_logUrl.c_str(), int(tracks.size()));
    // Every track callback runs, in index order, before any data is delivered. This stops early
    // only when closing.
    for (size_t i = 0; i < tracks.size() && !m_closing.load(); ++i)
        if (m_cb.track)
            m_cb.track(m_cb.trackUser, &tracks[i].info);

    for (size_t i = 0; i < tracks.size(); ++i) {
        // With no reordering known, the decoding time is the presentation time.
        tracks[i].deliver = [this, index = int(i), media = tracks[i].info.media_type](const AccessUnit& au) {
            if (m_cb.data)
                m_cb.data(m_cb.dataUser, index, media, au.data, au.size, au.pts, au.pts,
                          au.key ? VXSTREAM_FLAG_KEY : 0);
        };
    }
    // Channel to track: RTP on even channels, RTCP on the odd one after.
    std::vector<int> byChannel(256, -1);
    for (size_t i = 0; i < tracks.size(); ++i) {
        // Each entry is 2i for RTP or 2i+1 for RTCP. Example: track 1 on channel 2 gives
        // byChannel[2]=2 and byChannel[3]=3. A frame on channel 3 then gives which=3: track 1,
        // RTCP.
        byChannel[size_t(tracks[i].channel)] = int(2 * i);
        byChannel[size_t(tracks[i].channel + 1) & 255] = int(2 * i + 1);
    }
    auto frame = [&](int channel, const uint8_t* data, size_t size) {
        const int which = byChannel[size_t(channel) & 255];
        if (which < 0)
            return;
        OwnTrack& t = tracks[size_t(which / 2)];
        const int index = which / 2;
        // Only sender reports are used, to tie the track's RTP clock to the shared timeline.
        if (which & 1) {
            uint64_t ntp = 0;
            uint32_t rtp = 0;
            if (readSenderReport(data, size, ntp, rtp))
                timeline.senderReport(index, ntp, rtp);
            return;
        }
        RtpPacket p;
        if (!parseRtpPacket(data, size, p))
            return;
        const int64_t now = BitrateMeter::coarseNowMs();
        // Only packets that parse push the stall deadline back and count toward the bitrate.
        m_deadline.store(now + kStallMs);
        m_meter.add(p.size, now);
        // The comparison is in uint16, so 65535 followed by 0 is not a gap.
        const bool gap = t.seen && p.sequence != uint16_t(t.sequence + 1);
        // Packets of one picture share a timestamp and so keep the pts computed for the first of
        // them.
        if (!t.seen || p.timestamp != t.timestamp)
            t.pts = timeline.pts(index, p.timestamp);
        t.seen = true;
        t.sequence = p.sequence;
        t.timestamp = p.timestamp;
        t.depacketizer->add(p, t.pts, gap, t.deliver);
    };
    // The early frames are replayed in arrival order, before any frame read by the loop below.
    for (const auto& [channel, bytes] : early)
        if (!m_closing.load())
            frame(channel, bytes.data(), bytes.size());
    early.clear();
    early.shrink_to_fit();

    // Keep-alive requests at half the session's time-out; their replies
    // come among the frames.
    const int64_t keepAliveMs = int64_t(session->timeoutSeconds()) * 1000 / 2;
    int64_t keepAliveAt = BitrateMeter::nowMs() + keepAliveMs;
    int code = VXNET_OK;
    RtspMessage message;
    InterleavedFrame f;
    while (code == VXNET_OK && !m_closing.load()) {
        // The wait ends at whichever comes first: the stall deadline or the next keep-alive.
        const int64_t until = std::min(m_deadline.load(), keepAliveAt);
        int failure = VXNET_OK;
        switch (conn.next(until, kBatchMs, OpenBudget::kMaxBytes, nullptr, message, f, failure)) {
        case RtspConnection::Got::Frame:
            frame(f.channel, f.data, f.size);
            break;
        case RtspConnection::Got::Message:
            break;  // a keep-alive's reply, or a request of the camera
        case RtspConnection::Got::Woken:
            break;  // closing
        case RtspConnection::Got::Timeout:
            // A timeout only ends the stream once the stall deadline has passed. Otherwise it was
            // only the keep-alive coming due.
            if (BitrateMeter::nowMs() >= m_deadline.load()) {
                m_stalled.store(true);
                code = VXNET_ERR_TIMEOUT;
            }
            break;
        case RtspConnection::Got::Error:
            code = failure;
            break;
        }
        // Due whether the camera sends or not: a session that only sends
        // is still ended at its time-out by some cameras.
        const int64_t now = BitrateMeter::coarseNowMs();
        if (code == VXNET_OK && now >= keepAliveAt) {
            // The keep-alive's reply is waited for under its own deadline, kStallMs from now.
            session->setDeadline(now + kStallMs);
            code = session->keepAlive();
            keepAliveAt = now + keepAliveMs;
        }
    }
    // A stream its owner closed ends without an error line.
    if (code != VXNET_OK && !m_closing.load())
        vx_log(VX_LOG_ERROR, "vxnet StreamReader::run [%s] stream ended: %s", m_logUrl.c_str(), errorText(code));
    // The last picture of a stream that ended; one its owner closed is not
    // delivered any more.
    if (!m_closing.load()) {
        for (OwnTrack& t : tracks)
            t.depacketizer->flush(t.deliver);
    }
    // TEARDOWN is sent after closing or a stall, and skipped after other errors.
    if (code == VXNET_OK || code == VXNET_ERR_TIMEOUT)
        session->teardown();
    conn.close();
    // The ending code is recorded. Returning true tells the caller that this client handled the
    // stream.
    endWith(code);
    return true;
}

}  // namespace vxnet
