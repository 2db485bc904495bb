// The simulated camera, driven from outside as the system will drive it:
// plain libcurl and socket clients, ffprobe for the stream.

#include "support/CamsimHttp.h"
#include "support/CamsimProcess.h"
#include "support/FileBytes.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <future>
#include <sstream>

namespace {

struct Reply {
    CURLcode code = CURLE_OK;
    long status = 0;
    std::string headers;
    std::string body;
};

struct Get {
    std::string user = "admin";
    std::string password = "admin";
    long auth = CURLAUTH_BASIC;  // 0: no account sent
    long timeoutMs = 10000;
    std::string target;  // sent as the raw request target when set
    bool post = false;
    bool pathAsIs = false;
};

Reply get(const std::string& url, const Get& g = {})
{
    Reply r;
    CURL* c = curl_easy_init();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, camsim_http::Append);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &r.body);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, camsim_http::Append);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &r.headers);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, g.timeoutMs);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    if (g.auth) {
        curl_easy_setopt(c, CURLOPT_HTTPAUTH, g.auth);
        curl_easy_setopt(c, CURLOPT_USERNAME, g.user.c_str());
        curl_easy_setopt(c, CURLOPT_PASSWORD, g.password.c_str());
    }
    if (!g.target.empty())
        curl_easy_setopt(c, CURLOPT_REQUEST_TARGET, g.target.c_str());
    if (g.post)
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, "");
    if (g.pathAsIs)
        curl_easy_setopt(c, CURLOPT_PATH_AS_IS, 1L);
    r.code = curl_easy_perform(c);
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &r.status);
    curl_easy_cleanup(c);
    return r;
}

// The whole reply of one request over a plain socket, as the wire has it.
std::string rawGet(int port, const std::string& target, const std::string& extraHeaders = "")
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<uint16_t>(port));
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    timeval tv{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    std::string out;
    if (connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0) {
        std::string req = "GET " + target + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n" + extraHeaders + "\r\n";
        send(fd, req.data(), req.size(), MSG_NOSIGNAL);
        char buf[4096];
        ssize_t n;
        while ((n = recv(fd, buf, sizeof buf, 0)) > 0)
            out.append(buf, static_cast<size_t>(n));
    }
    close(fd);
    return out;
}

using vxtest::ReadFile;

std::string tempPath(const std::string& name)
{
    const char* dir = getenv("TMPDIR");
    return std::string(dir ? dir : "/tmp") + "/camsim_test_" + std::to_string(getpid()) + "_" + name;
}

// What ffprobe reports of the streams at `url`: "codec WxH" or "codec RATE"
// lines, or empty when it could not open it.
std::string probe(const std::string& url)
{
    std::string out = tempPath("probe.txt");
    std::string cmd = "timeout 30 ffprobe -v error -rtsp_transport tcp -timeout 10000000 -show_entries "
                      "stream=codec_name,width,height,sample_rate -of csv=p=0 '"
                      + url + "' >" + out + " 2>/dev/null";
    int rc = system(cmd.c_str());
    std::string text = rc == 0 ? ReadFile(out) : std::string();
    unlink(out.c_str());
    return text;
}

const std::string kParam = "/cgi-bin/hi3510/param.cgi?";

