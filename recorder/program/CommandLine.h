#pragma once
// What a start's command line asks for. Unknown words end any start with
// the usage; a second start forwards the rest to the running recorder
// (SelectForwardedMessage); a start that finds none running
// either becomes the recorder or ends at once, before anything is loaded.
//
// Any thread; no state.

#include <string>

enum class FirstStart {
    Run,         // no option, or "-start_rec": the recorder starts
    NotRunning,  // "-exit" or "-stop_rec": nothing to end or stop
    BadOption,   // an option the program does not know
};

// True when the command line asks for the options ("--help", "-h",
// "-help", "-?"): they are shown whether a recorder runs or not.
bool WantsHelp(const char* commandLine);
// True when the command line asks for the version ("--version").
bool WantsVersion(const char* commandLine);
// True when a word of the command line is no option of the program (a
// mistyped "-stop-rec", "-EXIT", a "--program-dir" without its folder);
// `unknown` gets the first. Checked before anything is forwarded, so a
// script's typo fails whether or not a recorder runs.
bool FindUnknownOption(const char* commandLine, std::string& unknown);
// What a start that holds the single-instance lock does. `unknown` gets the
// first option the program does not know (for BadOption).
FirstStart FirstStartAction(const char* commandLine, std::string& unknown);
// The options and what each does, for "--help" and after an unknown option.
const char* UsageText();
// The answer to "--version": the program's name and `version`, one line.
std::string VersionText(const char* version);
