// The seat panels (picture, name, points, winds and marks), the seat winds' tiles, the turn
// mark, the listen marks, the round indicator and the countdown.
#include "table/seat_panel_painter.h"

#include "skin/shell_services.h"
#include "table/table_painter.h"

#include "skin/format_big_number.h"
#include "table/table_host.h"
#include "table/table_layout.h"
#include "table/table_seat_picture.h"
#include "table/table_sounds.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr CRect kPanelBackOwn{214, 0, 214 + 108, 170};
constexpr CRect kPanelBackOther{322, 0, 322 + 108, 170};
constexpr CRect kNameRect{4, 128, 104, 145};
constexpr CRect kPointsRect{4, 147, 104, 164};
constexpr COLORREF kNameColour = RGB(0, 0, 0);
constexpr COLORREF kPointsColour = RGB(255, 0, 0);
constexpr CSize kSeatWindIcon{36, 20};
constexpr CPoint kSeatWindAt{2, 106};
constexpr CRect kMasterIcon{108, 22, 108 + 21, 22 + 17};
constexpr CPoint kMasterAt{82, 87};
constexpr CSize kHandWindIcon{20, 20};
constexpr CPoint kHandWindAt{87, 106};
constexpr CRect kDealerMark{81, 21, 81 + 25, 21 + 20};
constexpr CPoint kDealerAt{38, 106};
constexpr CRect kRepeatMark{130, 21, 130 + 24, 21 + 20};
constexpr CPoint kRepeatAt{61, 106};
constexpr CSize kSmallDigit{6, 9};
constexpr int kSmallDigitsY = 111, kTwoDigitsX = 68, kOneDigitX = 71;
constexpr std::uint32_t kWindPauseMs = 500;
constexpr CRect kTurnArrow[4] = {
    {0, 53, 16, 84}, {32, 53, 63, 69}, {16, 53, 32, 84}, {32, 69, 63, 85}};
constexpr CRect kListenBarAcross{107, 41, 107 + 67, 41 + 12};
constexpr CRect kListenBarAlong{204, 52, 204 + 10, 52 + 58};
constexpr CRect kRoundFrame{63, 53, 63 + 46, 53 + 46};
// These are places on the table picture, not offsets inside the frame: ShowRoundIndicator hands
// them to Put unchanged. If the indicator's rectangle in table_layout moves, they must move with
// it. The same holds for the countdown's digit places below.
constexpr CPoint kRoundGlyphs[2] = {{595, 349}, {595, 369}};
constexpr CSize kRoundGlyph{18, 14};
constexpr CRect kCountdownBack{168, 122, 168 + 46, 122 + 39};
constexpr CSize kCountdownDigit{14, 19};
constexpr int kCountdownDigitsX = 401, kCountdownDigitsY = 275;
constexpr int kCountdownMax = 99;
constexpr int kPanelFontHeight = -12; // 9 points at 96 dpi

// Uses the shell's default font when there is one. Otherwise it keeps the face of a default-built
// font and sets the height; a negative height measures the characters themselves, without the
// internal leading.
platform::Font PanelFont() {
    if (const platform::Font* font = DefaultFont()) return *font;
    platform::FontRequest request;
    request.face = platform::Font().Request().face;
    request.height = kPanelFontHeight;
    return platform::Font(request);
}

// A block of the stuff sheet into the panel, keyed or copied.
void PutStuff(CDib& panel, const CImage* stuff, CPoint at, const CRect& source, bool keyed = true) {
    // Without a stuff sheet the call does nothing, so a panel still gets its background and texts.
    // Keyed drawing skips the pixels in the skin's key colour; plain copying takes the block
    // whole.
    if (!stuff) return;
    if (keyed)
        panel.BltTransparent(stuff, at.x, at.y, source.left, source.top, source.Width(),
                             source.Height(), CLR_SKIN_KEY);
    else
        panel.Blt(stuff, at.x, at.y, source.left, source.top, source.Width(), source.Height());
}

CRect Sized(CPoint at, CSize size) {
    return {at.x, at.y, at.x + size.cx, at.y + size.cy};
}

// The stay count's marks: the dealer, and from the second hand on the repeat mark with the
// number of repeats (two digits at most).
void DrawStayMarks(CDib& panel, const CImage* stuff, int stay) {
    if (stay <= 0) return;
    PutStuff(panel, stuff, kDealerAt, kDealerMark);
    if (stay <= 1) return;
    PutStuff(panel, stuff, kRepeatAt, kRepeatMark);
    // The dealer's first hand is not a repeat: a count of 12 gives 11 repeats, drawn as two digits
    // at x 68 and 74. A single digit stands at x 71, centred between those places.
    const int repeats = (stay - 1) % 100;
    auto digit = [&](int x, int d) {
        PutStuff(panel, stuff, {x, kSmallDigitsY}, Sized({kSmallDigit.cx * d, 42}, kSmallDigit));
    };
    if (repeats >= 10) {
        digit(kTwoDigitsX, repeats / 10);
        digit(kTwoDigitsX + kSmallDigit.cx, repeats % 10);
    } else {
        digit(kOneDigitX, repeats);
    }
}

} // namespace

