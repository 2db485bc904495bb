#pragma once
// Small pieces of reading protocol text (RTSP headers, session
// descriptions, challenges): trimming, case.
//
// Threads: plain functions, no state.

#include <string>
#include <string_view>

namespace vxnet {

// Without the spaces, tabs and a carriage return around it.
std::string_view trimSpace(std::string_view text);
std::string lowerCase(std::string_view text);
std::string upperCase(std::string_view text);
bool equalsNoCase(std::string_view a, std::string_view b);

}  // namespace vxnet
