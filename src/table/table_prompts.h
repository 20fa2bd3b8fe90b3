// TablePrompts: the local player's side of the play. A replayed command opens a prompt (a
// PromptState) with its countdown; the player's clicks answer it (the master's start and dice,
// the dealer's dice, the discard, the draw, the win and hands shown, the continue) and a
// countdown that runs out acts for the player. The right button asks to pass or starts a tile
// drag, a seat panel opens the player menu, the round indicator the table-information box; the
// action bar's answer goes out as the listen or claim reply, through the claim choosers.
#pragma once

#include "platform/core/wintypes.h"
#include "table/prompt_state.h"
#include "table/table_command_context.h"
#include "table/table_countdowns.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class TileDrag;
namespace platform {
class Window;
}

class TablePrompts : private TableCommandFamily {
public:
    // `table` is the table window (the parent of its boxes and menus); `drag` the own hand's
    // hover and drag, whose raised tile a drag or a discard lowers.
    TablePrompts(const TableCommandContext& context, platform::Window& table, TileDrag& drag);

    // The open prompt (a PromptState; kPromptIdle none).
    std::uint16_t Prompt() const { return m_wPrompt; }
    void SetPrompt(std::uint16_t prompt) { m_wPrompt = prompt; }
    // Forgets the prompt, its countdowns and the discard just sent (the table is reset).
    void Reset();

    // table_prompts.cpp
    // Opens the prompt `id` with a countdown of `seconds`.
    void StartCountdown(std::uint16_t id, int seconds);
    void StopCountdown(std::uint16_t id);
    // The countdown tick (timer 1020).
    void TickCountdowns() { m_countdowns.Tick(); }
    const std::vector<std::uint32_t>& Countdowns() const { return m_countdowns.Entries(); }
    // A discard at the point ((0,0): the newest own tile); true when 3015 was sent.
    bool PickDiscard(int x, int y);
    // The slot of the own discard just sent, taken once (0 afterwards).
    int TakeDiscardSlot();
    int DiscardSlot() const { return m_nDiscardSlot; }

    // table_prompts_clicks.cpp
    void OnLButtonDown(CPoint point);
    void OnRButtonDown(CPoint point);
    // The action bar's end: `context` the command that opened it (the listen offer or the
    // claim options); the choice goes out and the hold it kept drops.
    void OnActionBarDone(std::intptr_t context);

private:
    // table_prompts.cpp
    void OnCountdownExpired(std::uint16_t id);
    void HandlePromptClick(CPoint point);
    void FinishPrompt();
    // The end of the discard prompt once the discard went: the prompt, its sound, the tip.
    void FinishDiscardPrompt();
    // The tips hint and button end with the discard prompt.
    void EndTips();
    // The continue prompt's warning of low points or an expired account (the table is then
    // left); false when the table went while the box was open.
    bool ShowContinueWarning();
    static bool IsOwnMaster();

    // table_prompts_clicks.cpp
    void ShowTableInfo();
    void OpenPlayerMenu(int seat, CPoint point);
    void SendClaimReply(std::uint8_t choice);

    platform::Window& m_table;
    TileDrag& m_drag;
    TableCountdowns m_countdowns;
    std::uint16_t m_wPrompt = kPromptIdle;
    bool m_bClickReentry = false;
    int m_nDiscardSlot = 0; // the slot of the own discard just sent
};
