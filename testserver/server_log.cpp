#include "testserver/server_log.h"

#include <cstdio>

void ServerLog::Line(const std::string& text) const {
    if (!enabled_) return;
    std::fprintf(stderr, "testserver: %s\n", text.c_str());
}
