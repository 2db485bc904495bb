#include "ui/common/CWebClient.h"

#include "support/ChildProcess.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

using vxtest::ChildProcess;
using vxtest::TempDir;

namespace {

const char kPython[] = "/usr/bin/python3";
const std::string kServer = std::string(VX_SOURCE_DIR) + "/tests/ui/common/web_test_server.py";

std::string readAll(CWebClient& c, DWORD piece = 4096)
{
    std::string body;
    std::string buf(piece, '\0');
    while (DWORD n = c.Response(reinterpret_cast<BYTE*>(buf.data()), piece))
        body.append(buf.data(), n);
    return body;
}

using vxtest::ReadFile;
using vxtest::WriteFile;

long rssKb()
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

// The test server of web_test_server.py on a free loopback port.
struct WebServer {
    explicit WebServer(const TempDir& dir, bool tls = false)
        : portFile(dir.file(tls ? "tls-port" : "port")),
          process(tls ? std::vector<std::string>{kPython, kServer, "--port-file", portFile, "--cert",
                                                 dir.file("cert.pem"), "--key", dir.file("key.pem")}
                      : std::vector<std::string>{kPython, kServer, "--port-file", portFile})
    {
        std::string p = vxtest::waitForFile(portFile);
        port = p.empty() ? 0 : std::stol(p);
    }
    std::string portFile;
    ChildProcess process;
    long port = 0;
};

struct WebClientTest : ::testing::Test {
    static void SetUpTestSuite()
    {
        dir = new TempDir;
        server = new WebServer(*dir);
    }
    static void TearDownTestSuite()
    {
        delete server;
        delete dir;
    }
    void connect(CWebClient& c, const char* user = nullptr, const char* password = nullptr)
    {
        ASSERT_NE(server->port, 0) << "test server did not start";
        ASSERT_TRUE(c.Connect("127.0.0.1", server->port, user, password, CWebClient::HTTP, "vx-test/1.0"));
    }
    std::string host() const { return "127.0.0.1:" + std::to_string(server->port); }
    static TempDir* dir;
    static WebServer* server;
};
TempDir* WebClientTest::dir = nullptr;
WebServer* WebClientTest::server = nullptr;

}  // namespace

TEST(WebClientUrl, SplitTable)
{
    struct {
        const char* url;
        const char *scheme, *host, *user, *password, *path;
        long port;
        CWebClient::WebProto type;
    } cases[] = {
        {"https://cam.example/a/b", "https", "cam.example", "", "", "/a/b", 443, CWebClient::HTTPS},
        {"ftp://files.local", "ftp", "files.local", "", "", "/", 21, CWebClient::FTP},
        {"192.168.1.9:8080/cgi?x=1", "http", "192.168.1.9", "", "", "/cgi?x=1", 8080, CWebClient::HTTP},
        {"http://u:p%40ss@host:81/x@y?mail=a@b", "http", "host", "u", "p@ss", "/x@y?mail=a@b", 81, CWebClient::HTTP},
        {"http://host/path?who=me@there", "http", "host", "", "", "/path?who=me@there", 80, CWebClient::HTTP},
        {"http://[::1]:8554/live", "http", "[::1]", "", "", "/live", 8554, CWebClient::HTTP},
        {"http://[fe80::2]", "http", "[fe80::2]", "", "", "/", 80, CWebClient::HTTP},
    };
    for (auto& c : cases) {
        CWebClient::UrlParts p = CWebClient::SplitUrl(c.url);
        EXPECT_EQ(p.scheme, c.scheme) << c.url;
        EXPECT_EQ(p.host, c.host) << c.url;
        EXPECT_EQ(p.user, c.user) << c.url;
        EXPECT_EQ(p.password, c.password) << c.url;
        EXPECT_EQ(p.path, c.path) << c.url;
        EXPECT_EQ(p.port, c.port) << c.url;
        EXPECT_EQ(p.type, c.type) << c.url;
        EXPECT_TRUE(p.known);
    }
    EXPECT_FALSE(CWebClient::SplitUrl("gopher://x/").known);
    CWebClient c;
    EXPECT_FALSE(c.Connect("gopher://x/", nullptr, nullptr, nullptr));
}

