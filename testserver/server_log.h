// One line per notable event on stderr, when the server runs as a program; silent in tests.
#pragma once

#include <string>

class ServerLog {
public:
    explicit ServerLog(bool enabled = false) : enabled_(enabled) {}
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    void Line(const std::string& text) const;

private:
    bool enabled_;
};
