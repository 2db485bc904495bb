#include "outside/vxnet/RtpDepacketizer.h"

#include <cstring>

namespace vxnet {

namespace {

constexpr uint8_t kStartCode[] = {0, 0, 0, 1};
constexpr int kStapA = 24;
constexpr int kFuA = 28;

}  // namespace

bool parseRtpPacket(const uint8_t* data, size_t size, RtpPacket& out)
{
    if (size < 12 || (data[0] >> 6) != 2)
        return false;
    size_t header = 12 + 4 * size_t(data[0] & 0x0f);
    if (size < header)
        return false;
    if (data[0] & 0x10) {
        if (size < header + 4)
            return false;
        header += 4 + 4 * ((size_t(data[header + 2]) << 8) | data[header + 3]);
        if (size < header)
            return false;
    }
    size_t end = size;
    if (data[0] & 0x20) {
        const size_t padding = data[size - 1];
        if (padding == 0 || padding > end - header)
            return false;
        end -= padding;
    }
    out.payloadType = data[1] & 0x7f;
    out.marker = (data[1] & 0x80) != 0;
    out.sequence = uint16_t(data[2] << 8 | data[3]);
    out.timestamp = uint32_t(data[4]) << 24 | uint32_t(data[5]) << 16 | uint32_t(data[6]) << 8 | data[7];
    out.ssrc = uint32_t(data[8]) << 24 | uint32_t(data[9]) << 16 | uint32_t(data[10]) << 8 | data[11];
    out.payload = data + header;
    out.size = end - header;
    return true;
}

void H264Depacketizer::addUnit(const uint8_t* unit, size_t size)
{
    m_piece.insert(m_piece.end(), kStartCode, kStartCode + sizeof kStartCode);
    m_piece.insert(m_piece.end(), unit, unit + size);
}

void H264Depacketizer::add(const RtpPacket& p, int64_t pts, bool gap, const Sink& sink)
{
    const bool continuesFragment = p.size >= 2 && (p.payload[0] & 0x1f) == kFuA && !(p.payload[1] & 0x80);
    if (gap && m_seen) {
        // The pending picture lost its end unless its last packet closed it.
        if (!m_lastMarker) {
            m_joiner.discard();
            m_pending = false;
        }
        // This packet's picture lost its beginning when it goes on from
        // the lost packets.
        if (p.timestamp == m_lastTimestamp || continuesFragment) {
            m_damaged = true;
            m_damagedTimestamp = p.timestamp;
        }
        m_inFragment = false;
    }
    m_seen = true;
    m_lastMarker = p.marker;
    m_lastTimestamp = p.timestamp;
    if (m_damaged && p.timestamp == m_damagedTimestamp)
        return;
    m_damaged = false;
    if (p.size < 1)
        return;

    m_piece.clear();
    const int type = p.payload[0] & 0x1f;
    if (type >= 1 && type <= 23) {
        addUnit(p.payload, p.size);
        m_inFragment = false;
    } else if (type == kStapA) {
        // Units of 16-bit length after the aggregate's header; a length past
        // the end drops the rest.
        size_t at = 1;
        while (at + 2 <= p.size) {
            const size_t length = (size_t(p.payload[at]) << 8) | p.payload[at + 1];
            at += 2;
            if (length == 0 || at + length > p.size)
                break;
            addUnit(p.payload + at, length);
            at += length;
        }
        m_inFragment = false;
    } else if (type == kFuA && p.size >= 2) {
        const bool start = (p.payload[1] & 0x80) != 0;
        const bool end = (p.payload[1] & 0x40) != 0;
        if (start) {
            const uint8_t header = uint8_t((p.payload[0] & 0xe0) | (p.payload[1] & 0x1f));
            m_piece.insert(m_piece.end(), kStartCode, kStartCode + sizeof kStartCode);
            m_piece.push_back(header);
            m_inFragment = true;
        } else if (!m_inFragment) {
            // The middle of a unit whose start was never seen.
            m_damaged = true;
            m_damagedTimestamp = p.timestamp;
            if (m_pending && m_pendingTimestamp == p.timestamp)
                m_joiner.discard();
            return;
        }
        m_piece.insert(m_piece.end(), p.payload + 2, p.payload + p.size);
        if (end)
            m_inFragment = false;
    } else {
        return;  // reserved types and the interleaved mode's
    }
    if (m_piece.empty())
        return;
    m_joiner.add(m_piece.data(), int(m_piece.size()), pts, sink);
    m_pending = true;
    m_pendingTimestamp = p.timestamp;
}

void WholePacketDepacketizer::add(const RtpPacket& packet, int64_t pts, bool, const Sink& sink)
{
    if (packet.size > 0)
        sink(AccessUnit{packet.payload, int(packet.size), pts, false});
}

}  // namespace vxnet
