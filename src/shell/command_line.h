// The program's command-line switches: "/ac:<account>" and "/pw:<password>", written in any
// case. A launcher passes the account and password this way so that the welcome screen starts
// filled in.
#pragma once

#include <string>
#include <vector>

struct CommandLineSwitches {
    std::string account;  // empty when no switch gave one
    std::string password; // likewise
};

// Reads the arguments after the program's name. An argument sets a value only when it is longer
// than five characters (a switch with at least two characters after the colon); every other
// argument is ignored, and the last of several equal switches wins.
CommandLineSwitches ParseCommandLine(const std::vector<std::string>& arguments);
