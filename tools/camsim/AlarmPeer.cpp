// The alarm side of the side channels: subscriptions, keepalives and the
// events a test cues, in the text frames of families HX, AJ, HTL and the
// binary records of family HV; and the HV connection's login.
#include "tools/camsim/SidePeers.h"

#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace camsim {

namespace {

// When this passes with nothing cued, runSubscriber sends a keepalive, so an idle link carries one
// about every two seconds.
constexpr auto kKeepalive = std::chrono::seconds(2);

// Writes into four bytes that must already exist, most significant first: 30 gives 00 00 00 1E.
void putBe32(std::string& s, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s[at + i] = static_cast<char>(v >> (8 * (3 - i)));
}

// 401 (0x0191) gives the bytes 91 01.
void putLe16(std::string& s, size_t at, uint16_t v)
{
    s[at] = static_cast<char>(v);
    s[at + 1] = static_cast<char>(v >> 8);
}

void putLe32(std::string& s, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s[at + i] = static_cast<char>(v >> (8 * i));
}

// Each byte is shifted in below the last, from the highest down, so the bytes 44 00 00 00 read as
// 68.
uint32_t le32(const std::string& s, size_t at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<uint8_t>(s[at + i]);
    return v;
}

// The same layout that serveHv reads: command in byte 3, body length little-endian in bytes 8-11.
std::string infHeader(uint8_t command, uint32_t bodyLength)
{
    std::string h(12, '\0');
    h[0] = 'I';
    h[1] = 'N';
    h[2] = 'F';
    h[3] = static_cast<char>(command);
    putLe32(h, 4, 0x00010001u);
    putLe32(h, 8, bodyLength);
    return h;
}

// The text up to the first NUL of a fixed field.
std::string fixedField(const std::string& s, size_t at, size_t size)
{
    std::string f = s.substr(at, size);
    size_t nul = f.find('\0');
    return nul == std::string::npos ? f : f.substr(0, nul);
}

// The peer of a subscription never sends again: readable means it went.
bool peerGone(int fd)
{
    // A zero timeout keeps the check from blocking. Peeking leaves data unread, and only a close
    // (0) or an error from recv counts as gone.
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0)
        return false;
    char c;
    return ::recv(fd, &c, 1, MSG_PEEK | MSG_DONTWAIT) <= 0;
}

}  // namespace

// The frame holds '$' in byte 0, the big-endian length (payload plus 12) in bytes 4-7 and byte9 in
// byte 9. Motion's 18-byte payload gives length 30 and a 38-byte frame. With badLength the header
// announces 5000, but only 64 bytes follow. Kinds not named here send the event's own text.
std::string SidePeers::frameFor(const AlarmEvent& e, bool badLength) const
{
    std::string payload;
    if (e.kind == "motion")
        payload = "alarm:md channel:1";
    else if (e.kind == "input")
        payload = "alarmin:1";
    else if (e.kind == "keepalive")
        payload = "keepalive";
    else
        payload = e.text;
    std::string frame(20, '\0');
    frame[0] = '$';
    putBe32(frame, 4, badLength ? 5000u : static_cast<uint32_t>(payload.size() + 12));
    frame[9] = static_cast<char>(e.byte9);
    return badLength ? frame + std::string(64, 'x') : frame + payload;
}

// Byte 0 codes the kind (motion 2, input 1, keepalive 0, anything else 3). Bytes 2-3 hold 1, and
// byte 24 holds the start value.
std::string SidePeers::recordFor(const AlarmEvent& e) const
{
    std::string rec(28, '\0');
    rec[0] = static_cast<char>(e.kind == "motion" ? 2 : e.kind == "input" ? 1 : e.kind == "keepalive" ? 0 : 3);
    putLe16(rec, 2, 1);
    rec[24] = static_cast<char>(e.start);
    return rec;
}

void SidePeers::alarmText(SideConn& conn, const HttpRequest& req)
{
    // The reply's text block repeats the request's own lines.
    std::string block;
    // With no CRLF after the name, find gives npos and substr takes the rest of the body.
    for (const char* name : {"Cseq", "Transport"}) {
        size_t p = req.body.find(name);
        if (p != std::string::npos)
            block += req.body.substr(p, req.body.find("\r\n", p) - p) + "\r\n";
    }
    if (block.empty())
        block = "Cseq: 1\r\n";
    block += "\r\n";
    AlarmFault fault;
    {
        std::lock_guard lock(mutex_);
        fault = alarmFault_;
    }
    if (fault == AlarmFault::Refuse) {
        std::lock_guard lock(mutex_);
        ++refusedSubscriptions_;
        conn.send("HTTP/1.1 503 Service Unavailable\r\nConnection: close\r\n\r\n" + block);
        return;
    }
    // Both refusals count in refusedSubscriptions_ and register no subscriber.
    if (!accountOk(req.header("authorization"), options_.family == Family::AJ)) {
        std::lock_guard lock(mutex_);
        ++refusedSubscriptions_;
        conn.send("HTTP/1.1 401 Unauthorized\r\nConnection: close\r\n\r\n" + block);
        return;
    }
    // A failed write returns before anything is counted or registered.
    if (!conn.send("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: keep-alive\r\n\r\n"
                   + block))
        return;
    auto sub = std::make_shared<Subscriber>();
    runSubscriber(conn, sub);
}

