#include "outside/vxnet/RtspUrl.h"

#include "outside/vxnet/UrlCoding.h"

#include <strings.h>

namespace vxnet {

namespace {

bool isAbsolute(const std::string& url)
{
    return url.size() >= 7 && strncasecmp(url.c_str(), "rtsp://", 7) == 0;
}

}  // namespace

bool parseRtspUrl(std::string_view url, RtspUrl& out)
{
    constexpr std::string_view kScheme = "rtsp://";
    if (url.size() < kScheme.size() || strncasecmp(url.data(), kScheme.data(), kScheme.size()) != 0)
        return false;
    url.remove_prefix(kScheme.size());
    const size_t slash = url.find('/');
    std::string_view authority = url.substr(0, slash);
    const std::string_view path = slash == std::string_view::npos ? std::string_view("/") : url.substr(slash);
    out = RtspUrl{};
    const size_t at = authority.rfind('@');
    if (at != std::string_view::npos) {
        std::string_view account = authority.substr(0, at);
        const size_t colon = account.find(':');
        out.user = percentDecode(account.substr(0, colon));
        if (colon != std::string_view::npos)
            out.password = percentDecode(account.substr(colon + 1));
        authority.remove_prefix(at + 1);
    }
    std::string_view portText;
    if (!authority.empty() && authority.front() == '[') {
        const size_t close = authority.find(']');
        if (close == std::string_view::npos)
            return false;
        out.host = std::string(authority.substr(1, close - 1));
        std::string_view rest = authority.substr(close + 1);
        if (!rest.empty() && rest.front() != ':')
            return false;
        if (!rest.empty())
            portText = rest.substr(1);
    } else {
        const size_t colon = authority.find(':');
        out.host = std::string(authority.substr(0, colon));
        if (colon != std::string_view::npos)
            portText = authority.substr(colon + 1);
    }
    if (out.host.empty())
        return false;
    if (!portText.empty()) {
        int port = 0;
        for (char c : portText) {
            if (c < '0' || c > '9' || (port = port * 10 + (c - '0')) > 65535)
                return false;
        }
        if (port == 0)
            return false;
        out.port = port;
    }
    const bool v6 = out.host.find(':') != std::string::npos;
    out.requestUrl =
        "rtsp://" + (v6 ? "[" + out.host + "]" : out.host) + ":" + std::to_string(out.port) + std::string(path);
    return true;
}

std::string resolveControl(const std::string& base, const std::string& control)
{
    if (control.empty() || control == "*")
        return base;
    if (isAbsolute(control))
        return control;
    if (!base.empty() && base.back() == '/')
        return base + control;
    return base + "/" + control;
}

}  // namespace vxnet