TEST(WebClientState, NothingBeforeARequest)
{
    CWebClient c;
    EXPECT_EQ(c.QueryResult(), 404u);
    EXPECT_EQ(c.QueryContentLength(), 0u);
    EXPECT_EQ(c.QueryContentType(), nullptr);
    EXPECT_FALSE(c.Request("/", CWebClient::GET, nullptr));  // not connected
    EXPECT_STRNE(c.GetError(), "");
    BYTE buf[16];
    EXPECT_EQ(c.Response(buf, sizeof buf), 0u);
    EXPECT_EQ(c.GetFile("x", buf, sizeof buf, false), 0u);
}

TEST_F(WebClientTest, GetSendsTheTargetAsGiven)
{
    CWebClient c;
    connect(c);
    ASSERT_TRUE(c.Request("/echo-request?q=a b#frag&v=%41", CWebClient::GET, "http://ref.example/"));
    EXPECT_EQ(c.QueryResult(), 200u);
    EXPECT_STREQ(c.GetURI(), "/echo-request?q=a b#frag&v=%41");
    std::string req = readAll(c);
    EXPECT_EQ(req.substr(0, req.find("\r\n")), "GET /echo-request?q=a%20b%23frag&v=%41 HTTP/1.0");
    EXPECT_NE(req.find("\r\nHost: " + host() + "\r\n"), std::string::npos) << req;
    EXPECT_NE(req.find("\r\nUser-Agent: vx-test/1.0\r\n"), std::string::npos);
    EXPECT_NE(req.find("\r\nReferer: http://ref.example/\r\n"), std::string::npos);
    size_t accept = req.find("Accept: */*\r\n");
    ASSERT_NE(accept, std::string::npos);
    EXPECT_EQ(req.find("Accept:", accept + 1), std::string::npos);  // exactly once
    EXPECT_EQ(c.QueryContentLength(), req.size());

    BYTE raw[2048];
    DWORD n = c.QueryRawHeader(raw, sizeof raw);
    ASSERT_GT(n, 0u);
    std::string headers(reinterpret_cast<char*>(raw), n);
    EXPECT_EQ(headers.rfind("HTTP/1.0 200 OK\r\n", 0), 0u);
    EXPECT_EQ(headers.substr(headers.size() - 4), "\r\n\r\n");
    EXPECT_EQ(c.QueryRawHeader(raw, 10), 0u);  // too small a buffer gives nothing
}

TEST_F(WebClientTest, FormPostBodies)
{
    CWebClient c;
    connect(c);
    c.AddPostArgument("a", 1);
    c.AddPostArgument("b", "2");
    ASSERT_TRUE(c.Request("/echo-request", CWebClient::POST, nullptr));
    std::string req = readAll(c);
    EXPECT_EQ(req.rfind("POST /echo-request HTTP/1.0\r\n", 0), 0u);
    EXPECT_NE(req.find("\r\nContent-Type: application/x-www-form-urlencoded\r\n"), std::string::npos);
    EXPECT_NE(req.find("\r\nContent-Length: 7\r\n"), std::string::npos) << req;
    EXPECT_EQ(req.substr(req.size() - 7), "a=1&b=2");

    c.InitializePostArguments();
    ASSERT_TRUE(c.Request("/echo-request", CWebClient::POST, nullptr));
    req = readAll(c);
    EXPECT_NE(req.find("\r\nContent-Length: 0\r\n"), std::string::npos) << req;
    EXPECT_EQ(req.substr(req.size() - 4), "\r\n\r\n");
}

