// WaitSeats: the waiting room's picture: the background (a wallpaper in two random colours with
// the four seat frames, the table in its mode's colour and the chat band), the table title and
// the password and note marks, and the four seats, each with the player's frame, name, points
// and picture, placed by chair relative to the user's own. Part of CWaitWnd: it draws into the
// room's canvas, reads the seat records and invalidates what it drew in the window.
#pragma once

#include "media/dib.h"
#include "media/draw_image.h"
#include "media/gif_ex.h"
#include "platform/gfx/gdi.h"
#include "platform/ui/window.h"

#include <array>
#include <cstdint>
#include <memory>

class WaitSeats {
public:
    // What shows where the canvas could not be made.
    static constexpr COLORREF kNoCanvasColour = RGB(0x1E, 0x5A, 0x36);

    // The font is the room's: set before anything is drawn, it may change until then.
    WaitSeats(platform::Window& window, CDrawImage& canvas, const platform::Font& font,
              std::array<CGifEx, 4>& animations);

    // (chair - own chair) mod 4.
    static int SeatPosition(std::uint8_t chair, std::uint8_t ownChair);
    // The position record `record` is drawn at (0 for the user's own record).
    static int PositionOfRecord(int record);
    // The record drawn at a position; -1 when none of the records 1-3 sits there.
    static int RecordAtPosition(int position);
    static CRect SeatRect(int position);
    static CRect PictureRect(int position);
    static CRect NameRect(int position);
    static CRect PointsRect(int position);

    // The two wallpaper colours of this room, dark and light, drawn at random.
    void PickColours();
    // The ImageStuff picture (the image cache's; null when missing).
    void SetStuff(const CImage* stuff) { m_pStuff = stuff; }

    // The background anew, with the marks, the title and the user's own seat.
    void DrawTitle();
    void DrawMarks(bool invalidate);
    // Draws record `record` at seat position `position` (both 0-3, else nothing).
    void DrawSeat(int position, int record);
    // Draws a record where it sits: 0 at the user's own seat, 1-3 at their chairs.
    void DrawRecord(int record);
    // Draws the seat of the player with this account id where he sits; nothing when no record
    // holds it.
    void PlaceSeat(std::uint32_t accountId);
    void RedrawOtherSeats();
    // The user's own points anew, over the frame's own pixels.
    void DrawOwnPoints();
    // The seat at `position` empty: its animation stopped and hidden, the background back.
    void ClearSeat(int position);

    const CImage* GetBackground() const { return m_background.get(); }
    COLORREF GetDarkColour() const { return m_crDark; }
    COLORREF GetLightColour() const { return m_crLight; }

private:
    void RestoreFromBackground(const CRect& rect);

    platform::Window& m_window;
    CDrawImage& m_canvas;
    const platform::Font& m_font;
    std::array<CGifEx, 4>& m_animations;
    std::unique_ptr<CImage> m_background;
    const CImage* m_pStuff = nullptr;
    COLORREF m_crDark = 0, m_crLight = 0;
};
