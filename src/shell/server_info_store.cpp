/*
 * Writes parsed server records into ini stores as numbered keys with a Count, and reads the
 * marquee back. Both list writers keep one order: RemoveStale compares the new size with the
 * stored Count, the numbered keys are overwritten, and the new Count goes in last. Server values
 * take another path, through the limit table, which decides whether a name is kept and how far its
 * value is held.
 */
#include "shell/server_info_store.h"

#include "platform/core/text.h"
#include "shell/stored_value_limits.h"

#include <algorithm>
#include <string>

namespace {

std::string Numbered(const char* key, int number) {
    return key + std::to_string(number);
}

// Removes the numbered keys above the new count that an earlier set left behind. No set held
// more than maxCount: a larger count read from the file is no reason to look further.
void RemoveStale(CCryptIniFile& store, const char* section, std::initializer_list<const char*> keys,
                 int newCount, std::size_t maxCount) {
    // Has to run before the new Count is written, since the old one tells how far to delete: going
    // from 5 lines to 2 removes numbers 3 to 5, and a set that grew removes nothing.
    const int oldCount = std::min(store.GetInt(section, "Count", 0), static_cast<int>(maxCount));
    for (int i = newCount + 1; i <= oldCount; ++i)
        for (const char* key : keys)
            store.DeleteKey(section, Numbered(key, i));
}

} // namespace

void StoreMarqueeRecords(CCryptIniFile& userStore, const std::vector<MarqueeRecord>& items) {
    const int count = static_cast<int>(items.size());
    RemoveStale(userStore, "Marquee", {"Message", "Url", "TextColor", "Type"}, count,
                kMaxMarqueeRecords);
    for (int i = 1; i <= count; ++i) {
        const MarqueeRecord& item = items[i - 1];
        userStore.WriteString("Marquee", Numbered("Message", i), item.message);
        userStore.WriteString("Marquee", Numbered("Url", i), item.link);
        userStore.WriteInt("Marquee", Numbered("TextColor", i), static_cast<int>(item.textColor));
        userStore.WriteInt("Marquee", Numbered("Type", i), item.type);
    }
    userStore.WriteInt("Marquee", "Count", count);
}

std::vector<MarqueeRecord> ReadStoredMarquee(const CCryptIniFile& userStore) {
    std::vector<MarqueeRecord> items;
    int count = userStore.GetInt("Marquee", "Count", 0);
    // Only the upper end needs holding: a Count of zero or less never enters the loop.
    if (count > static_cast<int>(kMaxMarqueeRecords)) count = static_cast<int>(kMaxMarqueeRecords);
    for (int i = 1; i <= count; ++i) {
        MarqueeRecord item;
        item.message = userStore.GetString("Marquee", Numbered("Message", i), "");
        if (item.message.empty()) continue;
        item.link = userStore.GetString("Marquee", Numbered("Url", i), "");
        item.textColor =
            static_cast<COLORREF>(userStore.GetInt("Marquee", Numbered("TextColor", i), 0xFF00));
        item.type = userStore.GetInt("Marquee", Numbered("Type", i), 0);
        items.push_back(std::move(item));
    }
    return items;
}

void StoreBannerSet(CCryptIniFile& userStore, const BannerSet& set) {
    const int count = static_cast<int>(set.banners.size());
    // Picture addresses are not stored, so only links and texts can be left over.
    RemoveStale(userStore, "Banner", {"Link", "Text"}, count, kMaxBannerRecords);
    userStore.WriteString("Banner", "Version", set.version);
    for (int i = 1; i <= count; ++i) {
        userStore.WriteString("Banner", Numbered("Link", i), set.banners[i - 1].link);
        userStore.WriteString("Banner", Numbered("Text", i), set.banners[i - 1].text);
    }
    userStore.WriteInt("Banner", "Count", count);
}

int StoreServerValues(CCryptIniFile& userStore, CCryptIniFile& configStore,
                      const StoredValueSet& set) {
    userStore.WriteString("UpdateValue", "Version", set.version);
    int written = 0;
    configStore.SetAutoSave(false);
    for (const StoredValueRecord& record : set.values) {
        // The limit table does list this pair, so the lookup below would let it through; it has to
        // be refused first, in whatever letter case it arrives.
        if (platform::Big5EqualsIgnoreCase(record.section, "System") &&
            platform::Big5EqualsIgnoreCase(record.key, "Updater"))
            continue;
        // A value the program never reads is not kept: the file must not grow at the
        // server's will.
        const StoredValueLimit* limit = FindStoredValueLimit(record.section, record.key);
        if (!limit) continue;
        configStore.WriteString(record.section, record.key, record.value);
        // Bounding works on what the store holds, so the write comes first: "70000" for EnumCore
        // ServerListPort is brought down to 65535. The value counts as written whether or not it
        // was changed.
        BoundStoredValue(configStore, *limit, record.section, record.key);
        ++written;
    }
    configStore.SetAutoSave(true);
    return written;
}
