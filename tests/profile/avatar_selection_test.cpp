// The avatar editor's model on a composer of its own: one part selected at a time, the moves
// only while one is, and every previous, next and move button's change to the code, with the
// styles wrapping through 0 and positions leaving the alphabet written as the symbol 0.
#include "profile/avatar_selection.h"
#include "profile/face_diy_buttons.h"

#include "media/avatar_composer.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Background, then seven groups (style, x, y) of Face, Eye, EyeBrow, Nose, Mouth, HairTail,
// Hair: each style 1, each part at its place (T, 30).
const std::string kCode = "AFFFFFF000000" + std::string("1TT1TT1TT1TT1TT1TT1TT");

// Lets the tables below give styles and positions as numbers; the cases run from 0 to 61, the
// highest symbol.
char Symbol(int v) {
    return CFaceDIY::SymbolAt(v);
}

// The composer is declared before the selection because the selection is built on it and edits the
// code it holds. Each test gets a fresh pair, with nothing selected and the plain 34-symbol code
// set.
struct Model : ::testing::Test {
    CFaceDIY composer;
    AvatarSelection selection{composer};
    void SetUp() override { composer.SetCode(kCode); }
    std::string Group(int part) const {
        return composer.GetCode().substr(static_cast<std::size_t>(AvatarPartOffset(part)), 3);
    }
};

TEST_F(Model, APartButtonSelectsItAloneOrNothingWhenItWasSelected) {
    struct Case {
        std::vector<int> presses;
        int selected;
    } cases[] = {
        {{}, 0},
        {{kPartFace}, kPartFace},
        {{kPartFace, kPartFace}, 0},
        {{kPartHair, kPartEye}, kPartEye},
        {{kPartHair, kPartEye, kPartHair}, kPartHair},
        {{kPartNose, kPartNose, kPartNose}, kPartNose},
        {{kPartMouth, kPartHairTail, kPartHairTail}, 0},
    };
    for (const Case& c : cases) {
        // One selection serves all the cases, so what the last case left selected is cleared
        // first.
        selection.Set(0);
        for (int part : c.presses)
            selection.PressPart(part);
        EXPECT_EQ(selection.Get(), c.selected) << c.presses.size();
        EXPECT_EQ(selection.MovesEnabled(), c.selected != 0);
        // With nothing selected, c.selected is 0, which equals no part's flag, so every switch
        // must be off.
        for (int part : kPartFlags)
            EXPECT_EQ(selection.IsChecked(part), part == c.selected) << part;
    }
}

TEST_F(Model, EachPartHasItsOwnGroupAndOnlyOnePartHasOne) {
    std::set<int> offsets;
    for (int part : kPartFlags)
        offsets.insert(AvatarPartOffset(part));
    // Groups start after the 13 background symbols and are three long, so the third group starts
    // at 13 + 2 * 3 = 19. Seven different offsets mean no two parts share a group, but the set
    // doesn't tell which part has which; the lines below pin that for five of them.
    EXPECT_EQ(offsets, (std::set<int>{13, 16, 19, 22, 25, 28, 31}));
    EXPECT_EQ(AvatarPartOffset(kPartFace), 13);
    EXPECT_EQ(AvatarPartOffset(kPartEyeBrow), 19);
    EXPECT_EQ(AvatarPartOffset(kPartEye), 16);
    EXPECT_EQ(AvatarPartOffset(kPartHairTail), 28);
    EXPECT_EQ(AvatarPartOffset(kPartHair), 31);
    // No part, two flags together and unknown bits have no group. The -1 must be caught before the
    // offset is used as an unsigned index.
    for (int none : {0, kPartFace | kPartEye, 0x80, -1})
        EXPECT_EQ(AvatarPartOffset(none), -1) << none;
}

// Style 0 is the absent part and counts as a step in the cycle, so hair runs through 45 values: 44
// + 1 gives 0, and 0 - 1 gives 44.
TEST_F(Model, StylesWrapThroughAbsentAtEachPartsHighestStyle) {
    struct Case {
        int part;
        int from, step, to;
    } cases[] = {
        {kPartHair, 44, 1, 0},     {kPartHair, 0, -1, 44},   {kPartHair, 43, 1, 44},
        {kPartFace, 20, 1, 0},     {kPartFace, 0, -1, 20},   {kPartEye, 30, 1, 0},
        {kPartEyeBrow, 0, -1, 30}, {kPartNose, 26, 1, 0},    {kPartMouth, 22, 1, 0},
        {kPartMouth, 1, -1, 0},    {kPartHairTail, 8, 1, 0}, {kPartHairTail, 0, -1, 8},
        {kPartHairTail, 0, 1, 1},
    };
    for (const Case& c : cases) {
        std::string code = kCode;
        code[static_cast<std::size_t>(AvatarPartOffset(c.part))] = Symbol(c.from);
        composer.SetCode(code);
        // The selection does not matter to the style buttons.
        selection.Set(kPartFace);
        selection.StepStyle(c.part, c.step);
        // The whole code is compared, so a step that also touched a position or another part's
        // style fails here.
        std::string want = code;
        want[static_cast<std::size_t>(AvatarPartOffset(c.part))] = Symbol(c.to);
        EXPECT_EQ(composer.GetCode(), want) << c.part << " " << c.from << " " << c.step;
    }
}

