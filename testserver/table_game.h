// One table's game, from the master's start to the end of the game: the table commands every
// seat receives, the requests the humans answer with, the computer players and the server's
// own time-outs.
//
// The room that owns the table creates a TableGame when the master starts the game (right
// after NET_GAME_BEGIN went to the humans) and hands it four seats. Humans get the table
// commands through their seat's sender; computer players answer in-process. A human who stays
// silent past the server's time-out is played for by the computer-player policy, so a slow or
// absent client never stalls the others. Requests are checked against the seat, the current
// prompt and the hand serial; anything that does not fit is ignored and logged, never
// trusted. Everything a game does follows from its seed.
#pragma once

#include "testserver/event_loop.h"
#include "testserver/rules/game_progress.h"
#include "testserver/rules/hand_engine.h"
#include "testserver/rules/random.h"
#include "testserver/server_stats.h"
#include "testserver/table_timings.h"

#include "net/packet.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Sends one framed packet (header, command, use count, body) to a human seat's connection.
using SeatSender = std::function<void(std::string_view framedPacket)>;

struct TableSeat {
    std::uint16_t userId = 0; // 0xFFFC-0xFFFF for computer players
    std::uint32_t accountId = 0;
    std::string name; // Big5
    std::int64_t points = 0;
    bool computer = false;
    bool master = false;       // the table master (exactly one human, or seat 0 when none)
    std::uint8_t iconType = 0; // the player's picture choice when the game began
    std::string avatarCode;    // with icon type 252
    SeatSender send;           // empty for computer players
};

struct TableGameSettings {
    std::uint16_t number = 0;
    std::uint32_t base = 50; // stake per payment
    std::uint32_t tai = 100; // value of one Tai
    std::uint8_t mode = 0;
    // The points a player needs to play another hand; one with fewer hears so with the
    // result (3051). 0: none needed.
    std::uint32_t continuePoints = 0;
};

class TableGame {
public:
    class Listener {
    public:
        // A hand was settled: the seats' new points (also after a drawn hand, unchanged).
        virtual void OnPointsChanged(const std::array<std::int64_t, 4>& points) = 0;
        // The game is over (four rounds played, or no human left): the table goes back to
        // waiting. Called from a deferred call; the listener may destroy the game there.
        virtual void OnGameOver() = 0;

    protected:
        ~Listener() = default;
    };

    TableGame(EventLoop& loop, std::uint64_t seed, const TableGameSettings& settings,
              std::array<TableSeat, 4> seats, Listener& listener,
              const TableTimings& timings = TableTimings());
    ~TableGame();
    TableGame(const TableGame&) = delete;
    TableGame& operator=(const TableGame&) = delete;

    // Sends the table reset to the humans and starts the master's countdown.
    void Start();
    // A request from a seat's client: the whole packet as received (deciphered), `length`
    // bytes from its header on. Requests the table does not handle are ignored.
    void OnPacket(int seat, const Packet& packet, std::size_t length);
    // The seat's human left or lost the connection: a computer player takes the seat.
    void OnSeatLeft(int seat);
    // The seat's human came back, under the user id of its new connection: it gets the
    // restore snapshot, then the prompts that fall due.
    void OnSeatReturned(int seat, std::uint16_t userId, SeatSender send);

    // Where ignored requests and seat changes are reported (nowhere by default).
    void SetLog(std::function<void(const std::string&)> log);
    // Counters of hands, ignored requests and time-outs (none by default).
    void SetStats(ServerStats* stats);
    // Stacked walls for scripted hands (tests): the wall of the n-th hand, front first; an
    // empty one is shuffled from the seed as usual.
    void SetWalls(std::function<std::vector<rules::Tile>(int hand)> walls);
    // The same for tests that drive a client whose seat they do not choose: told the user ids
    // in turn order from the hand's dealer, the order the wall deals in. Set before the first
    // hand; it takes the place of SetWalls.
    using SeatedWalls = std::function<std::vector<rules::Tile>(
        int hand, const std::array<std::uint16_t, 4>& usersFromDealer)>;
    void SetSeatedWalls(SeatedWalls walls);

    const TableSeat& Seat(int seat) const;
    bool Over() const;
    int HandsPlayed() const;
    // Requests ignored because they did not fit (wrong seat, serial, tile, prompt, size).
    std::size_t IgnoredRequests() const;

    // The hand in play as the server holds it, in the terms a client's table keeps it, for the
    // tests that hold the clients to it: the discard pool, the tiles taken at the wall's front
    // and back, and by seat the user, the concealed tiles, the melds, the tiles in them and the
    // flowers.
    struct HandView {
        std::vector<rules::Tile> pool;
        int frontTaken = 0;
        int backTaken = 0;
        struct Seat {
            std::uint16_t userId = 0;
            int concealed = 0;
            int melds = 0;
            int meldTiles = 0;
            int flowers = 0;
        };
        std::array<Seat, 4> seats;
    };
    // False while no hand's deal has gone out.
    bool ViewHand(HandView& view) const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};
