// TableClaims: the replayed commands of the claims: the offers made to the own seat (to declare
// ready, to claim a discard or a kong) and every seat's claim, kong, ready declaration and win
// as the server announces it. Each returns true when it holds replay.
#pragma once

#include "net/packet.h"
#include "table/table_command_context.h"

class CQinvarUser;

class TableClaims : private TableCommandFamily {
public:
    explicit TableClaims(const TableCommandContext& context);

    // 3018: the own seat may declare itself ready.
    bool OnListenOffer(const Packet& packet);
    // 3026 (and 3018): the own seat may claim the discard, a kong or the win.
    bool OnClaimOptions(const Packet& packet);
    // 3028: a seat's claim, kong, ready declaration or win.
    bool OnAction(const Packet& packet);

private:
    struct Claim;
    bool ShowMeldClaim(const Claim& claim, CQinvarUser& seat);
    bool ShowWinClaim(const Claim& claim, CQinvarUser& seat);
};
