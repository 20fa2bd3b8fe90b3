// The "/ac:" and "/pw:" switches: case, the five-character minimum, the last one winning, and
// the arguments that are no switch at all.
#include "shell/command_line.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandLineTest, SwitchesAsTheLauncherWritesThem) {
    const struct {
        std::vector<std::string> arguments;
        const char* account;
        const char* password;
    } cases[] = {
        {{}, "", ""},
        {{"/ac:alice", "/pw:secret"}, "alice", "secret"},
        {{"/AC:alice", "/Pw:secret"}, "alice", "secret"},
        // Five characters in all: too short to carry a value.
        {{"/ac:x", "/pw:y"}, "", ""},
        {{"/ac:xy"}, "xy", ""},
        // The last one wins, also over a longer earlier one; a short one does not count.
        {{"/ac:first", "/AC:second", "/ac:z"}, "second", ""},
        // Everything after the colon, blanks and further colons included; Big5 kept whole.
        {{"/pw:a b:c", "/ac:\xA7\x41\xA6\x6E"}, "\xA7\x41\xA6\x6E", "a b:c"},
        // Not switches.
        {{"ac:alice", "-ac:alice", "/ac alice", "/account:bob", "/ac=alice"}, "", ""},
    };
    for (const auto& c : cases) {
        CommandLineSwitches switches = ParseCommandLine(c.arguments);
        std::string trace;
        for (const auto& a : c.arguments)
            trace += a + " ";
        SCOPED_TRACE(trace);
        EXPECT_EQ(switches.account, c.account);
        EXPECT_EQ(switches.password, c.password);
    }
}

} // namespace
