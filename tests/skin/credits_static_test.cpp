#include "skin/credits_static.h"

#include "ink_bounds.h"
#include "window/window_fixtures.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace fixtures;

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(0xE0, 0x10, 0x10);
constexpr COLORREF kSilver = RGB(0xC0, 0xC0, 0xC0);
constexpr int kW = 200;
constexpr int kH = 100;

using skintest::InkBounds;

// Rows holding ink, from the top.
std::vector<int> InkRows(const WindowPicture& picture, COLORREF background) {
    std::vector<int> rows;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (picture.At(x, y) != background) {
                rows.push_back(y);
                break;
            }
        }
    }
    return rows;
}

struct CreditsFixture : WindowTest {
    void SetUp() override {
        ASSERT_TRUE(dialog.CreateTopLevel(CRect(100, 100, 400, 300)));
        dialog.Show(true);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(WidgetOf(dialog)));
        ASSERT_TRUE(credits.Create(dialog, CRect(10, 10, 10 + kW, 10 + kH), 1076));
        credits.Show(true);
    }

    // The test gives the ticks itself, so it knows how many there were.
    void StopOwnTimer() { credits.KillTimer(CCreditStatic::TIMER_CREDITS); }

    // One tick of the scroller, as its timer gives it.
    void Ticks(int n) {
        for (int i = 0; i < n; ++i)
            SendMessage(credits.Handle(), Message{WM_TIMER, CCreditStatic::TIMER_CREDITS, 0});
    }

    WindowPicture Shown() {
        Settle();
        return credits.Grab();
    }

    Recorder dialog;
    CCreditStatic credits;
};

TEST(CreditLines, SeparatorsAndLastBytesMakeTheLines) {
    CCreditStatic credits;
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"a|b", {"a", "b"}},
        {"a||b", {"a", "", "b"}},
        {"alone", {"alone"}},
        {"|", {"", ""}},
    };
    for (const Case& c : cases) {
        credits.SetCredits(c.text, '|');
        EXPECT_EQ(credits.GetLines(), c.lines) << c.text;
    }
    using C = CCreditStatic;
    EXPECT_EQ(credits.KindOf("\t"), C::kLargeHeading);
    EXPECT_EQ(credits.KindOf("Staff\t"), C::kLargeHeading);
    EXPECT_EQ(credits.KindOf("Staff\n"), C::kMediumHeading);
    EXPECT_EQ(credits.KindOf("Staff\r"), C::kSmallHeading);
    EXPECT_EQ(credits.KindOf("logo^"), C::kPicture);
    EXPECT_EQ(credits.KindOf("Someone"), C::kBody);
    EXPECT_EQ(credits.KindOf(""), C::kBlank);
    credits.SetEscape(3, '@');
    EXPECT_EQ(credits.KindOf("logo@"), C::kPicture);
    EXPECT_EQ(credits.KindOf("logo^"), C::kBody);
    // Indexes beyond the tables change nothing.
    credits.SetEscape(9, 'x');
    credits.SetColor(5, 0);
    credits.SetTextHeight(4, 0);
    credits.SetSpeed(3, 5);
    EXPECT_EQ(credits.KindOf("x"), C::kBody);
}

using CreditStatic = CreditsFixture;

TEST_F(CreditStatic, RefusesToStartWithoutLines) {
    EXPECT_FALSE(credits.StartScrolling());
    EXPECT_FALSE(credits.IsScrolling());
}

TEST_F(CreditStatic, TextRisesOneRowPerTickInACentredColumn) {
    credits.SetCredits("HELLO", '|');
    ASSERT_TRUE(credits.StartScrolling());
    credits.EndScrolling();
    ASSERT_TRUE(credits.StartScrolling());
    StopOwnTimer();
    Ticks(14); // the first line is taken when the count reaches the line height
    EXPECT_EQ(InkBounds(Shown(), kBlack).right, -1);
    Ticks(1);
    EXPECT_GT(credits.GetColumnWidth(), 0);
    Ticks(9);
    const CRect early = InkBounds(Shown(), kBlack);
    ASSERT_GT(early.right, 0);
    Ticks(4);
    const CRect later = InkBounds(Shown(), kBlack);
    EXPECT_EQ(early.top - later.top, 4);
    EXPECT_EQ(later.left, early.left);
    EXPECT_NEAR((later.left + later.right) / 2.0, kW / 2.0, 2.0);
    EXPECT_LE(later.right - later.left, credits.GetColumnWidth());
    EXPECT_EQ(credits.GetLineHeight(), 15);
}

