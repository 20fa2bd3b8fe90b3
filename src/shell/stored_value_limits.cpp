#include "shell/stored_value_limits.h"

#include "platform/core/text.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>

namespace {

using Limit = StoredValueLimit;

constexpr double kSecond = 1000;
constexpr double kMinute = 60 * kSecond;
constexpr double kHour = 60 * kMinute;

Limit Int(const char* section, const char* key, double low, double high) {
    return {section, key, Limit::kInt, low, high, 0};
}
Limit Text(const char* section, const char* key, std::size_t maxBytes) {
    return {section, key, Limit::kText, 0, 0, maxBytes};
}

// Every value the program reads from the store. Milliseconds unless said otherwise.
const Limit kLimits[] = {
    Text("EnumCore", "ServerListHost", 255),
    Int("EnumCore", "ServerListPort", 1, 65535),

    // The queue's drain tick: often enough to keep up, never a spin.
    Int("Timer", "ProcessNetwork", 50, kSecond),
    Int("Timer", "ShowBanner", kSecond, kHour),
    // Waits for an answer: at least a second, at most what a user would sit through.
    Int("Timer", "ConnectServerTimeOut", kSecond, 2 * kMinute),
    Int("Timer", "EnumLobbyTimeOut", kSecond, 2 * kMinute),
    Int("Timer", "EnumServer", kSecond, kHour),
    Int("Timer", "PopUpMenu", kSecond, 10 * kMinute),
    Int("Timer", "MarqueeNotice", kSecond, 10 * kMinute),
    Int("Timer", "MasterWait", kSecond, kMinute),
    Int("Timer", "ToBeMaster", kSecond, kMinute),
    Int("Timer", "AutoPlay", 0, kMinute),
    Int("Timer", "ReJoin", 0, 600),          // seconds
    Int("Timer", "NoticeExpire", -1, 10000), // hours before the expiry; -1 none

    // Bytes of one chat line: a line the chat packets and the chat screens hold.
    Int("System", "MaxChatInput", 2, 255),
    Text("System", "Edition", 63),
    Int("System", "UpdateVersion", 0, INT_MAX),
    Text("System", "Updater", 255),
    // The own picture's bytes travel in 16 bits.
    Int("System", "MaxPicture", 0, 0xFFFF),
    Int("System", "PictureQuality", 0, 100),
    Text("System", "RouteUrl", 2047),
    {"System", "GameSpeed", Limit::kFloat, 0.1, 10, 0},
    Int("System", "CoreSpeed", 10, 5 * kSecond),

    Int("Lobby", "AutoScroll", 0, 1),

    // No more than a friend list packet carries.
    Int("Friend", "MaxFriend", 0, 500),
    Text("Friend", "Friend", 64),
    Text("Friend", "BadList", 64),

    // Default animations are the icon types 101 to 100 + Count, below the avatar code's 252.
    Int("DefaultAnim", "Count", 0, 151),
    Text("DefaultAnim", nullptr, 255),

    Int("Record", "Games", 0, 1),

    Int("Emoticons", "Count", 0, 1000),
    Text("Emoticons", nullptr, 32),

    Int("SelectText", "0Count", 0, 500),
    Int("SelectText", "1Count", 0, 500),
    Int("SelectText", "2Count", 0, 500),
    Int("SelectText", "3Count", 0, 500),
    Int("SelectText", "4Count", 0, 500),
    Int("SelectText", "5Count", 0, 500),
    Text("SelectText", nullptr, 255),

    Text("TaiName", nullptr, 64),
};

} // namespace

const StoredValueLimit* FindStoredValueLimit(const std::string& section, const std::string& key) {
    const Limit* anyKey = nullptr;
    for (const Limit& limit : kLimits) {
        if (!platform::Big5EqualsIgnoreCase(limit.section, section)) continue;
        if (!limit.key) {
            anyKey = &limit;
            continue;
        }
        if (platform::Big5EqualsIgnoreCase(limit.key, key)) return &limit;
    }
    return anyKey;
}

bool BoundStoredValue(CCryptIniFile& store, const StoredValueLimit& limit,
                      const std::string& section, const std::string& key) {
    if (!store.KeyExists(section, key)) return false;
    const std::string text = store.GetString(section, key, "");
    if (text.empty()) return false; // reads as its reader's default
    switch (limit.kind) {
    case Limit::kInt: {
        const int value = store.GetInt(section, key, 0);
        const int held = static_cast<int>(std::clamp<double>(value, limit.low, limit.high));
        if (held == value) return false;
        store.WriteInt(section, key, held);
        return true;
    }
    case Limit::kFloat: {
        const double value = store.GetFloat(section, key, 0);
        if (!std::isfinite(value)) {
            store.DeleteKey(section, key);
            return true;
        }
        const double held = std::clamp(value, limit.low, limit.high);
        if (held == value) return false;
        store.WriteFloat(section, key, held);
        return true;
    }
    case Limit::kText: {
        const std::string_view cut = platform::Big5Truncate(text, limit.maxBytes);
        if (cut.size() == text.size()) return false;
        store.WriteString(section, key, std::string(cut));
        return true;
    }
    }
    return false;
}

// Each change is saved as it is made: a sound file, the usual case, is not written at all.
int BoundStoredValues(CCryptIniFile& store) {
    int changed = 0;
    for (const Limit& limit : kLimits)
        if (limit.key && BoundStoredValue(store, limit, limit.section, limit.key)) ++changed;
    return changed;
}
