/*
 * Rolls the three dice through CTableAnimator and checks where they come to rest, which frames and
 * sounds a roll takes, and how they leave the window again. A roll clears its area in the table
 * picture, while the dice and their total lie in the host's overlays above it, so the tests
 * compare the picture and the composed window separately. The overlays go when the table repaints
 * the places they cover. RollDice returns false when the table went away during a pause, and the
 * caller must then leave it alone.
 */
#include "animator_fixture.h"
#include "table/table_layout.h"
#include "table/table_overlays.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tabletest;

namespace {

constexpr int kDieW = 19, kDieH = 24;

// Reads the animator's current positions: the frame being shown when called during a pause, the
// resting place after the roll.
CRect DieRect(const CTableAnimator& a, int die) {
    return {a.DiceX()[die], a.DiceY()[die], a.DiceX()[die] + kDieW, a.DiceY()[die] + kDieH};
}

bool Overlaps(const CRect& a, const CRect& b) {
    // The comparisons are strict, so rectangles that share an edge do not overlap. A die ending at
    // x 39 beside a tile starting at 39 is clear of it, which is the state Touches looks for.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

CRect WindTile(int i) {
    const CPoint p = table_layout::kWindTilePos[i];
    return {p.x, p.y, p.x + 30, p.y + 44};
}

// A die right beside a wind tile, touching it along one side: where a push off it ends.
bool Touches(const CRect& die, const CRect& tile) {
    // One pair of edges must coincide and the spans along the other axis must overlap, so meeting
    // at a corner does not count.
    const bool besideX = (die.right == tile.left || die.left == tile.right) &&
                         die.top < tile.bottom && tile.top < die.bottom;
    const bool besideY = (die.bottom == tile.top || die.top == tile.bottom) &&
                         die.left < tile.right && tile.left < die.right;
    return besideX || besideY;
}

class Dice : public AnimatorTest {
protected:
    // The table picture as a roll leaves it: the roll area restored from the clean background.
    std::unique_ptr<CImage> TableWithAreaCleared(const CRect& area) const {
        // Works on a copy and leaves the real picture as it is. With no clean background the copy
        // is returned unchanged.
        auto expected = TableCopy();
        if (const CImage* clean = painter_->CleanBackground())
            expected->Blt(clean, area.left, area.top, area.left, area.top, area.Width(),
                          area.Height());
        return expected;
    }
};

TEST_F(Dice, StayInsideTheAreaAndNeverEndOnAWindTile) {
    int pushedOff = 0;
    for (bool large : {true, false}) {
        const CRect area = large ? table_layout::kRollAreaLarge : table_layout::kRollAreaSmall;
        for (std::uint32_t seed = 1; seed <= 150; ++seed) {
            for (int seat = 0; seat < 4; ++seat) {
                SCOPED_TRACE("seed " + std::to_string(seed) + " seat " + std::to_string(seat) +
                             (large ? " large" : " small"));
                // Gives every roll in an area a seed of its own: seed 1 with seat 3 is 7, seed 2
                // with seat 0 is 8. The throws are therefore repeatable and a failure can be found
                // again from the trace.
                painter_->Seed(seed * 4 + seat);
                bool outside = false;
                // Looks at the dice in each frame, not just at the end. The result is gathered in
                // a flag, so one bad roll is reported once and not for every frame.
                host_.duringPause = [&] {
                    for (int die = 0; die < 3; ++die)
                        outside = outside || !Inside(area, DieRect(*animator_, die));
                };
                const int faces[3] = {1 + static_cast<int>(seed % 6), 1 + seat, 6};
                // Durations vary from roll to roll and stay below 2600 ms: seed 1 gives 137, seed
                // 150 gives 100 + 5550 % 2500 = 650.
                ASSERT_TRUE(animator_->RollDice(seat, faces, 100 + seed * 37 % 2500, large, true));
                EXPECT_FALSE(outside);
                for (int die = 0; die < 3; ++die) {
                    const CRect r = DieRect(*animator_, die);
                    EXPECT_TRUE(Inside(area, r));
                    // The wind tiles matter to the large area alone; in the small one this loop
                    // does not run.
                    for (int tile = 0; tile < 4 && large; ++tile) {
                        EXPECT_FALSE(Overlaps(r, WindTile(tile)));
                        pushedOff += Touches(r, WindTile(tile));
                    }
                }
            }
        }
    }
    // The seeds above do throw dice onto the wind tiles.
    EXPECT_GT(pushedOff, 0);
}

TEST_F(Dice, RollInFramesWithItsSounds) {
    host_.sounds.dice = "dice.wav";
    host_.sounds.stop = "stop.wav";
    const int faces[3] = {2, 3, 4};
    ASSERT_TRUE(animator_->RollDice(2, faces, 1000, false, true));
    // 1000 ms are 50 frames of 20 ms, followed by one pause of 100 ms with the dice at rest.
    std::vector<std::uint32_t> expected(50, 20);
    expected.push_back(100);
    EXPECT_EQ(host_.pauses, expected);
    const std::vector<std::pair<SoundKind, std::string>> played = {{kSoundEffect, "dice.wav"},
                                                                   {kSoundEffect, "stop.wav"}};
    EXPECT_EQ(host_.played, played);
    // The rolling sound is cut off when the dice stop, while the stopping sound is left to play
    // out.
    EXPECT_EQ(host_.stopped, std::vector<std::string>{"dice.wav"});
    for (const CRect& r : host_.invalidated)
        EXPECT_TRUE(Inside(table_layout::kRollAreaSmall, r) || r == table_layout::kDiceTotalBox);
}

TEST_F(Dice, LieWithTheirFacesAndTotalUntilTheTableRepaintsThem) {
    const CRect area = table_layout::kRollAreaLarge;
    // Built before the roll, because the roll itself changes the picture it is copied from.
    const auto expected = TableWithAreaCleared(area);

    const int faces[3] = {6, 5, 4};
    ASSERT_TRUE(animator_->RollDice(0, faces, 0, true, false));
    // Unthrown, the dice lie where the bottom seat throws from.
    EXPECT_EQ(DieRect(*animator_, 0), CRect(301, 316, 320, 340));
    // Dice 0 and 1 stand side by side, meeting at x 320; die 2 sits centred above them, its lower
    // edge on their upper edge at y 316.
    EXPECT_EQ(DieRect(*animator_, 1), CRect(320, 316, 339, 340));
    EXPECT_EQ(DieRect(*animator_, 2), CRect(310, 292, 329, 316));
    // Only the roll area of the table picture was cleared.
    EXPECT_TRUE(SameBytes(painter_->Picture(), *expected));

    const auto window = Window();
    for (int die = 0; die < 3; ++die) {
        const COLORREF corner = window->GetPixel(animator_->DiceX()[die], animator_->DiceY()[die]);
        // Faces lie side by side on the sheet, 19 pixels each, so face 6 starts at x 95. They come
        // in two rows, and either may have been used.
        const int sx = 19 * (faces[die] - 1);
        EXPECT_TRUE(corner == SheetColour(sx, 302) || corner == SheetColour(sx, 326)) << die;
    }
    const CRect box = table_layout::kDiceTotalBox;
    EXPECT_EQ(window->GetPixel(box.left, box.top), SheetColour(168, 122));
    // The total is 6 + 5 + 4 = 15. Its tens digit stands at x 549 and its units digit 14 pixels
    // further right; digit d is taken from the sheet at y 19 * d, so the 5 starts at 95.
    EXPECT_EQ(window->GetPixel(549, 356), SheetColour(430, 19 * 1));
    EXPECT_EQ(window->GetPixel(563 + 13, 356 + 18), SheetColour(430 + 13, 19 * 5 + 18));

    // What the table draws in the area afterwards is seen beside the dice.
    painter_->Picture().SetPixel(area.left + 3, area.top + 3, RGB(1, 2, 3));
    EXPECT_EQ(WindowPixel(area.left + 3, area.top + 3), RGB(1, 2, 3));

    // Repainting one die's place takes that die away and leaves the others.
    const CRect first = DieRect(*animator_, 0);
    // The first and third die share an edge line but no pixel, so clearing the first one's
    // rectangle must leave the third in place.
    host_.overlays.Repainted(painter_->Picture(), first);
    EXPECT_EQ(WindowPixel(first.left, first.top),
              painter_->Picture().GetPixel(first.left, first.top));
    const CRect third = DieRect(*animator_, 2);
    EXPECT_NE(WindowPixel(third.left, third.top),
              painter_->Picture().GetPixel(third.left, third.top));

    // The table clears both areas: the window shows the table picture again.
    host_.overlays.Repainted(painter_->Picture(), area);
    host_.overlays.Repainted(painter_->Picture(), box);
    // The dice and their total cover different places, so both have to be repainted before nothing
    // is left.
    EXPECT_TRUE(host_.overlays.Empty());
    EXPECT_TRUE(WindowShowsTable());
}

TEST_F(Dice, StayWhileTheTableDrawsElsewhereAndGoWhenItClearsTheirArea) {
    // Needed before the calls to InvalidateTable below, which here stand for the table drawing
    // those places again.
    host_.repaintFrom = &painter_->Picture();
    const int faces[3] = {2, 2, 1};
    ASSERT_TRUE(animator_->RollDice(3, faces, 400, false, true));
    // The window with the dice in it, kept as the reference for what must still be seen later.
    const auto dice = Window();
    EXPECT_FALSE(SameBytes(*dice, painter_->Picture()));
    // An animation elsewhere and a corner of the table drawn anew leave the dice alone.
    const CRect corner(0, 0, 100, 60);
    host_.InvalidateTable(painter_->RestoreBackground(corner));
    ASSERT_TRUE(animator_->ShowRoundTitle(11));
    const CRect area = table_layout::kRollAreaSmall, box = table_layout::kDiceTotalBox;
    for (int die = 0; die < 3; ++die) {
        const CRect r = DieRect(*animator_, die);
        // The round title covers part of the small roll area, so a die beneath it cannot be
        // compared.
        if (Overlaps(r, {259, 123, 381, 233})) continue; // under the title
        EXPECT_EQ(WindowPixel(r.left + 9, r.top + 12), dice->GetPixel(r.left + 9, r.top + 12));
    }
    EXPECT_EQ(WindowPixel(box.left + 20, box.top + 20),
              dice->GetPixel(box.left + 20, box.top + 20));
    // The table clears the roll area and the total's box: the dice are gone.
    host_.InvalidateTable(painter_->RestoreBackground(area));
    host_.InvalidateTable(painter_->RestoreBackground(box));
    EXPECT_TRUE(host_.overlays.Empty());
    EXPECT_TRUE(WindowShowsTable());
}

TEST_F(Dice, ImpossibleFacesShowNeitherTheirDieNorATotal) {
    const int good[3] = {3, 3, 3};
    // A valid roll first, so that there is a total in the box for the second roll to take away.
    ASSERT_TRUE(animator_->RollDice(1, good, 0, false, false));
    // A second roll takes the first one's dice and total away; its wrong faces add no total.
    const int bad[3] = {0, 7, 2};
    ASSERT_TRUE(animator_->RollDice(1, bad, 0, false, false));
    const CRect box = table_layout::kDiceTotalBox;
    EXPECT_EQ(WindowPixel(box.left + 20, box.top + 20),
              painter_->Picture().GetPixel(box.left + 20, box.top + 20));
    for (int die = 0; die < 2; ++die) {
        const CRect r = DieRect(*animator_, die);
        EXPECT_EQ(WindowPixel(r.left + 5, r.top + 5),
                  painter_->Picture().GetPixel(r.left + 5, r.top + 5));
    }
    const CRect last = DieRect(*animator_, 2);
    EXPECT_NE(WindowPixel(last.left + 5, last.top + 5),
              painter_->Picture().GetPixel(last.left + 5, last.top + 5));

    // Clearing the roll area alone empties the overlays, which shows that the second roll put
    // nothing in the total's box.
    host_.overlays.Repainted(painter_->Picture(), table_layout::kRollAreaSmall);
    EXPECT_TRUE(host_.overlays.Empty());
}

TEST_F(Dice, ATableGoneDuringTheRollStopsIt) {
    // The table goes in the first frame, in a middle one and in the last pause, when the dice
    // already lie still.
    for (std::size_t gone : {std::size_t(1), std::size_t(7), std::size_t(11)}) {
        SCOPED_TRACE(gone);
        // The host is shared by all three rounds, so what one leaves behind is cleared; otherwise
        // the pause count would not start at 0 and goneAfterPause would end the next roll at once.
        host_.pauses.clear();
        host_.stopped.clear();
        host_.goneAfterPause = false;
        host_.overlays = TableOverlays();
        animator_ = std::make_unique<CTableAnimator>(host_, *painter_, seats_, voices_, sheets_);
        std::size_t invalidatedAtGone = 0;
        host_.duringPause = [&] {
            if (host_.pauses.size() != gone) return;
            host_.goneAfterPause = true;
            // The number of redraws at the moment of going; an equal number afterwards shows that
            // nothing more was drawn.
            invalidatedAtGone = host_.invalidated.size();
        };
        const auto before = TableWithAreaCleared(table_layout::kRollAreaLarge);
        const int faces[3] = {1, 2, 3};
        // Ten frames, then the last pause (the 11th).
        EXPECT_FALSE(animator_->RollDice(3, faces, 200, true, true));
        EXPECT_EQ(host_.pauses.size(), gone);
        EXPECT_EQ(host_.invalidated.size(), invalidatedAtGone);
        if (gone < 11) {
            EXPECT_TRUE(host_.stopped.empty());
        }
        // The roll area had been cleared before the first pause, and that is the one change the
        // picture may show.
        EXPECT_TRUE(SameBytes(painter_->Picture(), *before));
    }
}

TEST_F(Dice, SeatsOutsideTheTableRollNothing) {
    const auto before = TableCopy();
    const int faces[3] = {1, 2, 3};
    // A seat outside 0 to 3 is no roll, but the table is still there, so the result is true and
    // the caller goes on.
    for (int seat : {-1, 4, 1000})
        EXPECT_TRUE(animator_->RollDice(seat, faces, 500, true, true));
    EXPECT_TRUE(host_.pauses.empty());
    EXPECT_TRUE(host_.overlays.Empty());
    EXPECT_TRUE(SameBytes(painter_->Picture(), *before));
}

} // namespace

TEST_F(Dice, ASmallRollLeavesTheWallAroundItWhole) {
    // The wall's four sides (bottom, right, top, left) lie around the small roll area.
    const CRect wall[4] = {
        {171, 309, 495, 339}, {471, 44, 495, 308}, {145, 44, 469, 74}, {145, 76, 169, 340}};
    // Compared without clearing anything: the wall lies outside the small area, so even the
    // background restored there must not reach it.
    const auto before = TableCopy();
    const int faces[3] = {6, 6, 6};
    // Each seat throws from its own side, so all four are rolled to try every side of the wall.
    for (int seat = 0; seat < 4; ++seat)
        ASSERT_TRUE(animator_->RollDice(seat, faces, 200, false, true));
    int changed = 0;
    for (const CRect& side : wall)
        for (int y = side.top; y < side.bottom; ++y)
            for (int x = side.left; x < side.right; ++x)
                changed += painter_->Picture().GetPixel(x, y) != before->GetPixel(x, y);
    EXPECT_EQ(changed, 0);
}

// A roll lasts as long as the server says, up to a bound: a byte of seconds (255 s) would hold
// the table for minutes.
TEST_F(Dice, ARollLastsItsDurationButAVeryLongOneIsCutShort) {
    // Up to 10000 ms a roll lasts as asked; 11000 and 255000 are both cut to 10000.
    const struct {
        std::uint32_t asked, rolled;
    } cases[] = {{3000, 3000}, {9000, 9000}, {10000, 10000}, {11000, 10000}, {255 * 1000u, 10000}};
    const int faces[3] = {1, 2, 3};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        host_.pauses.clear();
        ASSERT_TRUE(animator_->RollDice(0, faces, c.asked, false, true));
        ASSERT_FALSE(host_.pauses.empty());
        std::uint32_t total = 0;
        // Leaves out the last pause, in which the dice are at rest and which comes on top of the
        // duration: 3000 ms are 150 frames of 20 ms, then that one.
        for (std::size_t i = 0; i + 1 < host_.pauses.size(); ++i)
            total += host_.pauses[i];
        EXPECT_EQ(total, c.rolled);
    }
}