TEST_F(CreditStatic, TheListRepeatsWithoutAGap) {
    credits.SetCredits("HELLO", '|');
    ASSERT_TRUE(credits.StartScrolling());
    StopOwnTimer();
    Ticks(14 + 15 + 15 + 15 + 1); // three whole copies risen, a fourth begun
    const WindowPicture picture = Shown();
    const std::vector<int> rows = InkRows(picture, kBlack);
    ASSERT_FALSE(rows.empty());
    // Each copy starts 15 rows below the one before: the ink pattern repeats with period 15.
    const int top = rows.front();
    for (int y = top; y + 15 < kH - 1; ++y) {
        const bool here = std::binary_search(rows.begin(), rows.end(), y);
        const bool below = std::binary_search(rows.begin(), rows.end(), y + 15);
        EXPECT_EQ(here, below) << y;
    }
}

// Room under each text line, none under a blank: the second word starts 15 + 5 rows below the
// first, the third 15 + 5 + 15 below the second.
TEST_F(CreditStatic, LineSpacingLeavesRoomUnderTextLinesButNotUnderBlanks) {
    credits.SetLineSpacing(5);
    credits.SetCredits("HI|HI||HI", '|');
    ASSERT_TRUE(credits.StartScrolling());
    StopOwnTimer();
    Ticks(15);
    EXPECT_EQ(credits.GetLineHeight(), 20);
    Ticks(20 + 20);
    EXPECT_EQ(credits.GetLineHeight(), 15) << "the blank";
    Ticks(15 + 10);
    EXPECT_EQ(credits.GetLineHeight(), 20);
    // The tops of the three words' ink.
    const std::vector<int> rows = InkRows(Shown(), kBlack);
    std::vector<int> tops;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (i == 0 || rows[i] != rows[i - 1] + 1) tops.push_back(rows[i]);
    ASSERT_EQ(tops.size(), 3u);
    EXPECT_EQ(tops[1] - tops[0], 20);
    EXPECT_EQ(tops[2] - tops[1], 35);
}

TEST_F(CreditStatic, EmptyLargeHeadingSetsTheBlankHeight) {
    credits.SetCredits("\t||x", '|');
    ASSERT_TRUE(credits.StartScrolling());
    StopOwnTimer();
    Ticks(15);
    EXPECT_EQ(credits.GetLineHeight(), 21);
    Ticks(21); // the blank line after it keeps 21
    EXPECT_EQ(credits.GetLineHeight(), 21);
}

TEST_F(CreditStatic, MissingPictureIsDrawnAsItsText) {
    credits.SetColor(0, RGB(0xFF, 0xFF, 0xFF));
    credits.SetBitmapSource([](const std::string&, CDib&) { return false; });
    credits.SetCredits("logo^", '|');
    ASSERT_TRUE(credits.StartScrolling());
    StopOwnTimer();
    Ticks(15 + 10);
    EXPECT_EQ(credits.GetColumnWidth(), Font().MeasureText("logo^").cx);
    EXPECT_GT(InkBounds(Shown(), RGB(0xFF, 0xFF, 0xFF)).right, 0);
}

// The font given to the control (the About box gives the default interface font) is the one
// a missing picture's text is measured and drawn with.
TEST_F(CreditStatic, MissingPictureTextTakesTheControlsFont) {
    const Font large("Arial", -24);
    credits.SetFont(large);
    credits.SetColor(0, RGB(0xFF, 0xFF, 0xFF));
    credits.SetBitmapSource([](const std::string&, CDib&) { return false; });
    credits.SetCredits("logo^", '|');
    ASSERT_TRUE(credits.StartScrolling());
    StopOwnTimer();
    Ticks(30);
    ASSERT_GT(large.MeasureText("logo^").cx, Font().MeasureText("logo^").cx);
    EXPECT_EQ(credits.GetColumnWidth(), large.MeasureText("logo^").cx);
    EXPECT_GT(InkBounds(Shown(), RGB(0xFF, 0xFF, 0xFF)).Width(), Font().MeasureText("logo^").cx);
}

