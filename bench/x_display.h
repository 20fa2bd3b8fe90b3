// A private X server (Xvfb) for benchmarks that run programs on a real display: started once per
// benchmark program, on a display number the server picks itself, and stopped when the program
// ends. Once it answers, DISPLAY points at it and Qt's platform is xcb, so that every child
// process started afterwards draws on it.
#pragma once

#include "child_process.h"

#include <chrono>
#include <cstdlib>
#include <string>

namespace benchsupport {

class PrivateXServer {
public:
    // Starts the server on first use; false when Xvfb cannot be started or does not answer.
    static bool Start() {
        PrivateXServer& server = Instance();
        if (server.up_) return true;
        // Xvfb writes its display number to the given descriptor once it accepts clients.
        if (!server.process_.Start(
                {"Xvfb", "-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"}))
            return false;
        const std::string number = server.process_.ReadLine(std::chrono::seconds(20));
        if (number.empty()) return false;
        setenv("DISPLAY", (":" + number.substr(0, number.size() - 1)).c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        server.up_ = true;
        return true;
    }
    // The server's process, for measuring its share of the work; -1 before Start.
    static pid_t Pid() { return Instance().process_.Pid(); }

private:
    static PrivateXServer& Instance() {
        static PrivateXServer server;
        return server;
    }

    ChildProcess process_;
    bool up_ = false;
};

} // namespace benchsupport