// Each family answers its own login requests in its own form, and another
// family's requests as that camera would: not at all.
TEST(CamsimFamilies, LoginRequestsAnswerInTheFamilysForm)
{
    struct Case {
        const char* family;
        std::string target;
        long status;
        const char* contains;
    };
    const Case cases[] = {
        {"HX", kParam + "cmd=getuserinfo&cmd=getvideoattr", 200, "var authLevel=\"15\";\r\n"},
        {"HX", kParam + "cmd=getuserinfo&cmd=getvideoattr", 200, "var maxchn=\"3\";"},
        {"HX", "/web.ini", 200, "[vxver]\r\nvercfg = CAMXA1-N\r\n"},
        {"HX", kParam + "cmd=getaencattr&-chn=11", 200, "var aeformat_1=\"g711a\";"},
        {"HX", kParam + "cmd=getserverinfo", 200, "var softVersion=\"V19.1.20.16\";"},
        {"HX", kParam + "cmd=nosuchthing", 200, "[Error]"},
        {"HX", "/cgi/sys_get?Group=DeviceInfo", 404, "404"},
        {"HV", "/cgi/sys_get?Group=DeviceInfo", 200, "<result code=\"200\">"},
        {"HV", "/cgi/sys_get?Group=DeviceInfo", 200, "<DeviceModel><string>CAMXA1-N</string></DeviceModel>"},
        {"HV", "/cgi/netport_get?Channel=1&Group=NetPortInfo", 200,
         "<VideoPort><int>"},  // the port its side channel got
        {"HV", "/cgi/sys_get?Group=NoSuchGroup", 200, "<result code=\"404\">"},
        {"HV", kParam + "cmd=getuserinfo", 404, "404"},
        {"HV", "/web.ini", 404, "404"},
        {"DY", "/dy-cgi/user.cgi?cmd=checkuserinfo", 200, "var rolename='admin';"},
        {"DY", kParam + "cmd=getservertime", 200, "var time=\""},
        {"DY", "/web.ini", 404, "404"},
        {"AJ", "/cgi-bin/user_management?username=admin&password=admin", 200, "<result code=\"200\""},
        {"AJ", "/cgi-bin/audioencoder?username=admin&password=admin", 200, "<audioencoder encode_type=\"G.711A\""},
        {"AJ", "/cgi-bin/audioencoder?username=admin&password=wrong", 401, "<result code=\"401\""},
        {"HTL", "/cgi-bin/web.cgi?mod=device&cmd=get", 200, "\"code\":200,"},
        {"HTL", "/cgi-bin/web.cgi?mod=device&cmd=get", 200, "\"model\":\"CAMXA1-N\""},
        {"HTL", "/cgi-bin/web.cgi?{\"mod\":\"device\",\"cmd\":\"get\"}", 200, "\"code\":200,"},
        {"HTL", "/cgi-bin/web.cgi?mod=nosuch&cmd=get", 200, "\"code\":404"},
    };
    std::string family;
    std::unique_ptr<CamsimProcess> cam;
    for (const auto& c : cases) {
        if (c.family != family) {
            family = c.family;
            cam = std::make_unique<CamsimProcess>(std::vector<std::string>{"--family", family, "--no-rtsp"});
            ASSERT_TRUE(cam->ok()) << cam->error();
        }
        Get g;
        g.target = c.target;
        Reply r = get(cam->httpUrl("/"), g);
        EXPECT_EQ(r.code, CURLE_OK) << c.family << " " << c.target;
        EXPECT_EQ(r.status, c.status) << c.family << " " << c.target;
        EXPECT_NE(r.body.find(c.contains), std::string::npos) << c.family << " " << c.target << ":\n" << r.body;
    }
}

TEST(CamsimFamilies, RefusedLoginIsEachFamilysOwnRefusal)
{
    struct Case {
        const char* family;
        std::string target;
        long status;
        const char* contains;
    };
    const Case cases[] = {
        {"HX", kParam + "cmd=getuserinfo", 200, "var authLevel=\"0\";"},
        {"HV", "/cgi/sys_get?Group=DeviceInfo", 200, "<result code=\"401\">"},
        {"DY", "/dy-cgi/user.cgi?cmd=checkuserinfo", 200, "var rolename='guest';"},
        {"AJ", "/cgi-bin/audioencoder?username=admin&password=admin", 403, "<result code=\"403\""},
        {"HTL", "/cgi-bin/web.cgi?mod=device&cmd=get", 401, "\"code\":401"},
    };
    for (const auto& c : cases) {
        CamsimProcess cam({"--family", c.family, "--no-rtsp"});
        ASSERT_TRUE(cam.ok()) << cam.error();
        Get g;
        g.target = c.target;
        ASSERT_FALSE(cam.fault("refuse=1").empty());
        Reply r = get(cam.httpUrl("/"), g);
        EXPECT_EQ(r.status, c.status) << c.family;
        EXPECT_NE(r.body.find(c.contains), std::string::npos) << c.family << ":\n" << r.body;
        // Lifting the fault lets the same account in again.
        ASSERT_FALSE(cam.fault("refuse=0").empty());
        EXPECT_EQ(get(cam.httpUrl("/"), g).body.find(c.contains), std::string::npos) << c.family;
    }
}

// Faults for some targets only: the matching requests after the skipped ones.
TEST(CamsimFaults, MatchAndSkipPickTheRequests)
{
    CamsimProcess cam({"--family", "HX", "--no-rtsp"});
    ASSERT_TRUE(cam.ok()) << cam.error();
    ASSERT_FALSE(cam.fault("match=getaencattr&skip=1&error=500").empty());
    Get g;
    g.target = kParam + "cmd=getuserinfo";
    EXPECT_EQ(get(cam.httpUrl("/"), g).status, 200);  // not matching
    g.target = kParam + "cmd=getaencattr&-chn=11";
    EXPECT_EQ(get(cam.httpUrl("/"), g).status, 200);  // matching, skipped
    EXPECT_EQ(get(cam.httpUrl("/"), g).status, 500);
    EXPECT_EQ(get(cam.httpUrl("/"), g).status, 500);
    ASSERT_FALSE(cam.fault("clear=1").empty());
    EXPECT_EQ(get(cam.httpUrl("/"), g).status, 200);
}