TEST_F(CreditStatic, PictureIsRevealedRowByRowWithSilverSeeThrough) {
    credits.SetTransparent(true);
    credits.SetBitmapSource([](const std::string& name, CDib& bitmap) {
        if (name != "logo") return false;
        bitmap.Allocate(40, 10);
        bitmap.Fill(kRed);
        bitmap.FillRect(0, 0, 10, 10, kSilver);
        return true;
    });
    credits.SetCredits("logo^|", '|');
    ASSERT_TRUE(credits.StartScrolling());
    StopOwnTimer();
    Ticks(15 + 2); // the tick that takes the line shows its first row
    WindowPicture picture = Shown();
    // Three rows shown at the bottom, centred, silver left out.
    EXPECT_EQ(picture.At(kW / 2, kH - 1), kRed);
    EXPECT_EQ(picture.At(kW / 2, kH - 3), kRed);
    EXPECT_EQ(picture.At(kW / 2, kH - 4), kBlack);
    EXPECT_EQ(picture.At(kW / 2 - 20 + 2, kH - 2), kBlack);
    EXPECT_EQ(picture.At(kW / 2 - 20 + 12, kH - 2), kRed);
    EXPECT_EQ(credits.GetColumnWidth(), 40);
    Ticks(7);
    picture = Shown();
    EXPECT_EQ(picture.At(kW / 2, kH - 10), kRed);
    EXPECT_EQ(picture.At(kW / 2, kH - 11), kBlack);
    Ticks(5); // the picture is done and moves up with the rest
    picture = Shown();
    EXPECT_EQ(picture.At(kW / 2, kH - 15), kRed);
    EXPECT_EQ(picture.At(kW / 2, kH - 5), kBlack);
}

TEST_F(CreditStatic, GradientFillsStripsAcrossTheWidth) {
    credits.SetColor(0, RGB(200, 100, 50));
    credits.SetGradient(1);
    credits.SetCredits("", '|');
    const WindowPicture picture = Shown(); // the still page
    EXPECT_EQ(picture.At(0, 50), RGB(200, 100, 50));
    // 256 strips over 200 columns: some are empty, and column x shows the last strip that
    // holds it.
    const int x = 150;
    int i = 0;
    for (int s = 0; s < 256; ++s) {
        if (static_cast<int>(s * 200 / 256.0) <= x && x < static_cast<int>((s + 1) * 200 / 256.0))
            i = s;
    }
    ASSERT_EQ(i, 193);
    const COLORREF expected = RGB(static_cast<std::uint8_t>(200 - i * 200 / 255),
                                  static_cast<std::uint8_t>(100 - i * 100 / 255),
                                  static_cast<std::uint8_t>(50 - i * 50 / 255));
    EXPECT_EQ(picture.At(x, 50), expected);
    EXPECT_EQ(picture.At(kW - 1, 50), kBlack); // strip 255: darkened to black
}

TEST_F(CreditStatic, RunsOnItsOwnTimer) {
    credits.SetCredits("HELLO|WORLD", '|');
    credits.SetSpeed(2);
    ASSERT_TRUE(credits.StartScrolling());
    ASSERT_TRUE(PumpUntil([&] { return InkBounds(Shown(), kBlack).right > 0; }));
    credits.EndScrolling();
    EXPECT_FALSE(credits.IsScrolling());
}

TEST(CreditStaticLifetime, DestroyedWhileScrolling) {
    Recorder dialog;
    ASSERT_TRUE(dialog.CreateTopLevel(CRect(100, 100, 400, 300)));
    dialog.Show(true);
    auto credits = std::make_unique<CCreditStatic>();
    ASSERT_TRUE(credits->Create(dialog, CRect(0, 0, 100, 60), 1));
    credits->Show(true);
    credits->SetCredits("A|B|C", '|');
    credits->SetSpeed(2);
    ASSERT_TRUE(credits->StartScrolling());
    PumpUntil([] { return false; }, 100);
    credits.reset(); // the object goes while its timer runs
    PumpUntil([] { return false; }, 60);

    auto second = std::make_unique<CCreditStatic>();
    ASSERT_TRUE(second->Create(dialog, CRect(0, 0, 100, 60), 2));
    second->SetCredits("A|B|C", '|');
    second->SetSpeed(2);
    ASSERT_TRUE(second->StartScrolling());
    PumpUntil([] { return false; }, 60);
    dialog.Destroy(); // the window goes first, the object after
    EXPECT_FALSE(second->IsScrolling());
    EXPECT_TRUE(second->GetLines().empty());
    PumpUntil([] { return false; }, 60);
    second.reset();
    Settle();
}

} // namespace
