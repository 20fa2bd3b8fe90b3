// Services a test hands a main dialog: every call passes on to the services the dialog had
// before (its own); a test derives and replaces only what it answers itself, calling the base
// for what it lets through. They are the dialog's from construction until destruction, so a
// member of the test's dialog class serves the dialog exactly as long as that class is alive.
#pragma once

#include "shell/main_dialog.h"
#include "shell/main_dialog_services.h"

namespace shelltest {

class ForwardingServices : public MainDialogServices {
public:
    explicit ForwardingServices(CQinvar16Dlg& dialog) : dialog_(dialog), next_(dialog.Services()) {
        dialog_.SetServices(this);
    }
    ~ForwardingServices() override { dialog_.SetServices(nullptr); }
    ForwardingServices(const ForwardingServices&) = delete;
    ForwardingServices& operator=(const ForwardingServices&) = delete;

    int ShowMessageBox(unsigned style, const std::string& title, const std::string& text,
                       int autoCloseSeconds) override {
        return next_.ShowMessageBox(style, title, text, autoCloseSeconds);
    }
    void ShowSystemMessage(const std::string& text) override { next_.ShowSystemMessage(text); }
    void OpenUrl(const std::string& url) override { next_.OpenUrl(url); }
    bool CanShowWebPages() const override { return next_.CanShowWebPages(); }
    void QuitProgram() override { next_.QuitProgram(); }
    void FlashMainWindow() override { next_.FlashMainWindow(); }
    void ShakeMainWindow(unsigned durationMs, unsigned amplitude) override {
        next_.ShakeMainWindow(durationMs, amplitude);
    }
    int TrackMenu(CMenuXP& menu, unsigned flags, CPoint at) override {
        return next_.TrackMenu(menu, flags, at);
    }
    void SendRequest(Packet* packet, std::uint32_t length) override {
        next_.SendRequest(packet, length);
    }
    bool LoadFriendListSettings() override { return next_.LoadFriendListSettings(); }
    void FriendListCommand(unsigned command, const std::string& name) override {
        next_.FriendListCommand(command, name);
    }
    void ShowStatistics(const PlayerStats& stats) override { next_.ShowStatistics(stats); }
    int RunBuyTimeDialog(const BuyTimeOffer& offer, int& option) override {
        return next_.RunBuyTimeDialog(offer, option);
    }

private:
    CQinvar16Dlg& dialog_;
    MainDialogServices& next_;
};

} // namespace shelltest
