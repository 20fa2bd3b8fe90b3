// SeatPanelPainter: the seat panels (picture, name, points, winds and marks), the seat winds'
// tiles, the turn mark, the listen marks, the round indicator and the countdown on the table
// picture. Part of CTablePainter: it draws through the painter's picture and reads the seat
// records.
#pragma once

#include "platform/core/wintypes.h"
#include "platform/gfx/gdi.h"

#include <cstdint>
#include <memory>

class CImage;
class CQinvarUser;
class CTableHost;
class CTablePainter;

class SeatPanelPainter {
public:
    SeatPanelPainter(CTablePainter& table, CTableHost& host, CQinvarUser* seats);
    ~SeatPanelPainter();

    // Stores each seat's wind from the four (user id << 16 | wind) values and shows it, with
    // its sound and a pause after each seat; false when the table went during a pause.
    bool SetSeatWinds(const std::uint32_t values[4]);
    // -1 (or any value outside 0-3): all four; nothing while the result board covers them.
    void DrawSeatPanel(int seat);
    CRect PanelRect(int seat) const;
    void MarkTurnSeat(std::uint16_t userId);
    int TurnSeat() const { return m_turnSeat; }
    void MarkListening(std::uint16_t userId);
    void ShowRoundIndicator(int value);
    bool IsRoundIndicatorShown() const { return m_roundIndicator != 0; }
    void DrawCountdown(int seconds);
    // The font of the seat panels' names and points.
    const platform::Font& TextFont() const { return m_panelFont; }
    // What the turn mark saved lay on the old picture: pasted back now it would bring that back.
    void ForgetTurnMark();

private:
    CTablePainter& m_table;
    CTableHost& m_host;
    CQinvarUser* m_seats;
    platform::Font m_panelFont;
    int m_turnSeat = -1;
    std::unique_ptr<CImage> m_turnSaved;
    int m_roundIndicator = 0;
};
