/*
 * Accept turns a new descriptor into a session, owned by sessions_ and found by user id through
 * byUserId_. The community and lobby services reach players through SendToUser, which also charges
 * the bytes to the request being handled. A closing session leaves byUserId_ at once but is
 * destroyed only by a deferred call.
 */
#include "testserver/game_service.h"
#include "testserver/server_texts.h"

#include <unistd.h>

namespace {

// The name the list server gives this game server, which its players' friends see.
using server_texts::kServerDescription;

} // namespace

GameService::GameService(EventLoop& loop, const ServerConfig& config, const AccountBook& accounts,
                         ServerStats& stats, const ServerLog& log, std::uint64_t seed)
    : loop_(loop), config_(config), lobby_(LobbyModel::Sample()),
      random_(seed), context_{loop,    config, accounts, online_, lobby_,
                              random_, stats,  log,      fanOut_},
      listener_(loop),
      community_(
          context_,
          [this](std::uint16_t userId, std::string_view framed) { SendToUser(userId, framed); },
          kServerDescription),
      lobbyService_(
          context_,
          [this](std::uint16_t userId, std::string_view framed) { SendToUser(userId, framed); },
          config.table) {
    // Seat changes in the lobby service are passed to the community service, so the two stay in
    // step without knowing each other.
    lobbyService_.SetSeatObserver([this](std::uint16_t userId, std::uint16_t table) {
        community_.OnSeatChanged(userId, table);
    });
}

GameService::~GameService() {
    // Accepting ends first. The id map is emptied before the sessions go, so a send during their
    // destruction finds nobody instead of a half-destroyed session; both services are still alive
    // at this point.
    listener_.Close();
    byUserId_.clear();
    sessions_.clear();
}

bool GameService::Open(std::uint16_t port, std::string& error) {
    return listener_.Open(
        port, [this](int fd) { Accept(fd); }, error, BacklogFor(config_.maxConnections));
}

GameServerInfo GameService::Describe() const {
    GameServerInfo info;
    info.name = "test";
    info.description = kServerDescription;
    info.host = "127.0.0.1";
    info.port = Port();
    info.users = static_cast<std::uint32_t>(online_.LoggedIn().size());
    info.maxUsers = static_cast<std::uint32_t>(config_.maxConnections);
    info.tables = static_cast<std::uint32_t>(lobby_.Tables().size());
    info.maxTables = lobby_.highestTable;
    info.extra = server_texts::kServerInfoExtra;
    return info;
}

void GameService::Accept(int fd) {
    ++context_.stats.gameConnections;
    const std::uint16_t userId =
        sessions_.size() < config_.maxConnections ? online_.AllocateUserId() : 0;
    if (userId == 0) {
        ++context_.stats.refusedFull;
        close(fd);
        return;
    }
    auto session =
        std::make_unique<GameSession>(context_, lobbyService_, community_, office_, fd, userId,
                                      [this](GameSession& closed) { OnSessionClosed(closed); });
    GameSession* raw = session.get();
    sessions_.emplace(raw, std::move(session));
    // Both maps hold the session before Start, so anything it sets off can already find it.
    byUserId_[userId] = raw;
    raw->Start();
}

void GameService::SendToUser(std::uint16_t userId, std::string_view framed) {
    const auto found = byUserId_.find(userId);
    if (found == byUserId_.end()) return;
    // Counted only once a session is found, so a packet for an absent user costs the sender
    // nothing.
    fanOut_.Count(userId, framed.size());
    found->second->SendFramed(framed);
}

void GameService::OnSessionClosed(GameSession& session) {
    byUserId_.erase(session.UserId());
    online_.ReleaseUserId(session.UserId());
    // Destroyed after the current call has left the session.
    GameSession* raw = &session;
    // Keyed by pointer and not by user id, so the erasure hits this session even if its id has
    // been given out again.
    loop_.Defer([this, raw] { sessions_.erase(raw); });
}
