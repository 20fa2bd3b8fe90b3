// TableSeats: the commands about who sits at the table and how a hand ends. The replayed ones
// seat the players, change masters, let players go and come, start a hand, and end it with a
// drawn game, the hands shown or the result (true means holding replay, or the table gone);
// the immediate ones take pass answers, other seats' auto-play, tips, the table note and low
// points as they arrive.
#pragma once

#include "net/packet.h"
#include "table/table_command_context.h"

struct TableSheets;

class TableSeats : private TableCommandFamily {
public:
    TableSeats(const TableCommandContext& context, const TableSheets& sheets);

    // Handled on arrival (table_seats.cpp).
    void OnPassAnswer(const Packet& packet, bool drawPrompt);
    void OnSeatAutoPlay(const Packet& packet);
    void OnTipsAnswer(const Packet& packet);
    void OnTableNote(const Packet& packet);
    void OnLowPoints(const Packet& packet);

    // Replayed (table_seats.cpp).
    bool OnReset(const Packet& packet);
    bool OnKicked(const Packet& packet);
    bool OnDrawnGame(const Packet& packet);
    bool OnHandsShow(const Packet& packet);
    bool OnResultCommand(const Packet& packet);
    bool OnSeatBytes(const Packet& packet);
    bool OnMustPass();
    bool OnMaster(const Packet& packet);
    bool OnChangeSeats();
    bool OnPlayerLeft(const Packet& packet);
    bool OnPlayerJoined(const Packet& packet);
    bool OnNewHand(const Packet& packet);

    // table_seats_result.cpp
    // The seat-picture update of 2252; false when no seat holds that account yet.
    bool OnPlayerIcon(const Packet& packet);

private:
    // table_seats_result.cpp: the board, the seats' new points, the game log; false when the
    // table went.
    bool ShowResult(const Packet& packet);

    const TableSheets& m_sheets;
};
