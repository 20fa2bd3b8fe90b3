// CScreenHost: what the screens and dialogs below the shell ask of the main dialog. The main
// dialog implements it and sets g_pScreenHost while it exists; screens and dialogs reach it
// through ScreenHost(), which is null before the main dialog is built and after it is gone
// (tests that build a screen alone leave it null or set a fake).
#pragma once

#include <cstdint>
#include <string>

class CScreenHost {
public:
    virtual ~CScreenHost() = default;

    // Logs in to a game server with the welcome screen's account and password; the result
    // reaches the main dialog as a login status. What the session's Connect returned.
    virtual bool Login(const std::string& account, const std::string& password,
                       const std::string& serverName, const std::string& host,
                       std::uint16_t port) = 0;
    // A screen asks the main dialog to switch to `screen`, its start parameter `parameter`
    // (the welcome and lobby screens' fade-in flag). The switch is posted, so it happens once
    // the asking handler has returned; packets for the new screen are held until then.
    virtual void RequestScreen(int screen, int parameter) = 0;
    virtual int CurrentScreen() const = 0;
    // The processor clock in MHz read at start-up; 0 when not known. Screens skip their fades
    // on a machine below 1001 MHz.
    virtual int ProcessorMhz() const { return 0; }

    // The logged-in account and the game server's name as the login record holds them.
    virtual std::string AccountName() const { return {}; }
    // The account number NET_ACCOUNT_INFO gave (the own seat record takes it on joining).
    virtual std::uint32_t AccountId() const { return 0; }
    virtual std::string ServerName() const { return {}; }
    // NET_ACCOUNT_INFO as kept: the community byte (0 greys the friend and black-list items of
    // the players' menus) and the account flags (0x200 keeps the idle countdowns running).
    virtual bool CommunityAllowed() const { return true; }
    virtual std::uint64_t AccountFlags() const { return 0; }

    // The account-expiry reminder's threshold in hours (-1 off); the lobby sets it when its
    // contents arrive.
    virtual void SetExpiryReminder(int hours) { (void)hours; }

    // The game table's effects on the main window: a shake of `amplitude` pixels for
    // `durationMs` (a win), and the attention effect on the account area (an expired account
    // leaving the table).
    virtual void ShakeMainWindow(unsigned durationMs, unsigned amplitude) {
        (void)durationMs;
        (void)amplitude;
    }
    virtual void FlashAccountArea() {}

    // The profile dialogs a player's own seat menu opens.
    enum PictureDialog { kStockIconPicker, kAvatarEditor, kPictureUpload };
    virtual void OpenPictureDialog(PictureDialog which) { (void)which; }
};

extern CScreenHost* g_pScreenHost;
inline CScreenHost* ScreenHost() {
    return g_pScreenHost;
}
