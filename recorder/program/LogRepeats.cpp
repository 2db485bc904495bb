#include "recorder/program/LogRepeats.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace {

constexpr size_t kTimeLength = 23;  // "2025-03-01 08:15:02.047"

bool HeldBack(int level)
{
    // Errors and warnings: what a failing camera repeats. A fatal line is
    // always written; information is not repeated alike.
    return level == 2 || level == 3;
}

// A number standing on its own at `at` ("-1", "3560393", "12.5"): after a
// blank, '(' or '=' and before a blank, ',', ')', '/', ';' or the end. Not
// a part of an address or a name ("127.0.0.1", ":8554", "Camera-3").
size_t LoneNumberAt(const std::string& text, size_t at)
{
    if (at > 0 && text[at - 1] != ' ' && text[at - 1] != '(' && text[at - 1] != '=')
        return 0;
    size_t i = at;
    if (i < text.size() && text[i] == '-')
        ++i;
    const size_t digits = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
        ++i;
    if (i == digits)
        return 0;
    if (i + 1 < text.size() && text[i] == '.' && std::isdigit(static_cast<unsigned char>(text[i + 1]))) {
        ++i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
            ++i;
    }
    if (i < text.size() && std::string_view(" ,)/;").find(text[i]) == std::string_view::npos)
        return 0;
    return i - at;
}

// The run a message belongs to: the message with every address ("0x...")
// made alike, as a library names its own per-try object by one ("[rtsp @
// 0x7f...] method DESCRIBE failed") while the camera's failure stays the
// same. In FFmpeg's own lines numbers standing alone are alike as well: its
// muxer and decoders tell a stamp or a size with each warning, which comes
// again with every packet of a stream that has the fault ("Packet duration:
// -1 / dts: 3560393 is out of range"), and name no camera by them.
std::string KeyOf(const std::string& message)
{
    const bool library = message.rfind("ffmpeg: ", 0) == 0;
    std::string key;
    key.reserve(message.size());
    for (size_t i = 0; i < message.size(); ++i) {
        if (library) {
            if (const size_t n = LoneNumberAt(message, i)) {
                key += '#';
                i += n - 1;
                continue;
            }
        }
        if (message[i] == '0' && i + 2 < message.size() && message[i + 1] == 'x'
            && std::isxdigit(static_cast<unsigned char>(message[i + 2]))) {
            key += "0x#";
            i += 2;
            while (i + 1 < message.size() && std::isxdigit(static_cast<unsigned char>(message[i + 1])))
                ++i;
            continue;
        }
        key += message[i];
    }
    return key;
}

}  // namespace

bool SplitLogLine(const std::string& line, std::string& tag, std::string& time, std::string& message)
{
    const size_t colon = line.find(':');
    if (colon == std::string::npos || colon == 0 || colon > 5)
        return false;
    for (size_t i = 0; i < colon; ++i) {
        if (!std::isupper(static_cast<unsigned char>(line[i])))
            return false;
    }
    const size_t at = colon + 1;
    if (line.size() < at + kTimeLength + 1 || line[at + kTimeLength] != ' ' || line[at + 4] != '-'
        || line[at + 19] != '.')
        return false;
    tag = line.substr(0, at);
    time = line.substr(at, kTimeLength);
    message = line.substr(at + kTimeLength + 1);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
        message.pop_back();
    return true;
}

bool LogRepeats::IsOver(const Run& run, Ms now) const
{
    // Four of its usual gaps without the line, and never sooner than 30 s:
    // a retry every 3 s has ended after 30 s, one every 5 minutes after 20.
    const Ms gap = run.count > 1 ? (run.last - run.first) / (run.count - 1) : 0;
    return now - run.last > std::max(kShortestEnd, 4 * gap);
}

std::string LogRepeats::EndedLine(const Run& run, const std::string& nowText)
{
    return run.tag + nowText + " " + run.message + " [ended: " + std::to_string(run.count) + " times from "
           + run.firstText + " to " + run.lastText + "]\n";
}

void LogRepeats::Ended(Ms now, const std::string& nowText, std::vector<std::string>& out)
{
    for (auto it = m_runs.begin(); it != m_runs.end();) {
        if (IsOver(it->second, now)) {
            // A line that came once needs no word of its end.
            if (it->second.count > 1)
                out.push_back(EndedLine(it->second, nowText));
            it = m_runs.erase(it);
        } else {
            ++it;
        }
    }
}

void LogRepeats::EndAll(const std::string& nowText, std::vector<std::string>& out)
{
    for (const auto& [key, run] : m_runs) {
        if (run.count > 1)
            out.push_back(EndedLine(run, nowText));
    }
    m_runs.clear();
}

void LogRepeats::Take(int level, const std::string& line, Ms now, const std::string& nowText,
                      std::vector<std::string>& out)
{
    Ended(now, nowText, out);
    std::string tag, time, message;
    if (!HeldBack(level) || !SplitLogLine(line, tag, time, message)) {
        out.push_back(line);
        return;
    }
    const std::string key = KeyOf(message);
    auto found = m_runs.find(key);
    if (found == m_runs.end()) {
        if (m_runs.size() >= kMaxRuns) {
            // Bounded whatever the cameras do: the run seen longest ago goes
            // (its next line starts a run anew).
            auto oldest = std::min_element(m_runs.begin(), m_runs.end(),
                                           [](const auto& a, const auto& b) { return a.second.last < b.second.last; });
            m_runs.erase(oldest);
        }
        Run run;
        run.tag = tag;
        run.message = message;
        run.firstText = run.lastText = time;
        run.first = run.last = now;
        run.nextDue = now + kFirstInterval;
        run.count = 1;
        m_runs.emplace(key, std::move(run));
        out.push_back(line);
        return;
    }
    Run& run = found->second;
    run.message = message;
    ++run.count;
    run.last = now;
    run.lastText = time;
    if (now < run.nextDue) {
        ++run.held;
        return;
    }
    run.held = 0;
    run.interval = std::min(run.interval * 2, kLongestInterval);
    run.nextDue = now + run.interval;
    out.push_back(tag + time + " " + message + " [repeated " + std::to_string(run.count) + " times since "
                  + run.firstText + "]\n");
}
