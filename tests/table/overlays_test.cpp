#include "table/table_overlays.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr COLORREF kTable = RGB(10, 20, 30);
constexpr COLORREF kRed = RGB(200, 0, 0), kGreen = RGB(0, 200, 0);

std::unique_ptr<CImage> Filled(int cx, int cy, COLORREF colour) {
    auto image = std::make_unique<CImage>(cx, cy);
    image->Fill(colour);
    return image;
}

class Overlays : public ::testing::Test {
protected:
    // What the window shows inside `dirty`: the table, then the overlays.
    void Compose(const CRect& dirty = {0, 0, 64, 48}) {
        window_.Blt(&table_, dirty.left, dirty.top, dirty.left, dirty.top, dirty.Width(),
                    dirty.Height());
        overlays_.Paint(window_, dirty);
    }

    CImage table_{64, 48};
    CImage window_{64, 48};
    TableOverlays overlays_;

    void SetUp() override {
        table_.Fill(kTable);
        window_.Fill(0);
    }
};

TEST_F(Overlays, PaintInTheOrderShownLeavingTheKeyOut) {
    overlays_.Show(Filled(20, 20, kRed), {10, 10});
    auto keyed = Filled(20, 20, kGreen);
    keyed->FillRect(0, 0, 10, 20, CLR_SKIN_KEY);
    overlays_.Show(std::move(keyed), {20, 10}, true);
    Compose();
    EXPECT_EQ(window_.GetPixel(9, 10), kTable);
    EXPECT_EQ(window_.GetPixel(10, 10), kRed);
    EXPECT_EQ(window_.GetPixel(25, 15), kRed);   // the second one's key shows the first
    EXPECT_EQ(window_.GetPixel(30, 15), kGreen); // the second one over the first
    EXPECT_EQ(window_.GetPixel(39, 29), kGreen);
    EXPECT_EQ(window_.GetPixel(40, 30), kTable);
}

TEST_F(Overlays, PaintOnlyInsideTheDirtyRectangleAndTheTarget) {
    struct Case {
        CPoint at;
        CRect dirty;
        CPoint inside, outside; // a red pixel painted, a covered pixel outside `dirty`
    };
    const Case cases[] = {
        {{10, 10}, {15, 15, 20, 20}, {15, 15}, {14, 14}},
        {{-5, -7}, {0, 0, 64, 48}, {0, 0}, {-1, -1}},           // beyond the top left
        {{55, 40}, {0, 0, 64, 48}, {63, 47}, {64, 48}},         // beyond the bottom right
        {{10, 10}, {-100, -100, 200, 200}, {29, 29}, {30, 30}}, // dirty larger than the window
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.at.x) + "," + std::to_string(c.at.y));
        TableOverlays overlays;
        overlays.Show(Filled(20, 20, kRed), c.at);
        window_.Fill(0);
        overlays.Paint(window_, c.dirty);
        EXPECT_EQ(window_.GetPixel(c.inside.x, c.inside.y), kRed);
        const COLORREF out = window_.GetPixel(c.outside.x, c.outside.y);
        EXPECT_TRUE(out == 0 || out == CLR_NO_COLOR);
    }
}

TEST_F(Overlays, IdsStayDistinctAndHideGivesWhatWasCovered) {
    const auto a = overlays_.Show(Filled(5, 6, kRed), {1, 2});
    const auto b = overlays_.Show(Filled(7, 8, kGreen), {3, 4});
    const auto none = overlays_.Show(nullptr, {0, 0});
    EXPECT_NE(a, TableOverlays::kNone);
    EXPECT_NE(a, b);
    EXPECT_NE(none, TableOverlays::kNone);
    EXPECT_EQ(overlays_.Rect(a), CRect(1, 2, 6, 8));
    overlays_.Move(a, {30, 31});
    EXPECT_EQ(overlays_.Rect(a), CRect(30, 31, 35, 37));
    EXPECT_EQ(overlays_.Hide(a), CRect(30, 31, 35, 37));
    EXPECT_EQ(overlays_.Hide(a), CRect());
    EXPECT_FALSE(overlays_.IsShown(a));
    EXPECT_EQ(overlays_.Picture(TableOverlays::kNone), nullptr);
    EXPECT_EQ(overlays_.Hide(TableOverlays::kNone), CRect());
    overlays_.Move(a, {0, 0}); // gone: nothing happens
    const auto c = overlays_.Show(Filled(1, 1, kRed), {0, 0});
    EXPECT_NE(c, a); // an id is never handed out again
    EXPECT_TRUE(overlays_.IsShown(b));
    overlays_.Hide(b);
    overlays_.Hide(c);
    overlays_.Hide(none);
    EXPECT_TRUE(overlays_.Empty());
    Compose();
    EXPECT_TRUE(std::memcmp(window_.GetBits(), table_.GetBits(), table_.GetImageSize()) == 0);
}

TEST_F(Overlays, LeftOverlaysGoWhereTheTableRepaints) {
    const auto left = overlays_.Show(Filled(20, 20, kRed), {10, 10});
    const auto kept = overlays_.Show(Filled(20, 20, kGreen), {40, 10});
    overlays_.LeaveUntilRepainted(left);

    // A repaint over part of it shows the table there; the rest stays.
    table_.FillRect(0, 0, 64, 48, RGB(1, 2, 3));
    EXPECT_EQ(overlays_.Repainted(table_, {0, 0, 15, 48}), CRect());
    Compose();
    EXPECT_EQ(window_.GetPixel(14, 20), RGB(1, 2, 3));
    EXPECT_EQ(window_.GetPixel(15, 20), kRed);
    // One that is not left is not touched by repaints.
    EXPECT_EQ(overlays_.Repainted(table_, {40, 10, 60, 30}), CRect());
    EXPECT_TRUE(overlays_.IsShown(kept));
    Compose();
    EXPECT_EQ(window_.GetPixel(45, 15), kGreen);

    // Repainted all over, it goes.
    EXPECT_EQ(overlays_.Repainted(table_, {5, 5, 35, 35}), CRect(10, 10, 30, 30));
    EXPECT_FALSE(overlays_.IsShown(left));
    EXPECT_TRUE(overlays_.IsShown(kept));
}

} // namespace
