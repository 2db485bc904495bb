// What an RTSP camera sends is untrusted: the reply and frame reading, the
// session description, the address, RTP headers, H.264 depacketizing and
// sender reports must take any bytes without reading out of bounds or
// holding more than the limits allow.

#include "outside/vxnet/RtpDepacketizer.h"
#include "outside/vxnet/RtpTimeline.h"
#include "outside/vxnet/RtspFraming.h"
#include "outside/vxnet/RtspUrl.h"
#include "outside/vxnet/SdpDescription.h"
#include "outside/vxnet/SpsInfo.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace vxnet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    // The connection's items, one after the other, as the reader takes them.
    size_t at = 0;
    for (;;) {
        RtspMessage message;
        InterleavedFrame frame;
        size_t used = 0;
        const RtspItem item = parseRtspItem(data + at, size - at, 4096, message, frame, used);
        if (item != RtspItem::Message && item != RtspItem::Frame)
            break;
        if (item == RtspItem::Message) {
            (void)message.cseq();
            (void)message.header("Content-Base");
        }
        at += used;
    }

    SdpDescription sdp;
    if (parseSdp(text, sdp)) {
        for (const SdpMedia& m : sdp.media) {
            auto sets = m.fmtp.find("sprop-parameter-sets");
            if (sets == m.fmtp.end())
                continue;
            const std::string unit = decodeBase64(sets->second);
            SpsInfo sps;
            (void)readH264Sps(reinterpret_cast<const uint8_t*>(unit.data()), int(unit.size()), sps);
        }
    }
    RtspUrl url;
    (void)parseRtspUrl(text, url);
    (void)resolveControl("rtsp://c/", std::string(text.substr(0, 64)));

    // RTP packets of one track, each behind a 2-byte length, then the same
    // bytes read as RTCP.
    H264Depacketizer h264;
    RtpTimeline timeline;
    timeline.addTrack(90000);
    timeline.addTrack(8000);
    int pictures = 0;
    auto sink = [&](const AccessUnit& au) { pictures += au.size > 0; };
    uint16_t last = 0;
    for (at = 0; at + 2 <= size;) {
        const size_t length = size_t(data[at]) << 8 | data[at + 1];
        at += 2;
        if (length > size - at)
            break;
        RtpPacket packet;
        if (parseRtpPacket(data + at, length, packet)) {
            h264.add(packet, timeline.pts(0, packet.timestamp), packet.sequence != uint16_t(last + 1), sink);
            last = packet.sequence;
        }
        uint64_t ntp = 0;
        uint32_t rtpTime = 0;
        if (readSenderReport(data + at, length, ntp, rtpTime))
            timeline.senderReport(1, ntp, rtpTime);
        at += length;
    }
    h264.flush(sink);
    return pictures >= 0 ? 0 : 1;
}
