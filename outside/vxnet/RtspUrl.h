#pragma once
// The parts of an "rtsp://user:password@host:port/path" address that an
// RTSP client needs: where to connect, the account (percent-decoded), and
// the address to put in requests, which never carries the account.
//
// Threads: plain functions, no state.

#include <string>
#include <string_view>

namespace vxnet {

struct RtspUrl {
    std::string host;  // without the brackets of an IPv6 address
    int port = 554;
    std::string user, password;
    std::string requestUrl;  // "rtsp://host:port/path"
};

// False for another scheme or an address without a host.
bool parseRtspUrl(std::string_view url, RtspUrl& out);

// A control address of the description against the base address: an
// absolute one as it is, "*" or empty the base itself, a relative one
// appended to the base after a '/'.
std::string resolveControl(const std::string& base, const std::string& control);

}  // namespace vxnet
