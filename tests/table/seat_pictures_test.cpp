// The seats' pictures at the table, read back from pixels: the computer players' own strip
// cells whatever icon type they carry, the one placeholder cell for every picture that cannot
// be drawn (the animation control then hidden), and the auto-play badge keyed over a person's
// picture (over an animation as the control's overlay), on the panels where each seat has it;
// and a seat's new picture from the server shown on its panel.
#include "body_bytes.h"
#include "coded_sheets.h"
#include "media/dc.h"
#include "media/gif_ex.h"
#include "room/seat_art_fixture.h"
#include "table/table_layout.h"
#include "table/table_seat_picture.h"
#include "table_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using namespace seattest;

constexpr CPoint kPlace{60, 40};
const CRect kAnimationPlace{10, 10, 110, 110};
constexpr COLORREF kUntouched = RGB(1, 2, 3);
constexpr COLORREF kBadge = RGB(250, 120, 0);
constexpr CPoint kBadgeHole{5, 5}; // a key pixel inside the badge block

bool Near(COLORREF a, COLORREF b, int tolerance = 10) {
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance &&
           std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

// A person (user 7, an account) or a computer player (0xFFFC-0xFFFF) with this picture.
CQinvarUser Seat(std::uint16_t user, int type, const std::string& bytes = {},
                 bool autoPlay = false) {
    CQinvarUser seat;
    seat.m_wUserID = user;
    seat.m_dwAccountID = user < kFirstComputerUserId ? 500 : 0;
    seat.m_nAutoPlay = autoPlay ? 1 : 0;
    SetPicture(seat, static_cast<std::uint8_t>(type), bytes);
    return seat;
}

class TableSeatPicture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(parent.CreateTopLevel(CRect(0, 0, 300, 200)));
        parent.Show(true);
        ASSERT_TRUE(animation.CreateChild(parent, kAnimationPlace, 2007));
        target.Fill(kUntouched);
        // The stuff sheet: key everywhere but the badge block, which has one key pixel.
        stuff.Fill(CLR_SKIN_KEY);
        const CRect& b = kAutoPlayBadgeSource;
        stuff.FillRect(b.left, b.top, b.Width(), b.Height(), kBadge);
        stuff.SetPixel(b.left + kBadgeHole.x, b.top + kBadgeHole.y, CLR_SKIN_KEY);
    }

    COLORREF At(CPoint offset) const {
        return target.GetPixel(kPlace.x + offset.x, kPlace.y + offset.y);
    }
    SeatPictureResult Draw(const CQinvarUser& seat, AutoPlayBadge badge = AutoPlayBadge::Corner) {
        target.Fill(kUntouched);
        return DrawTableSeatPicture(target, kPlace, seat, &animation, kAnimationPlace, &stuff,
                                    badge);
    }
    // What the control shows: its picture with the overlay over it.
    const CImage& ControlPicture() {
        shown.Fill(kUntouched);
        CDC dc(shown.View());
        animation.Paint(dc, 100, 100);
        return shown;
    }

    SeatArt art;
    platform::Window parent;
    CGifEx animation;
    CImage target{300, 200};
    CImage stuff{300, 100};
    CImage shown{100, 100};
};

