// `testserver score`: hands in the notation, one block each, scored pattern by pattern.
#include "testserver/rules/hand_notation.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace rules;

namespace {

// Runs ScoreText on string streams, returns its error count and replaces `output` with everything
// it printed, so a test can check both.
int ScoreInput(const std::string& input, std::string& output) {
    std::istringstream in(input);
    std::ostringstream out;
    const int errors = ScoreText(in, out);
    output = out.str();
    return errors;
}

} // namespace

TEST(ScoreText, BlocksCommentsAndErrors) {
    // Blank lines end a block, and a run of them ends just one. The first hand spans two lines yet
    // is scored as one, and the comment-only block leaves no trace in the output.
    const std::string input = "# a dealer's concealed self-drawn win\n"
                              "123m 456m 999s 234p 67s 55p\n"
                              "win=5s by=self seat=E   # on a split line\n"
                              "\n"
                              "\n"
                              "# only a comment: no block\n"
                              "\n"
                              "[123m] 456m 789m 234p 55s 66s win=5s from=W\n"
                              "\n"
                              "123m 456m win=1m\n"
                              "\n"
                              "[CCC] [FFF] PP 123m 456m 78m win=9m f2\n";
    std::string output;
    EXPECT_EQ(ScoreInput(input, output), 1);
    // Answers come in input order with one blank line between them. The third block has only 3 + 3
    // + 1 = 7 tiles, so an error stands in its place, and the block after it is still scored: 1 +
    // 4 + 4 = 9.
    EXPECT_EQ(output, "1 \xb2\xf8\xae\x61 1\n"                 // 莊家
                      "5 \xaa\xf9\xb2\x4d\xa6\xdb\xba\x4e 3\n" // 門清自摸
                      "total 4\n"
                      "\n"
                      "total 0\n"
                      "\n"
                      "error: a hand of other than 17 tiles with the winning tile\n"
                      "\n"
                      "10 \xa5\xbf\xaa\xe1 1\n"         // 正花
                      "23 \xb2\x56\xa4\x40\xa6\xe2 4\n" // 混一色
                      "26 \xa4\x70\xa4\x54\xa4\xb8 4\n" // 小三元
                      "total 9\n");
}

TEST(ScoreText, EmptyInputPrintsNothing) {
    std::string output;
    EXPECT_EQ(ScoreInput("", output), 0);
    EXPECT_EQ(output, "");
    EXPECT_EQ(ScoreInput("\n\n# nothing\n\n", output), 0);
    EXPECT_EQ(output, "");
}

TEST(ScoreText, NotationRoundTrips) {
    const char* hands[] = {
        "[123m] (4444m) 777p 999s 23p 55s win=4p",
        "123m 456m 789m 234p 567p E f1 f2 f3 f4 f5 f6 f7 f8 by=sevenrob from=E round=N",
        "123m 456m 789m 234p 567p 5s win=5s by=self seat=E streak=3 first replacement last",
        "[123m] 456m 789m 234p 55s 66s win=5s readyfirst",
    };
    for (const char* text : hands) {
        NotatedHand a, b;
        ASSERT_EQ(ParseHandNotation(text, a), "") << text;
        // The written form may differ from the input in order or spacing, so it is compared only
        // with its own second writing.
        const std::string written = FormatHandNotation(a.hand, a.context);
        ASSERT_EQ(ParseHandNotation(written, b), "") << written;
        EXPECT_EQ(FormatHandNotation(b.hand, b.context), written);
        // A field dropped by FormatHandNotation would be missing from both written texts and pass
        // the check above. Comparing with the total of the first parse catches the loss when the
        // field affects the score.
        EXPECT_EQ(ScoreWin(a.hand, a.context).total, ScoreWin(b.hand, b.context).total) << written;
    }
}
