#pragma once
// Percent-encoding for user names and passwords placed in URLs and queries,
// and its reverse for those taken out of a URL.

#include <string>
#include <string_view>

namespace vxnet {

// Every byte outside A-Z a-z 0-9 - . _ ~ becomes %XX (upper-case hex).
std::string percentEncode(std::string_view text);
// Every %XX with two hex digits becomes its byte; anything else stays as it is.
std::string percentDecode(std::string_view text);

}  // namespace vxnet
