#pragma once
// A command line put together from its words, as a "Run" value holds one.
//
// Any thread; no state, no locks.

#include <string>
#include <vector>

namespace vxk {

// The words joined by spaces, each in double quotes when it is empty or holds
// white space (blank, tab, newline, carriage return, vertical tab, form
// feed) or a quote; a quote is escaped with a backslash, and
// backslashes are doubled only before a quote (the rules such a line is split
// back by).
std::string JoinArguments(const std::vector<std::string>& args);

}  // namespace vxk
