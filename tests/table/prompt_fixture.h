// The table with an own hand laid out and prompts opened as the server's commands open them:
// replay held by the command, the hand serial taken, the countdown started.
#pragma once

#include "body_bytes.h"
#include "table/table_layout.h"
#include "table/table_painter.h"
#include "table_fixture.h"

#include <string>

namespace tabletest {

constexpr std::uint16_t kSerial = 0x2345;

// The own hand: sixteen tiles and the newest one drawn, slots 1-17.
constexpr TileCode kOwnHand[17] = {11, 12, 13, 14, 15, 16, 17, 18, 19,
                                   21, 22, 23, 24, 25, 26, 27, 35};

class PromptTable : public TableWindow {
protected:
    void SetUp() override {
        TableWindow::SetUp();
        if (HasFatalFailure()) return;
        Open();
        if (HasFatalFailure()) return;
        SetHand(kOwnHand, 17);
        TableTestAccess::SetHandSerial(*table, kSerial);
        TableTestAccess::SetPlayUnderWay(*table, true);
    }

    void SetHand(const TileCode* tiles, int count, int first = 1) {
        CQinvarUser& own = g_Users[0];
        std::fill(std::begin(own.m_byHand), std::end(own.m_byHand), std::uint8_t{0});
        for (int i = 0; i < count; ++i)
            own.m_byHand[first + i] = tiles[i];
        own.m_byFirstConcealed = static_cast<std::uint8_t>(first);
        own.m_byLastConcealed = static_cast<std::uint8_t>(first + count - 1);
        table->Painter().Hands().LayoutHand(0, false);
    }

    // A prompt as its command opens it: replay held, then the countdown.
    void OpenPrompt(std::uint16_t id, int seconds) {
        TableTestAccess::SetHold(*table, 1);
        if (id == kPromptDiscard) TableTestAccess::SetMayDiscard(*table, true);
        TableTestAccess::Prompts(*table).StartCountdown(id, seconds);
    }

    CPoint OnSlot(int slot) const {
        const CRect r = table->Painter().Hands().SlotRect(0, slot);
        return {r.left + r.Width() / 2, r.top + r.Height() / 2};
    }

    void Press(platform::MouseButton button, CPoint point) {
        platform::MouseEvent event;
        event.action = platform::MouseAction::Down;
        event.button = button;
        event.point = point;
        const platform::HandlerScope running(*table); // as the mouse message brings it
        table->OnMouse(event);
    }
    void Click(CPoint point) { Press(platform::MouseButton::Left, point); }
    void RightClick(CPoint point) { Press(platform::MouseButton::Right, point); }
    void Tick(int times = 1) {
        for (int i = 0; i < times; ++i)
            table->OnTimer(CQinvar16Wnd::kTimerCountdown);
    }

    // The body of a 12-byte request: +8 serial, +10 the own user id.
    static std::string Request(std::uint16_t serial) {
        return Body(12).U16(8, serial).U16(10, kOwnUser).str();
    }
    static std::string Discard(TileCode tile) {
        return Body(16).U16(8, kSerial).U16(10, kOwnUser).U8(12, tile).str();
    }
    // The only request sent, or command 0.
    Sent OnlySent() const {
        if (table->sent.size() != 1) return {0, std::to_string(table->sent.size()) + " sent"};
        return table->sent[0];
    }
};

} // namespace tabletest
