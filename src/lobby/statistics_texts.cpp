/*
 * Formats a player's statistics into label texts, one array slot for each StatisticsLabel value.
 * Counts and rates become plain numbers, and the last slot joins the account name and the points
 * into one line.
 */
#include "lobby/statistics_texts.h"

#include "platform/core/text.h"
#include "texts/texts.h"

#include <cstdio>

namespace {

std::string Count(std::uint32_t value) {
    return std::to_string(value);
}

std::string Rate(float value) {
    // Room for the widest float with two decimals.
    char text[64];
    // The longest finite float takes 39 digits before the point; with sign, point, two decimals
    // and NUL that is 44 bytes, which fits.
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    return text;
}

// Walks from the start because a trail byte can also lie in the lead-byte range, so the last byte
// alone decides nothing. For 41 A4 the last character starts at 1, the final byte, and is a lead
// byte: it is dropped. For 41 A4 A4 it also starts at 1, but the final byte is at 2, so the text
// stays whole.
std::string WithoutLoneLeadByteAtEnd(const std::string& text) {
    std::size_t last = 0;
    for (std::size_t i = 0; i < text.size(); i += platform::Big5CharLength(text, i))
        last = i;
    const bool lone = !text.empty() && last == text.size() - 1 &&
                      platform::IsBig5LeadByte(static_cast<unsigned char>(text[last]));
    return lone ? text.substr(0, last) : text;
}

} // namespace

std::array<std::string, kStatLabelCount> StatisticsTexts(const StatisticsValues& values) {
    std::array<std::string, kStatLabelCount> texts;
    texts[kStatZhimo] = Count(values.zhimo);
    texts[kStatHu] = Count(values.hu);
    texts[kStatGun] = Count(values.gun);
    texts[kStatLose] = Count(values.lose);
    texts[kStatWinRate] = Rate(values.winRate);
    texts[kStatLoseRate] = Rate(values.loseRate);
    texts[kStatWinRound] = Count(values.winRound);
    texts[kStatLoseRound] = Count(values.loseRound);
    texts[kStatWinTai] = Count(values.winTai);
    texts[kStatLoseTai] = Count(values.loseTai);
    texts[kStatRound] = Count(values.round);
    texts[kStatInfo] = texts::kStatisticsAccountCaption + WithoutLoneLeadByteAtEnd(values.account) +
                       texts::kStatisticsGap + texts::kStatisticsPointsCaption +
                       std::to_string(values.points);
    return texts;
}
