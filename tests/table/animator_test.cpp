/*
 * Checks the table animator against a fake host whose pauses run a hook, so a test can look at the
 * window, stop an animation or take the table away in the middle of one. Sheet pixels name their
 * own source position, which lets a single colour comparison prove which part of a sheet was drawn
 * and where. A shared list of self-ending animations is run through the general rules of drawing,
 * cleaning up and stopping; the other tests look at single animations, the prompt mark and the
 * voices.
 */
#include "animator_fixture.h"
#include "table/table_layout.h"
#include "table/table_overlays.h"
#include "voice_package.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace tabletest;

namespace {

constexpr std::uint16_t kOwn = 77, kRobotRight = 0xFFFC, kPersonTop = 300, kRobotLeft = 0xFFFF;
// Indexed by seat; seat 0 is the own player.
constexpr std::uint16_t kUsers[4] = {kOwn, kRobotRight, kPersonTop, kRobotLeft};
constexpr TileCode kHintTile = 25;
constexpr int kHintSlot = 10;

// Right and bottom are exclusive: a 122 by 110 picture at (10, 20) gives {10, 20, 132, 130}, whose
// last pixel is (131, 129).
CRect At(CPoint p, int cx, int cy) {
    return {p.x, p.y, p.x + cx, p.y + cy};
}

// Then({750}, 30, 8) is one pause of 750 ms followed by eight of 30 ms, nine in all.
std::vector<std::uint32_t> Then(std::vector<std::uint32_t> head, std::uint32_t ms, int times) {
    head.insert(head.end(), times, ms);
    return head;
}

// Seats four known players and gives the own one a hand in which the hint tile lies exactly once,
// in the last concealed slot. The base SetUp must run first, as it creates the painter's picture
// that the hand layout and the tests work on.
class Animations : public AnimatorTest {
protected:
    void SetUp() override {
        AnimatorTest::SetUp();
        for (int seat = 0; seat < 4; ++seat) {
            seats_[seat].m_wUserID = kUsers[seat];
            // Ids from kFirstComputerUserId upwards get account 0, the others 1000 plus their
            // seat.
            seats_[seat].m_dwAccountID = kUsers[seat] < kFirstComputerUserId ? 1000 + seat : 0;
        }
        CQinvarUser& own = seats_[0];
        own.m_byFirstConcealed = 2;
        own.m_byLastConcealed = kHintSlot;
        // Every slot gets the same filler tile first, so a search for any other tile finds only
        // what a test puts there.
        for (int slot = 0; slot < CQinvarUser::kHandSlots; ++slot)
            own.m_byHand[slot] = 11;
        own.m_byHand[kHintSlot] = kHintTile;
        // Laid out after the hand is filled, since HintArrowRect asks this layout for the slot's
        // position.
        painter_->Hands().LayoutHand(0, false);
        // The pauses expected in AnimationCases hold for this speed only.
        host_.gameSpeed = 0.5f;
    }

    // A box of 16 by 31 pixels that ends 10 above the slot's y: a slot at (100, 400) gives {107,
    // 359, 123, 390}.
    CRect HintArrowRect() const {
        const CPoint slot = painter_->Hands().SlotPosition(0, kHintSlot);
        return {slot.x + 7, slot.y - 41, slot.x + 23, slot.y - 10};
    }

