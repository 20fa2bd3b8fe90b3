// The waiting room's picture: the seat layout, the background and the seats drawn into it.
#include "lobby/wait_seats.h"

#include "lobby/wait_wnd.h"
#include "media/image_cache.h"
#include "room/seat_picture.h"
#include "room/seat_record.h"
#include "room/table_settings.h"
#include "skin/format_big_number.h"
#include "texts/texts.h"

#include <cstdio>
#include <random>

namespace {

// Draws the waiting room into the canvas in two layers: m_background holds the wallpaper, empty
// seat frames, table and chat band, and the marks, title, names, points and pictures go on top in
// the canvas only. To change something, a method copies its rectangle back from m_background and
// draws anew, which wipes the old content. Seats are numbered by position, with the user's own at
// 0, while players come from g_Users, where record 0 is the user. PickColours and SetStuff come
// before DrawTitle, and DrawTitle wipes the other players' seats, so RedrawOtherSeats has to
// follow when any are taken.
constexpr COLORREF kPointsColour = RGB(255, 0, 0);
constexpr COLORREF kTextColour = 0;
constexpr COLORREF kTableFrameColour = RGB(0xC8, 0xC8, 0xC8);
constexpr COLORREF kChatBandColour = RGB(255, 255, 255);

// The seat frames' left-top corners by position; the picture, name and points follow inside.
constexpr CPoint kSeatCorner[4] = {{532, 170}, {532, 0}, {0, 0}, {0, 170}};
// The same size as the frames kStuffSeat and kStuffMasterSeat, which are drawn unscaled. The
// right-hand seats end at 532 + 108 = 640, the canvas width, and the lower seats start at 170,
// where the upper ones end.
constexpr CSize kSeatSize{108, 170};
constexpr CSize kLineSize{100, 17};
constexpr CPoint kPictureOffset{4, 5};
constexpr int kNameOffset = 128;
constexpr int kPointsOffset = 147;

// The table's colour by its mode byte.
COLORREF ModeColour(std::uint8_t mode) {
    // A COLORREF holds red in its lowest byte, so these read as blue, green, red: 0x00FCFF is red
    // 255, green 252, blue 0, a yellow. An unknown mode gives black.
    switch (mode) {
    case 0:
        return 0xFF5A00;
    case 1:
        return 0x118F00;
    case 2:
        return 0x00FCFF;
    case 3:
        return 0x001EFF;
    default:
        return 0;
    }
}

} // namespace

WaitSeats::WaitSeats(platform::Window& window, CDrawImage& canvas, const platform::Font& font,
                     std::array<CGifEx, 4>& animations)
    : m_window(window), m_canvas(canvas), m_font(font), m_animations(animations) {}

// ---- Geometry ----

int WaitSeats::SeatPosition(std::uint8_t chair, std::uint8_t ownChair) {
    // The 8 keeps the sum from going negative for chairs 0 to 3, as % would then give a negative
    // position: chair 0 seen from chair 3 is (0 - 3 + 8) % 4 = 1.
    return (static_cast<int>(chair) - static_cast<int>(ownChair) + 8) % 4;
}

int WaitSeats::PositionOfRecord(int record) {
    if (record == 0) return 0;
    if (record < 1 || record > 3) return -1;
    // Gives 0 for another player whose chair equals the user's own; DrawRecord turns that case
    // away.
    return SeatPosition(g_Users[record].m_byChair, g_Users[0].m_byChair);
}

int WaitSeats::RecordAtPosition(int position) {
    if (position == 0) return 0;
    // Empty records are skipped, as their chair says nothing about who sits there. Should two
    // records claim one chair, the lower one is returned.
    for (int record = 1; record <= 3; ++record)
        if (!g_Users[record].IsEmpty() && PositionOfRecord(record) == position) return record;
    return -1;
}

CRect WaitSeats::SeatRect(int position) {
    // The mask keeps the index inside the four corners whatever comes in: 4 reads corner 0 and -1
    // reads corner 3.
    const CPoint at = kSeatCorner[position & 3];
    return CRect(at.x, at.y, at.x + kSeatSize.cx, at.y + kSeatSize.cy);
}

CRect WaitSeats::PictureRect(int position) {
    const CPoint at = kSeatCorner[position & 3];
    const int x = at.x + kPictureOffset.x, y = at.y + kPictureOffset.y;
    return CRect(x, y, x + kSeatPictureSize, y + kSeatPictureSize);
}

CRect WaitSeats::NameRect(int position) {
    const CPoint at = kSeatCorner[position & 3];
    const int x = at.x + kPictureOffset.x, y = at.y + kNameOffset;
    return CRect(x, y, x + kLineSize.cx, y + kLineSize.cy);
}

