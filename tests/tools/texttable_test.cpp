/*
 * Checks the Big5 text table in two ways. The first part compares constants already compiled into
 * the program with byte strings written out by hand. The second part runs the texttable generator
 * on small UTF-8 lists in a temporary folder and looks at the header it writes or, for lists it
 * must refuse, at the line number in its error. Both parts use parameterised tests, so each sample
 * passes or fails on its own.
 */
#include "support/temp_dir.h"
#include "texts/texts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <sys/wait.h>

using namespace testsupport;

namespace {

// The generated table gives the bytes the program always sent, stored and drew: the second byte
// of a character may be '\' or another ASCII character, the punctuation of 0xA1-0xA3 and texts
// with ASCII, line breaks, quotes and backslashes inside.
struct TableCase {
    // Printed when a sample fails, because the test's own name carries only a number.
    const char* what;
    // Views of string literals, which last for the whole run, so the cases can be copied freely. A
    // view made from a plain literal ends at its first zero byte, so a sample must not contain
    // one.
    std::string_view generated;
    std::string_view old;
};

class TextTableBytesTest : public testing::TestWithParam<TableCase> {};

TEST_P(TextTableBytesTest, EqualsTheOldBytes) {
    // Compares length and bytes, so a lost trailing space or line feed fails too.
    EXPECT_EQ(GetParam().generated, GetParam().old) << GetParam().what;
}

// A hex escape takes in all hex digits that follow it. A literal is therefore cut where the next
// plain character is such a digit, as between \x4C and "16"; 'n', 'R', 'i' and '{' are no hex
// digits and may follow directly. Keep those cuts when editing a sample.
INSTANTIATE_TEST_SUITE_P(
    Samples, TextTableBytesTest,
    testing::Values(
        // 功能設定: 功 is A5 5C, its second byte a backslash.
        TableCase{"backslash second byte", texts::kFunctionsTab,
                  "\xA5\x5C\xAF\xE0\xB3\x5D\xA9\x77"},
        TableCase{"backslash second byte in a long text", texts::kJoinTaiTooHigh,
                  "\xA9\xEA\xBA\x70\xA1\x41\xB1\x7A\xAA\xBA\xB1\x62\xB8\xB9\xA4\xB9\xB3\x5C\xB3\xCC"
                  "\xA4\x6A\xA5\x78\xA4\x77\xB8\x67\xA8\xEC\xB9\x46\xA1\x41\xB1\x7A\xAA\xBA\xB3\xCC"
                  "\xA4\x6A\xA5\x78\xAC\xB0 "},
        TableCase{"second byte '{'", texts::kDuplicateRun,
                  "\xAD\xAB\xC2\xD0\xB0\xF5\xA6\xE6\xB5{\xA6\xA1"},
        TableCase{"second bytes 'R', 'n' and 'i' beside ASCII", texts::kScreenTooSmall,
                  "\xB9\x43\xC0\xB8\xC5\xE3\xA5\xDC\xA6\xDC\xA4\xD6\xADn\xA6\xB3 800x600 "
                  "\xAA\xBA\xB8\xD1\xAAR\xAB\xD7\xA1\x41\xBD\xD0\xBD\xD5\xA6\xA8\xA7\xF3\xB0\xAA"
                  "\xAA\xBA\xB8\xD1\xAAR\xAB\xD7\xA6\x41\xB6i\xA6\xE6\xB9\x43\xC0\xB8"},
        TableCase{"ideographic spaces", texts::kStatisticsGap, "\xA1\x40\xA1\x40\xA1\x40"},
        TableCase{"infinity sign and ASCII", texts::kInfiniteBytes, "\xA1\xDB Bytes"},
        TableCase{"full-width comma and exclamation", texts::kGreeting,
                  "\xC5\x77\xAA\xEF\xA5\xFA\xC1\x7B\xA5\x78\xC6\x57\xA4\x51\xA4\xBB\xB1"
                  "\x69\xB3\xC2\xB1\x4E\xA1\x41\xAF\xAC\xB1\x7A\xB9\x43\xC0\xB8\xB4\x72"
                  "\xA7\xD6\xA1\x49"},
        TableCase{"full-width colon", texts::kNoBrowserText,
                  "\xB5\x4C\xAA\x6B\xB1\xD2\xB0\xCA\xBA\xF4\xAD\xB6\xC2\x73\xC4\xFD\xBE\xB9"
                  "\xA1\x41\xBD\xD0\xA6\xDB\xA6\xE6\xB6\x7D\xB1\xD2\xA5\x48\xA4\x55\xBA\xF4"
                  "\xA7\x7D\xA1\x47"},
        TableCase{"ASCII inside, trailing space", texts::kMissingComponent,
                  "\xC4\xB5\xA7\x69 : Qinvar16 \xB5\x4C\xAA\x6B\xC5\xAA\xA8\xFA"
                  "\xAD\xAB\xAD\x6E\xA4\xB8\xA5\xF3 "},
        TableCase{"carriage return and line feed", texts::kColourDepthText,
                  "\xBD\xD0\xBD\xD5\xBE\xE3\xBF\xC3\xB9\xF5\xA8\xCF\xA5\xCE\xC3\x43\xA6\xE2\xBC\xD2"
                  "\xA6\xA1\xAC\xB0\r\n\xB0\xAA\xB1\x6D(24 bits)\xA9\xCE\xA5\xFE\xB1\x6D(32 bits)"},
        TableCase{"quote and backslash", texts::kBadLoginText,
                  "\xB1\x62\xB8\xB9\xBB\x50\xB1\x4B\xBD\x58\xA4\xA3\xA5\x69\xB6\x57\xB9\x4C"
                  "16"
                  "\xA6\x72\xA4\xB8\xA1\x41\xA6\xD3\xA5\x42\xA6\x72\xA4\xB8\xA4\xBA\xA4\xA3\xA5\x69"
                  "\xA6\xB3\xAA\xC5\xA5\xD5\xC1\xE4\xA5\x48\xA4\xCE & % ( ) < > / \\ ' \" "
                  "\xB2\xC5\xB8\xB9"},
        TableCase{"format with line feeds", texts::kTableInfo,
                  "\xB2\xC4 %d \xAE\xE0\n\xA9\xB3: %d  \xA5\x78: %d\n"
                  "\xB1\x7A\xA4\x77\xB6\x69\xA6\xE6 %d \xA7\xBD"},
        TableCase{
            "a text continued over lines, with tabs", texts::kCreditBlocks,
            "logo_operator.bmp^|\xc0\xe7\xb9\x42\r|\xab\x43\xa5\xcb\xbd\x75\xa4\x57\xae\x54"
            "\xbc\xd6|\xb9\x43\xc0\xb8\xc0\xe7\xb9\x42\xbb\x50\xab\xc8\xa4\xe1\xaa\x41\xb0\xc8|"
            "\xbd\x75\xa4\x57\xab\xc8\xaa\x41 \xa8\x43\xa4\xe9 10:00 - 22:00||||"
            "logo_maker.bmp^|\xac\xe3\xb5\x6f\r|"
            "\xa9\x4d\xad\x5a\xac\xec\xa7\xde\xaa\xd1\xa5\xf7\xa6\xb3\xad\xad\xa4\xbd\xa5\x71|"
            "Holmark Technology||||"
            "\xb6\x7d\xb5\x6f\xb9\xce\xb6\xa4\t||"
            "\xb5\x7b\xa6\xa1\xb3\x5d\xad\x70\r|\xa4\xfd\xab\xd8\xa5\xc1|\xaa\x4c\xa7\xd3\xa9"
            "\xfa||\xac\xfc\xb3\x4e\xb3\x5d\xad\x70\r|\xb3\xaf\xa9\xc9\xa7\x67||"
            "\xad\xb5\xae\xc4\xbb\x73\xa7\x40\r|\xb1\x69\xae\x61\xbb\xa8||"
            "\xb9\x43\xc0\xb8\xb4\xfa\xb8\xd5\r|\xa7\xf5\xac\xfc\xac\xc2|\xb6\xc0\xab\x61\xa6"
            "\x74|||\xb7\x50\xc1\xc2\xb1\x7a\xaa\xba\xa4\xe4\xab\xf9\r|||||||"}),
    [](const testing::TestParamInfo<TableCase>& sample) {
        // GoogleTest allows only letters, digits and underscores in these names and wants them
        // unique, so the number is used and not the description.
        return "Sample" + std::to_string(sample.index);
    });

// Runs the generator on a list written into the folder; its status and what it wrote.
struct Generated {
    // The header stays empty when the generator left no file; the status stays -1 when the command
    // did not exit by itself.
    int status = -1;
    std::string header, errors;
};

Generated RunTexttable(const TempDir& dir, const std::string& list) {
    const char* bin = std::getenv("QINVAR_BIN_DIR");
    WriteFile(dir.File("list.txt"), list);
    // The arguments are the list, the header to write and the namespace for the table. The shell
    // sends the error stream to a file of its own.
    const std::string command = std::string(bin ? bin : ".") + "/texttable " +
                                dir.File("list.txt") + " " + dir.File("out.h") + " sample 2>" +
                                dir.File("errors.txt");
    Generated run;
    int status = std::system(command.c_str());
    // std::system returns a wait status, not the exit code, so the code has to be taken out of it.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // A refused list may leave no header, so its absence is not an error here.
    if (FileExists(dir.File("out.h"))) run.header = ReadFile(dir.File("out.h"));
    // The shell creates this file even when nothing is printed, so it can be read without asking
    // first.
    run.errors = ReadFile(dir.File("errors.txt"));
    return run;
}

TEST(TexttableTest, WritesBig5BytesThatCompileBackToThem) {
    TempDir dir;
    // The list is UTF-8, written as bytes. The literal is cut after \x9F because the 'a' that
    // follows would be read as another hex digit. In the list itself the two backslashes after the
    // 'a' stand for one.
    Generated run = RunTexttable(dir, "# bopomofo, in 0xA3\n"
                                      "Bopomofo = \"\xE3\x84\x85\xE3\x84\x86\"\n"
                                      "Backslash = \"\xE5\x8A\x9F" // 功, A5 5C
                                      "a\\\\\"\n"
                                      "Long = \"\xE7\x8E\xA9\"\n" // 玩, AA B1
                                      "    \"\xE5\xAE\xB6\"\n");  // 家, AE 61
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_NE(run.header.find("namespace sample {"), std::string::npos);
    // The generator puts a k before each name. Both bytes of a character are written as escapes,
    // even when the second is plain ASCII: 0x74 is a 't' but appears as \x74.
    EXPECT_NE(run.header.find("kBopomofo[] = \"\\xA3\\x74\\xA3\\x75\";"), std::string::npos)
        << run.header;
    // The 'a' after the escaped pair must not run into the escape.
    EXPECT_NE(run.header.find("kBackslash[] = \"\\xA5\\x5C\" \"a\\\\\";"), std::string::npos)
        << run.header;
    // The indented second line continues the text above it: AA B1 and AE 61 end up in one literal
    // with nothing between them.
    EXPECT_NE(run.header.find("kLong[] = \"\\xAA\\xB1\\xAE\\x61\";"), std::string::npos)
        << run.header;
}

// A list the generator cannot turn into a table stops the build and names the line.
struct BadList {
    const char* what;
    const char* list;
    // The line number between colons, as it follows the list's path in the error: ":3:" for the
    // third line.
    const char* where;
};

class TexttableRefusesTest : public testing::TestWithParam<BadList> {};

TEST_P(TexttableRefusesTest, FailsWithTheLineNumber) {
    TempDir dir;
    Generated run = RunTexttable(dir, GetParam().list);
    // A generator that crashed would pass this check as well, with status -1; the message looked
    // for next is what shows a proper refusal.
    EXPECT_NE(run.status, 0) << GetParam().what;
    EXPECT_NE(run.errors.find(dir.File("list.txt") + GetParam().where), std::string::npos)
        << GetParam().what << ": " << run.errors;
}

// Blank lines and comments count as lines: in the first list the bad text stands third, after a
// good one and an empty line. A bad continuation is reported at its own line, not where its text
// began, and a repeated name at its second use. The sample that is not UTF-8 holds A5 5C, the Big5
// spelling of a character, so a list saved in Big5 is refused and not passed through.
INSTANTIATE_TEST_SUITE_P(
    Lists, TexttableRefusesTest,
    testing::Values(BadList{"a character Big5 cannot spell",
                            "Good = \"ok\"\n\nBad = \"\xF0\x9F\x98\x80\"\n", ":3:"},
                    BadList{"a Hangul syllable", "# Korean\nBad = \"\xED\x95\x9C\"\n", ":2:"},
                    BadList{"a continuation Big5 cannot spell",
                            "Long = \"ok\"\n    \"\xED\x95\x9C\"\n", ":2:"},
                    BadList{"not UTF-8", "Bad = \"\xA5\x5C\"\n", ":1:"},
                    BadList{"a name given twice", "Same = \"a\"\nSame = \"b\"\n", ":2:"},
                    BadList{"no quotes", "Bare = text\n", ":1:"},
                    BadList{"an unknown escape", "Escape = \"\\q\"\n", ":1:"},
                    BadList{"a name that is not one", "lower = \"a\"\n", ":1:"},
                    BadList{"a quoted line with no text above", "# none\n\"orphan\"\n", ":2:"}),
    [](const testing::TestParamInfo<BadList>& list) {
        return "List" + std::to_string(list.index);
    });

} // namespace