// No HTTP exchange happens here. On Refuse the link is left without a byte; otherwise the hv mark
// makes runSubscriber send records instead of text frames.
void SidePeers::alarmHv(SideConn& conn)
{
    AlarmFault fault;
    {
        std::lock_guard lock(mutex_);
        fault = alarmFault_;
        if (fault == AlarmFault::Refuse)
            ++refusedSubscriptions_;
    }
    if (fault == AlarmFault::Refuse)
        return;
    auto sub = std::make_shared<Subscriber>();
    sub->hv = true;
    runSubscriber(conn, sub);
}

// The subscriber sits in subscribers_ so that cued events can be queued on it and signalled on its
// cv. The loop sends one item per turn and rereads the alarm fault each turn. Every break reaches
// the removal at the end.
void SidePeers::runSubscriber(SideConn& conn, const std::shared_ptr<Subscriber>& sub)
{
    {
        std::lock_guard lock(mutex_);
        ++subscriptions_;
        subscribers_.push_back(sub);
    }
    for (;;) {
        AlarmEvent e{"keepalive", 1, 0x64, {}};
        bool cued = false;
        bool badFrames;
        bool oneFrame;
        {
            std::lock_guard lock(mutex_);
            badFrames = alarmFault_ == AlarmFault::BadFrames;
            oneFrame = alarmFault_ == AlarmFault::OneFrame;
        }
        if (oneFrame) {
            // A good motion event, then the link goes: each new subscription
            // gets one more.
            AlarmEvent motion{"motion", 1, 0x64, {}};
            // Counted only if the write succeeded.
            if (conn.send(sub->hv ? recordFor(motion) : frameFor(motion, false))) {
                std::lock_guard lock(mutex_);
                ++eventsSent_;
            }
            break;
        }
        if (badFrames) {
            // A frame the client cannot take, at once, on every link: HV gets
            // a record cut short and the link closes.
            if (sub->hv) {
                conn.send(recordFor(e).substr(0, 10));
                break;
            }
            // Repeats every 20 ms. Because the fault is reread each turn, lifting it returns the
            // loop to the normal wait.
            if (peerGone(conn.fd()) || !conn.send(frameFor(e, true)))
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        {
            std::unique_lock lock(sub->mutex);
            // Returns after kKeepalive at the latest. Taking one event per turn drains a longer
            // queue without any further waits.
            sub->cv.wait_for(lock, kKeepalive, [&] { return sub->drop || !sub->events.empty(); });
            if (sub->drop)
                break;
            if (!sub->events.empty()) {
                cued = true;
                e = sub->events.front();
                sub->events.pop_front();
            }
        }
        // Checked after the wait, so a peer that left during it is caught before a write.
        if (peerGone(conn.fd()))
            break;
        const bool bad = e.kind == "badlength";
        // HV has no bad-length record, so the event is dropped unsent and uncounted.
        if (bad && sub->hv)
            continue;
        if (!conn.send(sub->hv ? recordFor(e) : frameFor(e, bad)))
            break;
        if (cued) {
            std::lock_guard lock(mutex_);
            ++eventsSent_;
        }
    }
    std::lock_guard lock(mutex_);
    subscribers_.remove(sub);
}

// Login: a header with command 1 and length 68, then the user in body bytes 0-31 and the password
// in bytes 32-63. A wrong header or a timed-out read returns with no reply.
void SidePeers::serveHv(int fd)
{
    SideConn conn(fd);
    std::string head, body;
    if (!conn.readExact(head, 12, 5000) || head.compare(0, 3, "INF") != 0 || head[3] != 1 || le32(head, 8) != 68
        || !conn.readExact(body, 68, 5000))
        return;
    bool ok = fixedField(body, 0, 32) == options_.user && fixedField(body, 32, 32) == options_.password;
    {
        std::lock_guard lock(mutex_);
        if (alarmFault_ == AlarmFault::RefuseLogin)
            ok = false;
    }
    // The reply block: error code in bytes 4-5, then the length of data that
    // follows (which the client reads and drops).
    const std::string extra = "cams";
    // Body length 8 + 4 = 12, so the whole reply is 24 bytes.
    std::string reply = infHeader(2, static_cast<uint32_t>(8 + extra.size()));
    std::string block(8, '\0');
    putLe16(block, 4, ok ? 0 : 401);
    putLe16(block, 6, static_cast<uint16_t>(extra.size()));
    // A refused login still gets its reply, with code 401; the refusal is then counted and the
    // connection ends.
    if (!conn.send(reply + block + extra) || !ok) {
        if (!ok) {
            std::lock_guard lock(mutex_);
            ++refusedSubscriptions_;
        }
        return;
    }
    if (!conn.readExact(head, 12, 10000) || head.compare(0, 3, "INF") != 0)
        return;
    // Command 0x40 with no body opens an alarm subscription. Command 7 with a 24-byte body that
    // starts with the fixed three bytes opens talk. Anything else ends the connection.
    if (static_cast<uint8_t>(head[3]) == 0x40 && le32(head, 8) == 0)
        alarmHv(conn);
    else if (head[3] == 7 && le32(head, 8) == 24 && conn.readExact(body, 24, 5000)
             && body.compare(0, 3, std::string("\x01\x02\x02", 3)) == 0)
        talkHv(conn);
}

}  // namespace camsim
