// The chat log: lines with their formats, emoticon pictures, scrolling to the last line and
// hostile text from the server.
#include "skin/chat_rich_edit.h"

#include "chat_fixtures.h"
#include "window/window_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace fixtures;
using chattest::ScopedEmoticons;
using Item = platform::RichLog::Item;

constexpr COLORREF kBlue = RGB(0, 0, 200);

// A visible log of 300 by 120 px under a parent of another colour. Emoticons come from the
// process-wide table, so a test that uses codes declares its ScopedEmoticons before it appends;
// the table is emptied again when the test body ends, before TearDown() destroys the log.
struct ChatLogTest : WindowTest {
    Recorder parent{RGB(0x30, 0x50, 0x30)};
    CChatRichEdit log;

    void SetUp() override {
        // The parent is a dialog because EnterStaysWithTheDialog expects Enter in the log to
        // arrive there as an OK.
        ASSERT_TRUE(parent.CreateTopLevel(CRect(0, 0, 320, 240), nullptr, platform::kWindowDialog));
        ASSERT_TRUE(log.Create(parent, CRect(10, 10, 310, 130), 1028));
        parent.Show(true);
        log.Show(true);
        Settle();
    }
    void TearDown() override {
        log.Destroy();
        parent.Destroy();
        WindowTest::TearDown();
    }

    // The four flags are bold, italic, underline and strikeout, in that order.
    void Line(std::string_view text, bool emoticons = true) {
        log.AppendLine(text, kBlue, false, false, false, false, CChatRichEdit::kDefaultFace, 12,
                       emoticons);
    }

    // The log as "text", "[n]" and "|" for a line break.
    std::string Shape() const {
        // Depends on a line break being an item of its own, with "\n" as its whole text, and on a
        // picture's number being its table index.
        std::string out;
        for (const Item& item : log.Items()) {
            if (item.picture)
                out += "[" + std::to_string(item.number) + "]";
            else if (item.text == "\n")
                out += "|";
            else
                out += "'" + item.text + "'";
        }
        return out;
    }
};

TEST_F(ChatLogTest, LinesBecomeTextAndPictures) {
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        bool emoticons;
        std::string shape;
    };
    const Case cases[] = {
        {"the first line has no break before it", {"hello"}, true, "'hello'"},
        {"every later line starts with one", {"a", "b", "c"}, true, "'a'|'b'|'c'"},
        {"a line of one code is one picture", {":)"}, true, "[36]"},
        {"codes side by side", {"x:):(y"}, true, "'x'[36][37]'y'"},
        {"emoticons off leave the codes", {"x:)"}, false, "'x:)'"},
        {"an index above 72 vanishes", {"a;)b"}, true, "'ab'"},
        {"a picture the list lacks stays text", {"a:Db"}, true, "'a:Db'"},
        {"an empty line after a line", {"a", ""}, true, "'a'|"},
    };
    for (const Case& c : cases) {
        // The list holds 72 pictures, cells 0 to 71, which sets up both edge cases: index 72 is
        // accepted but has no picture, so ":D" stays as text, while index 73 is above the limit,
        // so ";)" disappears. The table has to be in place before Line() runs, as codes are looked
        // up in it.
        ScopedEmoticons table({{36, ":)"}, {37, ":("}, {73, ";)"}, {72, ":D"}}, 72);
        log.Clear();
        for (const std::string& line : c.lines)
            Line(line, c.emoticons);
        EXPECT_EQ(Shape(), c.shape) << c.what;
    }
}

TEST_F(ChatLogTest, EachLineKeepsItsOwnFormat) {
    ScopedEmoticons table({});
    log.AppendLine("bold", RGB(200, 0, 0), true, false, false, false, "Arial", 12, true);
    log.AppendLine("rest", RGB(0, 150, 0), false, true, true, true, CChatRichEdit::kDefaultFace, 15,
                   true);
    const std::vector<Item> items = log.Items();
    ASSERT_EQ(items.size(), 3u);
    const platform::RichTextFormat& first = items[0].format;
    EXPECT_EQ(first.colour, RGB(200, 0, 0));
    EXPECT_TRUE(first.bold);
    EXPECT_FALSE(first.italic || first.underline || first.strikeout);
    // One unit of size is 16 twips and a point is 20 twips: 12 * 16 / 20 = 9.6, and size 15 below
    // gives 240 / 20 = 12.
    EXPECT_DOUBLE_EQ(first.points, 9.6) << "size 12 is 192 twips";
    EXPECT_EQ(first.face, "Liberation Sans");
    // Item 1 is the line break between the two lines, so the second text is item 2.
    const platform::RichTextFormat& second = items[2].format;
    EXPECT_EQ(second.colour, RGB(0, 150, 0));
    EXPECT_FALSE(second.bold);
    EXPECT_TRUE(second.italic && second.underline && second.strikeout);
    EXPECT_DOUBLE_EQ(second.points, 12.0);
    EXPECT_EQ(second.face, "AR PL UMing TW");
}

// Where the picture of cell `index` shows in the log: its pixels other than the key one.
int PixelsOfCell(const platform::WindowPicture& picture, int index) {
    int found = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x)
            found += picture.At(x, y) == chattest::CellColour(index);
    }
    return found;
}

