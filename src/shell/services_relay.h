// Main dialog services that pass every call on to other services, which can be changed: the
// dialog's parts hold the dialog's relay, so that services handed in later (by tests) reach
// them too. A test's services derive from it and replace only what they answer themselves.
#pragma once

#include "shell/main_dialog_services.h"

class ServicesRelay : public MainDialogServices {
public:
    explicit ServicesRelay(MainDialogServices& next) : m_next(&next) {}

    MainDialogServices& Next() const { return *m_next; }
    void SetNext(MainDialogServices& next) { m_next = &next; }

    int ShowMessageBox(unsigned style, const std::string& title, const std::string& text,
                       int autoCloseSeconds) override {
        return m_next->ShowMessageBox(style, title, text, autoCloseSeconds);
    }
    void ShowSystemMessage(const std::string& text) override { m_next->ShowSystemMessage(text); }
    void OpenUrl(const std::string& url) override { m_next->OpenUrl(url); }
    bool CanShowWebPages() const override { return m_next->CanShowWebPages(); }
    void QuitProgram() override { m_next->QuitProgram(); }
    void FlashMainWindow() override { m_next->FlashMainWindow(); }
    void ShakeMainWindow(unsigned durationMs, unsigned amplitude) override {
        m_next->ShakeMainWindow(durationMs, amplitude);
    }
    int TrackMenu(CMenuXP& menu, unsigned flags, CPoint at) override {
        return m_next->TrackMenu(menu, flags, at);
    }
    void SendRequest(Packet* packet, std::uint32_t length) override {
        m_next->SendRequest(packet, length);
    }
    bool LoadFriendListSettings() override { return m_next->LoadFriendListSettings(); }
    void FriendListCommand(unsigned command, const std::string& name) override {
        m_next->FriendListCommand(command, name);
    }
    void ShowStatistics(const PlayerStats& stats) override { m_next->ShowStatistics(stats); }
    int RunBuyTimeDialog(const BuyTimeOffer& offer, int& option) override {
        return m_next->RunBuyTimeDialog(offer, option);
    }

private:
    MainDialogServices* m_next;
};
