// Counters of what the server has done, readable from any thread while it runs (the tests
// watch them from the client's thread).
#pragma once

#include "net/commands.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

struct ServerStats {
    std::atomic<std::uint64_t> gameConnections{0}; // accepted on the game port
    std::atomic<std::uint64_t> loginsAccepted{0};
    std::atomic<std::uint64_t> loginsRefused{0};
    std::atomic<std::uint64_t> pingsSent{0};
    std::atomic<std::uint64_t> pongsReceived{0};
    std::atomic<std::uint64_t> lobbiesSent{0};
    std::atomic<std::uint64_t> listsSent{0};
    std::atomic<std::uint64_t> httpRequests{0};
    // Connections the server ended because of the client, by cause.
    std::atomic<std::uint64_t> droppedProtocol{0};
    std::atomic<std::uint64_t> droppedSilent{0};
    std::atomic<std::uint64_t> droppedOverflow{0};
    std::atomic<std::uint64_t> refusedFull{0}; // closed at accept: too many connections
    // Times a game client was read no further because its requests' fan-out to the other
    // clients had spent its budget.
    std::atomic<std::uint64_t> fanOutPauses{0};
    // Tables: hands settled (won or drawn), requests ignored because they did not fit (seat,
    // serial, prompt, tile, size), and waits that ran out so the server played for a seat.
    std::atomic<std::uint64_t> handsPlayed{0};
    std::atomic<std::uint64_t> tableRequestsIgnored{0};
    std::atomic<std::uint64_t> tableTimeouts{0};

    // Requests logged-in clients sent, by command, for the lobby's and the waiting room's
    // requests (other commands are not counted), and the length of the last join withdrawal.
    static constexpr std::uint16_t kCountedRequests[] = {
        NET_AVATAR_SET,         NET_LOBBY_CHAT_SEND, NET_TABLE_CHAT_SEND,  NET_KICK_REQ,
        NET_LOBBY_ENUM_REQ,     NET_JOIN_REQ,        NET_WAIT_ENTER,       NET_TABLE_NOTE_SET,
        NET_TABLE_STAKE_SET,    NET_TABLE_LEAVE,     NET_GAME_START_REQ,   NET_WAIT_SEATS_ACK,
        NET_TABLE_PROGRESS_REQ, NET_STATS_REQ,       NET_LEAVE_AFTER_GAME, NET_JOIN_CANCEL};
    std::array<std::atomic<std::uint64_t>, std::size(kCountedRequests)> requests{};
    std::atomic<std::uint64_t> lastJoinCancelLength{0};

    void CountRequest(std::uint16_t command, std::size_t length) {
        for (std::size_t i = 0; i < requests.size(); ++i) {
            if (kCountedRequests[i] != command) continue;
            ++requests[i];
            if (command == NET_JOIN_CANCEL) lastJoinCancelLength = length;
            return;
        }
    }
    // Every request of a logged-in client but pongs, in the order they came, as (user id,
    // command): which of two requests a client sent first. Only the first kLoggedRequests are
    // kept, so a flood costs a bounded amount.
    static constexpr std::size_t kLoggedRequests = 100000;
    void LogRequest(std::uint16_t userId, std::uint16_t command) {
        const std::lock_guard<std::mutex> lock(requestLogMutex_);
        if (requestLog_.size() < kLoggedRequests) requestLog_.emplace_back(userId, command);
    }
    std::vector<std::pair<std::uint16_t, std::uint16_t>> RequestLog() const {
        const std::lock_guard<std::mutex> lock(requestLogMutex_);
        return requestLog_;
    }
    // 0 for a command that is not counted.
    std::uint64_t RequestsOf(std::uint16_t command) const {
        for (std::size_t i = 0; i < requests.size(); ++i)
            if (kCountedRequests[i] == command) return requests[i];
        return 0;
    }

private:
    mutable std::mutex requestLogMutex_;
    std::vector<std::pair<std::uint16_t, std::uint16_t>> requestLog_;
};
