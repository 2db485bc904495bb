/*
 * Fills a connection block from a camera's saved entry. An RTSP entry puts only its URL in the
 * block. A P2P entry puts the account plus the peer-to-peer server details. Any other entry puts
 * the host, ports and account. Every text goes in through CopyBlockText, which leaves each fixed
 * field NUL-terminated. The percent-encoded user and password are stored back into the entry for
 * every type, but only non-RTSP blocks receive them.
 */
#include "camera/session/ConnectBlock.h"

#include "utility/vx_log.h"
#include "utility/vx_url.h"

#include <cstring>

namespace vxcam {

// Clears the whole field and then copies at most size minus one bytes, so the field always ends in
// NUL. For example, a 10-byte text in an 8-byte field keeps 7 bytes. A null text or a zero size
// leaves the field all zeros.
void CopyBlockText(char* field, size_t size, const char* text)
{
    memset(field, 0, size);
    if (!text || size == 0)
        return;
    size_t n = strnlen(text, size - 1);
    memcpy(field, text, n);
}

namespace {

CString Encoded(const CString& text)
{
    char* out = nullptr;
    vx_url_encode(text, &out);
    // Encoding fails only for a null text; the plain text is then all we have.
    CString result = out ? CString(out) : text;
    vx_url_free(&out);
    return result;
}

void FillAccount(STConnectInfo& block, const STWatchCameraInfo& info)
{
    CopyBlockText(block.szHost, sizeof block.szHost, info.strIP);
    block.nHttpPort = info.nHttpPort;
    block.nMediaPort = info.nMediaPort;
    block.nChannel = info.nChannel;
    // The block's stream number is the entry's plus one: entry stream 0 becomes 1.
    block.nStream = info.nStream + 1;
    CopyBlockText(block.szUser, sizeof block.szUser, info.strUser);
    CopyBlockText(block.szPassword, sizeof block.szPassword, info.strPwd);
    // An account the classic fields would cut (64 characters of another
    // script take up to 256 bytes) goes whole in the fields made for it.
    if (strlen(info.strUser) >= sizeof block.szUser)
        CopyBlockText(block.szUserWhole, sizeof block.szUserWhole, info.strUser);
    // The test is >= because the classic field keeps at most its size minus one bytes. A password
    // exactly as long as the field would lose its last byte there.
    if (strlen(info.strPwd) >= sizeof block.szPassword)
        CopyBlockText(block.szPasswordWhole, sizeof block.szPasswordWhole, info.strPwd);
}

}  // namespace

void FillConnectBlock(STConnectInfo& block, STWatchCameraInfo& info, const P2PServerInfo& server, int nLive)
{
    // Zeroing the whole block first keeps every field that the entry type does not set empty, such
    // as the account fields of an RTSP block.
    memset(&block, 0, sizeof block);
    if (info.nEntryType == WATCH_ENTRY_RTSP_URL) {
        // The URL carries everything; the account fields stay empty.
        CopyBlockText(block.szRtspUrl, sizeof block.szRtspUrl, info.strIP);
        vx_log(VX_LOG_INFO, "camera rtsp %s", static_cast<const char*>(info.strName));
    } else if (info.nEntryType == WATCH_ENTRY_P2P_ID) {
        vx_log(VX_LOG_INFO, "camera id %s", static_cast<const char*>(info.strP2PID));
        block.nIsP2P = 1;
        // Any nonzero server flag is stored as 1.
        block.nP2PServerFlag = server.nFlag ? 1 : 0;
        block.nLive = nLive;
        FillAccount(block, info);
        CopyBlockText(block.szP2PId, sizeof block.szP2PId, info.strP2PID);
        CopyBlockText(block.szP2PServer, sizeof block.szP2PServer, server.strServer);
        CopyBlockText(block.szP2PServer2, sizeof block.szP2PServer2, server.strServer2);
        block.nP2PServerPort = server.nPort;
    } else {
        FillAccount(block, info);
    }
    // These run after the branches for every entry type, RTSP included, which is why `info` is not
    // const.
    info.strUserEncoded = Encoded(info.strUser);
    info.strPwdEncoded = Encoded(info.strPwd);
    if (info.nEntryType != WATCH_ENTRY_RTSP_URL) {
        CopyBlockText(block.szUserEncoded, sizeof block.szUserEncoded, info.strUserEncoded);
        CopyBlockText(block.szPasswordEncoded, sizeof block.szPasswordEncoded, info.strPwdEncoded);
    }
}

}  // namespace vxcam
