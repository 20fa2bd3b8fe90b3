// One open table beyond what the lobby shows of it: its master, who has entered the waiting
// room, the computer players it had before the game, and the game while one runs.
//
// The room reports the game's events to its owner; the owner decides what they mean for the
// lobby. The game is destroyed when it reports its end (or with the room).
#pragma once

#include "testserver/table_game.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TableRoom final : private TableGame::Listener {
public:
    struct Events {
        std::function<void(TableRoom&, const std::array<std::int64_t, 4>&)> pointsChanged;
        std::function<void(TableRoom&)> gameOver;
    };

    TableRoom(std::uint16_t number, std::uint16_t master, Events events);
    ~TableRoom();
    TableRoom(const TableRoom&) = delete;
    TableRoom& operator=(const TableRoom&) = delete;

    std::uint16_t Number() const { return number_; }
    std::uint16_t Master() const { return master_; }
    void SetMaster(std::uint16_t userId) { master_ = userId; }

    // Seats that held computer players before the game: they stay when it ends.
    std::array<bool, 4> waitingComputers{};

    bool Playing() const { return game_ != nullptr; }
    TableGame* Game() { return game_.get(); }
    // Creates the game with this room as its listener and starts it.
    void StartGame(EventLoop& loop, std::uint64_t seed, const TableGameSettings& settings,
                   std::array<TableSeat, 4> seats, const TableTimings& timings, ServerStats* stats,
                   std::function<void(const std::string&)> log);

private:
    void OnPointsChanged(const std::array<std::int64_t, 4>& points) override;
    void OnGameOver() override;

    std::uint16_t number_;
    std::uint16_t master_;
    Events events_;
    std::unique_ptr<TableGame> game_;
};
