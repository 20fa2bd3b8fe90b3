/*
 * Runs the account side of one logged-in session: account facts and notices out, queries and
 * play-time purchases in. Welcome has to come first, because it sets the account_ pointer that
 * AfterLogin, OnLobbyShown and OnPacket test before acting. Points and statistics are asked of the
 * lobby, while the account's term lives in the office shared between sessions, so a purchase is
 * still known at the next login. Stop clears the pointer and the repeat timer.
 */
#include "testserver/account_desk.h"

#include "net/body_values.h"
#include "testserver/account_packets.h"
#include "testserver/notice_packets.h"
#include "testserver/protocol.h"
#include "testserver/sample_texts.h"
#include "testserver/server_info_block.h"
#include "testserver/web_files.h"

#include <algorithm>
#include <chrono>

namespace {

constexpr std::uint8_t kNoQueryCode = 0; // a reply the client shows as its text
// Days each play-time option adds.
constexpr double kOptionDays[3] = {30.0, 7.0, 0.5};

constexpr std::uint8_t kMarqueeSeconds = 10;
constexpr std::uint16_t kNoticeWidth = 320;
constexpr std::uint16_t kNoticeHeight = 200;
// Tied to the layout of PushItem: the notices take one bit each from kPushNotice1, bit 2, to bit
// 6. A sixth kind would test bit 7, which is kPushAccountReply.
constexpr int kNoticeKinds = 5;

// Now, in days since 30 December 1899.
double Today() {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
    // 1 January 1970 is day 25569 on this scale, so 43200 seconds after it gives 25569.5.
    return 25569.0 + static_cast<double>(seconds) / 86400.0;
}

} // namespace

// The context, lobby and office are held by reference and must outlive the desk.
AccountDesk::AccountDesk(GameContext& context, LobbyService& lobby, AccountOffice& office,
                         Sender send)
    : context_(context), lobby_(lobby), office_(office), send_(std::move(send)) {}

AccountDesk::~AccountDesk() {
    Stop();
}

// Can be called again, since the zeroed id skips a second cancel. The destructor needs it too: the
// timer's callback captures this and must not run once the desk is gone.
void AccountDesk::Stop() {
    if (pushTimer_) context_.loop.CancelTimer(pushTimer_);
    pushTimer_ = 0;
    account_ = nullptr;
}

void AccountDesk::Welcome(std::uint16_t userId, const Account& account) {
    userId_ = userId;
    // Only the address is kept, so the account must stay in place until Stop.
    account_ = &account;
    const AccountSetup& setup = account.setup;
    // emplace leaves an existing entry alone. An account marked expired that has since bought time
    // keeps its new expiry and its cleared mustBuy when it logs in again; the setup's values count
    // only for the first login.
    office_.terms.emplace(account.id, AccountTerm{setup.expiry, setup.expiryStatus, setup.expired});
    SendAccountInfo();
    send_(NET_SERVER_INFO, ServerInfoBody(ServerInfoBlock(setup.info, WebBase())));
}

void AccountDesk::AfterLogin() {
    if (!account_) return;
    if (office_.terms[account_->id].mustBuy)
        send_(NET_BUY_TIME_OFFER, BuyTimeOfferBody(kPrices, lobby_.PointsOf(userId_), true));
    if (account_->setup.pushOn == PushTrigger::kLogin) SendPushes();
}

void AccountDesk::OnLobbyShown() {
    // Once a session: a second lobby request shows the same lobby, not new notices.
    if (account_ && account_->setup.pushOn == PushTrigger::kLobby && !pushed_) SendPushes();
}

bool AccountDesk::OnPacket(const Packet& packet) {
    if (!account_) return false;
    switch (packet.command) {
    case NET_ACCOUNT_QUERY:
        Query(packet);
        return true;
    case NET_BUY_TIME_REQ:
        BuyTime(packet);
        return true;
    default:
        return false;
    }
}

