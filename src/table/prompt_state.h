// The table's prompt states: which decision of the own seat the table waits for.
#pragma once

#include <cstdint>

// Prompt states: 100 idle, 101-108 the countdown ids, 204/205 a pass request pending.
enum PromptState : std::uint16_t {
    kPromptIdle = 100,
    kPromptMasterStart = 101,
    kPromptMasterDice = 102,
    kPromptDealerDice = 103,
    kPromptDiscard = 104,
    kPromptDraw = 105,
    kPromptWinShown = 106,
    kPromptHandsShown = 107,
    kPromptContinue = 108,
    kPromptDiscardPass = 204,
    kPromptDrawPass = 205,
};
