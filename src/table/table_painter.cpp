// The painter's picture, its clean background, the drawing of sheet blocks and the seat lookup.
#include "table/table_painter.h"

#include "media/image_cache.h"
#include "skin/shell_services.h"
#include "table/table_host.h"
#include "table/table_layout.h"

#include <algorithm>

namespace {

constexpr COLORREF kChatStripColour = RGB(255, 255, 255);

CRect Intersect(const CRect& a, const CRect& b) {
    const CRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                  std::min(a.bottom, b.bottom)};
    return r.IsRectEmpty() ? CRect() : r;
}

} // namespace

// The parts receive `*this` while it is still being built; they are declared last in the class, so
// the picture, wall and pool already exist by then. `seats` is kept as a pointer and must lead to
// four records.
CTablePainter::CTablePainter(CTableHost& host, CQinvarUser* seats, const TableSheets& sheets)
    : m_host(host), m_seats(seats), m_sheets(sheets), m_hands(*this, host, seats),
      m_discards(*this, host, seats), m_panels(*this, host, seats) {}
CTablePainter::~CTablePainter() = default;

// The clean copy is plain white until `MakeTableBackground` replaces it.
bool CTablePainter::Create() {
    if (!m_picture.Create(table_layout::kWidth, table_layout::kHeight)) return false;
    m_picture.Fill(kChatStripColour);
    m_clean = std::make_unique<CImage>(&m_picture);
    return m_clean->IsValid();
}

// Seed 0 is taken as 1, which is also the state of a painter never seeded.
void CTablePainter::Seed(std::uint32_t seed) {
    m_random = seed ? seed : 1;
}
// The returned number is the whole state, wrapping modulo 2^32: from 1 the next is 1103527590.
std::uint32_t CTablePainter::Random() {
    return m_random = m_random * 1103515245u + 12345u;
}

void CTablePainter::MakeTableBackground() {
    if (!m_picture.IsValid()) return;
    // The LCG's low bits repeat quickly: take each channel from the high half.
    auto channel = [this](int base) {
        return static_cast<std::uint8_t>(base + ((Random() >> 16) & 0x7F));
    };
    // Seven random bits keep the first colour in 0-127 and the second in 128-255, so the two
    // differ in brightness. From seed 1 the first number shifted right by 16 is 16838, and its low
    // seven bits give r1 = 70. The draws run in written order, so a seed repeats its colours.
    const std::uint8_t r1 = channel(0), g1 = channel(0), b1 = channel(0);
    const std::uint8_t r2 = channel(128), g2 = channel(128), b2 = channel(128);
    std::unique_ptr<CImage> wallpaper(
        theImageReader.MakeWallpaper(table_layout::kWidth, table_layout::kHeight, WALLPAPER_AUTO,
                                     RGB(r1, g1, b1), RGB(r2, g2, b2), false));
    if (wallpaper && wallpaper->IsValid())
        m_picture.Blt(wallpaper.get(), 0, 0, 0, 0, table_layout::kWidth, table_layout::kHeight);
    const CRect& strip = table_layout::kChatStrip;
    // Must follow the wallpaper, which covers the full height, and precede the clean copy, so that
    // restoring inside the strip gives white.
    m_picture.FillRect(strip.left, strip.top, strip.Width(), strip.Height(), kChatStripColour);
    m_clean = std::make_unique<CImage>(&m_picture);
    // What the marks saved lay on the old picture: pasted back now it would bring that back.
    m_discards.ForgetLastDiscardPanel();
    m_panels.ForgetTurnMark();
    m_hands.ForgetNewestTile();
    Invalidate({0, 0, table_layout::kWidth, table_layout::kHeight});
}

// Copies between equal coordinates of both pictures. It does not invalidate; the caller does that
// with the returned rectangle.
CRect CTablePainter::RestoreBackground(int x, int y, int cx, int cy) {
    if (!m_clean || cx <= 0 || cy <= 0) return {};
    m_picture.Blt(m_clean.get(), x, y, x, y, cx, cy);
    return {x, y, x + cx, y + cy};
}

CRect CTablePainter::Put(const CImage* sheet, int x, int y, const CRect& source, bool keyed) {
    return PutClipped(sheet, x, y, source, {0, 0, table_layout::kWidth, table_layout::kHeight},
                      keyed);
}

CRect CTablePainter::PutClipped(const CImage* sheet, int x, int y, const CRect& source,
                                const CRect& clip, bool keyed) {
    if (!sheet || source.IsRectEmpty()) return {};
    const CRect target = Intersect({x, y, x + source.Width(), y + source.Height()}, clip);
    if (target.IsRectEmpty()) return {};
    // Whatever the clip cuts off at the left or top is skipped in the sheet too: a block at x = -5
    // starts 5 columns further into its source.
    const int sx = source.left + target.left - x, sy = source.top + target.top - y;
    if (keyed)
        return m_picture.BltTransparent(sheet, target.left, target.top, sx, sy, target.Width(),
                                        target.Height(), CLR_SKIN_KEY);
    return m_picture.Blt(sheet, target.left, target.top, sx, sy, target.Width(), target.Height());
}

// Empty rectangles are dropped here, so the result of a drawing call can be passed on unchecked.
void CTablePainter::Invalidate(const CRect& rect) {
    if (!rect.IsRectEmpty()) m_host.InvalidateTable(rect);
}

// Id 0 is refused before the search, so it cannot match a record whose id is 0.
int CTablePainter::SeatOfUser(std::uint16_t userId) const {
    if (userId == 0) return -1;
    for (int seat = 0; seat < 4; ++seat)
        if (m_seats[seat].m_wUserID == userId) return seat;
    return -1;
}