TEST_F(WebClientTest, MultipartPostWithAFile)
{
    WriteFile(dir->file("shot \"1\".jpg"), std::string("\x00\xFF\r\nJPEG", 8));
    CWebClient c;
    connect(c);
    c.AddPostArgument("name", "cam 1");
    c.AddPostArgument("file", dir->file("shot \"1\".jpg").c_str(), true);
    ASSERT_TRUE(c.Request("/echo-request", CWebClient::POST2, nullptr));
    std::string req = readAll(c);
    const std::string b = "--MULTI-PARTS-FORM-DATA-BOUNDARY";
    std::string body = "--" + b + "\r\nContent-Disposition: form-data; name=\"name\"\r\n\r\ncam 1\r\n" + "--" + b
                       + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"shot %221%22.jpg\"\r\n\r\n"
                       + std::string("\x00\xFF\r\nJPEG", 8) + "\r\n--" + b + "--\r\n";
    EXPECT_NE(req.find("\r\nContent-Type: multipart/form-data; boundary=" + b + "\r\n"), std::string::npos);
    EXPECT_NE(req.find("\r\nContent-Length: " + std::to_string(body.size()) + "\r\n"), std::string::npos);
    ASSERT_GE(req.size(), body.size());
    EXPECT_EQ(req.substr(req.size() - body.size()), body);

    // Failures are failures: a missing file, a name that would break the headers.
    c.InitializePostArguments();
    c.AddPostArgument("file", dir->file("missing.bin").c_str(), true);
    EXPECT_FALSE(c.Request("/echo-request", CWebClient::POST2, nullptr));
    EXPECT_NE(std::string(c.GetError()).find("missing.bin"), std::string::npos);
    c.InitializePostArguments();
    c.AddPostArgument("bad\r\nX-Injected: 1", "v");
    EXPECT_FALSE(c.Request("/echo-request", CWebClient::POST2, nullptr));
}

TEST_F(WebClientTest, ChunkedRepliesAndRedirects)
{
    CWebClient c;
    connect(c);
    ASSERT_TRUE(c.Request("/chunked", CWebClient::GET, nullptr));
    ASSERT_NE(c.QueryContentType(), nullptr);
    EXPECT_STREQ(c.QueryContentType(), "text/plain");
    EXPECT_EQ(readAll(c, 3), "hello world");
    EXPECT_STREQ(c.GetError(), "");  // the 0 was the end, not a failure

    ASSERT_TRUE(c.Request("/redirect", CWebClient::GET, nullptr));
    EXPECT_EQ(c.QueryResult(), 200u);
    EXPECT_EQ(readAll(c).rfind("GET /echo-request/after-redirect HTTP/1.0", 0), 0u);

    ASSERT_TRUE(c.Request("/redirect", CWebClient::POST, nullptr));  // a POST is not redirected
    EXPECT_EQ(c.QueryResult(), 302u);
    EXPECT_EQ(readAll(c), "moved");
}

TEST_F(WebClientTest, CookiesGoToOneStore)
{
    CWebClient c;
    connect(c);
    c.AddCookie("user", "admin");
    c.AddCookie("n", 5);
    ASSERT_TRUE(c.Request("/cookies", CWebClient::GET, nullptr));
    std::string sent = readAll(c);
    EXPECT_NE(sent.find("user=admin"), std::string::npos) << sent;
    EXPECT_NE(sent.find("n=5"), std::string::npos) << sent;
    BYTE buf[128];
    DWORD n = c.QueryCookie(buf, sizeof buf, 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), n), "theme=dark; Path=/");
    EXPECT_EQ(c.QueryCookie(buf, sizeof buf, 2), 0u);

    // Another object, same process: the cookies received come along.
    CWebClient other;
    connect(other);
    ASSERT_TRUE(other.Request("/cookies", CWebClient::GET, nullptr));
    sent = readAll(other);
    EXPECT_NE(sent.find("sid=abc"), std::string::npos) << sent;
    EXPECT_NE(sent.find("theme=dark"), std::string::npos) << sent;

    c.InitializeCookies();
    c.AddCookie("bad;name", "x");
    EXPECT_FALSE(c.Request("/cookies", CWebClient::GET, nullptr));
}

