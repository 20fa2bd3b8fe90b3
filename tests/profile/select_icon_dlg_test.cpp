// The stock icon picker under the default skin: the selection it opens with, the strip as the
// slider scrolls it, clicks and the mouse over the thumbnails and between them, the end
// reported to the main dialog, a skin that lacks pieces, and the dialog's picture with every
// control where the skin puts it ($QINVAR_SCREENSHOT_DIR/select_icon.png when that is set).
#include "profile/select_icon_dlg.h"

#include "profile/icon_strip.h"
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

// Checks the stock icon picker by working it through window messages and comparing its pixels with
// pictures built here. A test opens the dialog with an icon type, moves the slider or the mouse,
// and then reads both the dialog's state and what is painted. Three numbers must be kept apart:
// the strip offset is the first icon shown, the hover is a thumbnail's place within the visible
// strip, and the selection is an icon number, so a click on place i selects offset + i. The
// selection also has to agree with the preview and with the result.
struct SelectIcon : ProfileDialogs {
    std::unique_ptr<CSelectIconDlg> dlg;

    void TearDown() override {
        // The dialog was opened over what the base fixture provides, so it is destroyed before
        // that fixture's own TearDown runs.
        dlg.reset();
        ProfileDialogs::TearDown();
    }
    // May be called repeatedly in one test: the new dialog is made first, and the assignment then
    // destroys the previous one. A failed assertion here only leaves this helper, not the test
    // that called it.
    void Open(int iconType) {
        ChildDialogStart start;
        start.iconType = iconType;
        dlg = OpenOverMain<CSelectIconDlg>(start);
        ASSERT_TRUE(dlg->IsCreated());
    }
    // The strip as it must look now.
    std::unique_ptr<CImage> ExpectedStrip(int offset, int hover) const {
        // The size comes from the dialog's own strip area. `hover` is a place on the strip, with
        // -1 for no frame: at offset 4, hover 1 frames icon 5.
        const CRect area = dlg->GetStripArea();
        auto strip = std::make_unique<CImage>(area.Width(), area.Height());
        DrawIconStrip(*strip, StockIconStrip(), offset, g_nIconCount, hover);
        return strip;
    }
    // The strip view's canvas and the screen there both show the strip as it must be.
    void ExpectStrip(int offset, int hover) {
        const std::unique_ptr<CImage> want = ExpectedStrip(offset, hover);
        // The copy is owned by the caller, hence the unique_ptr around it.
        const std::unique_ptr<CImage> canvas(dlg->GetStripView().GetImageCopy());
        ASSERT_NE(canvas, nullptr);
        EXPECT_EQ(PixelsDiffering(*canvas, *want), 0) << offset << " " << hover;
        // Pending painting has to be done before the grab, or the picture could still show the
        // previous strip.
        dlg->UpdateWindow();
        Settle();
        EXPECT_EQ(PixelsDiffering(dlg->Grab(), dlg->GetStripArea(), *want), 0);
    }
    // The icons lie side by side in cells of 100 by 100, so icon 13 is cut out starting at x =
    // 1300.
    std::unique_ptr<CImage> Cell(int icon) const {
        return std::unique_ptr<CImage>(StockIconStrip()->Crop(100 * icon, 0, 100, 100));
    }
    void ExpectPreview(int icon) {
        const std::unique_ptr<CImage> cell = Cell(icon);
        dlg->UpdateWindow();
        Settle();
        const CRect place = screenshot::SkinPlace("SelectIcon", "ShowIconAreaPosition");
        EXPECT_EQ(PixelsDiffering(dlg->Grab(), place, *cell), 0) << icon;
    }
    // A point of thumbnail i's hit area, in the strip view.
    static CPoint OnThumb(int i) { return CPoint(kThumbPitch * i + 20, 20); }
    // Sets the position and sends the dialog the slider's message by hand, with the slider's id
    // and the position as its parameters. No mouse is involved.
    void Slide(int position, std::uint32_t message = WM_APP_SLIDER_MOVED) {
        dlg->GetSlider().SetPos(position);
        platform::SendMessage(dlg->Handle(),
                              platform::Message{message, CSelectIconDlg::kSliderId, position});
    }
    void MoveOn(const platform::Window& window, CPoint point) {
        fixtures::MoveMouse(window, point);
        Settle();
    }
};

