#pragma once
// RTP packets of one track into the units a recording takes: whole access
// units for H.264 (Annex-B, start codes before every NAL unit, key flag on
// pictures that decode on their own), the payload as it is for G.711.
//
// A sequence gap loses what the missing packets carried: the picture they
// belonged to is dropped whole (a decoder cannot use part of one), and the
// pictures around it are kept.
//
// Threads: owned by one reader thread; no locks.

#include "outside/vxnet/AccessUnits.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vxnet {

struct RtpPacket {
    int payloadType = 0;
    bool marker = false;
    uint16_t sequence = 0;
    uint32_t timestamp = 0;
    uint32_t ssrc = 0;
    const uint8_t* payload = nullptr;
    size_t size = 0;
};

// Reads the fixed header, the CSRCs, a header extension and padding. False
// for anything but version 2 or lengths past the packet's end.
bool parseRtpPacket(const uint8_t* data, size_t size, RtpPacket& out);

class RtpDepacketizer {
public:
    using Sink = AccessUnitJoiner::Sink;
    virtual ~RtpDepacketizer() = default;
    // One packet whose presentation time is pts. gap: packets were lost
    // right before this one.
    virtual void add(const RtpPacket& packet, int64_t pts, bool gap, const Sink& sink) = 0;
    // The stream ended: what is pending is complete as far as it goes.
    virtual void flush(const Sink& sink) = 0;
};

// H.264 in single NAL unit and non-interleaved mode: single units, STAP-A
// aggregates and FU-A fragments.
class H264Depacketizer final : public RtpDepacketizer {
public:
    void add(const RtpPacket& packet, int64_t pts, bool gap, const Sink& sink) override;
    void flush(const Sink& sink) override { m_joiner.flush(sink); }

private:
    void addUnit(const uint8_t* unit, size_t size);

    AccessUnitJoiner m_joiner;
    std::vector<uint8_t> m_piece;
    bool m_inFragment = false;  // a fragmented unit has begun and not ended
    bool m_seen = false;
    bool m_lastMarker = false;
    uint32_t m_lastTimestamp = 0;
    bool m_pending = false;  // the joiner holds pieces of m_pendingTimestamp
    uint32_t m_pendingTimestamp = 0;
    bool m_damaged = false;  // the packets of m_damagedTimestamp are passed over
    uint32_t m_damagedTimestamp = 0;
};

// Formats whose every packet is one unit as it stands (G.711).
class WholePacketDepacketizer final : public RtpDepacketizer {
public:
    void add(const RtpPacket& packet, int64_t pts, bool gap, const Sink& sink) override;
    void flush(const Sink&) override {}
};

}  // namespace vxnet