TEST_F(ChatLogTest, PicturesShowOnceEachOverTheBackground) {
    ScopedEmoticons table({{40, ":)"}, {41, ":("}});
    log.SetBackgroundColor(RGB(250, 240, 220));
    Line("a :) b :) c :(");
    Settle();
    const platform::WindowPicture picture = log.Grab();
    // A cell has 16 * 16 = 256 pixels, one of them the key pixel, which leaves 255 in the cell's
    // colour. The code ":)" occurs twice in the line.
    EXPECT_EQ(PixelsOfCell(picture, 40), 2 * 255);
    EXPECT_EQ(PixelsOfCell(picture, 41), 255);
    // The key pixel of each picture shows the log's background.
    EXPECT_EQ(PixelsOfCell(picture, 42), 0);
}

// The key pixel at the top-left of each shown picture of cell `index`: the colour under it.
std::vector<COLORREF> UnderKeyPixels(const platform::WindowPicture& picture, int index) {
    // A match is a pixel of another colour whose right, lower and lower-right neighbours have the
    // cell's colour. Both loops stop one short of the edge so that these neighbours exist. The
    // lower-left pixel must differ too, so a picture that touches an equal one on its left is not
    // reported; callers keep equal pictures apart, for instance on separate lines. Results run
    // from top to bottom.
    const COLORREF cell = chattest::CellColour(index);
    std::vector<COLORREF> found;
    for (int y = 0; y + 1 < picture.height; ++y) {
        for (int x = 0; x + 1 < picture.width; ++x) {
            // The one pixel of a cell that is not the cell's colour is its top-left corner.
            const bool corner = picture.At(x, y) != cell && picture.At(x + 1, y) == cell &&
                                picture.At(x, y + 1) == cell && picture.At(x + 1, y + 1) == cell &&
                                (x == 0 || picture.At(x - 1, y + 1) != cell);
            if (corner) found.push_back(picture.At(x, y));
        }
    }
    return found;
}

TEST_F(ChatLogTest, PicturesFollowANewBackground) {
    ScopedEmoticons table({{40, ":)"}});
    log.SetBackgroundColor(RGB(250, 240, 220));
    Line(":)");
    // The first picture is already in the log at this point. Its key pixel must take the new
    // colour as well, so a picture may not keep the background it was appended with.
    log.SetBackgroundColor(RGB(20, 30, 60));
    Line(":)");
    Settle();
    const std::vector<COLORREF> under = UnderKeyPixels(log.Grab(), 40);
    ASSERT_EQ(under.size(), 2u);
    EXPECT_EQ(under[0], RGB(20, 30, 60));
    EXPECT_EQ(under[1], RGB(20, 30, 60));
}

TEST_F(ChatLogTest, LastLineShowsAfterOverflow) {
    ScopedEmoticons table({});
    for (int i = 0; i < 60; ++i)
        Line("line " + std::to_string(i));
    Settle();
    platform::RichLog::ScrollState state;
    ASSERT_TRUE(log.GetScrollState(state));
    EXPECT_GT(state.maximum, 0);
    EXPECT_EQ(state.position, state.maximum);
    EXPECT_TRUE(log.IsScrolling());

    // Ink of the last line lies in the bottom band of the log.
    const platform::WindowPicture picture = log.Grab();
    const COLORREF back = log.GetBackgroundColor();
    // Counts pixels that differ from the background in the lowest 20 rows. Stopping at column 200
    // of 300 keeps the scroll bar at the right edge out of the count.
    int bottomInk = 0;
    for (int y = picture.height - 20; y < picture.height; ++y) {
        for (int x = 0; x < 200; ++x)
            bottomInk += picture.At(x, y) != back;
    }
    EXPECT_GT(bottomInk, 10);
}

TEST_F(ChatLogTest, ParentRepaintsOnceWhenTheTextFitsAgain) {
    ScopedEmoticons table({});
    for (int i = 0; i < 9; ++i)
        Line("line " + std::to_string(i));
    Settle();
    ASSERT_TRUE(log.IsScrolling()) << "nine lines are taller than 120 pixels";
    const int paints = parent.paints;
    // The log grows from 120 to 225 px with its other edges unchanged, so it uncovers no part of
    // the parent by moving. The one extra paint must come from the scroll bar going away.
    log.Move(CRect(10, 10, 310, 235));
    Settle();
    EXPECT_FALSE(log.IsScrolling());
    EXPECT_EQ(parent.paints, paints + 1) << "the parent shows again where the scroll bar was";
    // Another resize and another line while the text fits: neither may make the parent paint
    // again.
    log.Move(CRect(10, 10, 310, 238));
    Line("one more");
    Settle();
    EXPECT_EQ(parent.paints, paints + 1) << "once only";
}