void AccountDesk::SendAccountInfo() {
    const AccountTerm& term = office_.terms[account_->id];
    send_(NET_ACCOUNT_INFO, AccountInfoBody(account_->id, account_->setup.community,
                                            account_->setup.flags, term.expiry, term.status));
}

// Works through the bits of setup.pushes in a fixed order, then arms the timer if the account
// repeats. Points, statistics and mustBuy are read afresh each round, so a repeat shows what has
// changed.
void AccountDesk::SendPushes() {
    pushed_ = true;
    const AccountSetup& setup = account_->setup;
    const unsigned pushes = setup.pushes;
    if (pushes & kPushAccountReply)
        send_(NET_ACCOUNT_REPLY, AccountReplyPoints(kReplyShowMs, lobby_.PointsOf(userId_)));
    if (pushes & kPushOffer) {
        send_(NET_BUY_TIME_OFFER, BuyTimeOfferBody(kPrices, lobby_.PointsOf(userId_),
                                                   office_.terms[account_->id].mustBuy));
    }
    if (pushes & kPushStats) {
        const ServerPlayerStats* stats = lobby_.StatsOf(account_->id);
        send_(NET_STATS, StatsBody(account_->name, lobby_.PointsOf(userId_),
                                   stats ? *stats : ServerPlayerStats()));
    }
    if (pushes & kPushMarquee) {
        send_(NET_MARQUEE_NOTICE,
              MarqueeNoticeBody(MarqueeColours(), kMarqueeSeconds, sample::kNoticeText));
    }
    if (pushes & kPushMessageBox) {
        send_(NET_MESSAGE_BOX,
              MessageBoxBody(0, 360, 240, sample::kSystemMessage,
                             std::string("<p><b>") + sample::kNoticeText + "</b></p>"));
    }
    for (int kind = 1; kind <= kNoticeKinds; ++kind) {
        if (!(pushes & (kPushNotice1 << (kind - 1)))) continue;
        // Kinds 1 and 3 carry text, 2 HTML, 4 and 5 a web address.
        std::string body = sample::kNoticeText;
        if (kind == 2) body = "<p><b>" + body + "</b></p>";
        if (kind == 4) body = WebBase() + NoticePagePath(2);
        if (kind == 5) body = WebBase() + NoticePagePath(3);
        send_(NET_NOTICE, NoticeBody(static_cast<std::uint8_t>(kind), kNoticeWidth, kNoticeHeight,
                                     sample::kNoticeTitle, body));
    }
    if (pushes & kPushMalformed) SendMalformed();
    // A running timer is not doubled. The callback zeroes the id before it calls SendPushes,
    // because otherwise this test would fail and the repeats would end after one round.
    if (setup.pushEveryMs && !pushTimer_) {
        pushTimer_ = context_.loop.StartTimer(std::chrono::milliseconds(setup.pushEveryMs), [this] {
            pushTimer_ = 0;
            if (account_) SendPushes();
        });
    }
}

// Bodies with zero bytes are built with an explicit length, since a std::string made from the bare
// literal would end at its first zero.
void AccountDesk::SendMalformed() {
    // What a careless or hostile server might send: commands that collide with the session's
    // own notifications, bodies shorter than their fields and texts without their zero.
    const struct {
        std::uint16_t command;
        std::string body;
    } packets[] = {
        {10, {}},
        {11, {}},
        {12, {}},
        {NET_ACCOUNT_INFO, std::string("\xE9\x03\0\0", 4)},
        {NET_ACCOUNT_REPLY, std::string(1, '\x66')},
        {NET_MESSAGE_BOX, std::string(6, '\0') + "no end"},
        {NET_STATS, std::string(24, 'A')},
        {NET_BUY_TIME_OFFER, std::string(8, '\x01')},
        {NET_SERVER_INFO, "<marq>no end"},
        {NET_MARQUEE_NOTICE, std::string(10, '\0')},
        {NET_NOTICE, std::string("\x01\0\0\0\0\0", 6) + "title\x01no end"},
    };
    for (const auto& packet : packets)
        send_(packet.command, packet.body);
}

