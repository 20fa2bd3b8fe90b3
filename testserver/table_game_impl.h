// The inside of TableGame, shared by its two source files: table_game.cpp (seats, requests,
// waits and time-outs, the game's course) and table_game_hand.cpp (one hand: driving the hand
// engine and turning its events into table commands).
#pragma once

#include "testserver/table_commands.h"
#include "testserver/table_game.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct TableGame::Impl {
    // What the table waits for from humans.
    enum class Wait : std::uint8_t {
        kNone,
        kMasterStart, // 3003 from the master
        kRoll,        // 3005 from the master
        kRollAgain,   // 3008 from the dealer
        kTurnOffer,   // 3027 (self-drawn, kong or pass) from the player on turn
        kDiscard,     // 3015 from the player on turn
        kDraw,        // 3021 from the player to draw
        kReady,       // 3019 from the discarder
        kClaims,      // 3027 from every human offered a claim
        kContinue,    // 3038 from every human after the result
    };

    Impl(TableGame& game, EventLoop& eventLoop, std::uint64_t gameSeed,
         const TableGameSettings& gameSettings, std::array<TableSeat, 4> gameSeats,
         Listener& gameListener, const TableTimings& gameTimings);

    // --- table_game.cpp
    void Log(const std::string& text) const;
    void Ignore(int player, const std::string& why);
    bool IsHuman(int player) const { return !seats[player].computer && seats[player].send; }
    bool AnyHuman() const;
    int MasterPlayer() const;
    std::uint16_t UserAt(int seat) const { return seats[playerAt[seat]].userId; }
    void SendTo(int player, std::uint16_t command, const std::string& body) const;
    void SendAll(std::uint16_t command, const std::string& body, int except = -1) const;
    std::uint16_t NextSerial();
    void StartWait(Wait kind, std::initializer_list<int> players, int seconds);
    void StartWaitFor(Wait kind, const std::array<bool, 4>& players, int seconds);
    void ClearWait();
    void OnTimeout();
    void OnPacket(int player, const unsigned char* bytes, std::size_t length);
    void OnSeatLeft(int player);
    void OnSeatReturned(int player, std::uint16_t userId, SeatSender send);
    void Finish(const std::string& why);
    table_cmd::SeatInfo InfoOf(int player) const;

    void SendReset();
    void BeginMasterStart(int seconds);
    void Roll();
    void Dice();
    void NextHand();

    // --- table_game_hand.cpp
    void StartHand();
    void Deal();
    // Runs the hand on: computer players answer at once, humans get their prompt and the
    // table waits. Ends the hand when it is over.
    void Drive();
    // Plays the awaited decision of `player` by the computer-player policy (a time-out, an
    // auto-play request, a pass, a player who left). `acknowledge`: tell the client its prompt
    // was taken from it.
    void PlayFor(int player, bool acknowledge);
    void PromptDiscard(int seat);
    void HandleTurnReply(int player, const unsigned char* b, std::size_t length);
    void HandleClaimReply(int player, const unsigned char* b, std::size_t length);
    void HandleDiscard(int player, rules::Tile tile);
    void HandleDraw(int player);
    void HandleReady(int player, bool declare);
    void SendTip(int player);
    void AfterClaimAnswer(int player);
    void FlushEvents();
    // FlushEvents' longer events.
    void SendDealFlowers();
    void SendMeld(const rules::Event& e, std::uint16_t user, std::uint16_t from);
    void SendWin(const rules::Event& e, std::uint16_t user, std::uint16_t from);
    void FlushDraw();
    void EndHand();
    void SendRestore(int player);
    table_cmd::ShownHand ShowHand(int seat) const;

    TableGame& owner;
    EventLoop& loop;
    std::uint64_t seed;
    TableGameSettings settings;
    TableTimings timings;
    Listener& listener;
    std::array<TableSeat, 4> seats; // by player (the room's seat index)
    std::array<TableSeat, 4> away;  // a human's own record while a computer holds the seat
    std::array<bool, 4> isAway{};
    std::array<bool, 4> autoplay{};
    std::array<int, 4> playerAt{0, 1, 2, 3}; // engine seat -> player
    std::array<int, 4> seatOf{0, 1, 2, 3};   // player -> engine seat
    rules::Random random;
    rules::GameProgress progress;
    std::unique_ptr<rules::HandEngine> hand;
    std::uint16_t serial = 0;
    bool dealtOut = false; // this hand's deal (3009, 3011) has gone to the clients
    Wait wait = Wait::kNone;
    std::array<bool, 4> awaited{}; // by player
    EventLoop::TimerId timer = 0;
    EventLoop::TimerId pause = 0;
    bool over = false;
    int hands = 0;
    std::size_t ignored = 0;
    std::function<void(const std::string&)> log;
    ServerStats* stats = nullptr;
    std::function<std::vector<rules::Tile>(int hand)> walls;
    TableGame::SeatedWalls seatedWalls;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

    // A draw whose flowers are still being collected for 3013/3023.
    struct PendingDraw {
        int seat = -1;
        rules::Tile tile = 0;
        bool back = false;
        std::vector<std::pair<rules::Tile, rules::Tile>> flowers;
    } draw;
    std::vector<std::pair<int, std::pair<rules::Tile, rules::Tile>>> dealFlowers;
};