TEST_F(WebClientTest, BasicAndDigestChallengesAreAnswered)
{
    struct {
        const char* path;
        const char* password;
        unsigned status;
    } cases[] = {{"/basic", "p@ss word", 200},
                 {"/digest", "p@ss word", 200},
                 {"/basic", "wrong", 401},
                 {"/digest", "wrong", 401}};
    for (auto& k : cases) {
        CWebClient c;
        connect(c, "user", k.password);
        ASSERT_TRUE(c.Request(k.path, CWebClient::GET, nullptr)) << k.path;
        EXPECT_EQ(c.QueryResult(), k.status) << k.path << " " << k.password;
    }
    CWebClient viaUrl;  // credentials from the URL, arguments win over them
    ASSERT_TRUE(viaUrl.Connect(("http://user:wrong@" + host() + "/basic").c_str(), nullptr, "p@ss word", nullptr));
    ASSERT_TRUE(viaUrl.Request(viaUrl.GetURI(), CWebClient::GET, nullptr));
    EXPECT_EQ(viaUrl.QueryResult(), 200u);
}

TEST_F(WebClientTest, LargeBodyStreamsInFlatMemory)
{
    const long size = 50L * 1024 * 1024;
    CWebClient c;
    connect(c);
    ASSERT_TRUE(c.Request(("/big?n=" + std::to_string(size)).c_str(), CWebClient::GET, nullptr));
    EXPECT_EQ(c.QueryContentLength(), static_cast<DWORD>(size));
    long before = rssKb();
    long total = 0;
    long peak = before;
    bool patternOk = true;
    BYTE buf[4096];
    while (DWORD n = c.Response(buf, sizeof buf)) {
        for (DWORD i = 0; i < n; i += 997)
            patternOk = patternOk && buf[i] == static_cast<BYTE>((total + i) % 256);
        total += n;
        if ((total & 0xFFFFF) < 4096)
            peak = std::max(peak, rssKb());
    }
    EXPECT_EQ(total, size);
    EXPECT_TRUE(patternOk);
    EXPECT_LT(peak - before, 16 * 1024) << "the body was held in memory";
}

TEST_F(WebClientTest, HttpsChecksTheCertificate)
{
    std::string cmd = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 "
                      "-addext subjectAltName=IP:127.0.0.1 -keyout '"
                      + dir->file("key.pem") + "' -out '" + dir->file("cert.pem") + "' >/dev/null 2>&1";
    ASSERT_EQ(system(cmd.c_str()), 0);
    WebServer tls(*dir, true);
    ASSERT_NE(tls.port, 0);

    const char* saved = getenv("SSL_CERT_FILE");
    std::string keep = saved ? saved : "";
    setenv("SSL_CERT_FILE", "/nonexistent/ca.pem", 1);
    {
        CWebClient c;  // not trusted: the request fails
        ASSERT_TRUE(c.Connect("127.0.0.1", tls.port, nullptr, nullptr, CWebClient::HTTPS, nullptr));
        EXPECT_FALSE(c.Request("/echo-request", CWebClient::GET, nullptr));
    }
    setenv("SSL_CERT_FILE", dir->file("cert.pem").c_str(), 1);
    {
        CWebClient c;
        ASSERT_TRUE(c.Connect(("https://127.0.0.1:" + std::to_string(tls.port) + "/echo-request").c_str(), nullptr,
                              nullptr, nullptr));
        ASSERT_TRUE(c.Request(c.GetURI(), CWebClient::GET, nullptr)) << c.GetError();
        EXPECT_EQ(readAll(c).rfind("GET /echo-request HTTP/1.0", 0), 0u);
    }
    if (saved)
        setenv("SSL_CERT_FILE", keep.c_str(), 1);
    else
        unsetenv("SSL_CERT_FILE");
}

