// TableCommandWindow: what the command handlers, the prompts, the replay and the buttons ask of
// the table window: the requests to the server, the action bar, the dice dialog, the modal boxes,
// the buttons, the prompt and its countdowns, the replay hold, the snapshot restore. The window
// implements it (the requests and dialogs through its TableServices, so a test's stand-ins
// answer them).
#pragma once

#include "net/packet.h"

#include <cstdint>
#include <string>

class CMessageBoxDlg;
class COptionDlg;
class CSkinButton;
class TableServices;
namespace platform {
class Window;
}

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
    // The table's services as they stand at the call (modal runs, popups, the pointer).
    virtual TableServices& Services() = 0;
    // The modeless action bar; false when it could not be opened.
    virtual bool OpenActionBar(int seconds, std::uint8_t mask, int context) = 0;
    // A countdown (a PromptState) of `seconds`.
    virtual void StartCountdown(std::uint16_t id, int seconds) = 0;
    virtual void StopCountdown(std::uint16_t id) = 0;
    // The open prompt (a PromptState).
    virtual std::uint16_t GetPrompt() const = 0;
    virtual void SetPrompt(std::uint16_t prompt) = 0;
    // A prompt's or dialog's release: the replay hold drops by one.
    virtual void LowerHold() = 0;
    // Rebuilds the table from the server's snapshot after a reconnect.
    virtual void RestoreTable(const Packet& packet) = 0;
    // A pass request awaiting its answer shows the wait cursor over the table.
    virtual void SetPassWait(bool waiting) = 0;
    // Destroys the table-information box, if open.
    virtual void CloseInfoBox() = 0;
    virtual bool IsInfoBoxOpen() const = 0;
    // The table-information box just opened: the table closes it with its popups.
    virtual void KeepInfoBox(platform::Window* box) = 0;
    // Whether the table window went (a modal run or pause may end with it gone).
    virtual bool IsClosing() const = 0;
    // Runs the box as the table's modal box (closed with the table); false when the table went
    // meanwhile.
    virtual bool RunModalBox(CMessageBoxDlg& box) = 0;
    // A message box with one OK button that closes itself after `seconds`; false when the table
    // went meanwhile.
    virtual bool ShowTimedBox(const std::string& title, const std::string& text,
                              unsigned seconds) = 0;
    // The notice that the own seat became the table master, shown for `durationMs`; false when
    // the table went meanwhile.
    virtual bool ShowToBeMaster(std::uint32_t durationMs) = 0;
    // The two-button confirmation box with `question`; its answer (IDOK or IDCANCEL). The table
    // may have gone meanwhile.
    virtual int AskConfirm(const char* question) = 0;
    // The escape dialog of a running game with its countdown of `seconds`; 1 when the table is
    // to be left after the game. The table may have gone meanwhile.
    virtual int RunEscapeDialog(int seconds) = 0;
    // Opens the modeless options dialog; false when it could not be opened.
    virtual bool OpenOptionDialog(COptionDlg& dialog) = 0;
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
