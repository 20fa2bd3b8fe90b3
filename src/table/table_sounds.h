// The sounds the table plays, by the skin's [Sound] keys, turned into package file paths once
// when the table is made ("" when the skin names none, so nothing plays). The two format keys
// stay the skin's format text; Formatted fills one in and finds its file.
#pragma once

#include <string>

struct TableSounds {
    std::string dice, stop, homeFormat, homeWindFormat, masterDice, homeDice, getCard, putCard,
        sortGetCard, sortPutCard, sayMoCard, saySelectGetCard, listen, userJoin, userExit, win,
        lose, notify;

    // The eighteen keys read from the skin.
    static TableSounds Load();
    // The path of a [Sound] format key ("HomeFormat", "HomeWindFormat") filled with a number.
    static std::string Formatted(const std::string& formatKey, int value);
};