// Unlike styles, positions do not wrap to the far end: 61 + 1 gives 0, but 0 - 1 also gives 0, not
// 61.
TEST_F(Model, MovesNudgeOnlyTheSelectedPartAndLeaveTheAlphabetAtSymbolZero) {
    EXPECT_FALSE(selection.Move(1, 0));
    EXPECT_EQ(composer.GetCode(), kCode);

    struct Case {
        int part;
        int x, y, dx, dy;
        int wantX, wantY;
    } cases[] = {
        {kPartNose, 30, 30, 0, -1, 30, 29}, {kPartNose, 30, 30, 1, 0, 31, 30},
        {kPartEye, 61, 30, 1, 0, 0, 30},    {kPartEye, 0, 30, -1, 0, 0, 30},
        {kPartHair, 30, 61, 0, 1, 30, 0},   {kPartHair, 30, 0, 0, -1, 30, 0},
        {kPartEyeBrow, 60, 5, 1, 0, 61, 5},
    };
    for (const Case& c : cases) {
        // The group's first symbol is the style; x follows at +1 and y at +2.
        const std::size_t at = static_cast<std::size_t>(AvatarPartOffset(c.part));
        std::string code = kCode;
        code[at + 1] = Symbol(c.x);
        code[at + 2] = Symbol(c.y);
        composer.SetCode(code);
        selection.Set(c.part);
        // True says that a part was selected, not that the code changed: the eye at x 0 moved left
        // keeps its code.
        EXPECT_TRUE(selection.Move(c.dx, c.dy));
        std::string want = code;
        want[at + 1] = Symbol(c.wantX);
        want[at + 2] = Symbol(c.wantY);
        EXPECT_EQ(composer.GetCode(), want) << c.part << " " << c.x << "," << c.y;
    }
}

TEST_F(Model, NothingChangesACodeTheComposerCannotDrawAndRandomMakesOne) {
    // Empty, one symbol short of the plain 34, and one more than the 44 of a decorated code.
    for (const std::string& bad : {std::string(), std::string(33, '1'), std::string(45, '1')}) {
        composer.SetCode(bad);
        selection.Set(kPartFace);
        selection.StepStyle(kPartFace, 1);
        EXPECT_TRUE(selection.Move(1, 1));
        EXPECT_EQ(composer.GetCode(), bad);
    }
    // Ten further symbols make a decorated code of 44; Randomize replaces it with a plain one of
    // 34 and keeps the selection.
    composer.SetCode(kCode + "VVVVVVVVVV");
    selection.Set(kPartHair);
    selection.Randomize();
    EXPECT_EQ(composer.GetCode().size(), 34u);
    EXPECT_EQ(selection.Get(), kPartHair);
}

TEST(FaceDIYButtons, EveryButtonHasItsOwnIdNameAndFailureBit) {
    std::set<int> ids;
    std::set<std::string> names;
    std::uint32_t bits = 0;
    int parts = 0, steps = 0, moves = 0;
    for (const FaceDIYButton& button : kFaceDIYButtons) {
        ids.insert(button.id);
        names.insert(button.skinName);
        // Checked before the bit is added to the mask, so a bit that an earlier button already
        // uses shows up here.
        EXPECT_EQ(bits & button.failureBit, 0u) << button.skinName;
        bits |= button.failureBit;
        // Comparing addresses proves that the lookup returns the table's own entry; of two buttons
        // sharing an id, one would fail.
        EXPECT_EQ(FindFaceDIYButton(button.id), &button);
        parts += button.action == FaceDIYAction::SelectPart;
        steps += button.action == FaceDIYAction::StepStyle;
        moves += button.action == FaceDIYAction::Move;
        // Only these two actions name their part in the table; a move acts on whichever part is
        // selected.
        if (button.action == FaceDIYAction::SelectPart ||
            button.action == FaceDIYAction::StepStyle) {
            EXPECT_GE(AvatarPartOffset(button.part), 0) << button.skinName;
        }
    }
    EXPECT_EQ(ids.size(), kFaceDIYButtonCount);
    EXPECT_EQ(names.size(), kFaceDIYButtonCount);
    // Bit 0x1 is the skin's, 0x4 is never set, 0x40000000 the preview's.
    EXPECT_EQ(bits, 0x3FFFFFFAu);
    // Seven part switches, a previous and a next button for each part, and four directions.
    EXPECT_EQ(parts, 7);
    EXPECT_EQ(steps, 14);
    EXPECT_EQ(moves, 4);
    EXPECT_EQ(FindFaceDIYButton(1500), nullptr);
}

} // namespace
