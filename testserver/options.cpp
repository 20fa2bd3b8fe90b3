/*
 * Walks the arguments once, taking each option together with the value after it and writing it to
 * the config straight away. The first bad argument or a help request ends the walk, so options
 * read before it have already changed the config. A repeated option simply overwrites its earlier
 * value. Number checks go through ParseUnsigned, which leaves its output alone on failure.
 */
#include "testserver/options.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

const char kUsage[] = "usage: testserver [--game-port N] [--list-port N] [--http-port N] "
                      "[--accounts FILE] [--seed N] [--ping-ms N] [--pace N]";

namespace {

// Plain decimal digits only: a sign, blanks or a trailing letter make the value bad.
bool ParseUnsigned(const std::string& text, std::uint64_t limit, std::uint64_t& value) {
    // The largest 64-bit number, 18446744073709551615, has 20 digits; longer texts are refused
    // even if they only have leading zeros.
    if (text.empty() || text.size() > 20) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    // strtoull reports overflow through errno but never resets it, so an old ERANGE would make a
    // good number look bad.
    errno = 0;
    const unsigned long long parsed = std::strtoull(text.c_str(), nullptr, 10);
    if (errno == ERANGE || parsed > limit) return false;
    value = parsed;
    return true;
}

// 1 to `limit`.
bool ParsePositive(const std::string& text, std::uint64_t limit, unsigned& value) {
    std::uint64_t number = 0;
    if (!ParseUnsigned(text, limit, number) || number == 0) return false;
    value = static_cast<unsigned>(number);
    return true;
}

} // namespace

OptionsResult ParseOptions(const std::vector<std::string>& args, ServerConfig& config,
                           std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        if (name == "--help" || name == "-h") return OptionsResult::kHelp;
        // Tested before the value is looked for, so a misspelt last option is reported as unknown
        // and not as lacking a value.
        const bool known = name == "--game-port" || name == "--list-port" ||
                           name == "--http-port" || name == "--accounts" || name == "--seed" ||
                           name == "--ping-ms" || name == "--pace";
        if (!known) {
            error = "unknown option '" + name + "'";
            return OptionsResult::kBad;
        }
        if (i + 1 >= args.size()) {
            error = "option " + name + " needs a value";
            return OptionsResult::kBad;
        }
        // Stepping i here consumes the value, whatever it looks like: in "--seed --help" the
        // second word is read as a seed and refused.
        const std::string& value = args[++i];
        if (name == "--accounts") {
            if (value.empty()) {
                error = "option --accounts needs a file name";
                return OptionsResult::kBad;
            }
            config.accountsFile = value;
            continue;
        }
        std::uint64_t number = 0;
        if (name == "--seed") {
            if (!ParseUnsigned(value, std::numeric_limits<std::uint64_t>::max(), number)) {
                error = "bad seed '" + value + "'";
                return OptionsResult::kBad;
            }
            config.seed = number;
            // Tells an explicit seed of 0 from no seed given.
            config.seeded = true;
            continue;
        }
        if (name == "--ping-ms" || name == "--pace") {
            const bool ping = name == "--ping-ms";
            // The conditional yields a reference to the chosen config member, so ParsePositive
            // writes straight into it.
            if (!ParsePositive(value, ping ? 3600000 : 100,
                               ping ? config.pingIntervalMs : config.pace)) {
                error = std::string(ping ? "bad ping interval '" : "bad pace '") + value + "'";
                return OptionsResult::kBad;
            }
            continue;
        }
        // Unlike the ping interval and the pace, a port may be 0.
        if (!ParseUnsigned(value, 65535, number)) {
            error = "bad port '" + value + "' for " + name;
            return OptionsResult::kBad;
        }
        const auto port = static_cast<std::uint16_t>(number);
        if (name == "--game-port")
            config.gamePort = port;
        else if (name == "--list-port")
            config.listPort = port;
        else
            config.httpPort = port;
    }
    return OptionsResult::kRun;
}