TEST_F(TableSeatPicture, ComputersShowTheirOwnCellAndFailuresTheOnePlaceholder) {
    const std::string gif = GifBytes(100, 100, kGifColour);
    const int n = kIcons;
    struct Case {
        const char* name;
        std::uint16_t user;
        int type;
        std::string bytes;
        int cell; // -1: the picture itself
        bool animated;
    };
    const Case cases[] = {
        {"first computer, stock type", 0xFFFC, 0, "", n + 5, false},
        {"second computer, no picture", 0xFFFD, 253, "", n + 6, false},
        {"third computer, an avatar type", 0xFFFE, 252, "", n + 7, false},
        {"last computer with GIF bytes", 0xFFFF, 254, gif, n + 8, false},
        {"a person's stock icon", 7, n - 1, "", n - 1, false},
        {"a person's GIF", 7, 254, gif, -1, true},
        {"a GIF cut short", 7, 254, gif.substr(0, gif.size() / 2), n + 4, false},
        {"a GIF cut inside its header", 7, 254, gif.substr(0, 10), n + 4, false},
        {"a GIF of 65535 a side", 7, 254, HugeGif(65535), n + 4, false},
        {"a GIF type holding text", 7, 254, "GIF? no.", n + 4, false},
        {"a GIF type without bytes", 7, 254, "", n + 4, false},
        {"a JPEG type without bytes", 7, 253, "", n + 4, false},
        {"an avatar type without a code", 7, 252, "", n + 4, false},
        {"a default animation whose file is missing", 7, 102, "", n + 4, false},
        {"past the stock icons", 7, n, "", n + 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An animation plays before: a seat that cannot show one stops and hides it.
        ASSERT_EQ(Draw(Seat(7, 254, gif)).kind, SeatPictureKind::Animation);
        const SeatPictureResult result = Draw(Seat(c.user, c.type, c.bytes));
        EXPECT_EQ(result.cell, c.cell);
        EXPECT_EQ(animation.IsVisible(), c.animated);
        EXPECT_EQ(animation.IsRunning(), c.animated);
        if (c.cell >= 0) {
            EXPECT_EQ(At({0, 0}), CellColour(c.cell));
            EXPECT_EQ(At({99, 99}), CellColour(c.cell));
        }
        EXPECT_EQ(target.GetPixel(kPlace.x - 1, kPlace.y), kUntouched);
        EXPECT_EQ(target.GetPixel(kPlace.x + 100, kPlace.y + 99), kUntouched);
    }
}

TEST_F(TableSeatPicture, TheBadgeLiesWhereItsPlaceSaysOverAPersonInAutoPlayOnly) {
    struct Case {
        const char* name;
        CQinvarUser seat;
        AutoPlayBadge badge;
        bool shown;
    };
    const Case cases[] = {
        {"corner", Seat(7, 0, {}, true), AutoPlayBadge::Corner, true},
        {"centre", Seat(7, 0, {}, true), AutoPlayBadge::Centre, true},
        {"the result board's picture", Seat(7, 0, {}, true), AutoPlayBadge::None, false},
        {"a person not in auto-play", Seat(7, 0), AutoPlayBadge::Corner, false},
        {"a computer flagged as in auto-play", Seat(0xFFFC, 0, {}, true), AutoPlayBadge::Corner,
         false},
        {"an empty seat flagged as in auto-play", Seat(0, 0, {}, true), AutoPlayBadge::Corner,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Draw(c.seat, c.badge);
        const COLORREF picture = c.seat.IsComputer() ? CellColour(kIcons + 5) : CellColour(0);
        for (const CPoint place : {kAutoPlayBadgeCorner, kAutoPlayBadgeCentre}) {
            const bool here = c.shown && (place.x == kAutoPlayBadgeCorner.x) ==
                                             (c.badge == AutoPlayBadge::Corner);
            EXPECT_EQ(At(place), here ? kBadge : picture) << place.x << "," << place.y;
            EXPECT_EQ(At({place.x + 26, place.y + 28}), here ? kBadge : picture);
            EXPECT_EQ(At({place.x + 27, place.y + 28}), picture) << "right of the badge";
            // The key pixel lets the picture through.
            EXPECT_EQ(At({place.x + kBadgeHole.x, place.y + kBadgeHole.y}), picture);
        }
    }
}

TEST_F(TableSeatPicture, OverAnAnimationTheBadgeIsTheControlsOverlayAndGoesWithTheFlag) {
    CQinvarUser seat = Seat(7, 254, GifBytes(100, 100, kGifColour), true);
    ASSERT_EQ(Draw(seat).kind, SeatPictureKind::Animation);
    const CImage& control = ControlPicture();
    const CPoint at = kAutoPlayBadgeCorner;
    EXPECT_EQ(control.GetPixel(at.x + 10, at.y + 10), kBadge);
    EXPECT_TRUE(Near(control.GetPixel(at.x + kBadgeHole.x, at.y + kBadgeHole.y), kGifColour));
    EXPECT_TRUE(Near(control.GetPixel(50, 20), kGifColour));
    // The drawn block holds nothing of the badge: it is the control's alone.
    EXPECT_EQ(At({at.x + 10, at.y + 10}), kUntouched);

    seat.m_nAutoPlay = 0;
    Draw(seat);
    ControlPicture();
    EXPECT_TRUE(Near(control.GetPixel(at.x + 10, at.y + 10), kGifColour));
}

// ---- On the panels ----

class PanelPictures : public tabletest::PainterFixture {
protected:
    COLORREF PictureAt(int seat, CPoint offset) const {
        const CPoint panel = table_layout::kPanelPos[seat];
        return painter.Picture().GetPixel(panel.x + table_layout::kPanelPicture.left + offset.x,
                                          panel.y + table_layout::kPanelPicture.top + offset.y);
    }
    static COLORREF Badge(CPoint offset) {
        const CRect& b = kAutoPlayBadgeSource;
        return tabletest::SheetColour(tabletest::kStuff, b.left + offset.x, b.top + offset.y);
    }

    SeatArt art;
};

TEST_F(PanelPictures, ComputersShowTheirCellsAndTheBadgeIsCentredOnTheOwnSeatOnly) {
    for (int s = 0; s < 4; ++s) {
        seats[s].m_byIconType = 1;
        seats[s].m_nAutoPlay = 1;
    }
    seats[1].m_wUserID = 0xFFFE; // a computer player that took over a seat
    seats[1].m_dwAccountID = 0;
    painter.Panels().DrawSeatPanel(-1);

    EXPECT_EQ(PictureAt(1, {50, 50}), CellColour(kIcons + 7));
    EXPECT_EQ(PictureAt(1, {5, 80}), CellColour(kIcons + 7)) << "no badge on a computer";
    EXPECT_EQ(PictureAt(0, {36, 35}), Badge({0, 0}));
    EXPECT_EQ(PictureAt(0, {62, 63}), Badge({26, 28}));
    EXPECT_EQ(PictureAt(0, {5, 80}), CellColour(1));
    for (int seat : {2, 3}) {
        SCOPED_TRACE(seat);
        EXPECT_EQ(PictureAt(seat, {0, 71}), Badge({0, 0}));
        EXPECT_EQ(PictureAt(seat, {26, 99}), Badge({26, 28}));
        EXPECT_EQ(PictureAt(seat, {50, 50}), CellColour(1));
    }

    // Auto-play off: the next drawing of the panel takes the badge away.
    seats[2].m_nAutoPlay = 0;
    painter.Panels().DrawSeatPanel(2);
    EXPECT_EQ(PictureAt(2, {0, 71}), CellColour(1));
}

} // namespace

// ---- A seat's new picture at the table (2252) ----

class PictureUpdates : public tabletest::TableWindow {
protected:
    void SetUp() override {
        TableWindow::SetUp();
        if (HasFatalFailure()) return;
        strip = StockIconStrip();
        ASSERT_NE(strip, nullptr);
        savedIcons = g_nIconCount;
        g_nIconCount = strip->GetWidth() / kSeatPictureSize - 9;
        ASSERT_GE(g_nIconCount, 0);
        CQinvarUser& seat = g_Users[2];
        seat.m_wUserID = 12;
        seat.m_dwAccountID = 2002;
        seat.m_strName = "bob";
        SetPicture(seat, 253, JpegBytes(100, 100, kJpegColour));
        ASSERT_NO_FATAL_FAILURE(Open());
    }
    void TearDown() override {
        g_nIconCount = savedIcons;
        TableWindow::TearDown();
    }
    COLORREF PanelPicture(int x, int y) const {
        const CPoint panel = table_layout::kPanelPos[2];
        return TableAt(panel.x + table_layout::kPanelPicture.left + x,
                       panel.y + table_layout::kPanelPicture.top + y);
    }
    bool ShowsCell(int cell) const {
        for (const CPoint p : {CPoint(0, 0), CPoint(50, 50), CPoint(10, 90), CPoint(70, 5)})
            if (PanelPicture(p.x, p.y) != strip->GetPixel(cell * kSeatPictureSize + p.x, p.y))
                return false;
        return true;
    }
    static std::string Icon(std::uint8_t type, const std::string& bytes) {
        return tabletest::Body()
            .U32(8, 2002)
            .U8(12, type)
            .U16(14, static_cast<std::uint16_t>(bytes.size()))
            .Bytes(16, bytes);
    }

    const CImage* strip = nullptr;
    int savedIcons = -1;
};

TEST_F(PictureUpdates, APictureThatCannotShowGivesTheOnePlaceholderAndHidesTheAnimation) {
    table->Painter().Panels().DrawSeatPanel(2);
    EXPECT_TRUE(Near(PanelPicture(50, 50), kJpegColour));
    CGifEx* animation = table->SeatAnimation(2);
    ASSERT_NE(animation, nullptr);

    // Type 253 with no bytes: the old picture is gone.
    EXPECT_FALSE(Deliver(2252, Icon(253, "")));
    EXPECT_EQ(g_Users[2].PictureSize(), 0u);
    EXPECT_TRUE(ShowsCell(g_nIconCount + kPlaceholderOther));

    const std::string gif = GifBytes(100, 100, kGifColour);
    EXPECT_FALSE(Deliver(2252, Icon(254, gif)));
    EXPECT_TRUE(animation->IsVisible());
    EXPECT_TRUE(animation->IsRunning());
    // A GIF that does not decode: the placeholder, and the animation before it stops and hides.
    EXPECT_FALSE(Deliver(2252, Icon(254, gif.substr(0, gif.size() / 2))));
    EXPECT_FALSE(animation->IsVisible());
    EXPECT_FALSE(animation->IsRunning());
    EXPECT_TRUE(ShowsCell(g_nIconCount + kPlaceholderOther));

    // The own seat's picture is only drawn again: its record keeps its type.
    g_Users[0].m_byIconType = 1;
    EXPECT_FALSE(Deliver(2252, tabletest::Body().U32(8, tabletest::kOwnAccount).U8(12, 3)));
    EXPECT_EQ(g_Users[0].m_byIconType, 1);
}
