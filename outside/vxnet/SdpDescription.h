#pragma once
// A session description as a camera gives it in its DESCRIBE reply: the
// media it offers, each with its payload format (a=rtpmap, or the static
// payload types 0 and 8), its format parameters (a=fmtp), its control
// address and frame rate.
//
// Threads: plain data and functions, no state.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vxnet {

struct SdpMedia {
    std::string type;      // "video", "audio", "application", ...
    std::string proto;     // "RTP/AVP", ...
    int payloadType = -1;  // the first format of the m= line
    std::string encoding;  // upper case: "H264", "PCMA", ...; empty when unknown
    int clockRate = 0;
    int channels = 0;                         // audio; 1 when the rtpmap does not say
    std::map<std::string, std::string> fmtp;  // names in lower case
    std::string control;
    double frameRate = 0;
};

struct SdpDescription {
    std::string control;  // the session's a=control, empty when none
    std::vector<SdpMedia> media;
};

// Lines may end in CRLF or LF; unknown lines are passed over. False when the
// text holds no m= line.
bool parseSdp(std::string_view text, SdpDescription& out);

// The bytes of one base64 value (as in sprop-parameter-sets); characters
// outside the alphabet are passed over.
std::string decodeBase64(std::string_view text);

}  // namespace vxnet