TEST(CamsimFamilies, AjAudioEncoderTypeIsSettable)
{
    CamsimProcess cam({"--family", "AJ", "--no-rtsp"});
    ASSERT_TRUE(cam.ok()) << cam.error();
    Get g;
    g.target = "/cgi-bin/audioencoder?username=admin&password=admin";
    EXPECT_NE(get(cam.httpUrl("/"), g).body.find("encode_type=\"G.711A\""), std::string::npos);
    ASSERT_FALSE(cam.set("encode_type=G.726").empty());
    EXPECT_NE(get(cam.httpUrl("/"), g).body.find("encode_type=\"G.726\""), std::string::npos);
}

TEST(CamsimAuth, BasicAndDigestByMode)
{
    struct Case {
        const char* mode;
        long curlAuth;
        const char* password;
        long status;
        const char* logged;  // auth kind of the last request in the log
    };
    const Case cases[] = {
        {"any", CURLAUTH_BASIC, "admin", 200, "basic"},
        {"any", CURLAUTH_DIGEST, "admin", 200, "digest"},
        {"any", CURLAUTH_BASIC, "wrong", 401, "basic"},
        {"any", CURLAUTH_DIGEST, "wrong", 401, "digest"},
        {"any", 0, "", 401, "none"},
        {"digest", CURLAUTH_BASIC, "admin", 401, "basic"},
        // Basic first, Digest once the camera asks: the way a client copes
        // with a camera that takes Digest only.
        {"digest", CURLAUTH_BASIC | CURLAUTH_DIGEST, "admin", 200, "digest"},
        {"basic", CURLAUTH_DIGEST, "admin", 401, "none"},
        {"basic", CURLAUTH_BASIC, "admin", 200, "basic"},
        {"none", 0, "", 200, "none"},
    };
    for (const auto& c : cases) {
        std::string log = tempPath("auth.log");
        unlink(log.c_str());
        CamsimProcess cam({"--no-rtsp", "--auth", c.mode, "--log", log});
        ASSERT_TRUE(cam.ok()) << cam.error();
        Get g;
        g.auth = c.curlAuth;
        g.password = c.password;
        Reply r = get(cam.httpUrl("/web.ini"), g);
        EXPECT_EQ(r.status, c.status) << c.mode << " " << c.curlAuth << " " << c.password;
        std::string lines = ReadFile(log);
        std::string last = lines.substr(lines.rfind('\n', lines.size() - 2) + 1);
        EXPECT_EQ(last, std::string("GET /web.ini ") + c.logged + " " + std::to_string(c.status) + "\n") << c.mode;
        unlink(log.c_str());
    }
}

// The log keeps the request target byte for byte, and Digest is checked over
// that same text, so a client that rewrites the path fails here. (libcurl
// computes the digest over the URL's path, not over CURLOPT_REQUEST_TARGET,
// so the raw path goes into the URL with CURLOPT_PATH_AS_IS.)
TEST(CamsimAuth, DigestOverTheRawTargetAndTheLogKeepsIt)
{
    std::string log = tempPath("raw.log");
    unlink(log.c_str());
    CamsimProcess cam({"--no-rtsp", "--auth", "digest", "--log", log});
    ASSERT_TRUE(cam.ok()) << cam.error();
    const std::string target = kParam + "&cmd=getservertime&-x=a%2Fb/../c//d";
    Get g;
    g.auth = CURLAUTH_DIGEST;
    g.pathAsIs = true;
    EXPECT_EQ(get(cam.httpUrl(target), g).status, 200);
    EXPECT_NE(ReadFile(log).find("GET " + target + " digest 200\n"), std::string::npos) << ReadFile(log);
    // A digest over another text than the target is refused.
    g.target = target;
    EXPECT_EQ(get(cam.httpUrl("/"), g).status, 401);
    unlink(log.c_str());
}