TEST_F(SelectIcon, AStockIconOpensAsItIsAndAnythingElseAsARandomStockIcon) {
    ASSERT_EQ(g_nIconCount, 24);
    // The cases below rest on this count: with 24 icons, 23 is the last one kept and 24 the first
    // one replaced.
    struct Case {
        int given;
        bool kept;
    } cases[] = {{0, true},    {23, true},   {5, true},    {24, false}, {-1, false},
                 {252, false}, {253, false}, {254, false}, {101, false}};
    for (const Case& c : cases) {
        Open(c.given);
        const int selection = dlg->GetSelection();
        // A random pick cannot be predicted, so only its range is checked. The preview and the
        // result must then match whichever icon was picked.
        if (c.kept)
            EXPECT_EQ(selection, c.given);
        else
            EXPECT_TRUE(IsStockIcon(selection, g_nIconCount)) << c.given << " -> " << selection;
        ASSERT_TRUE(dlg->GetPreview().IsVisible());
        ExpectPreview(selection);
        EXPECT_EQ(dlg->GetResult().iconType, selection);
    }
}

TEST_F(SelectIcon, TheSliderScrollsTheStripButNeverTheSelection) {
    Open(2);
    EXPECT_EQ(dlg->GetFailureMask(), 0u);
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(dlg->GetSlider().GetRangeMin(), 0);
    // Seven thumbnails are visible, so with 24 icons the last position is 17, which shows icons 17
    // to 23.
    EXPECT_EQ(dlg->GetSlider().GetRangeMax(), g_nIconCount - 7);
    ExpectStrip(0, -1);

    Slide(g_nIconCount - 7);
    EXPECT_EQ(dlg->GetStripOffset(), g_nIconCount - 7);
    ExpectStrip(g_nIconCount - 7, -1);
    // The message sent during a drag must scroll the strip just as the final one does.
    Slide(3, WM_APP_SLIDER_MOVING);
    ExpectStrip(3, -1);
    // Dragging the thumb to the far end shows the last icons.
    CBitmapSlider& slider = dlg->GetSlider();
    // The slider stands at 3 after the step above, so the press has to land on the thumb's centre
    // for 3 to take hold of it. No message is sent by hand this time: the strip follows only if
    // the slider reports the drag itself.
    const CPoint grab(slider.CentreForPos(3), slider.GetClientRect().Height() / 2);
    fixtures::Press(slider, grab);
    fixtures::MoveMouse(slider, CPoint(slider.GetClientRect().right - 1, grab.y));
    fixtures::Release(slider, CPoint(slider.GetClientRect().right - 1, grab.y));
    Settle();
    EXPECT_EQ(slider.GetPos(), g_nIconCount - 7);
    EXPECT_EQ(dlg->GetStripOffset(), g_nIconCount - 7);
    ExpectStrip(g_nIconCount - 7, -1);
    Slide(3);
    // Another slider's messages are not the strip's.
    platform::SendMessage(dlg->Handle(), platform::Message{WM_APP_SLIDER_MOVED, 999, 9});
    // The message carried position 9 under an id that is not kSliderId, so an offset of 9 here
    // would mean that the id was ignored.
    EXPECT_EQ(dlg->GetStripOffset(), 3);
    EXPECT_EQ(dlg->GetSelection(), 2);
    ExpectPreview(2);
}

