// A table of four seats in-process: a TableGame on its own event loop, scripted clients on the
// human seats (their replies delivered in a later turn of the loop, as over a socket) and
// computer players on the others.
#pragma once

#include "support/scripted_table_client.h"
#include "testserver/event_loop.h"
#include "testserver/table_game.h"

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct TableFixture : TableGame::Listener {
    using Policy = testsupport::ScriptedTableClient::Policy;

    EventLoop loop;
    std::array<std::unique_ptr<testsupport::ScriptedTableClient>, 4> clients;
    std::array<bool, 4> connected{};
    std::unique_ptr<TableGame> game;
    ServerStats stats;
    std::array<std::int64_t, 4> points{};
    int handsWanted = 0;
    int handsSettled = 0;
    bool gameOver = false;
    bool stalled = false;
    // Called for every command a human seat receives, after its client saw it.
    std::function<void(int seat, std::uint16_t command)> onCommand;

    static std::uint16_t UserOf(int seat) { return std::uint16_t(10 + seat); }

    // `humans[i]`: the policy of seat i's client, or null for a computer player.
    // Countdowns the client accepts and a short grace: a missed reply costs seconds.
    static TableTimings ShortTimings() {
        TableTimings timings;
        timings.promptSeconds = timings.continueSeconds = timings.masterStartSeconds = 3;
        timings.replyGraceMs = 2000;
        return timings;
    }

    void Build(std::uint64_t seed, const std::array<const Policy*, 4>& humans,
               TableTimings timings = ShortTimings()) {
        std::array<TableSeat, 4> seats;
        bool masterSet = false;
        for (int i = 0; i < 4; ++i) {
            TableSeat& s = seats[std::size_t(i)];
            s.points = 100000;
            if (!humans[std::size_t(i)]) {
                s.userId = std::uint16_t(0xFFFC + i);
                s.computer = true;
                continue;
            }
            s.userId = UserOf(i);
            s.accountId = std::uint32_t(1001 + i);
            s.name = "player" + std::to_string(i);
            s.master = !masterSet;
            masterSet = true;
            clients[std::size_t(i)] = std::make_unique<testsupport::ScriptedTableClient>(
                s.userId, *humans[std::size_t(i)], s.accountId);
            connected[std::size_t(i)] = true;
            s.send = SenderFor(i);
        }
        game = std::make_unique<TableGame>(loop, seed, TableGameSettings{7, 50, 20, 0},
                                           std::move(seats), *this, timings);
        game->SetStats(&stats);
    }

    SeatSender SenderFor(int seat) {
        return [this, seat](std::string_view bytes) {
            auto& client = *clients[std::size_t(seat)];
            client.Receive(bytes);
            const std::uint16_t command =
                std::uint16_t(std::uint8_t(bytes[4]) | std::uint8_t(bytes[5]) << 8);
            for (std::string& reply : client.TakeReplies())
                loop.Defer([this, seat, reply = std::move(reply)] { Deliver(seat, reply); });
            if (onCommand) onCommand(seat, command);
        };
    }

    void Deliver(int seat, const std::string& bytes) {
        if (!connected[std::size_t(seat)] || !game) return;
        Packet* packet = AllocPacket(bytes.size());
        std::memcpy(packet->Bytes(), bytes.data(), bytes.size());
        packet->header = std::uint32_t(bytes.size());
        game->OnPacket(seat, *packet, bytes.size());
        FreePacket(packet);
    }

    void Leave(int seat) {
        connected[std::size_t(seat)] = false;
        game->OnSeatLeft(seat);
    }

    void Return(int seat, std::unique_ptr<testsupport::ScriptedTableClient> client) {
        clients[std::size_t(seat)] = std::move(client);
        connected[std::size_t(seat)] = true;
        game->OnSeatReturned(seat, clients[std::size_t(seat)]->UserId(), SenderFor(seat));
    }

    // Plays until `hands` hands are settled, the game ends or 60 s have passed.
    void Play(int hands) {
        handsWanted = hands;
        const auto watchdog = loop.StartTimer(std::chrono::seconds(60), [this] {
            stalled = true;
            loop.Stop();
        });
        game->Start();
        if (handsSettled < handsWanted && !gameOver) loop.Run();
        loop.CancelTimer(watchdog);
    }

    // Where the hand as seat `seat`'s client program holds it differs from the
    // server's own view of it: the pool, the wall's counters, and every seat's concealed
    // tiles, melds, meld tiles and (with `flowers`) flowers. Empty when they agree, or when
    // no hand is dealt out.
    std::vector<std::string> ViewDifferences(int seat, bool flowers = true) const {
        std::vector<std::string> out;
        TableGame::HandView server;
        const auto& client = clients[std::size_t(seat)];
        if (!client || !game || !game->ViewHand(server) || !client->View().dealt) return out;
        const auto& view = client->View();
        const std::vector<int> pool(server.pool.begin(), server.pool.end());
        if (view.pool != pool)
            out.push_back("pool of " + std::to_string(view.pool.size()) + " tiles, the server's " +
                          std::to_string(pool.size()) +
                          (view.pool.size() == pool.size() ? " (others)" : ""));
        if (view.frontTaken != server.frontTaken || view.backTaken != server.backTaken)
            out.push_back("wall taken " + std::to_string(view.frontTaken) + "/" +
                          std::to_string(view.backTaken) + ", the server's " +
                          std::to_string(server.frontTaken) + "/" +
                          std::to_string(server.backTaken));
        for (const auto& s : server.seats) {
            const auto* v = view.Seat(s.userId);
            const std::string who = "user " + std::to_string(s.userId);
            if (!v) {
                out.push_back(who + " not seated");
                continue;
            }
            if (v->Concealed() != s.concealed || v->melds != s.melds ||
                v->first - 1 != s.meldTiles || (flowers && v->flowers != s.flowers))
                out.push_back(who + ": concealed " + std::to_string(v->Concealed()) + " melds " +
                              std::to_string(v->melds) + " (" + std::to_string(v->first - 1) +
                              " tiles) flowers " + std::to_string(v->flowers) + ", the server's " +
                              std::to_string(s.concealed) + " " + std::to_string(s.melds) + " (" +
                              std::to_string(s.meldTiles) + ") " + std::to_string(s.flowers));
        }
        return out;
    }

    void OnPointsChanged(const std::array<std::int64_t, 4>& p) override {
        points = p;
        if (++handsSettled >= handsWanted) loop.Stop();
    }
    void OnGameOver() override {
        gameOver = true;
        loop.Stop();
    }
};