CRect WaitSeats::PointsRect(int position) {
    const CPoint at = kSeatCorner[position & 3];
    const int x = at.x + kPictureOffset.x, y = at.y + kPointsOffset;
    return CRect(x, y, x + kLineSize.cx, y + kLineSize.cy);
}

// ---- Drawing ----

void WaitSeats::PickColours() {
    std::random_device seed;
    std::mt19937 random(seed());
    // The distributions work on int because the standard doesn't allow 8-bit types for them;
    // channel narrows the result. As the ranges don't meet, each channel of the light colour is
    // above the same channel of the dark one.
    std::uniform_int_distribution<int> dark(0, 127), light(128, 255);
    // Both ranges lie within a colour channel's 0..255.
    const auto channel = [&random](std::uniform_int_distribution<int>& range) {
        return static_cast<std::uint8_t>(range(random));
    };
    m_crDark = RGB(channel(dark), channel(dark), channel(dark));
    m_crLight = RGB(channel(light), channel(light), channel(light));
}

void WaitSeats::RestoreFromBackground(const CRect& rect) {
    if (!m_canvas.IsValid()) return;
    // Background and canvas have the same size and origin, so source and target coordinates are
    // equal. Without a background the flat colour does the wiping.
    if (m_background)
        m_canvas.Blt(m_background.get(), rect.left, rect.top, rect.left, rect.top, rect.Width(),
                     rect.Height());
    else
        m_canvas.FillRect(rect.left, rect.top, rect.Width(), rect.Height(), kNoCanvasColour);
}

void WaitSeats::DrawTitle() {
    if (!m_canvas.IsValid()) return;
    // Frees the previous background, so a pointer taken earlier from GetBackground is no longer
    // valid after this.
    m_background.reset(theImageReader.MakeWallpaper(CWaitWnd::kWidth, CWaitWnd::kHeight,
                                                    WALLPAPER_AUTO, m_crDark, m_crLight, true));
    if (m_background && m_background->IsValid()) {
        CImage& back = *m_background;
        if (m_pStuff) {
            const CRect& frame = CWaitWnd::kStuffSeat;
            // Plain frames are part of the background, so ClearSeat gets an empty seat back just
            // by restoring the rectangle.
            for (int position = 0; position < 4; ++position) {
                const CRect seat = SeatRect(position);
                back.BltTransparent(m_pStuff, seat.left, seat.top, frame.left, frame.top,
                                    frame.Width(), frame.Height(), CLR_SKIN_KEY);
            }
        }
        const CRect& area = CWaitWnd::kTableArea;
        back.FillRect(area.left, area.top, area.Width(), area.Height(),
                      ModeColour(g_TableSettings.mode));
        back.FrameRect(area.left, area.top, area.Width(), area.Height(), kTableFrameColour, 1);
        // Goes on after the fill, so the mode's colour shows wherever the picture has the key
        // colour.
        if (m_pStuff) {
            const CRect& table = CWaitWnd::kStuffTable;
            back.BltTransparent(m_pStuff, CWaitWnd::kTablePicture.x, CWaitWnd::kTablePicture.y,
                                table.left, table.top, table.Width(), table.Height(), CLR_SKIN_KEY);
        }
        const CRect& band = CWaitWnd::kChatBand;
        back.FillRect(band.left, band.top, band.Width(), band.Height(), kChatBandColour);
        // Covers the whole canvas, including seats, marks and title drawn before; from here on
        // only the marks, the title and the user's own seat are put back.
        m_canvas.Paste(m_background.get(), 0, 0);
    } else {
        // An invalid image is dropped so that RestoreFromBackground sees null and fills with the
        // flat colour instead of copying from it.
        m_background.reset();
        m_canvas.Fill(kNoCanvasColour);
    }
    // No invalidation for each mark, since the whole window is invalidated at the end.
    DrawMarks(false);

    char title[32];
    // "第 %003d 桌"
    std::snprintf(title, sizeof title, texts::kWaitTableTitleFormat,
                  static_cast<int>(g_TableSettings.number));
    m_canvas.DrawTextRect(m_font, CWaitWnd::kTitleRect, title, kTextColour,
                          platform::DT_CENTER | platform::DT_SINGLELINE);
    DrawSeat(0, 0);
    m_window.Invalidate();
}

void WaitSeats::DrawMarks(bool invalidate) {
    if (!m_canvas.IsValid()) return;
    struct Mark {
        const CRect& place;
        const CRect& piece;
        bool shown;
    };
    const Mark marks[] = {
        {CWaitWnd::kLockRect, CWaitWnd::kStuffLock, !g_TableSettings.password.empty()},
        {CWaitWnd::kNoteRect, CWaitWnd::kStuffNote, !g_TableSettings.note.empty()},
    };
    for (const Mark& m : marks) {
        // Restored even when the mark isn't shown: this is what removes it once the password or
        // note becomes empty.
        RestoreFromBackground(m.place);
        if (m.shown && m_pStuff)
            m_canvas.BltTransparent(m_pStuff, m.place.left, m.place.top, m.piece.left, m.piece.top,
                                    m.piece.Width(), m.piece.Height(), CLR_SKIN_KEY);
        if (invalidate) m_window.Invalidate(m.place);
    }
}

