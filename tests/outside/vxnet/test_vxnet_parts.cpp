// The parts of vxnet that need no camera: reading a reply's family, the
// stream address, keeping passwords out of log lines, the bitrate window,
// the reply text of interim responses, and what vxnet_connect refuses.

#include "outside/vxnet/BitrateMeter.h"
#include "outside/vxnet/DigestAuth.h"
#include "outside/vxnet/FamilyProbe.h"
#include "outside/vxnet/LogRedact.h"
#include "outside/vxnet/ReplyText.h"
#include "outside/vxnet/StreamUrl.h"
#include "outside/vxnet/vxnet.h"
#include "utility/vx_log.h"

extern "C" {
#include <libavutil/log.h>
}

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

using namespace vxnet;

namespace {

std::string ok(const std::string& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\n" + body;
}

TEST(FamilyChecks, EachFamilyKnowsOnlyItsOwnReply)
{
    const std::string hx = ok("var authLevel=\"15\";\r\nvar maxchn=\"3\";\r\n");
    const std::string hv = ok("<?xml version=\"1.0\"?><result code=\"200\"><DeviceInfo/></result>");
    const std::string dy = ok("var rolename='admin';\r\n");
    const std::string aj = ok("<audioencoder encode_type=\"G.711A\" />");
    const std::string htl = ok("  {\"code\":0,\"data\":{\"model\":\"X\"}}\r\n");
    struct Case {
        const char* name;
        std::string reply;
        bool hx, hv, dy, aj, htl;
    };
    const Case cases[] = {
        {"hx", hx, true, false, false, false, false},
        {"hv", hv, false, true, false, false, false},
        {"dy", dy, false, false, true, false, false},
        {"aj", aj, false, false, false, true, false},
        {"htl", htl, false, false, false, false, true},
        // The status matters as much as the content.
        {"hx 404", "HTTP/1.1 404 Not Found\r\n\r\nvar authLevel=\"15\";", false, false, false, false, false},
        // HV refusing inside a 200 reply.
        {"hv refused", ok("<result code=\"401\"/>"), false, false, false, false, false},
        {"hv single quotes", ok("<result code='200'>"), false, true, false, false, false},
        // A name that only contains the variable's name is not it.
        {"hx lookalike", ok("var myauthLevel=\"15\";"), false, false, false, false, false},
        {"element lookalike", ok("<resultset code=\"200\"/>"), false, false, false, false, false},
        {"html page", ok("<html><body>authLevel rolename</body></html>"), false, false, false, false, false},
        {"no body", "HTTP/1.1 200 OK\r\n\r\n", false, false, false, false, false},
        {"json array", ok("[1,2]"), false, false, false, false, false},
        {"garbage", "not http at all", false, false, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(probe::isHx(c.reply), c.hx) << c.name;
        EXPECT_EQ(probe::isHv(c.reply), c.hv) << c.name;
        EXPECT_EQ(probe::isDy(c.reply), c.dy) << c.name;
        EXPECT_EQ(probe::isAjAudio(c.reply), c.aj) << c.name;
        EXPECT_EQ(probe::isHtl(c.reply), c.htl) << c.name;
    }
    EXPECT_TRUE(probe::isHvRefusal(ok("<result code=\"401\"/>")));
    EXPECT_FALSE(probe::isHvRefusal(hv));
}

STConnectInfo hostBlock(const char* host, int media_port, int channel, int stream_plus_one, const char* user,
                        const char* password)
{
    STConnectInfo b{};
    std::strcpy(b.szHost, host);
    b.nMediaPort = media_port;
    b.nChannel = channel;
    b.nStream = stream_plus_one;
    std::strcpy(b.szUser, user);
    std::strcpy(b.szPassword, password);
    return b;
}

TEST(StreamAddress, FollowsTheCameraStreamRule)
{
    struct Case {
        STConnectInfo block;
        const char* url;
    };
    Case cases[] = {
        {hostBlock("10.0.0.5", 554, 0, 1, "admin", "pw"), "rtsp://admin:pw@10.0.0.5:554"},
        {hostBlock("10.0.0.5", 8554, 2, 1, "admin", "pw"), "rtsp://admin:pw@10.0.0.5:8554/ch=2"},
        {hostBlock("10.0.0.5", 554, 1, 2, "admin", "pw"), "rtsp://admin:pw@10.0.0.5:554/ch=1/sl=1"},
        {hostBlock("10.0.0.5", 554, 4, 2, "admin", "pw"), "rtsp://admin:pw@10.0.0.5:554/sl=1"},
        {hostBlock("cam", 0, 0, 1, "", ""), "rtsp://cam:554"},
        // Characters that would end the user or password part are encoded.
        {hostBlock("cam", 554, 0, 1, "a@b", "p:w/#?"), "rtsp://a%40b:p%3Aw%2F%23%3F@cam:554"},
        {hostBlock("::1", 554, 0, 1, "u", "p"), "rtsp://u:p@[::1]:554"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(streamUrl(c.block), c.url);

    // The block's own encoded texts win over encoding the plain ones.
    STConnectInfo b = hostBlock("cam", 554, 0, 1, "x", "y");
    std::strcpy(b.szUserEncoded, "us%20er");
    std::strcpy(b.szPasswordEncoded, "pa%20ss");
    EXPECT_EQ(streamUrl(b), "rtsp://us%20er:pa%20ss@cam:554");
    // An RTSP URL entry streams from its URL as given.
    STConnectInfo u{};
    std::strcpy(u.szRtspUrl, "rtsp://user:pw@192.168.1.9:10554/live/main");
    EXPECT_EQ(streamUrl(u), "rtsp://user:pw@192.168.1.9:10554/live/main");
}

TEST(LogRedaction, PasswordsNeverReachALogLine)
{
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"rtsp://admin:hunter2@10.0.0.1:554/ch=1", "rtsp://admin:***@10.0.0.1:554/ch=1"},
        {"Opening 'rtsp://a:b@h/x' for reading", "Opening 'rtsp://a:***@h/x' for reading"},
        {"rtsp://onlyuser@h/x", "rtsp://onlyuser@h/x"},
        {"/cgi-bin/user_management?username=admin&password=hunter2",
         "/cgi-bin/user_management?username=admin&password=***"},
        {"/p.cgi?cmd=setuserattr&-at_username=a&-at_password=x%26y&cmd=x",
         "/p.cgi?cmd=setuserattr&-at_username=a&-at_password=***&cmd=x"},
        {"/p.cgi?cmd=setwirelessattr&-wf_key=abc&-wf_enc=1", "/p.cgi?cmd=setwirelessattr&-wf_key=***&-wf_enc=1"},
        {"/p.cgi?-ma_pwd=abc", "/p.cgi?-ma_pwd=***"},
        {"/cgi-bin/web.cgi?{\"mod\":\"user\",\"param\":{\"Password\":\"hunter2\"}}",
         "/cgi-bin/web.cgi?{\"mod\":\"user\",\"param\":{\"Password\":\"***\"}}"},
        {"/plain/path?cmd=getvideoattr", "/plain/path?cmd=getvideoattr"},
        // Replies: a quoted value goes whole, blanks and separators included.
        {"var at_username0=\"admin\";\r\nvar at_password0=\"a b&c\";\r\nvar x=\"1\";",
         "var at_username0=\"admin\";\r\nvar at_password0=***;\r\nvar x=\"1\";"},
        {"<user name=\"a\" password='s e'/>", "<user name=\"a\" password=***/>"},
        {"var wf_ssid=\"HomeNet\";\r\nvar wf_key=\"sun flower\";\r\n",
         "var wf_ssid=\"HomeNet\";\r\nvar wf_key=***;\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(redactPath(c.in), c.out) << c.in;
    // The session's own password, wherever it turns up.
    EXPECT_EQ(redactPath("/x?auth=hunter2zz&u=1", {"hunter2"}), "/x?auth=***zz&u=1");
}

TEST(OwnDigest, SignsThePathAsSent)
{
    // The worked example of RFC 2617, offered beside a Basic challenge.
    const std::string challenge = "Basic realm=\"cam\", Digest realm=\"testrealm@host.com\", "
                                  "qop=\"auth,auth-int\", nonce=\"dcd98b7102dd2f0e8b11d0f600bfb0c093\", "
                                  "opaque=\"5ccc069c403ebaf9f0171e9517f40e41\"";
    std::string auth = digestAuthorization(challenge, "GET", "/dir/index.html", "Mufasa", "Circle Of Life", "0a4f113b");
    EXPECT_NE(auth.find("response=\"6629fae49393a05397450978507c4ef1\""), std::string::npos) << auth;
    EXPECT_NE(auth.find("qop=auth, nc=00000001, cnonce=\"0a4f113b\""), std::string::npos) << auth;
    EXPECT_NE(auth.find("opaque=\"5ccc069c403ebaf9f0171e9517f40e41\""), std::string::npos) << auth;

    // A quote in the path is escaped in the uri; the signature is over the raw path.
    std::string json =
        digestAuthorization("Digest realm=\"r\", nonce=\"n\"", "POST", "/w.cgi?{\"mod\":1}#x", "u", "p", "c");
    EXPECT_NE(json.find("uri=\"/w.cgi?{\\\"mod\\\":1}#x\""), std::string::npos) << json;
    EXPECT_EQ(json.find("qop="), std::string::npos);

    EXPECT_EQ(digestAuthorization("Digest realm=\"r\", nonce=\"n\", algorithm=SHA-256", "GET", "/", "u", "p", "c"), "");
    EXPECT_EQ(digestAuthorization("Digest realm=\"r\", nonce=\"n\", qop=\"auth-int\"", "GET", "/", "u", "p", "c"), "");
    EXPECT_EQ(digestAuthorization("Basic realm=\"r\"", "GET", "/", "u", "p", "c"), "");

    EXPECT_TRUE(needsOwnDigest("/cgi-bin/web.cgi?{\"mod\":\"ptz\"}"));
    EXPECT_TRUE(needsOwnDigest("/a#b"));
    EXPECT_FALSE(needsOwnDigest("/cgi-bin/hi3510/param.cgi?cmd=getvideoattr&-chn=11"));
}

TEST(ReplyTextForm, OnlyTheFinalResponseIsKept)
{
    ReplyText r(1 << 20);
    for (const char* line : {"HTTP/1.1 401 Unauthorized\r\n", "WWW-Authenticate: Digest realm=\"x\"\r\n", "\r\n"})
        ASSERT_TRUE(r.addHeaderLine(line));
    ASSERT_TRUE(r.addBody("denied"));
    for (const char* line : {"HTTP/1.1 200 OK\r\n", "Content-Length: 2\r\n", "\r\n"})
        ASSERT_TRUE(r.addHeaderLine(line));
    ASSERT_TRUE(r.addBody("ok"));
    EXPECT_EQ(r.status(), 200);
    EXPECT_EQ(r.text(), "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
    EXPECT_EQ(r.header("content-length"), "2");
    EXPECT_EQ(r.header("WWW-Authenticate"), "");

    ReplyText small(64);
    EXPECT_TRUE(small.addHeaderLine("HTTP/1.1 200 OK\r\n"));
    EXPECT_FALSE(small.addBody(std::string(100, 'x')));
    EXPECT_TRUE(small.overLimit());
}

TEST(Bitrate, CountsTheLastSecondOnly)
{
    BitrateMeter m;
    EXPECT_EQ(m.bitsPerSecond(10000), 0.0);
    m.add(1000, 10000);
    m.add(500, 10450);
    m.add(250, 10950);
    EXPECT_EQ(m.bitsPerSecond(10950), (1000 + 500 + 250) * 8.0);
    // 1.05 s later the first slot has left the window, the others not yet.
    EXPECT_EQ(m.bitsPerSecond(11050), (500 + 250) * 8.0);
    EXPECT_EQ(m.bitsPerSecond(12000), 0.0);
    // A slot reused a second later starts from nothing.
    m.add(100, 13000);
    EXPECT_EQ(m.bitsPerSecond(13000), 100 * 8.0);
}

TEST(Connect, EntriesWithoutACameraToAsk)
{
    VXNET_HANDLE h = nullptr;
    EXPECT_EQ(vxnet_connect(nullptr, &h), VXNET_ERR_BAD_ARG);
    STConnectInfo b{};
    EXPECT_EQ(vxnet_connect(&b, nullptr), VXNET_ERR_BAD_ARG);

    // RTSP URL entry: chip type 70 at once, no request made.
    STConnectInfo rtsp{};
    std::strcpy(rtsp.szRtspUrl, "rtsp://127.0.0.1:9/live");
    ASSERT_EQ(vxnet_connect(&rtsp, &h), 0);
    ASSERT_NE(h, nullptr);
    const STConnectInfo* own = vxnet_get_camera(h);
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, &rtsp);
    EXPECT_EQ(own->nChipType, VXNET_CHIP_NONE);
    EXPECT_STREQ(own->szRtspUrl, "rtsp://127.0.0.1:9/live");
    EXPECT_EQ(vxnet_get_status(h), 0);
    char* out = nullptr;
    EXPECT_EQ(vxnet_get_cgi_command(h, "/x", &out, VXNET_METHOD_GET, 100), VXNET_ERR_UNSUPPORTED);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(vxnet_disconnect(h), 0);

    struct Case {
        const char* name;
        STConnectInfo block;
        int expected;
    };
    auto p2p = [](const char* host) {
        STConnectInfo p{};
        p.nIsP2P = 1;
        std::strcpy(p.szP2PId, "VXID-000123-ABCDE");
        std::strcpy(p.szHost, host);
        p.nHttpPort = 80;
        return p;
    };
    auto host = [](const char* text, int port) {
        STConnectInfo p{};
        std::strcpy(p.szHost, text);
        p.nHttpPort = port;
        return p;
    };
    STConnectInfo bad_url{};
    std::strcpy(bad_url.szRtspUrl, "rtsp://cam/a b");
    STConnectInfo not_rtsp{};
    std::strcpy(not_rtsp.szRtspUrl, "file:///etc/passwd");
    Case cases[] = {
        {"p2p without address", p2p(""), VXNET_ERR_UNSUPPORTED},
        {"url with blank", bad_url, VXNET_ERR_BAD_ARG},
        {"url of another scheme", not_rtsp, VXNET_ERR_BAD_ARG},
        {"host with path", host("10.0.0.1/x", 80), VXNET_ERR_BAD_ARG},
        {"host with credentials", host("u:p@10.0.0.1", 80), VXNET_ERR_BAD_ARG},
        {"empty host", host("", 80), VXNET_ERR_BAD_ARG},
        {"port out of range", host("127.0.0.1", 70000), VXNET_ERR_BAD_ARG},
    };
    for (Case& c : cases) {
        h = reinterpret_cast<VXNET_HANDLE>(1);
        EXPECT_EQ(vxnet_connect(&c.block, &h), c.expected) << c.name;
        EXPECT_EQ(h, nullptr) << c.name;
    }

    // A host that fills its field without a terminator is cut, not overrun.
    STConnectInfo full{};
    std::memset(full.szHost, '/', sizeof full.szHost);
    full.nHttpPort = 1;
    h = nullptr;
    EXPECT_EQ(vxnet_connect(&full, &h), VXNET_ERR_BAD_ARG);
    EXPECT_EQ(h, nullptr);
}

std::mutex g_linesMutex;
std::vector<std::pair<int, std::string>> g_lines;

void captureSink(int level, const char* line, int length)
{
    std::lock_guard lock(g_linesMutex);
    g_lines.emplace_back(level, std::string(line, static_cast<size_t>(length)));
}

TEST(FfmpegLog, ArrivesInVxLogWithItsLevelAndWithoutPasswords)
{
    ASSERT_EQ(vxnet_init(), 0);
    vx_log_func before = vx_log_set_log_func(captureSink);
    int level = vx_log_get_level();
    vx_log_set_level(VX_LOG_TRACE);
    av_log(nullptr, AV_LOG_ERROR, "Opening 'rtsp://admin:hunter2@10.0.0.1/ch=1'");
    av_log(nullptr, AV_LOG_ERROR, " failed\n");
    av_log(nullptr, AV_LOG_WARNING, "late packet\n");
    // A request as the RTSP client prints it at debug level.
    av_log(nullptr, AV_LOG_DEBUG,
           "Sending:\nDESCRIBE rtsp://10.0.0.1/ RTSP/1.0\r\n"
           "Authorization: Basic YWRtaW46aHVudGVyMg==\r\n--\n");
    // Byte-level trace is dropped.
    av_log(nullptr, AV_LOG_TRACE, "ret=1 c=52 [R]\n");
    vx_log_set_log_func(before);
    vx_log_set_level(level);
    vxnet_deinit();

    std::lock_guard lock(g_linesMutex);
    ASSERT_EQ(g_lines.size(), 6u);
    EXPECT_EQ(g_lines[0].first, VX_LOG_ERROR);
    EXPECT_NE(g_lines[0].second.find("rtsp://admin:***@10.0.0.1/ch=1' failed"), std::string::npos) << g_lines[0].second;
    EXPECT_EQ(g_lines[1].first, VX_LOG_WARN);
    EXPECT_EQ(g_lines[2].first, VX_LOG_TRACE);
    EXPECT_NE(g_lines[3].second.find("DESCRIBE rtsp://10.0.0.1/ RTSP/1.0"), std::string::npos) << g_lines[3].second;
    EXPECT_NE(g_lines[4].second.find("Authorization: ***"), std::string::npos) << g_lines[4].second;
    for (const auto& [lvl, line] : g_lines) {
        EXPECT_EQ(line.find("hunter2"), std::string::npos) << line;
        EXPECT_EQ(line.find("YWRtaW46"), std::string::npos) << line;
    }
}

}  // namespace
