#include "table/table_animator.h"

#include "media/dib.h"
#include "media/image_fades.h"
#include "room/seat_record.h"
#include "table/seat_lookup.h"
#include "table/table_host.h"
#include "table/table_layout.h"
#include "table/table_overlays.h"
#include "table/table_painter.h"
#include "table/table_sounds.h"
#include "table/voice_pack.h"

#include <algorithm>
#include <memory>

namespace {

constexpr int kDissolveSteps = 9;
constexpr std::uint32_t kDissolveStepMs = 30;
// The hint's wait is cut into short pauses so that a cleared hint ends it at once.
constexpr std::uint32_t kHintStepMs = 20;

// Word sheet: 61x55 round glyphs, 58x58 word glyphs, the action frame, the centre pictures.
constexpr int kRoundGlyphW = 61, kRoundGlyphH = 55, kRoundGlyphRow = 348, kRoundFixedRow = 403;
constexpr CSize kRoundTitleSize{122, 110};
constexpr int kWordGlyph = 58;
constexpr CPoint kActionFrameSource{0, 460};
constexpr CSize kActionFrameSize{163, 81};
constexpr CSize kCentrePictureSize{173, 85};
// Stuff sheet: the tip arrow, the prompt sign and its icon.
constexpr CPoint kArrowSource{0, 53};
constexpr CSize kArrowSize{16, 31};
constexpr CPoint kPromptSignSource{0, 244};
constexpr CSize kPromptSignSize{93, 31};
constexpr CPoint kPromptIconSource{102, 114};
constexpr int kPromptIconSize = 47;

// One claim's frame: the first glyph and where it goes, the second glyph (at (83,11)) if any,
// and whether the claimed tile is shown at (98,18).
struct ActionFrame {
    CPoint glyph;
    CPoint glyphAt;
    bool second;
    CPoint secondGlyph;
    bool tile;
};
constexpr ActionFrame kActionFrames[6] = {
    {{0, 116}, {32, 11}, false, {}, true},        // chow
    {{58, 58}, {32, 11}, false, {}, true},        // pong
    {{0, 58}, {32, 11}, false, {}, true},         // kong
    {{58, 0}, {25, 11}, true, {58, 116}, false},  // listen
    {{0, 0}, {25, 11}, true, {58, 116}, false},   // win on a discard
    {{0, 174}, {25, 11}, true, {58, 174}, false}, // self-drawn win
};
constexpr CPoint kSecondGlyphAt{83, 11};
constexpr CPoint kClaimedTileAt{98, 18};
// A kong shown without its tile centres the one glyph.
constexpr CPoint kLoneKongGlyphAt{54, 11};

CRect RectAt(CPoint at, CSize size) {
    return {at.x, at.y, at.x + size.cx, at.y + size.cy};
}

} // namespace

CTableAnimator::CTableAnimator(CTableHost& host, CTablePainter& painter, CQinvarUser* seats,
                               CVoicePack& voices)
    : CTableAnimator(host, painter, seats, voices, TableSheets::Load()) {}

CTableAnimator::CTableAnimator(CTableHost& host, CTablePainter& painter, CQinvarUser* seats,
                               CVoicePack& voices, const TableSheets& sheets)
    : m_host(host), m_painter(painter), m_seats(seats), m_voices(voices), m_sheets(sheets) {}

// The overlays belong to the window, which may already be gone: nothing is touched here.
CTableAnimator::~CTableAnimator() = default;

void CTableAnimator::PlayVoice(std::uint16_t userId, TileCode tile, int action) {
    if (userId < kFirstComputerUserId) return;
    const std::string path = tile != kNoTile ? m_voices.TileVoice(tile)
                             : action != 0   ? m_voices.ActionVoice(action)
                                             : std::string();
    if (path.empty()) return;
    m_host.PlayTableSound(kSoundComputer, path);
}

bool CTableAnimator::ShowRoundTitle(int value) {
    const int overlay = ShowTableCrop(RectAt(table_layout::kRoundTitlePos, kRoundTitleSize));
    CImage* title = m_host.Overlays().Picture(overlay);
    const int winds[2] = {value / 10, value % 10};
    for (int row = 0; row < 2; ++row) {
        // A digit outside the four winds has no glyph; its place stays empty.
        if (winds[row] >= 1 && winds[row] <= 4)
            Blit(title, m_sheets.text, 0, kRoundGlyphH * row, kRoundGlyphW * (winds[row] - 1),
                 kRoundGlyphRow, kRoundGlyphW, kRoundGlyphH);
        Blit(title, m_sheets.text, kRoundGlyphW, kRoundGlyphH * row, kRoundGlyphW * row,
             kRoundFixedRow, kRoundGlyphW, kRoundGlyphH);
    }
    m_host.InvalidateTable(m_host.Overlays().Rect(overlay));
    const std::string sound = TableSounds::Formatted("HomeWindFormat", value);
    if (!sound.empty()) m_host.PlayTableSound(kSoundAssist, sound);
    if (!m_host.PauseScaled(1500)) return false;
    return DissolveOverlay(overlay);
}

