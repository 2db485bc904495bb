#pragma once
// The real program in a test: a program folder and a runtime folder of its
// own, offscreen, and a run of the program in it that a test can wait for.

#include "support/FileBytes.h"
#include "support/TempDir.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace progtest {

inline const std::string kProgram = std::string(VX_BIN_DIR) + "/VXKST-HD";

using vxtest::ReadFile;
using vxtest::WaitUntil;

class Folder {
public:
    explicit Folder(int logLevel = 6)
    {
        mkdir(dir.file("config").c_str(), 0700);
        mkdir(dir.file("rt").c_str(), 0700);
        std::ofstream(dir.file("config/vxkstskin.ini"))
            << ReadFile(std::string(VX_SOURCE_DIR) + "/recorder/config/vxkstskin.ini");
        std::ofstream(dir.file("config/vxkstcfg.ini")) << "[Config]\nlog_level=" << logLevel << "\n";
    }
    std::string Log() const { return ReadFile(dir.file("vxkst.log")); }
    vxtest::TempDir dir;
};

// How a run is started, beyond its folder and arguments.
struct RunOptions {
    // Neither a display nor a platform is named, as for a program started
    // by a service.
    bool noDisplay = false;
    // Environment entries that replace the defaults (the folder's
    // VX_PROGRAM_DIR and VX_RUNTIME_DIR, QT_QPA_PLATFORM=offscreen) and the
    // test's own: "NAME=value" sets NAME, a bare "NAME" leaves it unset.
    // Naming DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM drops the offscreen
    // default.
    std::vector<std::string> env;
    // The standard output and error go to `output`.out and `output`.err.
    std::string output;
    // The working folder (a core file lands there); the test's by default.
    std::string cwd;
};

// One run of the program in the folder.
class Instance {
public:
    // `display`: the environment that names a display instead of offscreen
    // ("DISPLAY=:5", "QT_QPA_PLATFORM=xcb"). `output`: see RunOptions.
    Instance(const Folder& f, std::vector<std::string> args, bool noDisplay = false,
             const std::vector<std::string>& display = {}, const std::string& output = "")
        : Instance(f, std::move(args), RunOptions{noDisplay, display, output, {}})
    {}
    Instance(const Folder& f, std::vector<std::string> args, const RunOptions& run)
    {
        std::vector<std::string> env = {"VX_PROGRAM_DIR=" + f.dir.path(), "VX_RUNTIME_DIR=" + f.dir.file("rt")};
        auto named = [&](const std::string& entry, const char* name) {
            const size_t n = std::strlen(name);
            return entry.compare(0, n, name) == 0 && (entry.size() == n || entry[n] == '=');
        };
        bool displayNamed = false;
        for (const char* d : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            for (const std::string& e : run.env)
                displayNamed = displayNamed || named(e, d);
        if (!displayNamed && !run.noDisplay)
            env.push_back("QT_QPA_PLATFORM=offscreen");
        for (char** e = environ; *e; ++e) {
            std::string v = *e;
            if (v.rfind("VX_PROGRAM_DIR=", 0) && v.rfind("VX_RUNTIME_DIR=", 0) && v.rfind("QT_QPA_PLATFORM=", 0)
                && v.rfind("DISPLAY=", 0) && v.rfind("WAYLAND_DISPLAY=", 0))
                env.push_back(v);
        }
        for (const std::string& o : run.env) {
            const std::string name = o.substr(0, o.find('='));
            env.erase(
                std::remove_if(env.begin(), env.end(), [&](const std::string& e) { return named(e, name.c_str()); }),
                env.end());
            if (o.find('=') != std::string::npos)
                env.push_back(o);
        }
        args.insert(args.begin(), kProgram);
        std::vector<char*> argv, envp;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        for (auto& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (!run.output.empty()) {
            posix_spawn_file_actions_addopen(&actions, 1, (run.output + ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                             0600);
            posix_spawn_file_actions_addopen(&actions, 2, (run.output + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                             0600);
        }
        if (!run.cwd.empty())
            posix_spawn_file_actions_addchdir_np(&actions, run.cwd.c_str());
        if (posix_spawn(&m_pid, kProgram.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Instance()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    // The exit status, or -1 when it did not end in time.
    int Wait(double seconds = 20)
    {
        int status = 0;
        bool ended = WaitUntil([&] { return waitpid(m_pid, &status, WNOHANG) == m_pid; }, seconds);
        if (!ended)
            return -1;
        m_pid = -1;
        return status;
    }
    pid_t pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
};

}  // namespace progtest
