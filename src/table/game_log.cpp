#include "table/game_log.h"

#include "foundation/crypt_ini_file.h"
#include "foundation/ini_file.h"
#include "table/result_board.h"

#include <cstddef>
#include <cstdio>
#include <limits>

namespace {

constexpr char kGameLogSection[] = "Record";

// Two-digit codes joined by ",", up to the first 0.
std::string CodeList(const std::uint8_t* codes, std::size_t count) {
    std::string list;
    for (std::size_t i = 0; i < count && codes[i] != 0; ++i) {
        char code[8];
        std::snprintf(code, sizeof code, "%02d", codes[i]);
        if (!list.empty()) list += ',';
        list += code;
    }
    return list;
}

std::string Formatted(const std::tm& local, const char* format) {
    char text[32];
    return std::strftime(text, sizeof text, format, &local) ? text : "";
}

} // namespace

std::string GameLogPath(const std::string& folder, const std::tm& local) {
    return folder + "Games_" + Formatted(local, "%Y%m") + ".Log";
}

std::string GameLogLine(const std::tm& local, const std::string& text, const WinningHand& hand) {
    // A line break in the server's text would start a line of its own in the file (a key the
    // log never wrote); the text ends there.
    const std::string oneLine = text.substr(0, text.find_first_of("\r\n"));
    return "[" + Formatted(local, "%Y-%m-%d %H:%M:%S") + "], " + oneLine + ", (" +
           CodeList(hand.flowers, sizeof hand.flowers) + ") " +
           CodeList(hand.slots + 1, sizeof hand.slots - 1);
}

bool AppendGameLog(const std::string& folder, const std::tm& local, const std::string& text,
                   const WinningHand& hand) {
    if (g_ConfigStore.GetInt(kGameLogSection, "Games", 0) == 0) return false;
    CIniFile log(GameLogPath(folder, local));
    const int count = log.GetInt(kGameLogSection, "Count", 0);
    // A count the file cannot go on from starts the numbering again.
    const int next = count < 0 || count == std::numeric_limits<int>::max() ? 1 : count + 1;
    if (!log.WriteString(kGameLogSection, std::to_string(next), GameLogLine(local, text, hand)))
        return false;
    return log.WriteInt(kGameLogSection, "Count", next);
}
