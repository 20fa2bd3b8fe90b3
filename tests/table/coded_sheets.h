// A synthetic table skin for pixel tests: every pixel of every sheet has its own colour, made
// of the sheet's number and the pixel's place in it, so one pixel read of the table picture
// tells which sheet pixel was drawn there (or that none was). The painter is built over it
// with the windowless host and four seat records of the test's own.
#pragma once

#include "fake_table_host.h"
#include "media/dib.h"
#include "room/seat_record.h"
#include "table/table_painter.h"
#include "table/table_sheets.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace tabletest {

enum CodedSheet {
    kNoSheet = 0,
    kStuff,
    kText,
    kIcons,
    kCardUp,
    kCardDown,
    kSmallUp,
    kSmallBottom,
    kSmallLeft,
    kSmallRight,
    kSheetCount
};

// One sheet pixel: the sheet and the place in it.
struct SheetPixel {
    int sheet = kNoSheet;
    int x = 0, y = 0;
    bool operator==(const SheetPixel& o) const { return sheet == o.sheet && x == o.x && y == o.y; }
    bool operator!=(const SheetPixel& o) const { return !(*this == o); }
};
inline std::ostream& operator<<(std::ostream& out, const SheetPixel& p) {
    return out << "sheet " << p.sheet << " (" << p.x << "," << p.y << ")";
}

constexpr COLORREF SheetColour(int sheet, int x, int y) {
    return static_cast<COLORREF>(sheet) << 20 | static_cast<COLORREF>(y) << 10 |
           static_cast<COLORREF>(x);
}

class CodedSheets {
public:
    static constexpr int kSize = 600; // every sheet; places fit ten bits

    CodedSheets() {
        for (int sheet = kStuff; sheet < kSheetCount; ++sheet) {
            images_[sheet] = std::make_unique<CImage>(kSize, kSize);
            CImage& image = *images_[sheet];
            for (int y = 0; y < kSize; ++y)
                for (int x = 0; x < kSize; ++x)
                    image.SetPixel(x, y, SheetColour(sheet, x, y));
        }
        sheets.stuff = images_[kStuff].get();
        sheets.text = images_[kText].get();
        sheets.iconList = images_[kIcons].get();
        sheets.cardUp = images_[kCardUp].get();
        sheets.cardDown = images_[kCardDown].get();
        sheets.smallUp = images_[kSmallUp].get();
        sheets.smallBottom = images_[kSmallBottom].get();
        sheets.smallLeft = images_[kSmallLeft].get();
        sheets.smallRight = images_[kSmallRight].get();
    }

    TableSheets sheets;

private:
    std::unique_ptr<CImage> images_[kSheetCount];
};

// The painter over the coded sheets, with a fresh background and four seats 11, 12, 13, 14.
class PainterFixture : public ::testing::Test {
protected:
    static constexpr std::uint16_t kSeatIds[4] = {11, 12, 13, 14};

    PainterFixture() : painter(host, seats, coded.sheets) {}

    void SetUp() override {
        ASSERT_TRUE(painter.Create());
        painter.Seed(7);
        painter.MakeTableBackground();
        for (int s = 0; s < 4; ++s) {
            seats[s].m_wUserID = kSeatIds[s];
            seats[s].m_dwAccountID = 100u + static_cast<std::uint32_t>(s);
        }
        host.invalidated.clear();
    }

    // The sheet pixel drawn at (x, y) of the table picture; sheet 0 for the background.
    SheetPixel At(int x, int y) const {
        const COLORREF c = painter.Picture().GetPixel(x, y);
        if (c == painter.CleanBackground()->GetPixel(x, y)) return {};
        const int sheet = static_cast<int>(c >> 20);
        if (sheet <= kNoSheet || sheet >= kSheetCount) return {-1, 0, 0};
        return {sheet, static_cast<int>(c & 0x3FF), static_cast<int>((c >> 10) & 0x3FF)};
    }
    // Whether every pixel of the rectangle shows the clean background.
    bool IsBackground(const CRect& r) const {
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (!(At(x, y) == SheetPixel{})) return false;
        return true;
    }
    // Whether the block drawn at (x, y) is the sheet block at `source` (its whole size).
    ::testing::AssertionResult Shows(int x, int y, int sheet, const CRect& source) const {
        for (int dy = 0; dy < source.Height(); ++dy)
            for (int dx = 0; dx < source.Width(); ++dx) {
                const SheetPixel want{sheet, source.left + dx, source.top + dy};
                const SheetPixel got = At(x + dx, y + dy);
                if (!(got == want))
                    return ::testing::AssertionFailure() << "at (" << x + dx << "," << y + dy
                                                         << ") " << got << ", wanted " << want;
            }
        return ::testing::AssertionSuccess();
    }

    FakeTableHost host;
    CQinvarUser seats[4];
    CodedSheets coded;
    CTablePainter painter;
};

} // namespace tabletest
