#include "platform/kernel/command_line.h"

namespace vxk {

std::string JoinArguments(const std::vector<std::string>& args)
{
    std::string out;
    for (const std::string& a : args) {
        if (!out.empty())
            out += ' ';
        // Every character the line is split at stays inside quotes: a
        // folder name may hold a newline as well as a blank.
        if (!a.empty() && a.find_first_of(" \t\n\r\v\f\"") == std::string::npos) {
            out += a;
            continue;
        }
        out += '"';
        size_t backslashes = 0;
        for (char c : a) {
            if (c == '\\') {
                ++backslashes;
                continue;
            }
            out.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
            backslashes = 0;
            out += c;
        }
        out.append(backslashes * 2, '\\');
        out += '"';
    }
    return out;
}

}  // namespace vxk
