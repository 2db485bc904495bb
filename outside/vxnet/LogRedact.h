#pragma once
// Copies of URLs and request paths that are safe to log: passwords never
// reach a log line, whichever way a request or a library message carries them.

#include <string>
#include <string_view>
#include <vector>

namespace vxnet {

// "scheme://user:secret@host..." anywhere in text becomes
// "scheme://user:***@host...". Used on FFmpeg's own log lines too.
std::string redactUrl(std::string_view text);

// A request path, URL or reply text with the values of password-like
// parameters (names containing "pass", "pwd" or "key", any case: query
// parameters, variable lines var name="value"; whose quoted value is masked
// whole, XML attributes and JSON members) replaced by "***", every occurrence of one of the secrets (the
// session's password, plain and encoded) as well, and URL credentials
// redacted as by redactUrl.
std::string redactPath(std::string_view path, const std::vector<std::string>& secrets = {});

}  // namespace vxnet
