/*
 * Splits a start's command line into whitespace-separated words and sorts each word as a help
 * request, a version request, a known recorder option or an unknown word. FirstStartAction first
 * rejects any unknown word, then uses SelectForwardedMessage's choice to decide whether a start
 * that found no recorder runs or ends. Words are compared exactly, so case matters and quotes are
 * not interpreted. "--program-dir" is not among the known words, so it and its folder must be
 * removed before these functions see the line.
 */
#include "recorder/program/CommandLine.h"

#include "recorder/program/RegisteredMessages.h"

#include <cstring>
#include <sstream>
#include <string>

namespace {

bool IsHelp(const std::string& word)
{
    return word == "--help" || word == "-h" || word == "-help" || word == "-?";
}

bool IsVersion(const std::string& word)
{
    return word == "--version";
}

bool IsKnown(const std::string& word)
{
    // With one dash or two ("--exit" has always been taken for "-exit").
    const std::string w = word.rfind("--", 0) == 0 ? word.substr(1) : word;
    return w == "-exit" || w == "-stop_rec" || w == "-start_rec";
}

bool AnyWord(const char* commandLine, bool (*is)(const std::string&))
{
    // A null command line reads as an empty one, so no word matches.
    std::istringstream words(commandLine ? commandLine : "");
    for (std::string w; words >> w;) {
        if (is(w))
            return true;
    }
    return false;
}

}  // namespace

bool WantsHelp(const char* commandLine)
{
    return AnyWord(commandLine, &IsHelp);
}

bool WantsVersion(const char* commandLine)
{
    return AnyWord(commandLine, &IsVersion);
}

bool FindUnknownOption(const char* commandLine, std::string& unknown)
{
    unknown.clear();
    std::istringstream words(commandLine ? commandLine : "");
    for (std::string w; words >> w;) {
        // A word counts as unknown only if every one of the three tests rejects it; the first such
        // word is reported.
        if (!IsKnown(w) && !IsHelp(w) && !IsVersion(w)) {
            unknown = w;
            return true;
        }
    }
    return false;
}

FirstStart FirstStartAction(const char* commandLine, std::string& unknown)
{
    // Checked before the forwarded message, so a mistyped word ends the start even when "-exit"
    // also appears.
    if (FindUnknownOption(commandLine, unknown))
        return FirstStart::BadOption;
    // The options are read as a second start reads them, so both starts
    // take a command line alike.
    // By text: each unit may hold its own copy of the names.
    const char* selected = SelectForwardedMessage(commandLine);
    // With no recorder running, "-exit" and "-stop_rec" have nothing to act on, so the start ends.
    if (!std::strcmp(selected, kMsgExitName) || !std::strcmp(selected, kMsgStopRecName))
        return FirstStart::NotRunning;
    return FirstStart::Run;
}

const char* UsageText()
{
    return "Usage: VXKST-HD [--program-dir DIR] [-start_rec | -stop_rec | -exit | --help | --version]\n"
           "Records the cameras of its list by their weekly schedules; one recorder runs per program folder.\n"
           "  (no option)  start the recorder, or bring the running one to the front\n"
           "  -start_rec   start the recorder, or have the running one start every camera\n"
           "  -stop_rec    have the running recorder stop every camera\n"
           "  -exit        have the running recorder end\n"
           "  --program-dir DIR\n"
           "               keep the database, settings, log and recordings in DIR\n"
           "  --help       show this text\n"
           "  --version    show the version\n"
           "Environment: VX_PROGRAM_DIR (as --program-dir), VX_RUNTIME_DIR (the folder of the socket a second\n"
           "start reaches the recorder through), VX_CORE_DUMPS=1 (let a crash leave a core file, for debugging).\n";
}

std::string VersionText(const char* version)
{
    // A null or empty version prints "(version unknown)" rather than an empty name.
    return std::string("VXKST-HD ") + (version && *version ? version : "(version unknown)") + "\n";
}