void WaitSeats::DrawSeat(int position, int record) {
    if (position < 0 || position > 3 || record < 0 || record > 3) return;
    if (!m_canvas.IsValid()) return;
    // Whether the record is empty isn't asked here: it would be drawn as a seat with its leftover
    // values. PlaceSeat and RedrawOtherSeats check that for records 1 to 3 beforehand.
    const CQinvarUser& user = g_Users[record];
    const CRect seat = SeatRect(position);
    // What the seat showed before (another player's name, a longer number) goes first.
    RestoreFromBackground(seat);
    if (m_pStuff) {
        const CRect& frame = user.m_byMaster ? CWaitWnd::kStuffMasterSeat : CWaitWnd::kStuffSeat;
        m_canvas.BltTransparent(m_pStuff, seat.left, seat.top, frame.left, frame.top, frame.Width(),
                                frame.Height(), CLR_SKIN_KEY);
    }
    m_canvas.DrawTextRect(m_font, NameRect(position), user.m_strName, kTextColour,
                          platform::DT_CENTER | platform::DT_SINGLELINE);
    std::uint8_t unit = 0;
    m_canvas.DrawTextRect(m_font, PointsRect(position),
                          FormatSignedBigNumber(user.m_llPoints, unit), kPointsColour,
                          platform::DT_CENTER | platform::DT_VCENTER | platform::DT_SINGLELINE);
    const CRect picture = PictureRect(position);
    DrawSeatPicture(m_canvas, picture.TopLeft(), user,
                    &m_animations[static_cast<std::size_t>(position)], picture);
    m_window.Invalidate();
}

void WaitSeats::DrawRecord(int record) {
    if (record == 0) {
        DrawSeat(0, 0);
        return;
    }
    const int position = PositionOfRecord(record);
    // Another player cannot sit in the user's own chair: a server that says so draws nothing
    // over the user's seat.
    if (position <= 0) return;
    DrawSeat(position, record);
}

void WaitSeats::PlaceSeat(std::uint32_t accountId) {
    // The user's own account is settled first, so a record 1 to 3 with the same id is never drawn
    // for it.
    if (accountId == g_Users[0].m_dwAccountID) {
        DrawSeat(0, 0);
        return;
    }
    for (int record = 1; record <= 3; ++record) {
        const CQinvarUser& user = g_Users[record];
        if (!user.IsEmpty() && user.m_dwAccountID == accountId) {
            DrawRecord(record);
            return;
        }
    }
}

void WaitSeats::RedrawOtherSeats() {
    // Every seated player, computer players (who have no account id) too: the background
    // under them was drawn anew.
    for (int record = 1; record <= 3; ++record)
        if (!g_Users[record].IsEmpty()) DrawRecord(record);
}

// Redraws the points line alone, leaving the name, picture and animation of the seat untouched.
void WaitSeats::DrawOwnPoints() {
    if (!m_canvas.IsValid()) return;
    const CRect points = PointsRect(0);
    RestoreFromBackground(points);
    if (m_pStuff) {
        // The frame's own pixels under the number come back with it.
        const CRect& frame =
            g_Users[0].m_byMaster ? CWaitWnd::kStuffMasterSeat : CWaitWnd::kStuffSeat;
        const CRect seat = SeatRect(0);
        // The line's offset within the seat is carried over to the frame's piece. The line is at
        // (536, 317) and the seat at (532, 170), so the offset is (4, 147), and the source starts
        // at (217, 147) in the plain frame or (325, 147) in the master's.
        m_canvas.BltTransparent(
            m_pStuff, points.left, points.top, frame.left + points.left - seat.left,
            frame.top + points.top - seat.top, points.Width(), points.Height(), CLR_SKIN_KEY);
    }
    std::uint8_t unit = 0;
    m_canvas.DrawTextRect(m_font, points, FormatSignedBigNumber(g_Users[0].m_llPoints, unit),
                          kPointsColour,
                          platform::DT_CENTER | platform::DT_VCENTER | platform::DT_SINGLELINE);
    m_window.Invalidate(points);
}

void WaitSeats::ClearSeat(int position) {
    // Position 0 is refused: the user's own seat can't be emptied.
    if (position < 1 || position > 3) return;
    CGifEx& animation = m_animations[static_cast<std::size_t>(position)];
    // The animation is a child window of its own, so restoring the canvas beneath would not take
    // it off the screen.
    animation.Stop();
    animation.Show(false);
    RestoreFromBackground(SeatRect(position));
    m_window.Invalidate(SeatRect(position));
}
