// The test server's command line:
//   testserver [--game-port N] [--list-port N] [--http-port N] [--accounts FILE] [--seed N]
//              [--ping-ms N] [--pace N]
// Ports are 0-65535 (0: any free port), the seed any unsigned 64-bit number, the ping
// interval 1-3600000 milliseconds (a knob for tests that drive the program itself), the pace
// 1-100 (the server's clock runs that many times as fast: every pause and time-out shorter).
#pragma once

#include "testserver/server_config.h"

#include <string>
#include <vector>

enum class OptionsResult { kRun, kHelp, kBad };

// Reads the arguments (without the program name) into `config`. On kBad `error` holds one
// line saying what is wrong.
OptionsResult ParseOptions(const std::vector<std::string>& args, ServerConfig& config,
                           std::string& error);

extern const char kUsage[];