TEST(CamsimCgi, SettingsReadBackWhatWasSet)
{
    CamsimProcess cam({"--no-rtsp"});
    ASSERT_TRUE(cam.ok()) << cam.error();
    Get g;
    g.post = true;
    Reply set = get(cam.httpUrl(kParam
                                + "cmd=setvencattr&-chn=12&-bps=512&-fps=10&cmd=setservertime&-time="
                                  "2021.03.04.05.06.07&-timezone=Asia%2FTokyo"),
                    g);
    EXPECT_EQ(set.body, "[Succeed]set ok.\r\n");
    Reply back = get(cam.httpUrl(kParam + "cmd=getvencattr&-chn=12&cmd=getvencattr&-chn=11&cmd=getservertime"));
    EXPECT_NE(back.body.find("var bps_2=\"512\";\r\nvar fps_2=\"10\";"), std::string::npos) << back.body;
    EXPECT_NE(back.body.find("var bps_1=\"256\";"), std::string::npos) << back.body;
    EXPECT_NE(back.body.find("var time=\"2021030405"), std::string::npos) << back.body;
    EXPECT_NE(back.body.find("var timeZone=\"Asia/Tokyo\";"), std::string::npos) << back.body;

    // A test can shape the replies beyond what a setter takes.
    ASSERT_FALSE(cam.set("time=2026121012000&model=CAMXC5-HX-Z20&authLevel=1").empty());
    Reply shaped = get(cam.httpUrl(kParam + "cmd=getservertime&cmd=getserverinfo&cmd=getuserinfo"));
    EXPECT_NE(shaped.body.find("var time=\"2026121012000\";"), std::string::npos) << shaped.body;
    EXPECT_NE(shaped.body.find("var model=\"CAMXC5-HX-Z20\";"), std::string::npos) << shaped.body;
    EXPECT_NE(shaped.body.find("var authLevel=\"1\";"), std::string::npos) << shaped.body;

    // A bad parameter is refused and changes nothing of its command.
    Reply bad = get(cam.httpUrl(kParam + "cmd=setvencattr&-chn=12&-fps=5&-nosuch=1"));
    EXPECT_NE(bad.body.find("[Error]"), std::string::npos);
    EXPECT_EQ(bad.body.find("[Succeed]"), std::string::npos);
    EXPECT_NE(get(cam.httpUrl(kParam + "cmd=getvencattr&-chn=12")).body.find("var fps_2=\"10\";"), std::string::npos);
    EXPECT_NE(get(cam.httpUrl(kParam + "cmd=getvencattr&-chn=14")).body.find("[Error]"), std::string::npos);
    EXPECT_NE(get(cam.httpUrl(kParam + "cmd=setservertime&-time=2021.13.04.05.06.07")).body.find("[Error]"),
              std::string::npos);
}

TEST(CamsimHttp, ChunkedReplyCarriesTheSameBody)
{
    CamsimProcess plain({"--no-rtsp", "--auth", "none"});
    CamsimProcess chunked({"--no-rtsp", "--auth", "none", "--chunked"});
    ASSERT_TRUE(plain.ok() && chunked.ok());
    const std::string target = kParam + "cmd=getserverinfo&cmd=getvencattr&-chn=11";
    std::string wire = rawGet(chunked.httpPort(), target);
    EXPECT_NE(wire.find("\r\nTransfer-Encoding: chunked\r\n"), std::string::npos) << wire;
    EXPECT_EQ(wire.find("Content-Length"), std::string::npos);
    EXPECT_NE(wire.find("\r\n0\r\n\r\n"), std::string::npos);
    // Many chunks, one with an extension a client must skip.
    EXPECT_NE(wire.find(";piece="), std::string::npos);

    Reply a = get(plain.httpUrl(target)), b = get(chunked.httpUrl(target));
    ASSERT_EQ(b.code, CURLE_OK);
    EXPECT_EQ(a.body, b.body);
    EXPECT_GT(b.body.size(), 200u);

    // And it can be switched at run time.
    ASSERT_FALSE(plain.fault("chunked=1").empty());
    EXPECT_NE(rawGet(plain.httpPort(), target).find("Transfer-Encoding: chunked"), std::string::npos);
}

// Width and height from the JPEG's baseline frame header, or 0x0.
std::pair<int, int> jpegSize(const std::string& j)
{
    for (size_t i = 2; i + 9 < j.size(); ++i) {
        if (static_cast<unsigned char>(j[i]) == 0xFF && static_cast<unsigned char>(j[i + 1]) == 0xC0) {
            auto byte = [&j](size_t k) { return static_cast<unsigned char>(j[k]); };
            return {byte(i + 7) << 8 | byte(i + 8), byte(i + 5) << 8 | byte(i + 6)};
        }
    }
    return {0, 0};
}

