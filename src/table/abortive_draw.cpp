// The drawn-game announcement: a row of word glyphs over the middle of the table, with the
// reason's sound, held 1500 ms and dissolved back to the table.
#include "table/table_animator.h"

#include "skin/sound_effect.h"
#include "table/table_host.h"
#include "table/table_overlays.h"
#include "table/table_painter.h"

namespace {

constexpr int kWordGlyph = 58;
constexpr int kCanvasTop = 120, kCanvasHeight = 116;
constexpr int kTableWidth = 640;
constexpr std::uint32_t kShownMs = 1500;

struct AbortiveDrawWords {
    int glyphs;
    CPoint source[4];
    const char* soundKey; // of the skin's [Sound]
};

// Reasons 1-5: four winds discarded in a row, four kongs, three winners, nine terminals,
// four players ready.
constexpr AbortiveDrawWords kReasons[5] = {
    {4, {{116, 174}, {174, 174}, {232, 174}, {0, 232}}, "SiFengLianDa"},
    {3, {{116, 174}, {58, 232}, {116, 232}}, "SiGangHe"},
    {3, {{174, 232}, {232, 232}, {0, 290}}, "SanJiaHu"},
    {4, {{58, 290}, {116, 290}, {58, 290}, {116, 232}}, "JiuYaoJiuHe"},
    {3, {{116, 174}, {174, 290}, {232, 290}}, "SiLiZhi"},
};

} // namespace

bool CTableAnimator::ShowAbortiveDraw(int reason) {
    if (reason < 1 || reason > 5) return m_host.Pause(kShownMs);
    const AbortiveDrawWords& words = kReasons[reason - 1];
    const int width = words.glyphs * kWordGlyph;
    const CRect canvas((kTableWidth - width) / 2, kCanvasTop, (kTableWidth + width) / 2,
                       kCanvasTop + kCanvasHeight);
    const int overlay = ShowTableCrop(canvas);
    CImage* picture = m_host.Overlays().Picture(overlay);
    for (int i = 0; i < words.glyphs; ++i)
        Blit(picture, m_sheets.text, kWordGlyph * i, 0, words.source[i].x, words.source[i].y,
             kWordGlyph, kWordGlyph);
    m_host.InvalidateTable(canvas);
    const std::string sound = SkinSoundPath(words.soundKey);
    if (!sound.empty()) m_host.PlayTableSound(kSoundAssist, sound);
    if (!m_host.Pause(kShownMs)) return false;
    return DissolveOverlay(overlay);
}
