// The animator on a painter without a window: a small synthetic skin whose sheets say by their
// colour where each pixel came from, a table picture of its own pattern, and the window's
// picture composed as the window composes it (the table picture, then the overlays).
#pragma once

#include "fake_table_host.h"
#include "media/dib.h"
#include "room/seat_record.h"
#include "table/table_animator.h"
#include "table/table_painter.h"
#include "table/table_sheets.h"
#include "table/voice_pack.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>

namespace tabletest {

// Sheet pixel (x, y): red and green the low bytes of x and y, blue 0x40 with their high bits,
// so no sheet pixel is the key colour and every copied pixel names its source.
inline COLORREF SheetColour(int x, int y) {
    return RGB(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
               static_cast<std::uint8_t>(0x40 | (x >> 8) | ((y >> 8) << 2)));
}
// The table picture's own pattern (blue 0x80: never a sheet pixel).
inline COLORREF TableColour(int x, int y) {
    return RGB(static_cast<std::uint8_t>(x * 7), static_cast<std::uint8_t>(y * 3), 0x80);
}

inline std::unique_ptr<CImage> PatternImage(int cx, int cy, COLORREF (*colour)(int, int)) {
    auto image = std::make_unique<CImage>(cx, cy);
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x)
            image->SetPixel(x, y, colour(x, y));
    return image;
}

inline bool Inside(const CRect& outer, const CRect& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

inline bool SameBytes(const CDib& a, const CDib& b) {
    return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() && a.IsValid() &&
           b.IsValid() && std::memcmp(a.GetBits(), b.GetBits(), a.GetImageSize()) == 0;
}

// A host that, when asked to, reports every invalidated rectangle to the overlays as the window
// repainting it from the table picture.
class RepaintingHost : public FakeTableHost {
public:
    const CDib* repaintFrom = nullptr;

    void InvalidateTable(const CRect& rect) override {
        FakeTableHost::InvalidateTable(rect);
        if (repaintFrom) overlays.Repainted(*repaintFrom, rect);
    }
};

class AnimatorTest : public ::testing::Test {
protected:
    AnimatorTest() {
        stuff_ = PatternImage(640, 400, SheetColour);
        text_ = PatternImage(400, 560, SheetColour);
        cardDown_ = PatternImage(240, 240, SheetColour);
        sheets_.stuff = stuff_.get();
        sheets_.text = text_.get();
        sheets_.cardDown = cardDown_.get();
        painter_ = std::make_unique<CTablePainter>(host_, seats_, sheets_);
        animator_ = std::make_unique<CTableAnimator>(host_, *painter_, seats_, voices_, sheets_);
    }

    void SetUp() override {
        ASSERT_TRUE(painter_->Create());
        painter_->Seed(7);
        painter_->MakeTableBackground();
        PaintTablePattern();
        host_.invalidated.clear();
    }

    void PaintTablePattern() {
        CDrawImage& table = painter_->Picture();
        for (int y = 0; y < table.GetHeight(); ++y)
            for (int x = 0; x < table.GetWidth(); ++x)
                table.SetPixel(x, y, TableColour(x, y));
    }

    std::unique_ptr<CImage> TableCopy() const {
        return std::make_unique<CImage>(&painter_->Picture());
    }

    // What the window shows: the table picture with every overlay over it.
    std::unique_ptr<CImage> Window() const {
        auto window = TableCopy();
        host_.overlays.Paint(*window, {0, 0, window->GetWidth(), window->GetHeight()});
        return window;
    }
    bool WindowShowsTable() const { return SameBytes(*Window(), painter_->Picture()); }

    // The window's pixel at (x, y).
    COLORREF WindowPixel(int x, int y) const { return Window()->GetPixel(x, y); }

    RepaintingHost host_;
    CQinvarUser seats_[4];
    CVoicePack voices_;
    TableSheets sheets_;
    std::unique_ptr<CImage> stuff_, text_, cardDown_;
    std::unique_ptr<CTablePainter> painter_;
    std::unique_ptr<CTableAnimator> animator_;
};

} // namespace tabletest
