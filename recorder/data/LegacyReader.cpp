/*
 * Reads a legacy database by running a helper program in a child process, with the database path
 * as its only argument, and parsing what the helper writes to its standard output. Run starts the
 * child with its stdout on a pipe and collects the output under a 60-second deadline and a 64 MiB
 * cap, killing the child when either is exceeded. Once the child has started, Run always reaps it.
 * Read turns the collected text into camera and schedule rows with ParseLegacyRows.
 * FormatLegacyRow writes the same line format, hex-encoding each value so that tabs, newlines and
 * '=' inside values cannot break a line apart.
 */
#include "recorder/data/LegacyReader.h"

#include "platform/kernel/program_folder.h"
#include "platform/platform.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <sstream>

extern char** environ;

namespace {

// The check runs after each append, so the text can pass this size by up to one read of 64 KiB
// before reading stops.
constexpr size_t kMaxOutput = 64u * 1024 * 1024;
// One deadline for the whole run, not for each read, so a child that trickles output still ends
// after 60 seconds.
constexpr int kTimeoutMs = 60000;

// Lowercase, two digits per byte, high nibble first: "A" (0x41) gives "41" and an empty value
// gives "".
std::string Hex(const std::string& s)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(s.size() * 2);
    for (unsigned char c : s) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Inverse of Hex. It accepts only lowercase digits, so "4A" fails, while "" succeeds with an empty
// value.
bool Unhex(const std::string& s, std::string& out)
{
    if (s.size() % 2)
        return false;
    out.clear();
    auto nibble = [](char c) {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    };
    // The length is even here, so s[i + 1] is always inside the string.
    for (size_t i = 0; i < s.size(); i += 2) {
        int hi = nibble(s[i]), lo = nibble(s[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        out += static_cast<char>(hi * 16 + lo);
    }
    return true;
}

// Holds only the helper's path, so each Read starts a fresh child and no state is kept between
// calls.
class MdbChildReader : public ILegacyReader {
public:
    explicit MdbChildReader(std::string helper) : m_helper(std::move(helper)) {}

    bool Read(const std::string& path, LegacyTables& out, std::string& error) override
    {
        // Reset before anything can fail, so every false return leaves out empty.
        out = LegacyTables{};
        std::string text;
        if (!Run(path, text, error))
            return false;
        // Parsed into a local first, so a parse that fails partway never leaves partial rows in
        // out.
        LegacyTables tables;
        if (!ParseLegacyRows(text, tables)) {
            error = "the reader's answer is malformed";
            return false;
        }
        out = std::move(tables);
        return true;
    }

private:
    bool Run(const std::string& path, std::string& text, std::string& error)
    {
        int fds[2];
        // With O_CLOEXEC, the helper keeps only the end that dup2 places on its stdout; the
        // parent's two ends close when the helper execs.
        if (pipe2(fds, O_CLOEXEC) != 0) {
            error = "no pipe";
            return false;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        std::vector<char*> argv = {const_cast<char*>(m_helper.c_str()), const_cast<char*>(path.c_str()), nullptr};
        pid_t pid = -1;
        // posix_spawn uses m_helper as a path and does not search PATH; the child inherits this
        // process's environment, stdin and stderr.
        int rc = posix_spawn(&pid, m_helper.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The parent must close its write end, or read would never see end-of-file and every run
        // would last until the deadline.
        close(fds[1]);
        if (rc != 0) {
            close(fds[0]);
            error = "the reader " + m_helper + " cannot be started";
            return false;
        }
        bool tooMuch = false, timedOut = false;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimeoutMs);
        char buf[65536];
        for (;;) {
            // The remaining time is recomputed on each pass and truncated to whole milliseconds,
            // so a remainder under 1 ms counts as timed out.
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                timedOut = true;
                break;
            }
            pollfd p{fds[0], POLLIN, 0};
            int r = poll(&p, 1, static_cast<int>(left.count()));
            if (r < 0 && errno == EINTR)
                continue;
            // r == 0 is poll's timeout. Any other poll error ends the reading without killing the
            // child, and the result then depends on its exit status.
            if (r <= 0) {
                timedOut = r == 0;
                break;
            }
            ssize_t n = read(fds[0], buf, sizeof buf);
            if (n < 0 && errno == EINTR)
                continue;
            // Zero is end-of-file once the child has exited or closed its stdout; a read error
            // also ends the loop.
            if (n <= 0)
                break;
            text.append(buf, static_cast<size_t>(n));
            if (text.size() > kMaxOutput) {
                tooMuch = true;
                break;
            }
        }
        close(fds[0]);
        // Only a child that is stopped early is killed, so that the waitpid below cannot block on
        // a child still writing into a pipe nobody reads.
        if (timedOut || tooMuch)
            kill(pid, SIGKILL);
        int status = 0;
        // Retried when a signal interrupts it, so the child is always reaped and never left as a
        // zombie.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        // Checked before the exit status, because a killed child's status would only report
        // SIGKILL.
        if (timedOut || tooMuch) {
            error = timedOut ? "the reader did not finish" : "the reader's answer is too large";
            return false;
        }
        if (WIFSIGNALED(status)) {
            error = "the reader ended with signal " + std::to_string(WTERMSIG(status));
            return false;
        }
        // Any nonzero exit code is reported the same way.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            error = "the reader cannot read the file";
            return false;
        }
        return true;
    }

    std::string m_helper;
};

}  // namespace

// Values are hex-encoded and column names are written as they are, in the map's sorted order. For
// example, table "TBL_CAMERA" with {NAME: "ab"} gives "TBL_CAMERA\tNAME=6162\n".
std::string FormatLegacyRow(const std::string& table, const LegacyRow& row)
{
    std::string line = table;
    for (const auto& [column, value] : row)
        line += "\t" + column + "=" + Hex(value);
    return line + "\n";
}

// Builds into a local and assigns out only when every line parses, so a false return leaves out
// untouched. Empty text yields empty tables, and a blank line fails.
bool ParseLegacyRows(const std::string& text, LegacyTables& out)
{
    LegacyTables tables;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string table, field;
        if (!std::getline(fields, table, '\t'))
            return false;
        // Only these two table names are accepted; any other name rejects the whole text.
        std::vector<LegacyRow>* target = table == "TBL_CAMERA"         ? &tables.cameras
                                         : table == "TBL_CHANNEL_LIST" ? &tables.schedules
                                                                       : nullptr;
        if (!target)
            return false;
        LegacyRow row;
        while (std::getline(fields, field, '\t')) {
            size_t eq = field.find('=');
            std::string value;
            // Rejects a field with no '=', with an empty column name, or with bad hex. "COL=" is
            // accepted and gives an empty value.
            if (eq == std::string::npos || eq == 0 || !Unhex(field.substr(eq + 1), value))
                return false;
            // If a column repeats within a line, the last value wins.
            row[field.substr(0, eq)] = value;
        }
        target->push_back(std::move(row));
    }
    out = std::move(tables);
    return true;
}

std::unique_ptr<ILegacyReader> MakeMdbReader(std::string helperPath)
{
    if (helperPath.empty()) {
        // Beside the real program file in a build folder, in the installed
        // helpers' folder otherwise; never in the program folder, which
        // holds only data.
        helperPath = vxk::HelperProgramsFolder() + "/vxkst-mdbread";
    }
    return std::make_unique<MdbChildReader>(std::move(helperPath));
}