TEST(CamsimHttp, SnapshotAndADownloadCutOffMidway)
{
    CamsimProcess cam({"--no-rtsp", "--width", "176", "--height", "144"});
    ASSERT_TRUE(cam.ok()) << cam.error();
    Reply pic = get(cam.httpUrl("/web/tmpfs/snap.jpg"));
    ASSERT_EQ(pic.status, 200);
    EXPECT_NE(pic.headers.find("Content-Type: image/jpeg"), std::string::npos);
    ASSERT_GT(pic.body.size(), 200u);
    EXPECT_EQ(pic.body.substr(0, 2), "\xFF\xD8");
    EXPECT_EQ(pic.body.substr(pic.body.size() - 2), "\xFF\xD9");
    EXPECT_EQ(jpegSize(pic.body), std::make_pair(176, 144));

    // The headers promise the whole picture; the connection ends after 100 bytes.
    ASSERT_FALSE(cam.fault("cut=100&count=1").empty());
    Reply cut = get(cam.httpUrl("/web/tmpfs/snap.jpg"));
    EXPECT_EQ(cut.code, CURLE_PARTIAL_FILE);
    EXPECT_EQ(cut.body, pic.body.substr(0, 100));
    EXPECT_EQ(get(cam.httpUrl("/web/tmpfs/snap.jpg")).body, pic.body);
}

// Requests sent back to back on one connection, with bodies by length and
// by chunks, are each answered, in order, and nothing of one body leaks
// into the next request.
TEST(CamsimHttp, KeepAliveWithBodiesOnOneConnection)
{
    CamsimProcess cam({"--no-rtsp", "--auth", "none"});
    ASSERT_TRUE(cam.ok());
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<uint16_t>(cam.httpPort()));
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    timeval tv{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
    const std::string body = "cmd=setvencattr&-chn=11&-fps=7";
    // The second body comes in two chunks, split in the middle of a word.
    std::string reqs = "POST /cgi-bin/hi3510/param.cgi HTTP/1.1\r\nHost: x\r\nContent-Length: "
                       + std::to_string(body.size()) + "\r\n\r\n" + body
                       + "POST /cgi-bin/hi3510/param.cgi HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n"
                         "b\r\ncmd=setvenc\r\n13\r\nattr&-chn=12&-fps=6\r\n0\r\n\r\n"
                         "GET /cgi-bin/hi3510/param.cgi?cmd=getvencattr&cmd=getvencattr&-chn=12 HTTP/1.1\r\nHost: x\r\n"
                         "Connection: close\r\n\r\n";
    ASSERT_EQ(send(fd, reqs.data(), reqs.size(), MSG_NOSIGNAL), static_cast<ssize_t>(reqs.size()));
    std::string wire;
    char buf[4096];
    ssize_t n;
    while ((n = recv(fd, buf, sizeof buf, 0)) > 0)
        wire.append(buf, static_cast<size_t>(n));
    close(fd);
    size_t first = wire.find("HTTP/1.1 200 OK");
    ASSERT_EQ(first, 0u) << wire;
    size_t second = wire.find("HTTP/1.1 200 OK", first + 1);
    ASSERT_NE(second, std::string::npos) << wire;
    size_t third = wire.find("HTTP/1.1 200 OK", second + 1);
    ASSERT_NE(third, std::string::npos) << wire;
    EXPECT_NE(wire.find("[Succeed]set ok.", first), std::string::npos);
    EXPECT_LT(wire.find("[Succeed]set ok.", second), third) << wire;
    EXPECT_NE(wire.find("var fps_1=\"7\";", third), std::string::npos) << wire;
    EXPECT_NE(wire.find("var fps_2=\"6\";", third), std::string::npos) << wire;

    // A body large enough that libcurl asks "Expect: 100-continue" first.
    const std::string name(3000, 'n');
    CURL* c = curl_easy_init();
    std::string post = "cmd=setoverlayattr&-region=1&-name=" + name, out;
    curl_easy_setopt(c, CURLOPT_URL, cam.httpUrl("/cgi-bin/hi3510/param.cgi").c_str());
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, post.c_str());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, camsim_http::Append);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &out);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, 10000L);
    EXPECT_EQ(curl_easy_perform(c), CURLE_OK);
    EXPECT_EQ(out, "[Succeed]set ok.\r\n");
    // The same handle, so the same connection, reads it back.
    out.clear();
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(c, CURLOPT_URL, cam.httpUrl(kParam + "cmd=getoverlayattr&-region=1").c_str());
    EXPECT_EQ(curl_easy_perform(c), CURLE_OK);
    long connects = -1;
    curl_easy_getinfo(c, CURLINFO_NUM_CONNECTS, &connects);
    EXPECT_EQ(connects, 0);
    EXPECT_NE(out.find("var name_1=\"" + name + "\";"), std::string::npos);
    curl_easy_cleanup(c);
}

