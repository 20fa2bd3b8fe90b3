// The text rules of chat phrases. A phrase is a format text in which the two characters "%s"
// stand for a player's name and "%%" for one "%". The phrase editor and the phrase picker keep
// every other percent sign out of the user's own phrases, and the picker puts a name (or
// nothing) in place of the placeholder when a phrase is taken.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CQinvarUser;

namespace chat_phrases {

// The shortest and longest own phrase the editor accepts, in Big5 bytes.
constexpr std::size_t kMinPhraseBytes = 1;
constexpr std::size_t kMaxPhraseBytes = 64;
// The most players the picker can address.
constexpr int kMaxPlayers = 3;
// A name put into a phrase is cut to this many bytes (a seat's name field).
constexpr std::size_t kMaxNameBytes = 32;

// The percent rule: a "%" followed by anything but "s" or "%" goes, and its removal may leave an
// earlier "%" followed by something else, which goes too; a "%" in the last position stays.
// So "50%%d" gives "50d", "%x%s" gives "x%s", "100%" stays.
std::string StripPercent(const std::string& text);

// Whether an own phrase (after the percent rule) has an acceptable length.
bool IsAcceptableLength(const std::string& phrase);

// The phrase with every "%s" replaced by `name` and every "%%" by "%"; any other "%" stays as it
// is. The name is put in as it is given, never read as a format itself.
std::string FormatPhrase(const std::string& phrase, const std::string& name);

// Whether the phrase holds a "%s" that FormatPhrase would fill with a name ("%%s" does not).
bool HasPlaceholder(const std::string& phrase);

// A player's name made safe to put into a chat line: up to its first NUL, without control
// characters, at most kMaxNameBytes bytes and never ending inside a double-byte character.
std::string CleanName(const std::string& name);

// The names of the other people at the table, in seat order, at most kMaxPlayers: seats
// holding a person (a user id neither 0 nor a computer player's) other than `ownUserId`, with
// a name.
std::vector<std::string> OtherPlayerNames(const CQinvarUser (&seats)[4], std::uint16_t ownUserId);

} // namespace chat_phrases
