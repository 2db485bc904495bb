#pragma once
// The one recorder of a program folder: an exclusive lock (flock) on the
// file "vxkst.lock" in the program folder, held by the running recorder for
// its whole life and dropped by the system when it ends, however it ends.
// The file names its holder: the pid and the address its registered
// messages reach it at, so a second start hands its option to exactly that
// recorder, whatever runtime folder either of them was started with. The
// file itself stays: removing it while another start has it open would let
// two starts both win.
//
// GUI thread (start-up and shut-down); no lock of its own.

#include <string>

class InstanceLock {
public:
    static constexpr const char* kFileName = "vxkst.lock";

    struct Holder {
        long pid = 0;
        std::string address;  // empty until the holder can receive messages
    };
    enum class Result {
        Won,         // this process holds the lock
        Held,        // another process does: see the holder
        NotRunning,  // nobody does (Find only)
        Failed,      // the lock cannot be had or read: see the error
    };

    InstanceLock() = default;
    ~InstanceLock() { Release(); }
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock of `folder` (made with its parents when missing, the
    // file too). Won: the file names this process. Held: a recorder that
    // is still starting is waited for, up to `waitSeconds`, until it names
    // its address; `holder` says who it is.
    Result Take(const std::string& folder, Holder& holder, std::string& error, double waitSeconds = 10);
    // Finds the holder of `folder`'s lock without making or taking
    // anything, waiting as Take does: Held, NotRunning or Failed.
    static Result Find(const std::string& folder, Holder& holder, std::string& error, double waitSeconds = 10);
    // Names this holder's address in the file, beside its pid.
    bool Publish(const std::string& address);
    // Lets the lock go (at the end of the program).
    void Release();
    bool Held() const { return m_fd >= 0; }

private:
    bool Write(const std::string& address);

    int m_fd = -1;
};