TEST(CamsimHttp, BadRequestsGetAClearErrorAndTheServerGoesOn)
{
    CamsimProcess cam({"--no-rtsp", "--auth", "none"});
    ASSERT_TRUE(cam.ok());
    EXPECT_EQ(rawGet(cam.httpPort(), "/a b").rfind("HTTP/1.1 400", 0), 0u);
    EXPECT_EQ(rawGet(cam.httpPort(), "/web.ini\nGET /forged").rfind("HTTP/1.1 400", 0), 0u);
    EXPECT_EQ(rawGet(cam.httpPort(), "/x", "Content-Length: 99999999999\r\n").rfind("HTTP/1.1 413", 0), 0u);
    EXPECT_EQ(rawGet(cam.httpPort(), "/x", "X-Big: " + std::string(70000, 'a') + "\r\n").rfind("HTTP/1.1 431", 0), 0u);
    EXPECT_EQ(rawGet(cam.httpPort(), "/nowhere").rfind("HTTP/1.1 404", 0), 0u);
    std::string absolute = rawGet(cam.httpPort(), "http://127.0.0.1:" + std::to_string(cam.httpPort()) + "/web.ini");
    EXPECT_EQ(absolute.rfind("HTTP/1.1 200", 0), 0u);
    EXPECT_NE(absolute.find("[vxver]"), std::string::npos);
    EXPECT_EQ(get(cam.httpUrl("/web.ini")).status, 200);
}

