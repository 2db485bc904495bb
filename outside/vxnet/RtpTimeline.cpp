#include "outside/vxnet/RtpTimeline.h"

namespace vxnet {

namespace {

// a * b / c rounded to the nearest, halves away from zero.
int64_t rescale(int64_t a, int64_t b, int64_t c)
{
    const __int128 p = static_cast<__int128>(a) * b;
    const __int128 half = c / 2;
    return static_cast<int64_t>(p >= 0 ? (p + half) / c : -((-p + half) / c));
}

}  // namespace

int RtpTimeline::addTrack(int clock_rate)
{
    m_tracks.emplace_back();
    m_tracks.back().rate = clock_rate > 0 ? clock_rate : 90000;
    return static_cast<int>(m_tracks.size()) - 1;
}

void RtpTimeline::setRangeStart(double seconds)
{
    for (Track& t : m_tracks)
        t.rangeOffset = static_cast<int64_t>(seconds * t.rate + (seconds >= 0 ? 0.5 : -0.5));
}

void RtpTimeline::setStart(int track, uint32_t rtp_time)
{
    if (track >= 0 && size_t(track) < m_tracks.size())
        m_tracks[size_t(track)].base = rtp_time;
}

int64_t RtpTimeline::pts(int track, uint32_t rtp_time)
{
    Track& t = m_tracks.at(size_t(track));
    if (t.lastNtp && m_tracks.size() > 1) {
        const int64_t since = rescale(static_cast<int64_t>(*t.lastNtp - *t.firstNtp), t.rate, int64_t(1) << 32);
        return t.rangeOffset + t.reportOffset + since + static_cast<int32_t>(rtp_time - t.lastReportRtp);
    }
    if (!t.base)
        t.base = rtp_time;
    t.unwrapped += t.seen ? static_cast<int32_t>(rtp_time - t.last) : static_cast<int64_t>(rtp_time);
    t.seen = true;
    t.last = rtp_time;
    return t.unwrapped + t.rangeOffset - static_cast<int64_t>(*t.base);
}

void RtpTimeline::senderReport(int track, uint64_t ntp_time, uint32_t rtp_time)
{
    if (track < 0 || size_t(track) >= m_tracks.size())
        return;
    Track& t = m_tracks[size_t(track)];
    t.lastNtp = ntp_time;
    t.lastReportRtp = rtp_time;
    if (t.firstNtp)
        return;
    t.firstNtp = ntp_time;
    if (!t.base)
        t.base = rtp_time;
    t.reportOffset = static_cast<int32_t>(rtp_time - *t.base);
    // The other tracks' times at this moment, in their own units: their
    // reports are then counted from the same wall-clock origin.
    for (Track& other : m_tracks) {
        if (other.firstNtp)
            continue;
        other.firstNtp = ntp_time;
        other.reportOffset = rescale(t.reportOffset, other.rate, t.rate);
    }
}

bool readSenderReport(const uint8_t* data, size_t size, uint64_t& ntp_time, uint32_t& rtp_time)
{
    constexpr int kSenderReport = 200;
    size_t at = 0;
    while (at + 4 <= size) {
        if ((data[at] >> 6) != 2)
            return false;
        const size_t length = 4 * ((size_t(data[at + 2]) << 8 | data[at + 3]) + 1);
        if (at + length > size)
            return false;
        if (data[at + 1] == kSenderReport && length >= 28) {
            const uint8_t* p = data + at + 8;
            ntp_time = 0;
            for (int i = 0; i < 8; ++i)
                ntp_time = ntp_time << 8 | p[i];
            rtp_time = uint32_t(p[8]) << 24 | uint32_t(p[9]) << 16 | uint32_t(p[10]) << 8 | p[11];
            return true;
        }
        at += length;
    }
    return false;
}

}  // namespace vxnet