    // A fresh animator and window, as a new table would have.
    void Restart() {
        // Only the host's records, the overlays and the animator start anew. The painter's
        // picture, the seats and the host's virtual clock carry over, so a test that runs several
        // cases must compare with a copy of the picture taken after this call.
        host_.overlays = TableOverlays();
        host_.pauses.clear();
        host_.invalidated.clear();
        host_.played.clear();
        host_.goneAfterPause = false;
        // The old hook refers to locals of the previous round, which are gone by now.
        host_.duringPause = nullptr;
        animator_ = std::make_unique<CTableAnimator>(host_, *painter_, seats_, voices_, sheets_);
    }
};

// One animation that ends by itself, where it may draw, and the pauses it takes (game speed
// 0.5).
struct AnimationCase {
    std::string name;
    // True when the animation ran to its end or was stopped, false when the table went away during
    // a pause.
    std::function<bool(CTableAnimator&)> run;
    CRect area; // empty: the tip arrow's
    std::vector<std::uint32_t> pauses;
};

// The trailing eight pauses of 30 ms are the dissolve. The tip waits 50 ms, then splits its 70 ms
// into steps of at most 20: 20 + 20 + 20 + 10. To these five cases come 4 seats, 6 kinds and 2
// tiles, 48 action frames with one pause of 500 ms and no dissolve.
std::vector<AnimationCase> AnimationCases() {
    const std::vector<std::uint32_t> dissolve(8, 30);
    std::vector<AnimationCase> cases = {
        {"round title", [](CTableAnimator& a) { return a.ShowRoundTitle(23); },
         At(table_layout::kRoundTitlePos, 122, 110), Then({750}, 30, 8)},
        {"round title without winds", [](CTableAnimator& a) { return a.ShowRoundTitle(90); },
         At(table_layout::kRoundTitlePos, 122, 110), Then({750}, 30, 8)},
        {"start of play", [](CTableAnimator& a) { return a.ShowCentrePicture(1); },
         At(table_layout::kCentrePicturePos, 173, 85), Then({200, 1500}, 30, 8)},
        {"drawn game", [](CTableAnimator& a) { return a.ShowCentrePicture(0); },
         At(table_layout::kCentrePicturePos, 173, 85), Then({200, 1500}, 30, 8)},
        {"tip", [](CTableAnimator& a) { return a.ShowTipsHint(kHintTile, 70); }, CRect(),
         Then({50, 20, 20, 20, 10}, 30, 8)},
    };
    for (int seat = 0; seat < 4; ++seat)
        for (int kind = 0; kind <= 5; ++kind)
            for (TileCode tile : {TileCode(0), TileCode(17)})
                cases.push_back({"action " + std::to_string(kind) + " seat " +
                                     std::to_string(seat) + " tile " + std::to_string(tile),
                                 [=](CTableAnimator& a) {
                                     // The lambda runs long after the loops have ended, so it
                                     // captures seat, kind and tile by value.
                                     return a.PlayActionAnimation(kUsers[seat], kind, tile);
                                 },
                                 At(table_layout::kActionFramePos[seat], 163, 81),
                                 {500}});
    return cases;
}

// The hook looks at the window in every pause: it must differ from the table at least once, and
// never outside the animation's area. Afterwards the overlays must be gone and the window equal to
// the table again.
TEST_F(Animations, ShowOverTheTableAndLeaveTheWindowShowingItExactly) {
    for (const AnimationCase& c : AnimationCases()) {
        SCOPED_TRACE(c.name);
        Restart();
        // An empty area stands for the tip arrow, whose place is only known from the laid-out
        // hand.
        const CRect area = c.area.IsRectEmpty() ? HintArrowRect() : c.area;
        const auto before = TableCopy();
        bool shown = false, outside = false;
        host_.duringPause = [&] {
            shown = shown || !WindowShowsTable();
            // The window differs from the table only inside the animation's area.
            const auto window = Window();
            // Samples every third column and row, one pixel in nine, and only sets a flag, so a
            // fault is reported once per case and not once per pixel.
            for (int y = 0; y < window->GetHeight(); y += 3)
                for (int x = 0; x < window->GetWidth(); x += 3)
                    if (!area.PtInRect({x, y}) &&
                        window->GetPixel(x, y) != painter_->Picture().GetPixel(x, y))
                        outside = true;
        };
        ASSERT_TRUE(c.run(*animator_));
        EXPECT_TRUE(shown);
        EXPECT_FALSE(outside);
        EXPECT_EQ(host_.pauses, c.pauses);
        EXPECT_TRUE(host_.overlays.Empty());
        EXPECT_TRUE(WindowShowsTable());
        // Marking the turn changes the table picture outside the arrow, so the two checks below
        // would not hold for the tip.
        if (c.area.IsRectEmpty()) continue; // the tip also takes the turn mark off and back
        EXPECT_TRUE(SameBytes(painter_->Picture(), *before));
        for (const CRect& r : host_.invalidated)
            EXPECT_TRUE(Inside(c.area, r));
    }
}

// Runs each case once for each of its pauses, with the table gone in the first, then the second
// and so on; a title with nine pauses runs nine times.
TEST_F(Animations, ATableGoneDuringAnyPauseStopsTheAnimationThere) {
    for (const AnimationCase& c : AnimationCases()) {
        for (std::size_t gone = 1; gone <= c.pauses.size(); ++gone) {
            SCOPED_TRACE(c.name + ", gone in pause " + std::to_string(gone));
            Restart();
            const auto before = TableCopy();
            std::size_t invalidatedAtGone = 0;
            host_.duringPause = [&] {
                // The running pause is already in the list when the hook is called, so the size is
                // its number counted from 1.
                if (host_.pauses.size() != gone) return;
                host_.goneAfterPause = true;
                invalidatedAtGone = host_.invalidated.size();
            };
            EXPECT_FALSE(c.run(*animator_));
            EXPECT_EQ(host_.pauses.size(), gone);
            // Any drawing after the table has gone would have invalidated something more.
            EXPECT_EQ(host_.invalidated.size(), invalidatedAtGone);
            // The tip is left out because it takes the turn mark off the table picture itself.
            if (!c.area.IsRectEmpty()) {
                EXPECT_TRUE(SameBytes(painter_->Picture(), *before));
            }
        }
    }
}

// Catches the window during the frame's pause and compares single pixels with the sheet positions
// they should come from. Glyphs are 58 by 58, so offsets 0 and 57 are their opposite corners.
TEST_F(Animations, ActionFramesHoldTheirGlyphsAndTheClaimedTile) {
    struct Case {
        int kind;
        TileCode tile;
        // The glyph's top left in the sheet, and its place within the frame.
        CPoint glyph, glyphAt;
        bool second;
        CPoint secondGlyph;
        bool tileShown;
    };
    // A shown tile moves the glyph left: kind 2 draws it at x 32 with tile 17 but at x 54 without
    // one. Kinds 3 to 5 have two glyphs side by side, the second starting at 25 + 58 = 83.
    const Case cases[] = {
        {0, 17, {0, 116}, {32, 11}, false, {}, true},
        {1, 17, {58, 58}, {32, 11}, false, {}, true},
        {2, 17, {0, 58}, {32, 11}, false, {}, true},
        {2, 0, {0, 58}, {54, 11}, false, {}, false}, // a kong without its tile
        {3, 0, {58, 0}, {25, 11}, true, {58, 116}, false},
        {4, 0, {0, 0}, {25, 11}, true, {58, 116}, false},
        {5, 0, {0, 174}, {25, 11}, true, {58, 174}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " tile " + std::to_string(c.tile));
        Restart();
        // Seat 1, where kRobotRight sits.
        const CPoint frame = table_layout::kActionFramePos[1];
        std::unique_ptr<CImage> window;
        host_.duringPause = [&] { window = Window(); };
        ASSERT_TRUE(animator_->PlayActionAnimation(kRobotRight, c.kind, c.tile));
        // Still null if the animation never paused, and then there is nothing to compare.
        ASSERT_TRUE(window);
        auto pixel = [&](int x, int y) { return window->GetPixel(frame.x + x, frame.y + y); };
        // The frame lies at row 460 of its sheet; of the three pattern sheets only the text sheet,
        // 560 rows high, reaches that far.
        auto framePixel = [](int x, int y) { return SheetColour(x, 460 + y); };
        // The frame, the glyph's corners, and the frame left of a moved glyph.
        EXPECT_EQ(pixel(1, 1), framePixel(1, 1));
        EXPECT_EQ(pixel(162, 80), framePixel(162, 80));
        EXPECT_EQ(pixel(c.glyphAt.x, c.glyphAt.y), SheetColour(c.glyph.x, c.glyph.y));
        EXPECT_EQ(pixel(c.glyphAt.x + 57, c.glyphAt.y + 57),
                  SheetColour(c.glyph.x + 57, c.glyph.y + 57));
        // One pixel left of the glyph must still be frame, so a glyph drawn too far left is
        // noticed.
        EXPECT_EQ(pixel(c.glyphAt.x - 1, 11), framePixel(c.glyphAt.x - 1, 11));
        if (c.second) {
            EXPECT_EQ(pixel(83 + 57, 11 + 57),
                      SheetColour(c.secondGlyph.x + 57, c.secondGlyph.y + 57));
        } else {
            // The tile's lower right, clear of the glyph: the frame unless a tile lies there.
            EXPECT_EQ(pixel(127, 61) != framePixel(127, 61), c.tileShown);
        }
    }
}

// Kinds outside 0 to 5 for a seated player, and valid kinds for ids that no seat has. The result
// is still true, because false is kept for a table that has gone.
TEST_F(Animations, UnknownPlayersAndKindsShowNoFrame) {
    for (auto [user, kind] :
         {std::pair<int, int>{kOwn, 6}, {kOwn, -1}, {kOwn, 255}, {555, 0}, {0, 1}}) {
        Restart();
        EXPECT_TRUE(animator_->PlayActionAnimation(static_cast<std::uint16_t>(user), kind, 17));
        EXPECT_TRUE(host_.pauses.empty());
        EXPECT_TRUE(host_.invalidated.empty());
    }
}

// The number 32 means round wind 3 and hand wind 2. Each wind's picture is 61 wide, so wind 3
// starts at sheet column 122 and wind 2 at column 61; the hand wind stands 55 rows below the round
// wind.
TEST_F(Animations, RoundTitleSaysTheWindsAndItsSound) {
    host_.duringPause = [&] {
        const CPoint at = table_layout::kRoundTitlePos;
        EXPECT_EQ(WindowPixel(at.x, at.y), SheetColour(61 * 2, 348));      // round wind 3
        EXPECT_EQ(WindowPixel(at.x, at.y + 55), SheetColour(61 * 1, 348)); // hand wind 2
        EXPECT_EQ(WindowPixel(at.x + 61, at.y), SheetColour(0, 403));
        EXPECT_EQ(WindowPixel(at.x + 121, at.y + 109), SheetColour(121, 403 + 54));
        // Leaves the checks to the first pause, before the dissolve starts to remove the title.
        host_.duringPause = nullptr;
    };
    ASSERT_TRUE(animator_->ShowRoundTitle(32));
}

// The concealed tiles lie in slots 2 to 10, and the tiles searched for are put just outside that
// range or are missing from the hand altogether. A tip that finds nothing must leave the turn
// mark, sounds, pauses and picture alone.
TEST_F(Animations, TipForATileNotInTheConcealedHandChangesNothing) {
    painter_->Panels().MarkTurnSeat(kPersonTop);
    const int turn = painter_->Panels().TurnSeat();
    const auto before = TableCopy();
    // Drops what marking the seat may have invalidated, so that the check at the end sees the tips
    // alone.
    host_.invalidated.clear();
    CQinvarUser& own = seats_[0];
    own.m_byHand[1] = 33;  // before the first concealed slot
    own.m_byHand[11] = 34; // after the last
    own.m_byHand[23] = 35;
    for (TileCode tile : {TileCode(33), TileCode(34), TileCode(35), TileCode(19), TileCode(0)}) {
        SCOPED_TRACE(tile);
        EXPECT_TRUE(animator_->ShowTipsHint(tile, 1000));
    }
    own.m_byLastConcealed = 250; // a count beyond the hand is read up to its last slot only
    // Tile 19 is in no slot, so the search has to run through to its limit.
    EXPECT_TRUE(animator_->ShowTipsHint(19, 1000));
    EXPECT_EQ(painter_->Panels().TurnSeat(), turn);
    EXPECT_TRUE(host_.pauses.empty());
    EXPECT_TRUE(host_.invalidated.empty());
    EXPECT_TRUE(host_.played.empty());
    EXPECT_TRUE(host_.overlays.Empty());
    EXPECT_TRUE(SameBytes(painter_->Picture(), *before));
}

// The turn mark must be off while the arrow is up and back on the own seat afterwards.
TEST_F(Animations, TipPointsAtTheOwnTileWithoutTheTurnMark) {
    host_.sounds.notify = "notify.wav";
    painter_->Panels().MarkTurnSeat(kOwn);
    bool checked = false;
    host_.duringPause = [&] {
        // The second pause is the first step of the wait, after the opening 50 ms.
        if (host_.pauses.size() != 2) return;
        checked = true;
        EXPECT_TRUE(animator_->IsTipsHintShown());
        // -1 means that no seat is marked.
        EXPECT_EQ(painter_->Panels().TurnSeat(), -1);
        const CRect arrow = HintArrowRect();
        // The arrow's picture starts at (0, 53) in the sheet, so its pixel (1, 1) comes from (1,
        // 54) and its last one, (15, 30), from (15, 83).
        EXPECT_EQ(WindowPixel(arrow.left + 1, arrow.top + 1), SheetColour(1, 54));
        EXPECT_EQ(WindowPixel(arrow.right - 1, arrow.bottom - 1), SheetColour(15, 83));
    };
    ASSERT_TRUE(animator_->ShowTipsHint(kHintTile, 1000));
    // Without this the test would pass even if the hook never got to its checks.
    EXPECT_TRUE(checked);
    EXPECT_FALSE(animator_->IsTipsHintShown());
    EXPECT_EQ(painter_->Panels().TurnSeat(), 0);
    ASSERT_EQ(host_.played.size(), 1u);
    EXPECT_EQ(host_.played[0], std::make_pair(kSoundEffect, std::string("notify.wav")));
    // 50 before the arrow, 1000 of waiting and 240 of dissolve: 1290 ms on the host's virtual
    // clock.
    EXPECT_EQ(host_.virtualMs, 50u + 1000u + 8 * 30u);
    EXPECT_TRUE(host_.overlays.Empty());
    EXPECT_TRUE(WindowShowsTable());
}

TEST_F(Animations, TipStoppedDuringItsWaitEndsAtOnceWithoutDissolving) {
    host_.duringPause = [&] {
        // The fourth pause is the third step of 20 ms; the full wait would take 50 of them. The
        // expected list therefore ends there, with no 30 ms dissolve steps.
        if (host_.pauses.size() == 4) animator_->StopTipsHint();
    };
    ASSERT_TRUE(animator_->ShowTipsHint(kHintTile, 1000));
    EXPECT_EQ(host_.pauses, (std::vector<std::uint32_t>{50, 20, 20, 20}));
    EXPECT_EQ(painter_->Panels().TurnSeat(), 0);
    EXPECT_TRUE(host_.overlays.Empty());
    EXPECT_TRUE(WindowShowsTable());
}

// Calls the tip again from inside the first one's pauses, once in the opening 50 ms and once
// during the wait. The inner call must return without a pause of its own, and the outer one must
// still clean up fully.
TEST_F(Animations, ASecondTipDuringTheFirstWaitsForNothing) {
    std::size_t pausesOfSecond = 0;
    host_.duringPause = [&] {
        if (host_.pauses.size() != 1 && host_.pauses.size() != 3) return;
        const std::size_t before = host_.pauses.size();
        EXPECT_TRUE(animator_->ShowTipsHint(kHintTile, 1000));
        pausesOfSecond += host_.pauses.size() - before;
    };
    ASSERT_TRUE(animator_->ShowTipsHint(kHintTile, 100));
    EXPECT_EQ(pausesOfSecond, 0u);
    EXPECT_TRUE(host_.overlays.Empty());
    EXPECT_TRUE(WindowShowsTable());
}

// The prompt mark has two parts: a sign that exists only as an overlay on the window, and an icon
// drawn into the table picture itself. Hiding must remove both.
TEST_F(Animations, PromptMarkSignOverTheTableIconInIt) {
    // The pattern never contains the key colour, so a transparent pixel has to be put in by hand.
    stuff_->SetPixel(0, 244, CLR_SKIN_KEY); // the sign's top-left corner is not part of it
    const auto before = TableCopy();
    const CRect sign = At(table_layout::kPromptMarkPos, 93, 31);
    const CPoint icon = table_layout::kPromptIconPos;
    for (int times = 0; times < 2; ++times) // shown twice: still one sign
        animator_->ShowPromptMark(true);
    EXPECT_TRUE(animator_->IsPromptMarkShown());
    EXPECT_EQ(WindowPixel(sign.left + 1, sign.top), SheetColour(1, 244));
    EXPECT_EQ(WindowPixel(sign.right - 1, sign.bottom - 1), SheetColour(92, 274));
    // The icon is 47 by 47 and comes from (102, 114), so its last pixel is (148, 160).
    EXPECT_EQ(painter_->Picture().GetPixel(icon.x, icon.y), SheetColour(102, 114));
    EXPECT_EQ(painter_->Picture().GetPixel(icon.x + 46, icon.y + 46), SheetColour(148, 160));
    // The sign is on the window only; around it the table shows as it is now.
    EXPECT_EQ(painter_->Picture().GetPixel(sign.left + 1, sign.top),
              before->GetPixel(sign.left + 1, sign.top));
    // Changes the table beneath the sign's transparent corner: the window must show the new
    // colour, not one saved when the sign came up.
    painter_->Picture().SetPixel(sign.left, sign.top, RGB(1, 2, 3));
    EXPECT_EQ(WindowPixel(sign.left, sign.top), RGB(1, 2, 3));

    host_.invalidated.clear();
    animator_->ShowPromptMark(false);
    EXPECT_FALSE(animator_->IsPromptMarkShown());
    EXPECT_TRUE(host_.overlays.Empty());
    EXPECT_TRUE(WindowShowsTable());
    // The sign's whole rectangle must be invalidated, or the window would keep showing it.
    EXPECT_NE(std::find(host_.invalidated.begin(), host_.invalidated.end(), sign),
              host_.invalidated.end());
    if (const CImage* clean = painter_->CleanBackground()) {
        EXPECT_EQ(painter_->Picture().GetPixel(icon.x + 10, icon.y + 10),
                  clean->GetPixel(icon.x + 10, icon.y + 10));
    }

    // Hiding what is not shown does nothing.
    host_.invalidated.clear();
    animator_->ShowPromptMark(false);
    EXPECT_TRUE(host_.invalidated.empty());
}

// Auto-play blocks showing only: a mark that was up before it began can still be taken away.
TEST_F(Animations, PromptMarkNotShownInAutoPlayButHiddenThere) {
    host_.ownAutoPlay = true;
    const auto before = TableCopy();
    animator_->ShowPromptMark(true);
    EXPECT_FALSE(animator_->IsPromptMarkShown());
    EXPECT_TRUE(host_.overlays.Empty());
    EXPECT_TRUE(SameBytes(painter_->Picture(), *before));

    host_.ownAutoPlay = false;
    animator_->ShowPromptMark(true);
    host_.ownAutoPlay = true;
    animator_->ShowPromptMark(false);
    EXPECT_FALSE(animator_->IsPromptMarkShown());
    EXPECT_TRUE(host_.overlays.Empty());
}

TEST_F(Animations, OnlyComputerPlayersSpeak) {
    testsupport::TempDir dir;
    const std::string package = MakeVoicePackage(
        dir, "[Header]\r\nCopyright=Holmark\r\nName=Bot\r\n", {"Botc17.wav", "Bote3.wav"});
    struct Case {
        std::uint16_t user;
        TileCode tile;
        int action;
        std::string member; // "" silent
    };
    const Case cases[] = {
        {kRobotRight, 17, 0, "Botc17.wav"},
        {kRobotLeft, 0, 3, "Bote3.wav"},
        {kRobotLeft, 17, 3, "Botc17.wav"}, // a discard is said by its tile
        {kRobotLeft, 18, 0, ""},           // no such voice
        {kRobotLeft, 0, 0, ""},
        {kOwn, 17, 0, ""},
        {kPersonTop, 0, 3, ""},
        {0xFFFB, 17, 0, ""},
    };
    // The closed round comes first, as the pack stays open once opened; without a package every
    // case must be silent.
    for (bool open : {false, true}) {
        if (open) {
            ASSERT_TRUE(voices_.Open(package));
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.user) + " " + std::to_string(c.tile) + " " +
                         std::to_string(c.action) + (open ? " open" : " closed"));
            host_.played.clear();
            animator_->PlayVoice(c.user, c.tile, c.action);
            if (!open || c.member.empty()) {
                EXPECT_TRUE(host_.played.empty());
                continue;
            }
            ASSERT_EQ(host_.played.size(), 1u);
            EXPECT_EQ(host_.played[0].first, kSoundComputer);
            // The host is given a file's path, so the file's contents show which member was
            // played.
            EXPECT_EQ(testsupport::ReadFile(host_.played[0].second), "RIFF voice of " + c.member);
        }
    }
}

} // namespace