TEST(CamsimFaults, DelayHangErrorAndMalformed)
{
    CamsimProcess cam({"--no-rtsp"});
    ASSERT_TRUE(cam.ok()) << cam.error();
    const std::string url = cam.httpUrl("/web.ini");
    Get quick;
    quick.timeoutMs = 300;

    ASSERT_FALSE(cam.fault("delay=1500").empty());
    EXPECT_EQ(get(url, quick).code, CURLE_OPERATION_TIMEDOUT);
    EXPECT_EQ(get(url).status, 200);  // a patient client gets its answer

    ASSERT_FALSE(cam.fault("clear=1&hang=1").empty());
    EXPECT_EQ(get(url, quick).code, CURLE_OPERATION_TIMEDOUT);

    // A hang with a count holds its request until the fault is lifted, while
    // the requests after it are answered.
    ASSERT_FALSE(cam.fault("clear=1&hang=1&count=1").empty());
    auto held = std::async(std::launch::async, [&url] {
        Get patient;
        patient.timeoutMs = 20000;
        return get(url, patient);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(held.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    EXPECT_EQ(get(url).status, 200);
    ASSERT_FALSE(cam.fault("hang=0").empty());
    EXPECT_EQ(held.get().code, CURLE_GOT_NOTHING);  // closed without a byte

    // The error applies to the next request only.
    ASSERT_FALSE(cam.fault("clear=1&error=503&count=1").empty());
    EXPECT_EQ(get(url).status, 503);
    EXPECT_EQ(get(url).status, 200);

    ASSERT_FALSE(cam.fault("malformed=body").empty());
    Reply cut = get(url);
    EXPECT_EQ(cut.status, 200);
    EXPECT_LT(cut.body.size(), 40u);
    ASSERT_FALSE(cam.fault("malformed=http").empty());
    EXPECT_NE(get(url).code, CURLE_OK);

    EXPECT_TRUE(cam.fault("nosuch=1").empty());
    EXPECT_TRUE(cam.fault("error=42").empty());
    ASSERT_FALSE(cam.fault("clear=1").empty());
    EXPECT_EQ(get(url).status, 200);
}

// A camera that applies and then leaves the network: the change is made,
// the answer never comes.
TEST(CamsimFaults, DropAppliesThenClosesWithoutAnAnswer)
{
    CamsimProcess cam({"--no-rtsp"});
    ASSERT_TRUE(cam.ok()) << cam.error();
    ASSERT_FALSE(cam.fault("match=setsmtpattr&count=1&drop=1").empty());
    Get g;
    g.target = kParam + "cmd=setsmtpattr&-ma_subject=dropped";
    g.post = true;
    EXPECT_EQ(get(cam.httpUrl("/"), g).code, CURLE_GOT_NOTHING);
    g.target = kParam + "cmd=getsmtpattr";
    g.post = false;
    Reply after = get(cam.httpUrl("/"), g);
    EXPECT_EQ(after.status, 200);
    EXPECT_NE(after.body.find("var ma_subject=\"dropped\";"), std::string::npos) << after.body;
}

// The system log takes lines as a flash holds them after a power cut, NUL
// bytes and control characters included, and serves them byte for byte.
TEST(CamsimSystemLog, RawLinesAndManyLinesAreServedWhole)
{
    CamsimProcess cam({"--no-rtsp"});
    ASSERT_TRUE(cam.ok()) << cam.error();
    ASSERT_EQ(cam.get("/camsim/syslog?line=%5Ba%5D%20x%00y%1B&lines=3"), "ok\n");
    EXPECT_NE(cam.get("/camsim/syslog?nosuch=1"), "ok\n");
    Reply log = get(cam.httpUrl("/log/syslog.txt"));
    EXPECT_EQ(log.status, 200);
    EXPECT_NE(log.body.find(std::string("[a] x\0y\x1b\r\n", 10)), std::string::npos);
    EXPECT_NE(log.body.find("] event 3\r\n"), std::string::npos);
    EXPECT_EQ(log.body.find("] event 4\r\n"), std::string::npos);
}

TEST(CamsimFaults, FaultsFromTheCommandLine)
{
    CamsimProcess cam({"--no-rtsp", "--http-error", "500", "--refuse-login"});
    ASSERT_TRUE(cam.ok()) << cam.error();
    EXPECT_EQ(get(cam.httpUrl("/web.ini")).status, 500);
    ASSERT_FALSE(cam.fault("error=0").empty());
    EXPECT_NE(get(cam.httpUrl(kParam + "cmd=getuserinfo")).body.find("var authLevel=\"0\";"), std::string::npos);
}

TEST(CamsimCommandLine, BadArgumentsAreRefused)
{
    for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
             {"--family", "XX"}, {"--bind", "10.0.0.1"}, {"--width", "321"}, {"--nosuch"}, {"--delay-ms"}}) {
        CamsimProcess cam(args);
        EXPECT_FALSE(cam.ok()) << args[0];
    }
}

TEST(CamsimFaults, VanishesAndComesBack)
{
    CamsimProcess cam;
    ASSERT_TRUE(cam.ok()) << cam.error();
    ASSERT_FALSE(cam.fault("vanish=2").empty());
    Get quick;
    quick.timeoutMs = 1000;
    // Gone: nothing listens on either port.
    EXPECT_EQ(get(cam.httpUrl("/web.ini"), quick).code, CURLE_COULDNT_CONNECT);
    EXPECT_EQ(probe(cam.rtspUrl("/")), "");
    Reply back;
    for (int i = 0; i < 100 && back.status != 200; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        back = get(cam.httpUrl("/web.ini"), quick);
    }
    EXPECT_EQ(back.status, 200);
    // The stream's port may come back a moment after the web port.
    std::string streams;
    for (int i = 0; i < 20 && streams.find("h264") == std::string::npos; ++i) {
        if (i)
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        streams = probe(cam.rtspUrl("/"));
    }
    EXPECT_NE(streams.find("h264"), std::string::npos);
}

TEST(CamsimStream, EveryPathServesH264AndAlaw)
{
    CamsimProcess cam({"--width", "176", "--height", "144"});
    ASSERT_TRUE(cam.ok()) << cam.error();
    EXPECT_EQ(probe(cam.rtspUrl()), "h264,176,144\npcm_alaw,8000\n");
    EXPECT_EQ(probe(cam.rtspUrl("/ch=2")), "h264,176,144\npcm_alaw,8000\n");
    EXPECT_EQ(probe(cam.rtspUrl("/ch=1/sl=1")), "h264,88,72\npcm_alaw,8000\n");
    EXPECT_EQ(probe(cam.rtspUrl("/sl=1")), "h264,88,72\npcm_alaw,8000\n");
    EXPECT_EQ(probe(cam.rtspUrl("/ch=4")), "");
}

// The replayed clip: the same stream forms, starting with a key frame, and
// it decodes without error across the loop's seam (3 s > one 2 s clip).
TEST(CamsimStream, ReplayServesTheSameStream)
{
    CamsimProcess cam({"--replay", "--width", "176", "--height", "144", "--fps", "10", "--keyint", "10"});
    ASSERT_TRUE(cam.ok()) << cam.error();
    EXPECT_EQ(probe(cam.rtspUrl("/ch=1")), "h264,176,144\npcm_alaw,8000\n");
    std::string out = tempPath("replay.txt");
    std::string frames = tempPath("frames.txt");
    std::string cmd = "timeout 30 ffmpeg -nostdin -v error -rtsp_transport tcp -i '" + cam.rtspUrl("/sl=1")
                      + "' -map 0:v -t 3 -f framemd5 " + frames + " 2>" + out;
    EXPECT_EQ(system(cmd.c_str()), 0);
    EXPECT_EQ(ReadFile(out), "");  // no decoding error
    std::string md5 = ReadFile(frames);
    size_t lines = 0;
    for (char ch : md5)
        lines += ch == '\n';
    EXPECT_GT(lines, 25u) << md5;  // about 30 frames and a few header lines
    unlink(out.c_str());
    unlink(frames.c_str());
}

TEST(CamsimStream, AuthenticationAndStopOnCue)
{
    CamsimProcess cam({"--rtsp-auth", "--no-audio", "--password", "p@ss"});
    ASSERT_TRUE(cam.ok()) << cam.error();
    std::string withAccount = "rtsp://admin:p%40ss@127.0.0.1:" + std::to_string(cam.rtspPort()) + "/ch=1";
    EXPECT_EQ(probe(cam.rtspUrl("/ch=1")), "");
    EXPECT_EQ(probe(withAccount), "h264,320,240\n");

    ASSERT_FALSE(cam.fault("stream=stop").empty());
    EXPECT_EQ(probe(withAccount), "");
    ASSERT_FALSE(cam.fault("stream=resume").empty());
    EXPECT_EQ(probe(withAccount), "h264,320,240\n");
}

}  // namespace

