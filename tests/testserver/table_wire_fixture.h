// Whole games over 127.0.0.1: scripted clients log in, sit down at one table, the first of
// them starts it (computer players take the empty seats) and all play by the scripted table
// client's policy, each over its own connection to a server on its own thread.
#pragma once

#include "lobby_fixture.h"

#include "support/scripted_table_client.h"

#include <poll.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace wiretest {

using testsupport::ScriptedLobbyClient;
using testsupport::ScriptedTableClient;

// Countdowns the client accepts (3 s) and a short grace, so a prompt nobody answers would
// cost two seconds, not most of a minute; the tests check that none ran out.
inline ServerConfig GameConfig(std::uint64_t seed) {
    ServerConfig config = lobbytest::Config();
    config.seed = seed;
    config.table.promptSeconds = 3;
    config.table.continueSeconds = 3;
    config.table.masterStartSeconds = 3;
    config.table.diceSeconds = 0;
    config.table.replyGraceMs = 2000;
    return config;
}

struct WirePlayer {
    explicit WirePlayer(std::string playerName = {}) : name(std::move(playerName)) {}

    std::string name;
    std::unique_ptr<ScriptedLobbyClient> lobby;
    std::unique_ptr<ScriptedTableClient> table;
    // Called for every table command after the table client saw it.
    std::function<void(std::uint16_t command)> onCommand;

    // Logs in (the account's password is its name) with a fresh table client.
    bool LogIn(std::uint16_t port) {
        lobby = std::make_unique<ScriptedLobbyClient>(port);
        if (!lobby->Connected() || !lobby->LogIn(name, name)) return false;
        table = std::make_unique<ScriptedTableClient>(
            lobby->UserId(), ScriptedTableClient::Policy::kPlay, lobby->AccountId());
        return true;
    }

    bool Sit(std::uint16_t port, std::uint16_t number, std::uint8_t seat) {
        return LogIn(port) && lobby->EnterLobby().ok && lobby->Join(number, seat) == kJoinOk &&
               lobby->EnterWaitingRoom().ok;
    }

    // Hands the table commands that have arrived to the table client and sends its replies;
    // lobby traffic is passed over.
    void Pump() {
        while (true) {
            const testsupport::LobbyPacket packet = lobby->Next(0);
            if (!packet.ok) return;
            if (packet.command < 3000) continue;
            table->Receive(FramePacketBytes(packet.command, packet.body));
            for (const std::string& reply : table->TakeReplies())
                if (!lobby->Write(reply)) return;
            if (onCommand) onCommand(packet.command);
        }
    }
};

// Logs the players in at `number`, seat i for player i, and has the first start the game.
inline bool StartTable(std::uint16_t port, std::uint16_t number, std::vector<WirePlayer*> players,
                       const std::vector<std::uint8_t>& seats) {
    for (std::size_t i = 0; i < players.size(); ++i)
        if (!players[i]->Sit(port, number, seats[i])) return false;
    if (!players[0]->lobby->Start().ok) return false;
    for (std::size_t i = 1; i < players.size(); ++i)
        if (!players[i]->lobby->WaitFor(2007).ok) return false;
    return true;
}

// Plays until `done` says so or `limitMs` passes; false on the time limit.
inline bool PlayUntil(const std::vector<WirePlayer*>& players, const std::function<bool()>& done,
                      int limitMs = 15000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::vector<pollfd> fds;
        for (WirePlayer* p : players)
            if (p->lobby) fds.push_back({p->lobby->Fd(), POLLIN, 0});
        poll(fds.data(), fds.size(), 20);
        for (WirePlayer* p : players)
            if (p->lobby) p->Pump();
    }
    return true;
}

} // namespace wiretest
