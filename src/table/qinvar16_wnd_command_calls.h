// CQinvar16Wnd::CommandCalls: the window's side of TableCommandWindow. The requests and the
// dialogs go to the window's TableServices as it stands at the call (a test table's stand-ins
// answer the command handlers too); the rest to the window's functions of the same name.
#pragma once

#include "table/qinvar16_wnd.h"
#include "table/table_command_window.h"

class CQinvar16Wnd::CommandCalls final : public TableCommandWindow {
public:
    explicit CommandCalls(CQinvar16Wnd& window) : m_window(window) {}

    void SendRequest(Packet* packet) override { m_window.m_services->SendRequest(packet); }
    TableServices& Services() override { return *m_window.m_services; }
    bool OpenActionBar(int seconds, std::uint8_t mask, int context) override {
        return m_window.m_services->OpenActionBar(seconds, mask, context);
    }
    void StartCountdown(std::uint16_t id, int seconds) override {
        m_window.m_prompts->StartCountdown(id, seconds);
    }
    void StopCountdown(std::uint16_t id) override { m_window.m_prompts->StopCountdown(id); }
    std::uint16_t GetPrompt() const override { return m_window.m_prompts->Prompt(); }
    void SetPrompt(std::uint16_t prompt) override { m_window.m_prompts->SetPrompt(prompt); }
    void LowerHold() override { m_window.m_replay->LowerHold(); }
    void RestoreTable(const Packet& packet) override { m_window.RestoreTable(packet); }
    void SetPassWait(bool waiting) override { m_window.m_buttons.SetPassWait(waiting); }
    void CloseInfoBox() override { m_window.m_buttons.CloseInfoBox(); }
    bool IsInfoBoxOpen() const override { return m_window.m_buttons.InfoBox() != nullptr; }
    void KeepInfoBox(platform::Window* box) override { m_window.m_buttons.KeepInfoBox(box); }
    bool IsClosing() const override { return m_window.IsClosing(); }
    // qinvar16_wnd_command_calls.cpp
    bool RunModalBox(CMessageBoxDlg& box) override;
    bool ShowTimedBox(const std::string& title, const std::string& text, unsigned seconds) override;
    bool ShowToBeMaster(std::uint32_t durationMs) override;
    int AskConfirm(const char* question) override;
    int RunEscapeDialog(int seconds) override;
    bool OpenOptionDialog(COptionDlg& dialog) override {
        return m_window.m_services->OpenOptionDialog(dialog);
    }
    void OpenDiceDialog() override { m_window.m_services->OpenDiceDialog(); }
    void CloseDiceDialog() override { m_window.m_services->CloseDiceDialog(); }
    CSkinButton& GetButton(int id) override { return m_window.m_buttons.Get(id); }
    int TakeDiscardSlot() override { return m_window.m_prompts->TakeDiscardSlot(); }

private:
    // Runs `run` with `box` as the table's modal box (closed with the table); afterwards the
    // box is forgotten, unless the table went meanwhile (its end already let the box go).
    template <class Run>
    auto RunModal(platform::Window& box, Run run);

    CQinvar16Wnd& m_window;
};