bool CTableAnimator::ShowCentrePicture(int variant) {
    if (!m_host.Pause(200)) return false;
    const int overlay = ShowTableCrop(RectAt(table_layout::kCentrePicturePos, kCentrePictureSize));
    Blit(m_host.Overlays().Picture(overlay), m_sheets.text, 0, 0, 116,
         variant != 0 ? 0 : kCentrePictureSize.cy, kCentrePictureSize.cx, kCentrePictureSize.cy);
    m_host.InvalidateTable(m_host.Overlays().Rect(overlay));
    if (!m_host.Pause(1500)) return false;
    return DissolveOverlay(overlay);
}

bool CTableAnimator::PlayActionAnimation(std::uint16_t userId, int kind, TileCode tile) {
    const int seat = SeatOfUser(m_seats, userId);
    if (seat < 0 || seat > 3 || kind < 0 || kind > 5) return true;
    const ActionFrame& frame = kActionFrames[kind];
    const int overlay =
        ShowTableCrop(RectAt(table_layout::kActionFramePos[seat], kActionFrameSize));
    CImage* picture = m_host.Overlays().Picture(overlay);
    Blit(picture, m_sheets.text, 0, 0, kActionFrameSource.x, kActionFrameSource.y,
         kActionFrameSize.cx, kActionFrameSize.cy);
    const bool loneKong = kind == 2 && tile == kNoTile;
    const CPoint glyphAt = loneKong ? kLoneKongGlyphAt : frame.glyphAt;
    Blit(picture, m_sheets.text, glyphAt.x, glyphAt.y, frame.glyph.x, frame.glyph.y, kWordGlyph,
         kWordGlyph);
    if (frame.second)
        Blit(picture, m_sheets.text, kSecondGlyphAt.x, kSecondGlyphAt.y, frame.secondGlyph.x,
             frame.secondGlyph.y, kWordGlyph, kWordGlyph);
    if (frame.tile && IsValidTile(tile) && picture)
        m_painter.DrawLyingFace(*picture, kClaimedTileAt.x, kClaimedTileAt.y, tile);
    m_host.InvalidateTable(m_host.Overlays().Rect(overlay));
    if (!m_host.PauseScaled(1000)) return false;
    HideOverlay(overlay);
    return true;
}

bool CTableAnimator::ShowTipsHint(TileCode tile, std::uint32_t ms) {
    // One hint at a time: a second one would wait inside the first one's pauses. (When the
    // table goes during a pause, nothing here is touched again, the flag included.)
    if (m_tipRunning || !m_seats || tile == kNoTile) return true;
    const CQinvarUser& own = m_seats[0];
    const int first = own.m_byFirstConcealed;
    const int last = std::min<int>(own.m_byLastConcealed, CQinvarUser::kHandSlots - 1);
    int slot = -1;
    for (int i = first; i <= last && slot < 0; ++i)
        if (own.m_byHand[i] == tile) slot = i;
    if (slot < 0) return true;

    m_tipRunning = true;
    m_painter.Panels().MarkTurnSeat(0);
    if (!m_host.Pause(50)) return false;
    m_host.PlayTableSound(kSoundEffect, m_host.Sounds().notify);
    m_tipShown = true;
    const CPoint at = m_painter.Hands().SlotPosition(0, slot);
    const int overlay = ShowTableCrop(RectAt({at.x + 7, at.y - 41}, kArrowSize));
    Blit(m_host.Overlays().Picture(overlay), m_sheets.stuff, 0, 0, kArrowSource.x, kArrowSource.y,
         kArrowSize.cx, kArrowSize.cy);
    m_host.InvalidateTable(m_host.Overlays().Rect(overlay));

    for (std::uint32_t waited = 0; waited < ms && m_tipShown;) {
        const std::uint32_t step = std::min(kHintStepMs, ms - waited);
        if (!m_host.Pause(step)) return false;
        waited += step;
    }
    if (m_tipShown) {
        if (!DissolveOverlay(overlay)) return false;
    } else {
        HideOverlay(overlay);
    }
    m_tipShown = false;
    m_tipRunning = false;
    m_painter.Panels().MarkTurnSeat(own.m_wUserID);
    return true;
}

