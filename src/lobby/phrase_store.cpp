/*
 * Reads and writes chat phrases as numbered values with a count beside them. A read first bounds
 * the stored count to 0 to kMaxPhrases, then asks for that many numbers; a write stores the
 * values, then the count, then removes the higher numbers. Own phrases are numbered from 1 in
 * g_Registry, canned ones from 0 in g_ConfigStore.
 */
#include "lobby/phrase_store.h"

#include "foundation/crypt_ini_file.h"
#include "foundation/registry.h"
#include "lobby/chat_phrases.h"

#include <algorithm>

namespace phrase_store {

namespace {

constexpr char kCountValue[] = "Count";
constexpr char kCannedSection[] = "SelectText";

// A count from a file, as a loop bound: 0 to kMaxPhrases.
int BoundedCount(int count) {
    return std::clamp(count, 0, kMaxPhrases);
}

} // namespace

std::vector<std::string> ReadOwnPhrases() {
    std::vector<std::string> phrases;
    const int count = BoundedCount(g_Registry.GetInt(kOwnPhrasesKey, kCountValue, 0));
    for (int i = 1; i <= count; ++i) {
        const std::string phrase =
            chat_phrases::StripPercent(g_Registry.GetString(kOwnPhrasesKey, std::to_string(i), ""));
        if (!phrase.empty()) phrases.push_back(phrase);
    }
    return phrases;
}

bool WriteOwnPhrases(const std::vector<std::string>& phrases) {
    const int count = BoundedCount(static_cast<int>(phrases.size()));
    bool written = true;
    for (int i = 1; i <= count; ++i) {
        const std::string& phrase = phrases[static_cast<std::size_t>(i - 1)];
        // An empty phrase loses its value but keeps its number: {"a", "", "b"} is stored as 1 and
        // 3 with Count 3, and ReadOwnPhrases returns two phrases.
        if (phrase.empty())
            g_Registry.DeleteValue(kOwnPhrasesKey, std::to_string(i));
        else
            written = g_Registry.WriteString(kOwnPhrasesKey, std::to_string(i), phrase) && written;
    }
    // The write stands left of && so that it runs even after an earlier one failed.
    written = g_Registry.WriteInt(kOwnPhrasesKey, kCountValue, count) && written;
    // What lies beyond the new list (an older, longer list) goes last; only values that exist
    // touch the file.
    for (int i = count + 1; i <= kMaxPhrases; ++i)
        g_Registry.DeleteValue(kOwnPhrasesKey, std::to_string(i));
    return written;
}

std::vector<std::string> ReadCannedPhrases(int category) {
    std::vector<std::string> phrases;
    if (category < 0 || category >= kCategoryCount) return phrases;
    const std::string prefix = std::to_string(category);
    // Category 3 has its count in "3Count" and its phrases in "3_0", "3_1" and so on.
    const int count = BoundedCount(g_ConfigStore.GetInt(kCannedSection, prefix + "Count", 0));
    for (int i = 0; i < count; ++i)
        phrases.push_back(
            g_ConfigStore.GetString(kCannedSection, prefix + "_" + std::to_string(i), ""));
    return phrases;
}

} // namespace phrase_store
