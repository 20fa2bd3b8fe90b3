#include "lobby/chat_phrases.h"

#include "platform/core/text.h"
#include "room/seat_record.h"

namespace chat_phrases {

// A '%' byte is never the trail byte of a Big5 character, so the texts can be scanned byte by
// byte. The rule deletes a run of percent signs whole when the character after the run is
// neither 's' nor the end: once the run's last sign goes, the one before it is followed by the
// same character, and so on. A run before 's' or at the end keeps every sign.
std::string StripPercent(const std::string& text) {
    std::string result;
    result.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '%') {
            result += text[i++];
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && text[end] == '%')
            ++end;
        const bool keep = end == text.size() || text[end] == 's';
        if (keep) result.append(text, i, end - i);
        i = end;
    }
    return result;
}

bool IsAcceptableLength(const std::string& phrase) {
    return phrase.size() >= kMinPhraseBytes && phrase.size() <= kMaxPhraseBytes;
}

namespace {

// Walks the phrase as FormatPhrase reads it: `text` gets each piece of plain text (a "%%" as
// one "%") and `placeholder` each "%s".
template <typename Text, typename Placeholder>
void ScanPhrase(const std::string& phrase, Text text, Placeholder placeholder) {
    for (std::size_t i = 0; i < phrase.size(); ++i) {
        const char next = i + 1 < phrase.size() ? phrase[i + 1] : '\0';
        if (phrase[i] == '%' && next == 's') {
            placeholder();
            ++i;
        } else if (phrase[i] == '%' && next == '%') {
            text('%');
            ++i;
        } else {
            text(phrase[i]);
        }
    }
}

} // namespace

std::string FormatPhrase(const std::string& phrase, const std::string& name) {
    std::string result;
    result.reserve(phrase.size() + name.size());
    ScanPhrase(
        phrase, [&](char c) { result += c; }, [&] { result += name; });
    return result;
}

bool HasPlaceholder(const std::string& phrase) {
    bool found = false;
    ScanPhrase(
        phrase, [](char) {}, [&] { found = true; });
    return found;
}

std::string CleanName(const std::string& name) {
    const std::string_view whole(name.c_str()); // up to the first NUL
    std::string result;
    for (std::size_t i = 0; i < whole.size();) {
        const auto c = static_cast<unsigned char>(whole[i]);
        const std::size_t length = platform::Big5CharLength(whole, i);
        // A lead byte without its trail byte would swallow the next character of the line.
        const bool broken = length == 1 && platform::IsBig5LeadByte(c);
        const bool control = length == 1 && (c < 0x20 || c == 0x7F);
        if (!broken && !control) {
            if (result.size() + length > kMaxNameBytes) break;
            result.append(whole, i, length);
        }
        i += length;
    }
    return result;
}

std::vector<std::string> OtherPlayerNames(const CQinvarUser (&seats)[4], std::uint16_t ownUserId) {
    std::vector<std::string> names;
    for (const CQinvarUser& seat : seats) {
        if (static_cast<int>(names.size()) == kMaxPlayers) break;
        if (seat.IsEmpty() || seat.IsComputer() || seat.m_wUserID == ownUserId) continue;
        std::string name = CleanName(seat.m_strName);
        if (!name.empty()) names.push_back(std::move(name));
    }
    return names;
}

} // namespace chat_phrases