void CTableAnimator::ShowPromptMark(bool shown) {
    if (!shown) {
        if (!m_promptMarkShown) return;
        m_promptMarkShown = false;
        HideOverlay(m_promptMarkOverlay);
        m_promptMarkOverlay = 0;
        const CPoint icon = table_layout::kPromptIconPos;
        m_host.InvalidateTable(
            m_painter.RestoreBackground(icon.x, icon.y, kPromptIconSize, kPromptIconSize));
        return;
    }
    if (m_host.IsOwnAutoPlay()) return;
    // Shown again while shown: the sign is already there; only the icon is drawn anew. The
    // sign stays a long while: around its shape the table shows as it is at each moment.
    if (!m_host.Overlays().IsShown(m_promptMarkOverlay)) {
        m_promptMarkOverlay =
            ShowKeyedCanvas(RectAt(table_layout::kPromptMarkPos, kPromptSignSize));
        Blit(m_host.Overlays().Picture(m_promptMarkOverlay), m_sheets.stuff, 0, 0,
             kPromptSignSource.x, kPromptSignSource.y, kPromptSignSize.cx, kPromptSignSize.cy);
        m_host.InvalidateTable(m_host.Overlays().Rect(m_promptMarkOverlay));
    }
    const CPoint icon = table_layout::kPromptIconPos;
    Blit(&m_painter.Picture(), m_sheets.stuff, icon.x, icon.y, kPromptIconSource.x,
         kPromptIconSource.y, kPromptIconSize, kPromptIconSize);
    m_host.InvalidateTable(RectAt(icon, {kPromptIconSize, kPromptIconSize}));
    m_promptMarkShown = true;
}

bool CTableAnimator::DissolveOverlay(int overlayId) {
    TableOverlays& overlays = m_host.Overlays();
    for (int level = 0; level < kDissolveSteps; ++level) {
        // Whatever the table picture shows now under the overlay is what comes back.
        CImage* picture = overlays.Picture(overlayId);
        if (!picture) return true;
        const CRect r = overlays.Rect(overlayId);
        const CDib& table = m_painter.Picture();
        // The dissolve's last pattern level already copies every pixel; the ninth step makes
        // sure of it whatever the pattern.
        if (level + 1 < kDissolveSteps)
            CopyDissolve(*picture, &table, 0, 0, r.left, r.top, r.Width(), r.Height(), level);
        else
            picture->Blt(&table, 0, 0, r.left, r.top, r.Width(), r.Height());
        m_host.InvalidateTable(r);
        if (level + 1 < kDissolveSteps && !m_host.Pause(kDissolveStepMs)) return false;
    }
    HideOverlay(overlayId);
    return true;
}

int CTableAnimator::ShowTableCrop(const CRect& r) {
    // The whole rectangle, even where it leaves the table picture, so that what is drawn into
    // it lands where the caller put it; the part outside is never on the window.
    auto picture = std::make_unique<CImage>(r.Width(), r.Height());
    picture->Fill(0);
    picture->Blt(&m_painter.Picture(), 0, 0, r.left, r.top, r.Width(), r.Height());
    return m_host.Overlays().Show(std::move(picture), r.TopLeft());
}

int CTableAnimator::ShowKeyedCanvas(const CRect& r) {
    auto picture = std::make_unique<CImage>(r.Width(), r.Height());
    picture->Fill(CLR_SKIN_KEY);
    return m_host.Overlays().Show(std::move(picture), r.TopLeft(), true);
}

void CTableAnimator::HideOverlay(int overlayId) {
    const CRect covered = m_host.Overlays().Hide(overlayId);
    if (!covered.IsRectEmpty()) m_host.InvalidateTable(covered);
}

void CTableAnimator::Blit(CImage* target, const CImage* sheet, int dx, int dy, int sx, int sy,
                          int cx, int cy) {
    if (!target || !sheet) return;
    target->BltTransparent(sheet, dx, dy, sx, sy, cx, cy, CLR_SKIN_KEY);
}

int CTableAnimator::RandomBelow(int n) {
    // The high bits: the low bits of a linear congruential generator repeat quickly.
    return n > 0 ? static_cast<int>((m_painter.Random() >> 16) % static_cast<std::uint32_t>(n)) : 0;
}
