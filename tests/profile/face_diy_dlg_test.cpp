// The avatar editor under the default skin, driven by real clicks: the part switches and the
// move buttons' enabling, the styles stepped through the composer with the preview showing
// exactly the composed avatar, Random, the end reported to the main dialog, a skin that lacks
// pieces, and the dialog's picture with every control where the skin puts it
// ($QINVAR_SCREENSHOT_DIR/face_diy.png when that is set).
#include "profile/face_diy_dlg.h"

#include "profile_dialog_fixture.h"

#include "skin/screenshot_layout.h"
#include "skin/skin_failure.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace profiletest {
namespace {

using lobbytest::Click;

// Background gradient, then Face 3, Eye 5, EyeBrow 7, Nose 2, Mouth 4, no hair tail, Hair 44
// (the highest), every part at its place.
const std::string kCode = "BFFE0B0C07850" + std::string("3TT5TT7TT2TT4TT0TTiTT");
constexpr int kMoves[] = {1020, 1021, 1023, 1024};
constexpr int kHairOffset = 31;

struct FaceDIY : ProfileDialogs {
    std::unique_ptr<CFaceDIYDlg> dlg;

    void TearDown() override {
        dlg.reset();
        ProfileDialogs::TearDown();
    }
    void Open(const std::string& code) {
        ChildDialogStart start;
        start.avatarCode = code;
        dlg = OpenOverMain<CFaceDIYDlg>(start);
        ASSERT_TRUE(dlg->IsCreated());
    }
    void Press(int id) {
        CSkinButton* button = dlg->Button(id);
        ASSERT_NE(button, nullptr) << id;
        Click(*button);
        Settle();
    }
    bool MovesEnabled() const {
        int enabled = 0;
        for (int id : kMoves)
            enabled += dlg->Button(id)->IsEnabled();
        EXPECT_TRUE(enabled == 0 || enabled == 4) << enabled;
        return enabled == 4;
    }
    std::vector<int> Checked() const {
        std::vector<int> ids;
        for (const FaceDIYButton& b : kFaceDIYButtons)
            if (b.action == FaceDIYAction::SelectPart && dlg->Button(b.id)->GetCheck())
                ids.push_back(b.id);
        return ids;
    }
    // What the preview's canvas holds and what shows on the screen there, each against the
    // composer's picture of the dialog's code.
    void ExpectPreviewShowsTheCode() {
        ASSERT_TRUE(dlg->GetPreview().IsVisible());
        const std::unique_ptr<CImage> composed(theFaceDIY.ComposeCode(dlg->GetCode()));
        ASSERT_NE(composed, nullptr);
        const std::unique_ptr<CImage> canvas(dlg->GetPreview().GetImageCopy());
        ASSERT_NE(canvas, nullptr);
        EXPECT_EQ(PixelsDiffering(*canvas, *composed), 0);
        dlg->UpdateWindow();
        Settle();
        EXPECT_EQ(PixelsDiffering(dlg->Grab(), AnchoredPlace("FaceDIY", "ShowFaceDIYPosition"),
                                  *composed),
                  0);
    }
    char HairStyle() const { return theFaceDIY.GetCode()[kHairOffset]; }
};

TEST_F(FaceDIY, OnePartIsSelectedAtATimeAndTheMovesWorkOnlyThen) {
    Open(kCode);
    EXPECT_EQ(dlg->GetFailureMask(), 0u);
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(dlg->GetSelection(), 0);
    EXPECT_TRUE(Checked().empty());
    EXPECT_FALSE(MovesEnabled());

    // Face twice: nothing selected, the moves off again.
    Press(1022);
    EXPECT_EQ(dlg->GetSelection(), kPartFace);
    EXPECT_EQ(Checked(), (std::vector<int>{1022}));
    EXPECT_TRUE(MovesEnabled());
    Press(1022);
    EXPECT_EQ(dlg->GetSelection(), 0);
    EXPECT_TRUE(Checked().empty());
    EXPECT_FALSE(MovesEnabled());

    // A disabled move button takes no press.
    Press(1023);
    EXPECT_EQ(theFaceDIY.GetCode(), kCode);

    // Eye while Hair is selected: only Eye.
    Press(1035);
    Press(1038);
    EXPECT_EQ(dlg->GetSelection(), kPartEye);
    EXPECT_EQ(Checked(), (std::vector<int>{1038}));

    // The moves nudge the eye (group at 16): right, right, up, then left and down back.
    Press(1023);
    Press(1023);
    Press(1020);
    EXPECT_EQ(theFaceDIY.GetCode().substr(16, 3), "5VS");
    EXPECT_EQ(dlg->GetCode(), theFaceDIY.GetCode());
    ExpectPreviewShowsTheCode();
    Press(1021);
    Press(1021);
    Press(1024);
    EXPECT_EQ(theFaceDIY.GetCode(), kCode);
}

TEST_F(FaceDIY, HairStepsWrapThroughNoHairAndThePreviewShowsTheComposedAvatar) {
    Open(kCode);
    ExpectPreviewShowsTheCode();
    const std::unique_ptr<CImage> withHair(dlg->GetPreview().GetImageCopy());

    Press(1039); // HairNext from 44
    EXPECT_EQ(HairStyle(), '0');
    EXPECT_EQ(dlg->GetCode(), theFaceDIY.GetCode());
    ExpectPreviewShowsTheCode();
    const std::unique_ptr<CImage> bald(dlg->GetPreview().GetImageCopy());
    EXPECT_GT(PixelsDiffering(*withHair, *bald), 200) << "the hair did not go";

    Press(1037); // HairPrev from 0
    EXPECT_EQ(HairStyle(), 'i');
    ExpectPreviewShowsTheCode();

    // The other parts' buttons change their own group only, whatever is selected.
    Press(1022);
    const struct {
        int id;
        int offset;
        char before, after;
    } steps[] = {{1027, 13, '3', '4'}, {1025, 13, '4', '3'}, {1042, 16, '5', '6'},
                 {1034, 19, '7', '6'}, {1045, 22, '2', '3'}, {1028, 25, '4', '3'},
                 {1033, 28, '0', '1'}, {1031, 28, '1', '0'}};
    for (const auto& s : steps) {
        std::string want = theFaceDIY.GetCode();
        EXPECT_EQ(want[static_cast<std::size_t>(s.offset)], s.before) << s.id;
        want[static_cast<std::size_t>(s.offset)] = s.after;
        Press(s.id);
        EXPECT_EQ(theFaceDIY.GetCode(), want) << s.id;
    }
    EXPECT_EQ(dlg->GetSelection(), kPartFace);
    ExpectPreviewShowsTheCode();
}

TEST_F(FaceDIY, AnEmptyCodeShowsNothingUntilRandomMakesOne) {
    theFaceDIY.SetCode("");
    Open("");
    EXPECT_FALSE(dlg->GetPreview().IsVisible());
    Press(1039);
    Press(1022);
    Press(1023);
    EXPECT_FALSE(dlg->GetPreview().IsVisible());
    EXPECT_EQ(dlg->GetCode(), "");

    Press(1047);
    EXPECT_EQ(dlg->GetCode().size(), 34u);
    EXPECT_EQ(dlg->GetSelection(), kPartFace);
    ExpectPreviewShowsTheCode();
}

TEST_F(FaceDIY, RandomTurnsADecoratedCodeIntoAPlainOne) {
    Open(kCode + "VVVVVVVVVV");
    ExpectPreviewShowsTheCode();
    Press(1047);
    EXPECT_EQ(dlg->GetCode().size(), 34u);
    EXPECT_EQ(theFaceDIY.GetCode(), dlg->GetCode());
    ExpectPreviewShowsTheCode();
}

TEST_F(FaceDIY, OkReportsTheComposersCodeAndCancelReportsWithoutRestoringIt) {
    Open(kCode);
    Press(1039);
    Press(2);
    EXPECT_TRUE(PumpUntil([&] { return Reports(130, 2) == 1; }));
    // Cancel does not put the old code back, and the dialog stays until the main dialog goes.
    EXPECT_EQ(HairStyle(), '0');
    EXPECT_TRUE(dlg->IsCreated());

    Open(kCode);
    Press(1037);
    Press(1);
    EXPECT_TRUE(PumpUntil([&] { return Reports(130, 1) == 1; }));
    EXPECT_EQ(dlg->GetResult().avatarCode, theFaceDIY.GetCode());
    EXPECT_EQ(dlg->GetResult().avatarCode[kHairOffset], 'h');
}

TEST_F(FaceDIY, AnotherPlayersAvatarComposedMeanwhileLeavesTheEditedCodeAlone) {
    Open(kCode);
    Press(1039);
    const std::string edited = theFaceDIY.GetCode();
    const std::unique_ptr<CImage> other(theFaceDIY.ComposeCode(theFaceDIY.MakeRandomCode()));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(theFaceDIY.GetCode(), edited);
    Press(1);
    EXPECT_TRUE(PumpUntil([&] { return Reports(130, 1) == 1; }));
    EXPECT_EQ(dlg->GetResult().avatarCode, edited);
}

TEST_F(FaceDIY, OkWithACodeThatDrawsNoAvatarReportsACancel) {
    for (const std::string& code : {std::string("123"), std::string(35, 'T')}) {
        main.seen.clear();
        Open(code);
        EXPECT_FALSE(dlg->GetPreview().IsVisible());
        Press(1039);
        EXPECT_EQ(theFaceDIY.GetCode(), code);
        Press(1);
        EXPECT_TRUE(PumpUntil([&] { return Reports(130, 2) == 1; })) << code;
        EXPECT_EQ(Reports(130, 1), 0);
    }
}

TEST_F(FaceDIY, PiecesTheSkinLacksAreReportedOnceAndTheRestWorks) {
    OverrideSkin("FaceDIY", "FaceDIYBmp", "missing.bmp");
    OverrideSkin("FaceDIY", "RandomBmp", "missing.bmp");
    OverrideSkin("FaceDIY", "EyePosition", "");
    OverrideSkin("FaceDIY", "ShowFaceDIYPosition", "");
    Open(kCode);
    EXPECT_EQ(dlg->GetFailureMask(), CFaceDIYDlg::kFailSkin | 0x10u);
    EXPECT_EQ(warnings, (std::vector<std::string>{FormatCreateFailure("FaceDiy", 0x11)}));
    EXPECT_NE(ErrorLog().find(FormatCreateFailure("FaceDiy", 0x11)), std::string::npos);
    EXPECT_FALSE(dlg->Button(1047)->IsVisible());
    EXPECT_FALSE(dlg->Button(1038)->IsVisible());
    EXPECT_FALSE(dlg->GetPreview().IsCreated());
    // Without a preview the buttons still edit the opener's code.
    Press(1039);
    EXPECT_EQ(HairStyle(), '0');
    EXPECT_EQ(dlg->GetCode(), theFaceDIY.GetCode());
}

TEST_F(FaceDIY, ScreenshotEveryControlWhereTheSkinPutsIt) {
    Open(kCode);
    // Hair selected: its switch checked, the moves enabled (set, not clicked, so that no
    // button shows the mouse over it).
    dlg->SetSelection(kPartHair);
    dlg->UpdateWindow();
    Settle();
    const std::unique_ptr<CImage> skin = screenshot::SkinPicture("FaceDIY", "FaceDIYBmp");
    screenshot::Layout layout{screenshot::SizeOf(*skin), skin.get(), {}};
    std::vector<std::unique_ptr<CImage>> bitmaps;
    for (const FaceDIYButton& b : kFaceDIYButtons) {
        const CRect place = AnchoredPlace("FaceDIY", std::string(b.skinName) + "Position");
        bitmaps.push_back(skintest::DefaultSkin::Picture(
            g_SkinIni.GetString("FaceDIY", std::string(b.skinName) + "Bmp", b.defaultBitmap)));
        const CImage& bitmap = *bitmaps.back();
        const bool part = b.action == FaceDIYAction::SelectPart;
        const int frames = part ? 8 : 4;
        const int height = bitmap.GetHeight() / frames;
        // Check boxes hold the checked frames first; only Hair is checked.
        const int frame = part && b.part != kPartHair ? 4 : 0;
        const CRect rect(place.left, place.top, place.left + bitmap.GetWidth(), place.top + height);
        layout.parts.push_back(
            screenshot::BitmapPart(b.skinName, rect, bitmap, CPoint(0, frame * height)));
    }
    const std::unique_ptr<CImage> composed(theFaceDIY.ComposeCode(kCode));
    layout.parts.push_back(screenshot::BitmapPart(
        "preview", AnchoredPlace("FaceDIY", "ShowFaceDIYPosition"), *composed));
    const platform::WindowPicture picture = dlg->Grab();
    screenshot::ExpectLayout("face_diy", picture, layout);
    screenshot::Shoot("face_diy", picture, dlg->GetWindowRegion());
}

} // namespace
} // namespace profiletest
