#include "outside/vxnet/StreamUrl.h"

#include "outside/vxnet/UrlCoding.h"

namespace vxnet {

Account accountOf(const STConnectInfo& block)
{
    Account a;
    a.user = block.szUserWhole[0] ? block.szUserWhole : block.szUser;
    a.password = block.szPasswordWhole[0] ? block.szPasswordWhole : block.szPassword;
    a.userEncoded = block.szUserWhole[0] || !block.szUserEncoded[0] ? percentEncode(a.user) : block.szUserEncoded;
    a.passwordEncoded =
        block.szPasswordWhole[0] || !block.szPasswordEncoded[0] ? percentEncode(a.password) : block.szPasswordEncoded;
    return a;
}

std::string streamUrl(const STConnectInfo& block)
{
    if (block.szRtspUrl[0])
        return block.szRtspUrl;
    const Account account = accountOf(block);
    const std::string& user = account.userEncoded;
    const std::string& password = account.passwordEncoded;
    std::string url = "rtsp://";
    if (!user.empty() || !password.empty()) {
        url += user;
        if (!password.empty())
            url += ":" + password;
        url += "@";
    }
    std::string host = block.szHost;
    if (host.find(':') != std::string::npos)
        host = "[" + host + "]";
    url += host + ":" + std::to_string(block.nMediaPort > 0 ? block.nMediaPort : 554);
    if (block.nChannel >= 1 && block.nChannel <= 3)
        url += "/ch=" + std::to_string(block.nChannel);
    if (block.nStream == 2)
        url += "/sl=1";
    return url;
}

}  // namespace vxnet
