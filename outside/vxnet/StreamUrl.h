#pragma once
// The RTSP address of a camera's media stream and its account, from its
// connect block.

#include "outside/vxnet/vxnet.h"

#include <string>

namespace vxnet {

// The camera account of a block: the whole fields when set, else the
// classic ones; the encoded forms the block gives, or made here.
struct Account {
    std::string user, password, userEncoded, passwordEncoded;
};
Account accountOf(const STConnectInfo& block);

// The block's own RTSP URL when it has one; otherwise
// "rtsp://USER:PASSWORD@host:media-port" with the percent-encoded user and
// password (left out when there is no user), then "/ch=N" for channel 1-3 and
// "/sl=1" for the sub stream (stream field 2). A media port of 0 means 554.
std::string streamUrl(const STConnectInfo& block);

}  // namespace vxnet
