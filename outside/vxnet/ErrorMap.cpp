/*
 * Turns libcurl results, FFmpeg AVERROR values and HTTP and RTSP statuses into vxnet result codes,
 * and gives each code a short text for log lines. Each function is a plain mapping with no state.
 * A value no case names falls to the general failure of its own space: a protocol error for curl,
 * a stream error for FFmpeg and RTSP, an HTTP error for HTTP.
 */
#include "outside/vxnet/ErrorMap.h"

#include "outside/vxnet/vxnet.h"

extern "C" {
#include <libavutil/error.h>
}

namespace vxnet {

int errorFromCurl(CURLcode code, bool too_large)
{
    switch (code) {
    case CURLE_OK:
        return VXNET_OK;
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_ABORTED_BY_CALLBACK:  // only the session's interrupt aborts
        return VXNET_ERR_TIMEOUT;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
        return VXNET_ERR_CONNECT;
    case CURLE_URL_MALFORMAT:
        return VXNET_ERR_BAD_ARG;
    case CURLE_FILESIZE_EXCEEDED:
        return VXNET_ERR_TOO_LARGE;
    case CURLE_WRITE_ERROR:
        // HttpClient::download passes overLimit only when there was no file error, so a disk that
        // fails past the cap still maps to a file error.
        return too_large ? VXNET_ERR_TOO_LARGE : VXNET_ERR_FILE;
    case CURLE_OUT_OF_MEMORY:
        return VXNET_ERR_NO_MEMORY;
    case CURLE_LOGIN_DENIED:
        return VXNET_ERR_AUTH;
    case CURLE_PARTIAL_FILE:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_HTTP2:
    default:
        // A reply cut off midway (partial file, broken chunking) lands here
        // as well: it is the camera's fault, not ours.
        return VXNET_ERR_PROTOCOL;
    }
}

int errorFromAv(int averror)
{
    // Any value that is not negative, such as a count of bytes read, counts as success.
    if (averror >= 0)
        return VXNET_OK;
    switch (averror) {
    case AVERROR_EOF:
        return VXNET_ERR_STREAM_END;
    // AVERROR(e) is the negated errno, so each of these cases matches one exact value and not a
    // range.
    case AVERROR(ETIMEDOUT):
        return VXNET_ERR_TIMEOUT;
    case AVERROR(ECONNREFUSED):
    case AVERROR(EHOSTUNREACH):
    case AVERROR(ENETUNREACH):
        return VXNET_ERR_CONNECT;
    case AVERROR(ENOMEM):
        return VXNET_ERR_NO_MEMORY;
    case AVERROR_HTTP_UNAUTHORIZED:
    case AVERROR_HTTP_FORBIDDEN:
        return VXNET_ERR_AUTH;
    case AVERROR(EINVAL):
        return VXNET_ERR_BAD_ARG;
    default:
        return VXNET_ERR_STREAM;
    }
}

int errorFromHttpStatus(long status)
{
    if (status >= 200 && status < 300)
        return VXNET_OK;
    if (status == 401 || status == 403)
        return VXNET_ERR_AUTH;
    // A status of 0 is no HTTP status at all, so the reply is treated as malformed rather than as
    // an HTTP failure.
    if (status == 0)
        return VXNET_ERR_PROTOCOL;
    if (status == 404 || status == 410)
        return VXNET_ERR_NOT_FOUND;
    // Everything else that is not 2xx ends here, 3xx included, since HttpClient does not follow
    // redirects.
    return VXNET_ERR_HTTP;
}

int errorFromRtspStatus(int status)
{
    if (status >= 200 && status < 300)
        return VXNET_OK;
    if (status == 401 || status == 403)
        return VXNET_ERR_AUTH;
    // Unlike HTTP, a 404 or a status of 0 here is just a stream error.
    return VXNET_ERR_STREAM;
}

const char* errorText(int code)
{
    switch (code) {
    case VXNET_OK:
        return "ok";
    case VXNET_ERR_BAD_ARG:
        return "bad argument";
    case VXNET_ERR_CONNECT:
        return "camera not reachable";
    case VXNET_ERR_TIMEOUT:
        return "timed out";
    case VXNET_ERR_AUTH:
        return "login refused";
    case VXNET_ERR_TOO_LARGE:
        return "reply too large";
    case VXNET_ERR_FILE:
        return "local file error";
    case VXNET_ERR_UNSUPPORTED:
        return "not supported";
    case VXNET_ERR_STREAM:
        return "stream error";
    case VXNET_ERR_STREAM_END:
        return "end of stream";
    case VXNET_ERR_BUSY:
        return "busy";
    case VXNET_ERR_NO_MEMORY:
        return "out of memory";
    case VXNET_ERR_HTTP:
        return "HTTP error status";
    case VXNET_ERR_PROTOCOL:
        return "malformed reply";
    case VXNET_ERR_CANCELLED:
        return "called off";
    case VXNET_ERR_SHORT:
        return "body shorter than bound";
    case VXNET_ERR_NO_ROOM:
        return "no room for the file";
    case VXNET_ERR_NOT_FOUND:
        return "no such file";
    // A value outside the vxnet codes still gets text rather than null, so the result can go
    // straight into a %s.
    default:
        return "unknown error";
    }
}

}  // namespace vxnet