SeatPanelPainter::SeatPanelPainter(CTablePainter& table, CTableHost& host, CQinvarUser* seats)
    : m_table(table), m_host(host), m_seats(seats), m_panelFont(PanelFont()) {}
SeatPanelPainter::~SeatPanelPainter() = default;

// Drops the saved pixels without pasting them back, so an arrow still on the picture stays there.
// This suits a picture that has been redrawn, where the old pixels would be stale.
void SeatPanelPainter::ForgetTurnMark() {
    m_turnSaved.reset();
    m_turnSeat = -1;
}

CRect SeatPanelPainter::PanelRect(int seat) const {
    if (!CTablePainter::ValidSeat(seat)) return {};
    return Sized(table_layout::kPanelPos[seat],
                 {table_layout::kPanelWidth, table_layout::kPanelHeight});
}

void SeatPanelPainter::DrawSeatPanel(int seat) {
    if (m_host.IsDestroying() || m_host.IsResultShowing() || !m_table.CleanBackground()) return;
    // A seat number outside the valid ones means the whole table: the call repeats itself for
    // seats 0-3 and ends there.
    if (!CTablePainter::ValidSeat(seat)) {
        for (int s = 0; s < 4; ++s)
            DrawSeatPanel(s);
        return;
    }
    const CQinvarUser& user = m_seats[seat];
    const CRect rect = PanelRect(seat);
    CDrawImage panel;
    // The panel is composed in its own image and pasted in one step. If that image can't be
    // created, the old panel stays on the table.
    if (!panel.Create(rect.Width(), rect.Height())) return;
    // The clean background goes in first because the panel's back is drawn keyed and lets it show
    // through. Copying from the current picture instead would bring back the old texts and marks.
    panel.Blt(m_table.CleanBackground(), 0, 0, rect.left, rect.top, rect.Width(), rect.Height());
    const CImage* stuff = m_table.Sheets().stuff;
    PutStuff(panel, stuff, {0, 0}, seat == 0 ? kPanelBackOwn : kPanelBackOther);

    panel.DrawTextRect(m_panelFont, kNameRect, user.m_strName, kNameColour,
                       platform::DT_CENTER | platform::DT_SINGLELINE);
    // Empty seats and computers show no points, though the name field is still drawn for them.
    if (!user.IsEmpty() && !user.IsComputer()) {
        std::uint8_t unit = 0;
        panel.DrawTextRect(m_panelFont, kPointsRect, FormatSignedBigNumber(user.m_llPoints, unit),
                           kPointsColour, platform::DT_CENTER | platform::DT_SINGLELINE);
    }
    // The wind selects the icon by its column, so seat wind 2 is cut at x 72. Values of 4 and
    // above have no icon and leave the place bare. The seat wind is copied whole, the hand wind
    // below it keyed.
    if (user.m_bySeatWind < 4)
        PutStuff(panel, stuff, kSeatWindAt,
                 Sized({kSeatWindIcon.cx * user.m_bySeatWind, 0}, kSeatWindIcon), false);
    if (user.m_byHandWind < 4)
        PutStuff(panel, stuff, kHandWindAt,
                 Sized({kHandWindIcon.cx * user.m_byHandWind, 21}, kHandWindIcon));
    DrawStayMarks(panel, stuff, user.m_byStayCount);

    // The panel has to be pasted before the seat picture, which is drawn straight into the table
    // picture and would otherwise be covered.
    m_table.Picture().Paste(&panel, rect.left, rect.top);
    const CRect picture{rect.left + table_layout::kPanelPicture.left,
                        rect.top + table_layout::kPanelPicture.top,
                        rect.left + table_layout::kPanelPicture.right,
                        rect.top + table_layout::kPanelPicture.bottom};
    DrawTableSeatPicture(m_table.Picture(), picture.TopLeft(), user, m_host.SeatAnimation(seat),
                         picture, stuff, seat == 0 ? AutoPlayBadge::Centre : AutoPlayBadge::Corner);
    // The master's mark lies in the picture's corner: drawn after it, so the picture keeps it.
    if (user.m_byMaster && stuff)
        m_table.Put(stuff, rect.left + kMasterAt.x, rect.top + kMasterAt.y, kMasterIcon);
    m_table.Invalidate(rect);
}