void AccountDesk::Query(const Packet& packet) {
    // Makes sure the code byte read next exists. OnPacket still returns true for an ignored
    // packet, so its caller takes it as handled.
    if (packet.Length() < kPacketHeadSize + 1) return Ignore(packet, "short account query");
    const std::uint8_t code = packet.Bytes()[kPacketHeadSize];
    const AccountTerm& term = office_.terms[account_->id];
    switch (code) {
    case kQuerySerial:
        send_(NET_ACCOUNT_REPLY,
              AccountReplyText(code, kReplyShowMs, "QV16-" + std::to_string(account_->id)));
        return;
    case kQueryPoints:
        send_(NET_ACCOUNT_REPLY, AccountReplyPoints(kReplyShowMs, lobby_.PointsOf(userId_)));
        return;
    case kQueryExpiry:
        send_(NET_ACCOUNT_REPLY, AccountReplyText(code, kReplyShowMs, ExpiryDateText(term.expiry)));
        return;
    // The braces end the scope of these locals before the default label; C++ forbids jumping past
    // their initialisation.
    case kQueryScore: {
        const ServerPlayerStats* stats = lobby_.StatsOf(account_->id);
        const ServerPlayerStats none;
        const ServerPlayerStats& shown = stats ? *stats : none;
        send_(NET_ACCOUNT_REPLY,
              AccountReplyScore(kReplyShowMs, static_cast<std::int32_t>(shown.hu),
                                static_cast<std::int32_t>(shown.rounds)));
        return;
    }
    default:
        // Answered all the same, so a client waiting for its reply is not left waiting.
        send_(NET_ACCOUNT_REPLY, AccountReplyText(code, kReplyShowMs, sample::kNoSuchQuery));
        return;
    }
}

// Changes the term only after Charge succeeds, so a refused purchase leaves expiry, status and
// mustBuy as they were. With an expiry of 43831 and a present day of 46000.25, option 3 costs 300
// points and gives 46000.75; with an expiry of 46010 it gives 46010.5.
void AccountDesk::BuyTime(const Packet& packet) {
    if (packet.Length() < kPacketHeadSize + 1) return Ignore(packet, "short play-time request");
    const std::uint8_t choice = packet.Bytes()[kPacketHeadSize];
    AccountTerm& term = office_.terms[account_->id];
    if (choice == kBuyTimeAskOffer) {
        send_(NET_BUY_TIME_OFFER,
              BuyTimeOfferBody(kPrices, lobby_.PointsOf(userId_), term.mustBuy));
        return;
    }
    // Keeps choice - 1 within 0 to 2, the indexes of both kPrices and kOptionDays, whose entries
    // must stay in the same order.
    if (choice < 1 || choice > 3) return Ignore(packet, "no such play-time option");
    if (!lobby_.Charge(userId_, kPrices[choice - 1])) {
        send_(NET_ACCOUNT_REPLY,
              AccountReplyText(kNoQueryCode, kReplyShowMs, sample::kNotEnoughPoints));
        return;
    }
    // Time bought runs on from the expiry, or from now when that is past.
    term.expiry = std::max(term.expiry, Today()) + kOptionDays[choice - 1];
    term.status = 0;
    term.mustBuy = false;
    context_.log.Line("user " + std::to_string(userId_) + " bought play time, option " +
                      std::to_string(choice));
    // term refers into the shared map, so SendAccountInfo already reads the new expiry and status
    // here.
    SendAccountInfo();
    send_(NET_ACCOUNT_REPLY,
          AccountReplyText(kQueryExpiry, kReplyShowMs, ExpiryDateText(term.expiry)));
}

void AccountDesk::Ignore(const Packet& packet, const char* why) {
    context_.log.Line("user " + std::to_string(userId_) + ": command " +
                      std::to_string(packet.command) + " ignored: " + why);
}

// The host is the loopback address, so the pages open only for a client on the web service's own
// machine.
std::string AccountDesk::WebBase() const {
    return "http://127.0.0.1:" + std::to_string(office_.webPort);
}
