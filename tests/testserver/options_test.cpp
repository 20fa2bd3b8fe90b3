/*
 * Runs ParseOptions over a table of command lines, each with a new config, and compares the
 * outcome and the error text. The parsed settings are compared only when the outcome is to run.
 * The rows pair accepted limits with the values just past them, so a changed range shows up here.
 */
#include "testserver/options.h"

#include <gtest/gtest.h>

namespace {

// The last two members have defaults, so a row names them only when it sets the ping interval or
// the pace; the others expect 30000 and 1.
struct Row {
    std::vector<std::string> args;
    OptionsResult result;
    std::uint16_t game, list, http;
    std::string accounts;
    bool seeded;
    std::uint64_t seed;
    unsigned pingMs = 30000;
    unsigned pace = 1;
};

} // namespace

TEST(Options, ReadsTheCommandLine) {
    // Port 0 is accepted and 65535 is the highest. The largest 64-bit seed passes, and one more
    // must be refused rather than wrap to 0. Ping intervals of 0 and 3600001 are refused, as are
    // paces of 0, 101 and 2.5.
    const Row rows[] = {
        {{}, OptionsResult::kRun, 7801, 7800, 7880, "", false, 0},
        {{"--game-port", "0", "--list-port", "0", "--http-port", "0"},
         OptionsResult::kRun,
         0,
         0,
         0,
         "",
         false,
         0},
        {{"--game-port", "65535", "--accounts", "a b.txt", "--seed", "18446744073709551615"},
         OptionsResult::kRun,
         65535,
         7800,
         7880,
         "a b.txt",
         true,
         18446744073709551615ull},
        {{"--seed", "0"}, OptionsResult::kRun, 7801, 7800, 7880, "", true, 0},
        {{"--help"}, OptionsResult::kHelp, 7801, 7800, 7880, "", false, 0},
        {{"--game-port", "65536"}, OptionsResult::kBad, 7801, 7800, 7880, "", false, 0},
        {{"--game-port", "-1"}, OptionsResult::kBad, 7801, 7800, 7880, "", false, 0},
        {{"--list-port", "80x"}, OptionsResult::kBad, 7801, 7800, 7880, "", false, 0},
        {{"--http-port", ""}, OptionsResult::kBad, 7801, 7800, 7880, "", false, 0},
        {{"--http-port"}, OptionsResult::kBad, 7801, 7800, 7880, "", false, 0},
        {{"--seed", "18446744073709551616"}, OptionsResult::kBad, 7801, 7800, 7880, "", false, 0},
        {{"--accounts", ""}, OptionsResult::kBad, 7801, 7800, 7880, "", false, 0},
        {{"--ping-ms", "50"}, OptionsResult::kRun, 7801, 7800, 7880, "", false, 0, 50},
        {{"--ping-ms", "0"}, OptionsResult::kBad, 7801, 7800, 7880, "", false, 0},
        {{"--ping-ms", "3600001"}, OptionsResult::kBad, 7801, 7800, 7880, "", false, 0},
        {{"--pace", "10"}, OptionsResult::kRun, 7801, 7800, 7880, "", false, 0, 30000, 10},
        {{"--pace", "100"}, OptionsResult::kRun, 7801, 7800, 7880, "", false, 0, 30000, 100},
        {{"--pace", "0"}, OptionsResult::kBad, 7801, 7800, 7880, "", false, 0},
        {{"--pace", "101"}, OptionsResult::kBad, 7801, 7800, 7880, "", false, 0},
        {{"--pace", "2.5"}, OptionsResult::kBad, 7801, 7800, 7880, "", false, 0},
        {{"--port", "1"}, OptionsResult::kBad, 7801, 7800, 7880, "", false, 0},
        {{"extra"}, OptionsResult::kBad, 7801, 7800, 7880, "", false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(row.args));
        // Created anew for each row, so a setting from one command line cannot hide a wrong
        // default in the next.
        ServerConfig config;
        std::string error;
        ASSERT_EQ(ParseOptions(row.args, config, error), row.result);
        // An error text must come with a bad command line and with nothing else, so asking for
        // help leaves it empty.
        EXPECT_EQ(error.empty(), row.result != OptionsResult::kBad);
        EXPECT_EQ(error.find('\n'), std::string::npos);
        // For help and bad input the settings in the row are fillers; nothing is expected of a
        // partly filled config.
        if (row.result != OptionsResult::kRun) continue;
        EXPECT_EQ(config.gamePort, row.game);
        EXPECT_EQ(config.listPort, row.list);
        EXPECT_EQ(config.httpPort, row.http);
        EXPECT_EQ(config.accountsFile, row.accounts);
        // Kept apart from the value, since a seed of 0 given on the command line differs from no
        // seed at all.
        EXPECT_EQ(config.seeded, row.seeded);
        EXPECT_EQ(config.seed, row.seed);
        EXPECT_EQ(config.pingIntervalMs, row.pingMs);
        EXPECT_EQ(config.pace, row.pace);
    }
}
