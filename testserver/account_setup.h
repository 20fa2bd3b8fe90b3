// What the server does for one account beyond checking its password: the account facts sent
// after the login, how the login is answered, which records the server information block
// holds and which notices the account is sent. Each is set by a word of the account's line in
// the accounts file (accounts.h), so tests and players can see every kind of answer.
//
// Words (after the password, in any order, before an optional "refuse TEXT"):
//   status=N        refuse the login with status N (11002-11020)
//   reply-ms=N      answer the login only after N milliseconds (0-600000)
//   silent          never answer the login (the client's time-out)
//   join-ms=N       answer each join request only after N milliseconds (0-600000); a join
//                   withdrawal meanwhile takes the request back unanswered
//   community=0|1   the community flag of NET_ACCOUNT_INFO
//   flags=N         the account flags (decimal or 0x hexadecimal)
//   expiry=DAYS     the expiry date, days since 30 December 1899 (may have a fraction)
//   expiry-status=N the expiry date's status (0 valid)
//   expired         the expiry date is past and the play-time offer with its leave flag
//                   follows the login
//   points=N        the points the account starts with (default 100000; -10^15 to 10^15)
//   info=LIST       the elements of the server information block: fileupd, marq, bann,
//                   updval, notice, personalnotice, noticeonce, chatnotice, all or none;
//                   with errors (or empty) the others are there with the value ERROR (empty);
//                   with hostile the chosen ones carry records a careful client must bound
//   push=LIST       what the account is sent unasked: marquee, msgbox, notice1 .. notice5 (a
//                   NET_NOTICE of that kind; notice is notice1), reply (an account reply with
//                   the points), offer (the play-time offer), stats (the own statistics),
//                   malformed (short and unterminated packets and commands 10, 11, 12, for
//                   a client's checks)
//   push-on=WHEN    when they are sent: login (after the information block) or lobby
//                   (after the first lobby contents)
//   push-every=MS   and again every MS milliseconds (100-3600000) from then on
#pragma once

#include <cstdint>
#include <string>

enum InfoElement : unsigned {
    kInfoFileUpdate = 1u << 0,
    kInfoMarquee = 1u << 1,
    kInfoBanner = 1u << 2,
    kInfoUpdateValue = 1u << 3,
    kInfoNotice = 1u << 4,
    kInfoPersonalNotice = 1u << 5,
    kInfoNoticeOnce = 1u << 6,
    kInfoChatNotice = 1u << 7,
    kInfoAll = (1u << 8) - 1,
    // The elements not chosen are there all the same, with the value ERROR or empty (which a
    // client skips).
    kInfoErrorValues = 1u << 8,
    kInfoEmptyValues = 1u << 9,
    // The elements chosen carry records a careful client must bound or refuse: links to
    // files and options, negative and huge sizes, too many records, too long texts, fields
    // missing, program settings it must not take.
    kInfoHostile = 1u << 10,
};

enum PushItem : unsigned {
    kPushMarquee = 1u << 0,
    kPushMessageBox = 1u << 1,
    kPushNotice1 = 1u << 2, // kPushNotice1 << (kind - 1) for kinds 1 to 5
    kPushNoticeAll = kPushNotice1 * 31,
    kPushAccountReply = 1u << 7,
    kPushOffer = 1u << 8,
    kPushStats = 1u << 9,
    kPushMalformed = 1u << 10,
};

enum class PushTrigger { kLogin, kLobby };

struct AccountSetup {
    // The expiry the server gives when the file names none: 31 December 2099.
    static constexpr double kDefaultExpiry = 73050.0;
    // The expiry of an account marked expired: 1 January 2020.
    static constexpr double kPastExpiry = 43831.0;
    static constexpr int kNeverReply = -1;
    static constexpr std::int64_t kDefaultPoints = 100000;
    static constexpr std::int64_t kMostPoints = 1000000000000000; // 10^15 either way

    std::uint16_t refusalStatus = 0; // 0: the login is accepted (unless "refuse")
    int replyDelayMs = 0;            // kNeverReply: no answer at all
    int joinDelayMs = 0;
    bool community = true;
    std::uint64_t flags = 0;
    double expiry = kDefaultExpiry;
    std::int32_t expiryStatus = 0;
    bool expired = false;
    std::int64_t points = kDefaultPoints;
    unsigned info = kInfoMarquee | kInfoBanner;
    unsigned pushes = 0;
    PushTrigger pushOn = PushTrigger::kLogin;
    unsigned pushEveryMs = 0; // 0: once
};

// Applies one word of the list above; false with `error` set for an unknown word or a bad
// value.
bool ApplyAccountWord(const std::string& word, AccountSetup& setup, std::string& error);

// The names of ApplyAccountWord's words, for the usage text.
extern const char kAccountWordsHelp[];
