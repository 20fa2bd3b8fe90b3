/*
 * Resolves the skin's [Sound] keys to file paths. Load walks a table of member pointers and stores
 * a path for each ordinary key, but the raw text for the two format keys. Formatted does not use
 * those stored texts: it reads the skin again by key name, has FillNumber put the number in and
 * looks the result up in the package.
 */
#include "table/table_sounds.h"

#include "foundation/ini_file.h"
#include "skin/shell_services.h"
#include "skin/sound_effect.h"

#include <cctype>
#include <string>

namespace {

// The skin's format text with its one number conversion (%d, %i, %u, with flags, a width and
// an l) filled in and "%%" as "%". Any other conversion stays as it is written: the text comes
// from a file and is never handed to printf.
std::string FillNumber(const std::string& format, int value) {
    std::string out;
    // Only the first conversion takes the value: "%d%d" with 7 gives "7%d".
    bool filled = false;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            out += format[i];
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // j scans ahead while i stays on the percent sign, so a rejected conversion can still be
        // copied from its start.
        std::size_t j = i + 1;
        bool zeroPad = false;
        while (j < format.size() &&
               (format[j] == '0' || format[j] == '-' || format[j] == '+' || format[j] == ' ')) {
            zeroPad = zeroPad || format[j] == '0';
            ++j;
        }
        // Digits are taken only while width is below 32, so it ends at 319 at most and cannot
        // overflow. In "%1000d" the scan stops at 100, the next 0 is no conversion letter, and the
        // text stays as written.
        std::size_t width = 0;
        while (j < format.size() && std::isdigit(static_cast<unsigned char>(format[j])) &&
               width < 32)
            width = width * 10 + static_cast<std::size_t>(format[j++] - '0');
        while (j < format.size() && format[j] == 'l')
            ++j;
        if (filled || j >= format.size() ||
            (format[j] != 'd' && format[j] != 'i' && format[j] != 'u')) {
            out += format[i];
            continue;
        }
        std::string number = std::to_string(value);
        // "%03d" with 7 gives "007". The size check also keeps the unsigned subtraction from
        // wrapping.
        if (number.size() < width) number.insert(0, width - number.size(), zeroPad ? '0' : ' ');
        out += number;
        filled = true;
        // Leaves i on the conversion letter; the loop's own step moves past it.
        i = j;
    }
    return out;
}

} // namespace

TableSounds TableSounds::Load() {
    TableSounds s;
    struct Key {
        std::string TableSounds::*field;
        const char* name;
    };
    // A field without a row here stays an empty string, so a new sound needs both.
    static const Key kKeys[] = {
        {&TableSounds::dice, "Dice"},
        {&TableSounds::stop, "Stop"},
        {&TableSounds::homeFormat, "HomeFormat"},
        {&TableSounds::homeWindFormat, "HomeWindFormat"},
        {&TableSounds::masterDice, "MasterDice"},
        {&TableSounds::homeDice, "HomeDice"},
        {&TableSounds::getCard, "GetCard"},
        {&TableSounds::putCard, "PutCard"},
        {&TableSounds::sortGetCard, "SortGetCard"},
        {&TableSounds::sortPutCard, "SortPutCard"},
        {&TableSounds::sayMoCard, "SayMoCard"},
        {&TableSounds::saySelectGetCard, "SaySelectGetCard"},
        {&TableSounds::listen, "Listen"},
        {&TableSounds::userJoin, "UserJoin"},
        {&TableSounds::userExit, "UserExit"},
        {&TableSounds::win, "Win"},
        {&TableSounds::lose, "Lose"},
        {&TableSounds::notify, "Notify"},
    };
    for (const Key& key : kKeys) {
        const std::string name = key.name;
        // The two format keys stay the skin's text; Formatted makes a file of them.
        if (name == "HomeFormat" || name == "HomeWindFormat")
            s.*key.field = g_SkinIni.GetString("Sound", name, "");
        else
            s.*key.field = SkinSoundPath(name);
    }
    return s;
}

std::string TableSounds::Formatted(const std::string& formatKey, int value) {
    const std::string format = g_SkinIni.GetString("Sound", formatKey, "");
    if (format.empty()) return {};
    return g_Pack.GetFile(FillNumber(format, value));
}