TEST_F(SelectIcon, AClickOnAThumbnailSelectsItsIconAndAClickBetweenKeepsTheSelection) {
    Open(0);
    // With the strip at 10, thumbnail 3 stands for icon 10 + 3 = 13.
    Slide(10);
    CShowImage& view = dlg->GetStripView();
    fixtures::Press(view, OnThumb(3));
    fixtures::Release(view, OnThumb(3));
    Settle();
    EXPECT_EQ(dlg->GetSelection(), 13);
    ExpectPreview(13);

    // The three pixels between thumbnails 3 and 4, and the rows above and below them.
    for (CPoint gap :
         {CPoint(3 * 52 + 51, 20), CPoint(3 * 52 + 53, 20), CPoint(60, 1), CPoint(60, 51)}) {
        fixtures::Press(view, gap);
        fixtures::Release(view, gap);
        Settle();
        EXPECT_EQ(dlg->GetSelection(), 13) << gap.x << "," << gap.y;
    }
    // The far corner of the last visible thumbnail still counts as a hit: x = 362 lies on
    // thumbnail 6, and y = 50 is the row just above the gap tested at 51. That gives icon 10 + 6 =
    // 16.
    fixtures::Press(view, CPoint(6 * 52 + 50, 50));
    fixtures::Release(view, CPoint(6 * 52 + 50, 50));
    Settle();
    EXPECT_EQ(dlg->GetSelection(), 16);
    ExpectPreview(16);
}

TEST_F(SelectIcon, TheFrameFollowsTheMouseOverThumbnailsAndGoesInGapsAndOutside) {
    Open(0);
    CShowImage& view = dlg->GetStripView();
    MoveOn(view, OnThumb(2));
    EXPECT_EQ(dlg->GetHover(), 2);
    ExpectStrip(0, 2);
    MoveOn(view, OnThumb(5));
    EXPECT_EQ(dlg->GetHover(), 5);
    ExpectStrip(0, 5);
    MoveOn(view, CPoint(5 * 52 + 52, 20)); // the gap after thumbnail 5
    EXPECT_EQ(dlg->GetHover(), -1);
    ExpectStrip(0, -1);
    // The frame is brought back first, so that the -1 below comes from leaving the strip and not
    // from the gap.
    MoveOn(view, OnThumb(0));
    EXPECT_EQ(dlg->GetHover(), 0);
    // Out of the strip onto the dialog itself.
    MoveOn(*dlg, CPoint(10, 140));
    EXPECT_EQ(dlg->GetHover(), -1);
    ExpectStrip(0, -1);
    EXPECT_EQ(dlg->GetSelection(), 0);
}

TEST_F(SelectIcon, OkAndCloseReportToTheMainDialogWhichKeepsTheOpeningSelection) {
    // 252 is no stock icon, so the dialog picks one itself, and OK without a click must hand back
    // that pick.
    Open(252);
    const int opened = dlg->GetSelection();
    Click(dlg->GetOkButton());
    EXPECT_TRUE(PumpUntil([&] { return Reports(144, 1) == 1; }));
    EXPECT_EQ(dlg->GetResult().iconType, opened);
    // OK reports but does not destroy the window, which is why Close can be clicked on the same
    // dialog next.
    EXPECT_TRUE(dlg->IsCreated());
    Click(dlg->GetCloseButton());
    EXPECT_TRUE(PumpUntil([&] { return Reports(144, 2) == 1; }));
}

TEST_F(SelectIcon, FewerStockIconsThanThumbnailsShowAndHitOnlyThoseThereAre) {
    g_nIconCount = 3;
    Open(1);
    // 3 - 7 would be negative; the range has to stop at 0, leaving the slider nowhere to go.
    EXPECT_EQ(dlg->GetSlider().GetRangeMax(), 0);
    ExpectStrip(0, -1);
    CShowImage& view = dlg->GetStripView();
    // Place 4 would be icon 4, but only icons 0 to 2 exist, so neither the click nor the mouse may
    // have any effect.
    fixtures::Press(view, OnThumb(4));
    fixtures::Release(view, OnThumb(4));
    MoveOn(view, OnThumb(4));
    EXPECT_EQ(dlg->GetSelection(), 1);
    EXPECT_EQ(dlg->GetHover(), -1);
}

