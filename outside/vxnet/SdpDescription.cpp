#include "outside/vxnet/SdpDescription.h"

#include "outside/vxnet/TextParts.h"
#include "utility/vx_base64.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace vxnet {

namespace {

// A decimal number that fills the text, or -1.
int number(std::string_view s)
{
    s = trimSpace(s);
    if (s.empty() || s.size() > 9)
        return -1;
    int n = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

// The payload formats every receiver knows without an rtpmap.
void staticFormat(SdpMedia& m)
{
    if (m.payloadType == 0)
        m.encoding = "PCMU";
    else if (m.payloadType == 8)
        m.encoding = "PCMA";
    else
        return;
    m.clockRate = 8000;
    m.channels = 1;
}

// "96 H264/90000" or "8 PCMA/8000/1", for the media's own format.
void readRtpmap(std::string_view value, SdpMedia& m)
{
    const size_t space = value.find(' ');
    if (space == std::string_view::npos || number(value.substr(0, space)) != m.payloadType)
        return;
    std::string_view rest = trimSpace(value.substr(space + 1));
    const size_t slash = rest.find('/');
    m.encoding = upperCase(rest.substr(0, slash));
    if (slash == std::string_view::npos)
        return;
    rest.remove_prefix(slash + 1);
    const size_t slash2 = rest.find('/');
    m.clockRate = std::max(0, number(rest.substr(0, slash2)));
    m.channels = slash2 == std::string_view::npos ? 1 : std::max(0, number(rest.substr(slash2 + 1)));
}

// "96 packetization-mode=1;sprop-parameter-sets=Z0LA...,aM4=": the value
// runs from the first '=' (base64 values end in '=').
void readFmtp(std::string_view value, SdpMedia& m)
{
    const size_t space = value.find(' ');
    if (space == std::string_view::npos || number(value.substr(0, space)) != m.payloadType)
        return;
    std::string_view rest = value.substr(space + 1);
    while (!rest.empty()) {
        const size_t semi = rest.find(';');
        std::string_view item = trimSpace(rest.substr(0, semi));
        rest = semi == std::string_view::npos ? std::string_view() : rest.substr(semi + 1);
        const size_t eq = item.find('=');
        if (item.empty() || eq == 0)
            continue;
        m.fmtp[lowerCase(trimSpace(item.substr(0, eq)))] =
            eq == std::string_view::npos ? std::string() : std::string(trimSpace(item.substr(eq + 1)));
    }
}

}  // namespace

std::string decodeBase64(std::string_view text)
{
    const std::string input(text);
    std::string out(input.size() * 3 / 4 + 3, '\0');
    int length = int(out.size());
    if (vx_base64_decode(input.c_str(), reinterpret_cast<unsigned char*>(out.data()), &length) != 0)
        return {};
    out.resize(size_t(length));
    return out;
}

bool parseSdp(std::string_view text, SdpDescription& out)
{
    out = SdpDescription{};
    SdpMedia* media = nullptr;
    while (!text.empty()) {
        const size_t nl = text.find('\n');
        std::string_view line = trimSpace(text.substr(0, nl));
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        if (line.size() < 2 || line[1] != '=')
            continue;
        const char kind = line[0];
        std::string_view value = line.substr(2);
        if (kind == 'm') {
            // "video 0 RTP/AVP 96"
            std::vector<std::string_view> words;
            while (!value.empty()) {
                const size_t space = value.find(' ');
                if (space != 0)
                    words.push_back(value.substr(0, space));
                value = space == std::string_view::npos ? std::string_view() : value.substr(space + 1);
            }
            out.media.emplace_back();
            media = &out.media.back();
            if (words.size() >= 4) {
                media->type = lowerCase(words[0]);
                media->proto = upperCase(words[2]);
                media->payloadType = number(words[3]);
                staticFormat(*media);
            }
            continue;
        }
        if (kind != 'a')
            continue;
        const size_t colon = value.find(':');
        const std::string_view name = value.substr(0, colon);
        const std::string_view arg =
            colon == std::string_view::npos ? std::string_view() : trimSpace(value.substr(colon + 1));
        if (name == "control") {
            (media ? media->control : out.control) = std::string(arg);
        } else if (!media) {
            continue;
        } else if (name == "rtpmap") {
            readRtpmap(arg, *media);
        } else if (name == "fmtp") {
            readFmtp(arg, *media);
        } else if (name == "framerate") {
            media->frameRate = std::strtod(std::string(arg).c_str(), nullptr);
        }
    }
    return !out.media.empty();
}

}  // namespace vxnet