namespace {

// ffmpeg copying the stream's video to a file as it comes, so the test can
// watch the file grow. Killed when the object goes.
class StreamCopy {
public:
    StreamCopy(const std::string& url, const std::string& path) : path_(path)
    {
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            int devnull = open("/dev/null", O_RDWR);
            dup2(devnull, 0);
            dup2(devnull, 1);
            dup2(devnull, 2);
            execlp("ffmpeg", "ffmpeg", "-nostdin", "-rtsp_transport", "tcp", "-i", url.c_str(), "-map", "0:v", "-c",
                   "copy", "-flush_packets", "1", "-f", "h264", "-y", path.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~StreamCopy()
    {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        unlink(path_.c_str());
    }
    // Whether the copy's process has ended.
    bool ended() { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == pid_ && (pid_ = -1, true); }
    long size() const
    {
        struct stat st {};
        return stat(path_.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : 0;
    }
    // Waits up to 15 s for the file to grow past `than`.
    bool growsPast(long than) const
    {
        for (int i = 0; i < 150 && size() <= than; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return size() > than;
    }

private:
    std::string path_;
    pid_t pid_ = -1;
};

// A stall keeps the session but sends no more media, until it is lifted.
TEST(CamsimStream, StallStopsThePacketsOfARunningSession)
{
    CamsimProcess cam({"--no-audio"});
    ASSERT_TRUE(cam.ok()) << cam.error();
    StreamCopy copy(cam.rtspUrl("/ch=1"), tempPath("stall.h264"));
    ASSERT_TRUE(copy.growsPast(0));
    ASSERT_FALSE(cam.fault("stream=stall").empty());
    // What was on its way still arrives; then the copy stops growing. (A
    // stream that goes on adds a frame every 67 ms and never settles.)
    long stalled = -1;
    for (int i = 0; i < 10 && copy.size() != stalled; ++i) {
        stalled = copy.size();
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    EXPECT_EQ(copy.size(), stalled);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(copy.size(), stalled);
    EXPECT_FALSE(copy.ended());
    ASSERT_FALSE(cam.fault("stream=resume").empty());
    EXPECT_TRUE(copy.growsPast(stalled));
}

// A stop ends the running session: the reader sees its connection close.
TEST(CamsimStream, StopEndsARunningSession)
{
    CamsimProcess cam({"--no-audio"});
    ASSERT_TRUE(cam.ok()) << cam.error();
    StreamCopy copy(cam.rtspUrl("/ch=1"), tempPath("stop.h264"));
    ASSERT_TRUE(copy.growsPast(0));
    ASSERT_FALSE(cam.fault("stream=stop").empty());
    bool ended = false;
    for (int i = 0; i < 150 && !ended; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ended = copy.ended();
    }
    EXPECT_TRUE(ended);
}

}  // namespace