namespace {

long freePort()
{
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    close(s);
    return ntohs(a.sin_port);
}

bool waitForPort(long port)
{
    for (int i = 0; i < 300; ++i) {
        int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        close(s);
        if (ok)
            return true;
        usleep(20000);
    }
    return false;
}

}  // namespace

TEST(WebClientFtp, RoundTripsAndFailures)
{
    TempDir root, local;
    long port = freePort();
    ChildProcess ftp({kPython, "-m", "pyftpdlib", "-i", "127.0.0.1", "-p", std::to_string(port), "-w", "-d",
                      root.path(), "-u", "cam", "-P", "secret"});
    ASSERT_TRUE(waitForPort(port)) << "pyftpdlib did not start";

    CWebClient bad;
    EXPECT_FALSE(bad.Connect("127.0.0.1", port, "cam", "wrong", CWebClient::FTP, nullptr));
    EXPECT_STRNE(bad.GetError(), "");

    CWebClient c;
    ASSERT_TRUE(c.Connect(("ftp://cam:secret@127.0.0.1:" + std::to_string(port)).c_str(), nullptr, nullptr, nullptr))
        << c.GetError();

    std::string binary;
    for (int i = 0; i < 100000; ++i)
        binary += static_cast<char>(i * 7);
    WriteFile(local.file("up.bin"), binary);
    ASSERT_TRUE(c.PutFile("up.bin", local.file("up.bin").c_str(), false)) << c.GetError();
    EXPECT_EQ(ReadFile(root.file("up.bin")), binary);
    ASSERT_TRUE(c.GetFile("up.bin", local.file("down.bin").c_str(), false)) << c.GetError();
    EXPECT_EQ(ReadFile(local.file("down.bin")), binary);

    // ASCII mode turns line ends into the server's form and back.
    WriteFile(local.file("text.txt"), "one\ntwo\n");
    ASSERT_TRUE(c.PutFile("text.txt", local.file("text.txt").c_str(), true));
    ASSERT_TRUE(c.GetFile("text.txt", local.file("text-back.txt").c_str(), true));
    EXPECT_EQ(ReadFile(local.file("text-back.txt")).find("two"), 4u);

    // Buffer forms, one piece per call.
    std::string piece1 = "first piece|", piece2 = "second piece";
    EXPECT_EQ(c.PutFile("buf.txt", reinterpret_cast<BYTE*>(piece1.data()), static_cast<DWORD>(piece1.size()), false),
              piece1.size());
    EXPECT_EQ(c.PutFile("buf.txt", reinterpret_cast<BYTE*>(piece2.data()), static_cast<DWORD>(piece2.size()), false),
              piece2.size());
    EXPECT_EQ(c.PutFile("buf.txt", nullptr, 0, false), 0u);
    EXPECT_STREQ(c.GetError(), "");
    EXPECT_EQ(ReadFile(root.file("buf.txt")), piece1 + piece2);
    std::string got;
    BYTE buf[5];
    while (DWORD n = c.GetFile("buf.txt", buf, sizeof buf, false))
        got.append(reinterpret_cast<char*>(buf), n);
    EXPECT_EQ(got, piece1 + piece2);

    // A missing remote file fails and leaves no local file behind.
    EXPECT_FALSE(c.GetFile("nope.bin", local.file("nope.bin").c_str(), false));
    EXPECT_NE(access(local.file("nope.bin").c_str(), F_OK), 0);
    EXPECT_EQ(c.GetFile("nope.bin", buf, sizeof buf, false), 0u);
    EXPECT_STRNE(c.GetError(), "");
    EXPECT_FALSE(c.PutFile("x", local.file("absent").c_str(), false));
}
