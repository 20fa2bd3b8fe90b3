// The table's services as the tests give them: requests are recorded, the modal runs and the
// popups are answered by the test (each answer a field it sets), the pointer is a field.
#pragma once

#include "skin/message_box_dlg.h"
#include "support/screen_fakes.h"
#include "table/table_services.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tabletest {

class RecordingTableServices : public TableServices, public testsupport::SentRecorder {
public:
    std::vector<std::pair<std::string, std::string>> boxes; // title, message
    std::function<int()> answerBox = [] { return platform::IDOK; };
    CPoint pointer{0, 0};
    std::vector<CPoint> pointerMoves;
    // The action bar: opened with (seconds, mask, context); answered by the test.
    struct Bar {
        int seconds;
        std::uint8_t mask;
        int context;
    };
    std::vector<Bar> bars;
    bool barOpen = false;
    std::uint8_t barChoice = 0;
    std::function<int(const TileCode*, int, TileCode*)> answerChooser; // runs or tiles, count
    int diceDialogs = 0;
    int escapeAnswer = 0;
    int sessionEnds = 0; // the replay queue's overflows
    std::function<unsigned()> answerMenu = [] { return 0u; };

    void SendRequest(Packet* packet) override { Record(packet); }
    void EndSessionOnOverflow() override { ++sessionEnds; }
    int RunMessageBox(CMessageBoxDlg& box) override {
        boxes.emplace_back(box.m_strTitle, box.m_strMessage);
        return answerBox();
    }
    void RunToBeMaster(CToBeMasterDlg&) override {}
    int TrackPlayerMenu(CMenuXP&, CPoint, unsigned) override {
        return static_cast<int>(answerMenu());
    }
    bool OpenOptionDialog(COptionDlg&) override { return true; }
    CPoint PointerPosition() const override { return pointer; }
    void MovePointer(CPoint p) override {
        pointer = p;
        pointerMoves.push_back(p);
    }
    bool OpenActionBar(int seconds, std::uint8_t mask, int context) override {
        bars.push_back({seconds, mask, context});
        barOpen = true;
        return true;
    }
    bool IsActionBarOpen() const override { return barOpen; }
    std::uint8_t TakeActionBarChoice() override {
        barOpen = false;
        return barChoice;
    }
    void CloseActionBar() override { barOpen = false; }
    int RunChowChooser(const TileCode* runs, int count, int, TileCode chosen[3]) override {
        return answerChooser ? answerChooser(runs, count, chosen) : 0;
    }
    int RunKongChooser(const TileCode* tiles, int count, int, TileCode* chosen) override {
        return answerChooser ? answerChooser(tiles, count, chosen) : 0;
    }
    void OpenDiceDialog() override { ++diceDialogs; }
    void CloseDiceDialog() override {}
    int RunEscapeDialog(CEscapeDlg&) override { return escapeAnswer; }
};

} // namespace tabletest
