// CQinvar16Wnd::CommandCalls: the window's side of TableCommandWindow: each call goes to the
// window's function of the same name (its test hooks included), so a test table's stand-ins
// answer the command handlers too.
#pragma once

#include "table/qinvar16_wnd.h"
#include "table/table_command_window.h"

class CQinvar16Wnd::CommandCalls final : public TableCommandWindow {
public:
    explicit CommandCalls(CQinvar16Wnd& window) : m_window(window) {}

    void SendRequest(Packet* packet) override { m_window.SendRequest(packet); }
    bool OpenActionBar(int seconds, std::uint8_t mask, int context) override {
        return m_window.OpenActionBar(seconds, mask, context);
    }
    void StartCountdown(std::uint16_t id, int seconds) override {
        m_window.StartCountdown(id, seconds);
    }
    std::uint16_t GetPrompt() const override { return m_window.GetPrompt(); }
    void OpenDiceDialog() override { m_window.OpenDiceDialog(); }
    void CloseDiceDialog() override { m_window.CloseDiceDialog(); }
    CSkinButton& GetButton(int id) override { return m_window.GetButton(id); }
    int TakeDiscardSlot() override {
        const int slot = m_window.m_nDiscardSlot;
        m_window.m_nDiscardSlot = 0;
        return slot;
    }

private:
    CQinvar16Wnd& m_window;
};
