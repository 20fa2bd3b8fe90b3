// TableCommandWindow: what the replayed command handlers ask of the table window: the requests
// to the server, the action bar, the dice dialog, the buttons, the prompt and its countdowns.
// The window implements it by its own functions of the same names (the test hooks among them).
#pragma once

#include "net/packet.h"

#include <cstdint>

class CSkinButton;

// The packet with its header's length set to `length` (a length outside the block is not set).
Packet* WithLength(Packet* packet, std::uint32_t length);

class TableCommandWindow {
public:
    // The window's buttons the commands enable and disable.
    static constexpr int kAutoId = 2001;
    static constexpr int kExitId = 2002;
    static constexpr int kTipsId = 2003;

    // Sets the packet's length into its header and sends it (taking it).
    void SendPacket(Packet* packet, std::uint32_t length);

    // What goes out to the server. Takes ownership.
    virtual void SendRequest(Packet* packet) = 0;
    // The modeless action bar; false when it could not be opened.
    virtual bool OpenActionBar(int seconds, std::uint8_t mask, int context) = 0;
    // A countdown (a PromptState) of `seconds`.
    virtual void StartCountdown(std::uint16_t id, int seconds) = 0;
    // The open prompt (a PromptState).
    virtual std::uint16_t GetPrompt() const = 0;
    // The modeless dice dialog of the rolls.
    virtual void OpenDiceDialog() = 0;
    virtual void CloseDiceDialog() = 0;
    // A button by its id (one of the ids above).
    virtual CSkinButton& GetButton(int id) = 0;
    // The slot of the own discard just sent, taken once (0 afterwards).
    virtual int TakeDiscardSlot() = 0;

protected:
    ~TableCommandWindow() = default;
};