// Goes by seat, not by the order of the values, and looks for the value that carries the seat's
// user id. The id is in the upper 16 bits and the wind in the lowest byte: 0x00070002 gives user 7
// wind 2. A seat without a match keeps its wind.
bool SeatPanelPainter::SetSeatWinds(const std::uint32_t values[4]) {
    for (int seat = 0; seat < 4; ++seat) {
        CQinvarUser& user = m_seats[seat];
        for (int i = 0; i < 4; ++i) {
            const std::uint16_t userId = static_cast<std::uint16_t>(values[i] >> 16);
            const int wind = static_cast<int>(values[i] & 0xFF);
            // A wind beyond the four has no tile, no icon and no sound.
            if (userId == 0 || userId != user.m_wUserID || wind >= 4) continue;
            // The record is updated before DrawSeatPanel, which reads the wind from it.
            user.m_bySeatWind = static_cast<std::uint8_t>(wind);
            const CPoint at = table_layout::kWindTilePos[seat];
            m_table.DrawTile(0, at.x, at.y, kTileFaceFull,
                             static_cast<TileCode>(kFirstWindTile + wind));
            DrawSeatPanel(seat);
            // The sound's number counts from 1, so winds 0-3 ask for 1-4. With no format
            // configured the step is silent.
            if (!m_host.Sounds().homeFormat.empty())
                m_host.PlayTableSound(kSoundAssist, TableSounds::Formatted("HomeFormat", wind + 1));
        }
        // A false from Pause ends the work at once, leaving the later seats without their winds;
        // the caller gets false and can tell. The pause also follows a seat that had no match, so
        // a full run asks for five pauses of 500 ms, counting the one after the loop.
        if (!m_host.Pause(kWindPauseMs)) return false;
    }
    return m_host.Pause(kWindPauseMs);
}

void SeatPanelPainter::MarkTurnSeat(std::uint16_t userId) {
    // The old mark is undone before the new seat is looked up. So an id that belongs to no seat
    // simply removes the arrow, and a repeated call for the same seat doesn't save the arrow as
    // background.
    if (m_turnSaved && CTablePainter::ValidSeat(m_turnSeat)) {
        const CRect& r = table_layout::kTurnMark[m_turnSeat];
        m_table.Picture().Paste(m_turnSaved.get(), r.left, r.top);
        m_table.Invalidate(r);
    }
    m_turnSaved.reset();
    m_turnSeat = -1;
    const int seat = m_table.SeatOfUser(userId);
    if (seat < 0) return;
    const CRect& r = table_layout::kTurnMark[seat];
    // The pixels under the arrow are saved before it is drawn; the next call pastes them back.
    // Whatever else is drawn in that rectangle meanwhile is lost with the arrow.
    m_turnSaved.reset(m_table.Picture().Crop(r.left, r.top, r.Width(), r.Height()));
    m_turnSeat = seat;
    m_table.Put(m_table.Sheets().stuff, r.left, r.top, kTurnArrow[seat]);
    m_table.Invalidate(r);
}

void SeatPanelPainter::MarkListening(std::uint16_t userId) {
    const int seat = m_table.SeatOfUser(userId);
    if (seat < 0) return;
    const CPoint at = table_layout::kListenMarkPos[seat];
    // Seats 0 and 2 get the wide bar, seats 1 and 3 the tall one. The rectangle Put returns is the
    // area to repaint.
    m_table.Invalidate(m_table.Put(m_table.Sheets().stuff, at.x, at.y,
                                   seat % 2 == 0 ? kListenBarAcross : kListenBarAlong));
}

void SeatPanelPainter::ShowRoundIndicator(int value) {
    m_roundIndicator = value;
    const CRect& frame = table_layout::kRoundIndicator;
    m_table.RestoreBackground(frame);
    m_table.Put(m_table.Sheets().stuff, frame.left, frame.top, kRoundFrame);
    // Tens and units only: 25 gives 2 and 5, and 125 gives the same. The glyph strip starts with
    // 1, so a 5 is cut at x 57 + 18 * 4 = 129. Zero and the digits of a negative value are
    // skipped, which leaves their place empty in the frame.
    const int digits[2] = {value / 10 % 10, value % 10};
    for (int i = 0; i < 2; ++i) {
        if (digits[i] < 1) continue; // no glyph for 0
        m_table.Put(m_table.Sheets().stuff, kRoundGlyphs[i].x, kRoundGlyphs[i].y,
                    Sized({57 + kRoundGlyph.cx * (digits[i] - 1), 100}, kRoundGlyph));
    }
    m_table.Invalidate(frame);
}

void SeatPanelPainter::DrawCountdown(int seconds) {
    const CRect& box = table_layout::kCountdownBox;
    // The background is restored on every call, so the old digits don't show through the new ones.
    // Zero or a negative number of seconds stops there and thus clears the countdown.
    m_table.RestoreBackground(box);
    if (seconds > 0) {
        m_table.Put(m_table.Sheets().stuff, box.left, box.top, kCountdownBack);
        char text[4];
        // Capping at 99 keeps the text at two digits, which the loop below relies on. Seven
        // seconds become "07", and its second digit is cut from the sheet at y 19 * 7 = 133.
        std::snprintf(text, sizeof text, "%02d", std::min(seconds, kCountdownMax));
        for (int i = 0; i < 2; ++i)
            m_table.Put(m_table.Sheets().stuff, kCountdownDigitsX + kCountdownDigit.cx * i,
                        kCountdownDigitsY,
                        Sized({430, kCountdownDigit.cy * (text[i] - '0')}, kCountdownDigit));
    }
    m_table.Invalidate(box);
}
