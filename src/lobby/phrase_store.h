// Where chat phrases are kept: the user's own phrases in the registry key DefineSay ("Count"
// and the values "1" to "Count", in list order), and the canned phrases of the picker's six
// categories in the program-data store, section "SelectText" ("<category>Count" and
// "<category>_<index>").
#pragma once

#include <string>
#include <vector>

namespace phrase_store {

// The registry key of the own phrases, below the program's key.
constexpr char kOwnPhrasesKey[] = "DefineSay";
// The most phrases read from either place: a larger count in a file reads this many.
constexpr int kMaxPhrases = 500;

// The categories of canned phrases, by their index in the store.
enum Category { kInvite = 0, kAskQuick = 1, kProud = 2, kNormal = 3, kPraise = 4, kAngry = 5 };
constexpr int kCategoryCount = 6;

// The own phrases: values 1 to Count, each through the percent rule; empty ones are skipped.
std::vector<std::string> ReadOwnPhrases();

// Replaces the stored own phrases with `phrases` (empty ones are left out, the others keep
// their place's number). The new values and the count are written before the values the list
// no longer needs are removed, so a failure part-way leaves the old list or a readable mix of
// old and new, never an empty one. False when a value could not be written.
bool WriteOwnPhrases(const std::vector<std::string>& phrases);

// A category's canned phrases as the store gives them, empty ones included; none for an index
// outside 0-5.
std::vector<std::string> ReadCannedPhrases(int category);

} // namespace phrase_store
