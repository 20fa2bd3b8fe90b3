// TableTurns: the replayed commands that run a hand up to the claims: the dice for the seats
// and the wall break, the deal and its flowers, the discard and draw prompts, discards, flowers
// during play and drawn tiles. Each keeps the seat records in step with the server and shows
// the change; true means it holds replay for the prompt it opened.
#pragma once

#include "net/packet.h"
#include "table/table_command_context.h"
#include "table/tile_code.h"

#include <string>

class TableTurns : private TableCommandFamily {
public:
    explicit TableTurns(const TableCommandContext& context);

    // table_turns.cpp
    bool OnRollPrompt(const Packet& packet);
    bool OnDice(const Packet& packet);
    bool OnRollAgain(const Packet& packet);
    bool OnNewDeal(const Packet& packet);
    bool OnDeal(const Packet& packet);
    bool OnDealFlowers(const Packet& packet);
    bool OnFlower(const Packet& packet);
    bool OnDiscardPrompt(const Packet& packet);
    bool OnDiscardShow(const Packet& packet, bool changeOwnHand);
    bool OnDrawPrompt(const Packet& packet);
    bool OnRedraw(const Packet& packet);
    bool OnTileDrawn(const Packet& packet);

private:
    // table_turns_deal.cpp
    bool DealWall(int d1, int d2, int d3);
    bool ShowOwnDeal(const TileCode tiles[17]);
    bool ReplaceDealFlowers(const Packet& packet);
    bool ReplaceFlowers(const Packet& packet);
    void ShowLabel(const std::string& text);
};