TEST_F(ChatLogTest, HostileLinesStayBounded) {
    ScopedEmoticons table({{36, ":)"}});
    struct Case {
        const char* what;
        std::string line;
        std::size_t maxLength;
    };
    const Case cases[] = {
        {"a 100,000-byte line is cut", std::string(100000, 'w'), CChatRichEdit::kMaxLineBytes},
        {"a 100,000-byte line of codes",
         [] {
             // Fifty thousand two-byte codes. Each one that survives the cut becomes a single
             // picture of length 1, hence the bound of half the byte limit.
             std::string s;
             while (s.size() < 100000)
                 s += ":)";
             return s;
         }(),
         CChatRichEdit::kMaxLineBytes / 2},
        {"broken Big5", std::string("\xA5\xA5\x81\xFF\x80:)\xFE", 8), 8},
        {"a lone lead byte at the end", std::string("abc\xA5"), 4},
    };
    for (const Case& c : cases) {
        log.Clear();
        Line(c.line);
        // For the short broken strings the bound is their byte count: decoding may not yield more
        // characters than there were bytes. The next check makes sure that the line was not simply
        // dropped.
        EXPECT_LE(log.TextLength(), c.maxLength) << c.what;
        EXPECT_GT(log.TextLength(), 0u) << c.what;
    }
}

TEST_F(ChatLogTest, OldLinesGoPastTheLimit) {
    ScopedEmoticons table({{36, ":)"}});
    // Trimming is done in batches: lines pile up to this number, and the next one cuts the log
    // back to kMaxLines in one go.
    constexpr int kMost = platform::RichLog::kMaxLines + platform::RichLog::kTrimLines;
    const auto lines = [this] {
        // Starts at 1 because n lines have n - 1 breaks between them.
        int n = 1;
        for (const Item& item : log.Items())
            n += item.text == "\n";
        return n;
    };
    int appended = 0;
    for (; appended < kMost; ++appended)
        Line("n" + std::to_string(appended) + " :)");
    EXPECT_EQ(lines(), kMost) << "all kept up to the bound";
    Line("n" + std::to_string(appended++) + " :)");
    EXPECT_EQ(lines(), platform::RichLog::kMaxLines) << "the oldest dropped";
    const std::vector<Item> items = log.Items();
    // Lines are numbered from 0, so after the trim the newest is appended - 1 and the oldest one
    // kept is appended - kMaxLines. Item 0 is its text, which means that the break before it was
    // dropped too.
    EXPECT_EQ(items[0].text, "n" + std::to_string(appended - platform::RichLog::kMaxLines) + " ");
    EXPECT_TRUE(items.back().picture);
    EXPECT_EQ(items[items.size() - 2].text, "n" + std::to_string(appended - 1) + " ");
}

TEST_F(ChatLogTest, LongLinesAreBoundedInCharactersAsWellAsLines) {
    constexpr std::size_t kMax = platform::RichLog::kMaxTextLength;
    constexpr std::size_t kMost = kMax + platform::RichLog::kTrimTextLength;
    // Far fewer lines than the line bound, each as long as a line may be.
    const std::string tail(CChatRichEdit::kMaxLineBytes - 6, 'w');
    std::size_t most = 0;
    bool trimmed = false;
    // Enough lines to pass the trim's threshold, still well below the line bound.
    const int lines = static_cast<int>(kMost / CChatRichEdit::kMaxLineBytes) + 50;
    ASSERT_LT(lines, platform::RichLog::kMaxLines);
    int appended = 0;
    for (; appended < lines; ++appended) {
        const std::size_t before = log.TextLength();
        Line(std::to_string(100000 + appended) + tail, false);
        most = std::max(most, log.TextLength());
        // A length that shrinks across an append is the sign that old text was dropped.
        trimmed = trimmed || log.TextLength() < before;
    }
    EXPECT_TRUE(trimmed) << lines << " lines as long as a line may be pass the bound";
    // The log may pass the threshold by at most the line that sets off the trim.
    EXPECT_LE(most, kMost + CChatRichEdit::kMaxLineBytes);
    // What is left after a trim is the newest lines, whole.
    const std::vector<Item> items = log.Items();
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items.back().text.substr(0, 6), std::to_string(100000 + appended - 1));
    // A first item of full length shows that the trim cut between lines, not inside one.
    EXPECT_EQ(items.front().text.size(), CChatRichEdit::kMaxLineBytes);
    EXPECT_GE(log.TextLength(), kMax / 2) << "no more than needed is dropped";
}

TEST_F(ChatLogTest, AppendLinesUseBlackAndTheDefaultFace) {
    ScopedEmoticons table({{36, ":)"}});
    log.AppendLines({"one :)", "two"});
    EXPECT_EQ(Shape(), "'one '[36]|'two'");
    // Unlike AppendLine(), this call takes no format, so colour and face are the log's own
    // defaults.
    EXPECT_EQ(log.Items()[0].format.colour, RGB(0, 0, 0));
    EXPECT_EQ(log.Items()[0].format.face, "AR PL UMing TW");
}

TEST_F(ChatLogTest, EnterStaysWithTheDialog) {
    log.SetFocus();
    Settle();
    // The key goes to the log's own widget, so the parent's count rises only if the log passes
    // Enter on.
    QTest::keyClick(NativeOf(log), Qt::Key_Return);
    Settle();
    EXPECT_EQ(parent.oks, 1);
}

} // namespace
