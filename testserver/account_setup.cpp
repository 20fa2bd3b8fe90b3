/*
 * Turns the words after an account's password into fields of its AccountSetup. ApplyAccountWord
 * takes one word, splits it at the first equals sign and picks the branch for its key;
 * ParseInteger and ParseList check values, the latter against the two name tables. Each call
 * handles a single word, so when two words set the same field the later one wins.
 */
#include "testserver/account_setup.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

// The limits quoted here are typed by hand and have to follow the constants below when those
// change.
const char kAccountWordsHelp[] =
    "accounts file: one account a line, 'NAME PASSWORD [WORD]... [refuse TEXT]'; words:\n"
    "  status=N (11002-11020)  reply-ms=N  silent  join-ms=N  community=0|1  flags=N\n"
    "  expiry=DAYS  expiry-status=N  expired  points=N  "
    "info=fileupd,marq,bann,updval,notice,personalnotice,\n"
    "  noticeonce,chatnotice,errors,empty,hostile|all|none\n"
    "  push=marquee,msgbox,notice1..notice5,reply,offer,stats,malformed\n"
    "  push-on=login|lobby  push-every=MS (100-3600000)";

namespace {

constexpr std::uint16_t kFirstRefusal = 11002;
constexpr std::uint16_t kLastRefusal = 11020;
constexpr long kMaxReplyDelayMs = 600000;
constexpr unsigned kMinPushEveryMs = 100;
constexpr unsigned kMaxPushEveryMs = 3600000;

struct Name {
    const char* name;
    unsigned bit;
};

// The name all covers just the eight element bits, so errors, empty and hostile must be named
// beside it. The name none is known but adds no bit, which lets a list clear the default elements.
const Name kInfoNames[] = {
    {"fileupd", kInfoFileUpdate},
    {"marq", kInfoMarquee},
    {"bann", kInfoBanner},
    {"updval", kInfoUpdateValue},
    {"notice", kInfoNotice},
    {"personalnotice", kInfoPersonalNotice},
    {"noticeonce", kInfoNoticeOnce},
    {"chatnotice", kInfoChatNotice},
    {"all", kInfoAll},
    {"errors", kInfoErrorValues},
    {"empty", kInfoEmptyValues},
    {"hostile", kInfoHostile},
    {"none", 0},
};

const Name kPushNames[] = {
    {"marquee", kPushMarquee},
    {"msgbox", kPushMessageBox},
    {"notice", kPushNotice1},
    {"notice1", kPushNotice1},
    {"notice2", kPushNotice1 << 1},
    {"notice3", kPushNotice1 << 2},
    {"notice4", kPushNotice1 << 3},
    {"notice5", kPushNotice1 << 4},
    {"reply", kPushAccountReply},
    {"offer", kPushOffer},
    {"stats", kPushStats},
    {"malformed", kPushMalformed},
    {"none", 0},
};

// A whole decimal number (or 0x hexadecimal when `hex`), nothing around it.
bool ParseInteger(const std::string& text, bool hex, long long low, unsigned long long high,
                  unsigned long long& value) {
    // Twenty characters are enough for the largest unsigned 64-bit number and for the smallest
    // signed one with its minus sign.
    if (text.empty() || text.size() > 20) return false;
    const bool isHex =
        hex && text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const bool negative = !isHex && text[0] == '-';
    const std::size_t digits = isHex ? 2 : negative ? 1 : 0;
    if (digits >= text.size()) return false;
    for (std::size_t i = digits; i < text.size(); ++i) {
        const char c = text[i];
        const bool ok =
            (c >= '0' && c <= '9') || (isHex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
        if (!ok) return false;
    }
    // Overflow is told from a valid maximum by errno, so an old value must be cleared first.
    // Twenty nines pass the length test and are caught as ERANGE.
    errno = 0;
    if (negative) {
        const long long parsed = std::strtoll(text.c_str(), nullptr, 10);
        if (errno == ERANGE || parsed < low) return false;
        // The sign survives as two's complement: -5 is stored as 2^64 - 5, and the caller's cast
        // to a signed type brings -5 back.
        value = static_cast<unsigned long long>(parsed);
        return true;
    }
    const unsigned long long parsed =
        std::strtoull(text.c_str() + digits, nullptr, isHex ? 16 : 10);
    // Here low is not tested, so a caller with a minimum above zero has to check it itself.
    if (errno == ERANGE || parsed > high) return false;
    value = parsed;
    return true;
}

// A comma-separated list of names from `names`, their bits joined.
template <std::size_t N>
bool ParseList(const std::string& text, const Name (&names)[N], unsigned& bits) {
    // Collected aside and stored at the end, so an unknown name leaves bits as it was. The list
    // replaces the old bits: marquee,stats gives 1 | 512 = 513 whatever was set before.
    unsigned result = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        const std::string item =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        bool known = false;
        for (const Name& name : names) {
            if (item != name.name) continue;
            result |= name.bit;
            known = true;
        }
        // Also refuses an empty item, such as the one after a trailing comma.
        if (!known) return false;
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    bits = result;
    return true;
}

} // namespace

// On a bad value the field may already have been written, so setup is to be used only when the
// result is true.
bool ApplyAccountWord(const std::string& word, AccountSetup& setup, std::string& error) {
    const std::size_t equals = word.find('=');
    const std::string key = word.substr(0, equals);
    const std::string value = equals == std::string::npos ? std::string() : word.substr(equals + 1);
    // Keeps silent apart from silent=, which is refused as an unknown word.
    const bool hasValue = equals != std::string::npos;
    unsigned long long number = 0;
    bool ok = true;
    if (key == "silent" && !hasValue) {
        setup.replyDelayMs = AccountSetup::kNeverReply;
    } else if (key == "expired" && !hasValue) {
        // Sets the date as well as the flag; an expiry word after it changes just the date.
        setup.expired = true;
        setup.expiry = AccountSetup::kPastExpiry;
    } else if (key == "status" && hasValue) {
        // ParseInteger lets 11001 through, so the lower limit is tested here, after number has
        // been set.
        ok = ParseInteger(value, false, 0, kLastRefusal, number) && number >= kFirstRefusal;
        setup.refusalStatus = static_cast<std::uint16_t>(number);
    } else if (key == "reply-ms" && hasValue) {
        ok = ParseInteger(value, false, 0, kMaxReplyDelayMs, number);
        setup.replyDelayMs = static_cast<int>(number);
    } else if (key == "join-ms" && hasValue) {
        ok = ParseInteger(value, false, 0, kMaxReplyDelayMs, number);
        setup.joinDelayMs = static_cast<int>(number);
    } else if (key == "community" && hasValue) {
        ok = value == "0" || value == "1";
        setup.community = value == "1";
    } else if (key == "flags" && hasValue) {
        ok = ParseInteger(value, true, 0, ~0ULL, number);
        setup.flags = number;
    } else if (key == "expiry" && hasValue) {
        char* end = nullptr;
        const double days = std::strtod(value.c_str(), &end);
        // The end pointer must reach the last character, which refuses any text after the number.
        ok = !value.empty() && end == value.c_str() + value.size() && std::isfinite(days) &&
             days >= 0 && days < 2958466; // the last day of the year 9999
        setup.expiry = days;
    } else if (key == "points" && hasValue) {
        ok = ParseInteger(value, false, -AccountSetup::kMostPoints,
                          static_cast<unsigned long long>(AccountSetup::kMostPoints), number);
        setup.points = static_cast<std::int64_t>(number);
    } else if (key == "expiry-status" && hasValue) {
        ok = ParseInteger(value, false, INT32_MIN, INT32_MAX, number);
        setup.expiryStatus = static_cast<std::int32_t>(static_cast<long long>(number));
    } else if (key == "info" && hasValue) {
        ok = ParseList(value, kInfoNames, setup.info);
    } else if (key == "push" && hasValue) {
        ok = ParseList(value, kPushNames, setup.pushes);
    } else if (key == "push-every" && hasValue) {
        // A value of 0 is refused, because pushEveryMs uses it to mean that the notices are sent
        // once.
        ok = ParseInteger(value, false, 0, kMaxPushEveryMs, number) && number >= kMinPushEveryMs;
        setup.pushEveryMs = static_cast<unsigned>(number);
    } else if (key == "push-on" && hasValue) {
        ok = value == "login" || value == "lobby";
        setup.pushOn = value == "lobby" ? PushTrigger::kLobby : PushTrigger::kLogin;
    } else {
        error = "unknown word '" + word + "'";
        return false;
    }
    if (!ok) error = "bad value in '" + word + "'";
    return ok;
}
