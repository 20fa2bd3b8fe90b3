// The account side of one logged-in session: what the client is told right after the login
// (NET_ACCOUNT_INFO, the server information block, for an expired account the play-time
// offer, and the notices the account is set up to get), the answers to the account queries
// (NET_ACCOUNT_QUERY -> NET_ACCOUNT_REPLY) and the purchase of play time (NET_BUY_TIME_REQ ->
// NET_BUY_TIME_OFFER, and a purchase paid with the account's points).
//
// The account's term (expiry date and status) starts from its line in the accounts file and
// lasts across logins in the AccountOffice the game service shares between its sessions.
#pragma once

#include "testserver/accounts.h"
#include "testserver/game_context.h"
#include "testserver/lobby_service.h"

#include "net/packet.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>

struct AccountTerm {
    double expiry = AccountSetup::kDefaultExpiry; // days since 30 December 1899
    std::int32_t status = 0;
    bool mustBuy = false; // the offer says to leave when nothing is bought
};

// Shared by the sessions: the accounts' terms and where the web service listens.
struct AccountOffice {
    std::map<std::uint32_t, AccountTerm> terms; // by account id
    std::uint16_t webPort = 0;
};

class AccountDesk {
public:
    // Sends one packet to the session's own client.
    using Sender = std::function<void(std::uint16_t command, const std::string& body)>;

    // Prices of the three play-time options (30 days, 7 days, 12 hours), in points.
    static constexpr std::uint32_t kPrices[3] = {3000, 1000, 300};
    static constexpr std::uint32_t kReplyShowMs = 5000;

    AccountDesk(GameContext& context, LobbyService& lobby, AccountOffice& office, Sender send);
    ~AccountDesk();
    AccountDesk(const AccountDesk&) = delete;
    AccountDesk& operator=(const AccountDesk&) = delete;

    // The session ends: nothing more is sent, the repeated notices stop.
    void Stop();

    // The login of `account` by `userId` was accepted and answered: the account facts and the
    // information block, before anything else the session is sent.
    void Welcome(std::uint16_t userId, const Account& account);
    // Once the user is in the lobby's books: the offer an expired account must answer, and
    // the notices set to come at the login.
    void AfterLogin();
    // The session has just answered a lobby request.
    void OnLobbyShown();
    // True when the packet was the desk's to handle.
    bool OnPacket(const Packet& packet);

private:
    void SendAccountInfo();
    // The first time on the account's trigger; then on its timer, when it has one.
    void SendPushes();
    void SendMalformed();
    void Query(const Packet& packet);
    void BuyTime(const Packet& packet);
    void Ignore(const Packet& packet, const char* why);
    std::string WebBase() const;

    GameContext& context_;
    LobbyService& lobby_;
    AccountOffice& office_;
    Sender send_;
    std::uint16_t userId_ = 0;
    const Account* account_ = nullptr; // set by Welcome
    bool pushed_ = false;
    EventLoop::TimerId pushTimer_ = 0;
};
