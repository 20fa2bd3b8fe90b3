// The game table as the fuzz targets drive it: every dialog and prompt it would open answers at
// once (OK, nothing chosen, the first choice), the pointer stays put and requests go nowhere;
// and the run-out of what a table has open, as its countdowns and queue would run it.
#pragma once

#include "net/network_client.h"
#include "net/packet.h"
#include "platform/ui/window.h"
#include "table/qinvar16_wnd.h"
#include "table/table_services.h"

#include <cstdint>

class AnsweringServices : public TableServices {
public:
    void SendRequest(Packet* packet) override { FreePacket(packet); }
    void EndSessionOnOverflow() override { theNetworkClient.FailOnOverflow(); }
    int RunMessageBox(CMessageBoxDlg&) override { return platform::IDOK; }
    void RunToBeMaster(CToBeMasterDlg&) override {}
    int TrackPlayerMenu(CMenuXP&, CPoint, unsigned) override { return 0; }
    bool OpenOptionDialog(COptionDlg&) override { return false; }
    CPoint PointerPosition() const override { return CPoint{320, 380}; }
    void MovePointer(CPoint) override {}
    bool OpenActionBar(int, std::uint8_t, int) override {
        barOpen_ = true;
        return true;
    }
    bool IsActionBarOpen() const override { return barOpen_; }
    std::uint8_t TakeActionBarChoice() override {
        barOpen_ = false;
        return 0;
    }
    void CloseActionBar() override { barOpen_ = false; }
    int RunChowChooser(const TileCode*, int, int, TileCode[3]) override { return 0; }
    int RunKongChooser(const TileCode*, int, int, TileCode*) override { return 0; }
    void OpenDiceDialog() override {}
    void CloseDiceDialog() override {}
    int RunEscapeDialog(CEscapeDlg&) override { return 0; }

private:
    bool barOpen_ = false;
};

// The services are the first base: made before the window, gone after it.
class AnsweringTable : public AnsweringServices, public CQinvar16Wnd {
public:
    AnsweringTable() { SetServices(*this); }
};

// Runs every open prompt out as its countdown would and replays what the queue holds, at most
// `maxSteps` steps. `current()` gives the table now, or null once it is gone: a step may end it.
template <class Current>
void SettleTable(Current current, int maxSteps) {
    for (int step = 0; step < maxSteps; ++step) {
        CQinvar16Wnd* table = current();
        if (!table) return;
        // Each step runs inside a handler of the table, as its timer brings it.
        const platform::HandlerScope running(*table);
        if (table->Prompts().Prompt() != kPromptIdle || !table->Prompts().Countdowns().empty()) {
            table->TickCountdowns();
            continue;
        }
        if (table->Replay().QueueLength() == 0 || table->Replay().Hold() > 0) return;
        table->ProcessQueue();
    }
}
