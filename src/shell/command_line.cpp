/*
 * Picks the account and password out of the argument list by comparing each argument's first four
 * characters with a switch, ignoring case.
 */
#include "shell/command_line.h"

#include <cctype>

namespace {

constexpr std::size_t kPrefixLength = 4;

// The argument must have at least four characters, which the caller's length test ensures, and the
// prefix must be lower case, since only the argument is lowered.
bool HasPrefix(const std::string& argument, const char* prefix) {
    for (std::size_t i = 0; i < kPrefixLength; ++i) {
        unsigned char c = static_cast<unsigned char>(argument[i]);
        if (std::tolower(c) != prefix[i]) return false;
    }
    return true;
}

} // namespace

CommandLineSwitches ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLineSwitches switches;
    for (const std::string& argument : arguments) {
        if (argument.size() <= kPrefixLength + 1) continue;
        if (HasPrefix(argument, "/ac:")) {
            switches.account = argument.substr(kPrefixLength);
        } else if (HasPrefix(argument, "/pw:")) {
            switches.password = argument.substr(kPrefixLength);
        }
    }
    return switches;
}
