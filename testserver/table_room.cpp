/*
 * Starts a table's game with the room itself as listener and hands the game's reports on to the
 * room's owner through the callbacks in events_.
 */
#include "testserver/table_room.h"

TableRoom::TableRoom(std::uint16_t number, std::uint16_t master, Events events)
    : number_(number), master_(master), events_(std::move(events)) {}

TableRoom::~TableRoom() = default;

void TableRoom::StartGame(EventLoop& loop, std::uint64_t seed, const TableGameSettings& settings,
                          std::array<TableSeat, 4> seats, const TableTimings& timings,
                          ServerStats* stats, std::function<void(const std::string&)> log) {
    game_ = std::make_unique<TableGame>(loop, seed, settings, std::move(seats),
                                        static_cast<TableGame::Listener&>(*this), timings);
    game_->SetStats(stats);
    game_->SetLog(std::move(log));
    game_->Start();
}

void TableRoom::OnPointsChanged(const std::array<std::int64_t, 4>& points) {
    events_.pointsChanged(*this, points);
}

void TableRoom::OnGameOver() {
    // The reset comes first, so Playing() is already false and Game() null when the owner's
    // gameOver callback runs.
    game_.reset();
    events_.gameOver(*this);
}