TEST_F(SelectIcon, PiecesTheSkinLacksAreReportedOnceAndTheRestWorks) {
    OverrideSkin("SelectIcon", "SelectIconBmp", "missing.bmp");
    OverrideSkin("SelectIcon", "CloseBmp", "missing.bmp");
    OverrideSkin("SelectIcon", "IconThumbBmpN", "missing.bmp");
    OverrideSkin("SelectIcon", "SelectIconAreaPosition", "");
    Open(4);
    const std::uint32_t mask =
        CSelectIconDlg::kFailSkin | CSelectIconDlg::kFailClose | CSelectIconDlg::kFailSliderThumb;
    EXPECT_EQ(dlg->GetFailureMask(), mask);
    // One warning carries the whole mask; the missing pieces are not reported one by one.
    EXPECT_EQ(warnings, (std::vector<std::string>{FormatCreateFailure("SelectIcon", mask)}));
    EXPECT_FALSE(dlg->GetStripView().IsCreated());
    EXPECT_FALSE(dlg->GetCloseButton().IsVisible());
    // No strip: no click selects anything, and OK hands back the opening selection.
    platform::SendMessage(dlg->Handle(), platform::Message{platform::WM_LBUTTONDOWN, 0,
                                                           platform::MakeLParam(40, 170)});
    EXPECT_EQ(dlg->GetSelection(), 4);
    Click(dlg->GetOkButton());
    EXPECT_TRUE(PumpUntil([&] { return Reports(144, 1) == 1; }));
}

TEST_F(SelectIcon, ScreenshotEveryControlWhereTheSkinPutsIt) {
    Open(7);
    // Offset 4, hover 1 and selection 7 all differ, so a mix-up between them would show in the
    // picture: the frame is on icon 5 while the preview shows icon 7.
    Slide(4);
    MoveOn(dlg->GetStripView(), OnThumb(3));
    MoveOn(dlg->GetStripView(), OnThumb(1)); // the mouse rests on icon 5
    dlg->UpdateWindow();
    Settle();
    const std::unique_ptr<CImage> skin = screenshot::SkinPicture("SelectIcon", "SelectIconBmp");
    // The layout holds a bare pointer to the skin picture, so `skin` must outlive it.
    screenshot::Layout layout{screenshot::SizeOf(*skin), skin.get(), {}};
    const std::unique_ptr<CImage> ok = skintest::DefaultSkin::Picture("btn_ok.bmp");
    const std::unique_ptr<CImage> close =
        skintest::DefaultSkin::Picture(g_SkinIni.GetString("SelectIcon", "CloseBmp", ""));
    const std::unique_ptr<CImage> strip = ExpectedStrip(4, 1);
    const std::unique_ptr<CImage> cell = Cell(7);
    auto button = [&](const char* name, const CImage& bitmap) {
        // The skin gives only the corner, under a key such as "OKPosition". The size comes from
        // the bitmap, at full width and a quarter of its height: an 80 pixel high bitmap makes a
        // 20 pixel high button.
        const CRect at = AnchoredPlace("SelectIcon", std::string(name) + "Position");
        return screenshot::BitmapPart(
            name,
            CRect(at.left, at.top, at.left + bitmap.GetWidth(), at.top + bitmap.GetHeight() / 4),
            bitmap);
    };
    layout.parts = {
        button("OK", *ok),
        button("Close", *close),
        screenshot::BitmapPart("strip", dlg->GetStripArea(), *strip),
        screenshot::BitmapPart("preview",
                               screenshot::SkinPlace("SelectIcon", "ShowIconAreaPosition"), *cell),
        screenshot::DrawnPart("slider", screenshot::SkinPlace("SelectIcon", "IconSliderPosition")),
    };
    // A single grab serves both the comparison and the saved screenshot, so the two cannot differ.
    const platform::WindowPicture picture = dlg->Grab();
    screenshot::ExpectLayout("select_icon", picture, layout);
    screenshot::Shoot("select_icon", picture, dlg->GetWindowRegion());
}

} // namespace
} // namespace profiletest
