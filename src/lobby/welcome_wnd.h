// CWelcomeWnd: the first screen of the main dialog. It shows the login form (account and
// password), the game servers with their load, and the Connect and NewUser buttons. The
// server list comes from the list server (its own short connection, refreshed on a timer),
// else from the copy of the last list in the user-data store, else from one built-in entry;
// the user's own servers from the profile always follow. Connect checks the form and hands
// account, password and the chosen server to the main dialog's Login; after a good login the
// main dialog calls BeginFadeOut, and at the end of the fade the screen asks for the lobby.
// Created with the fade-in flag as its start parameter, it fades in from black.
//
// The first query starts once the loop runs again, so the screen shows before the list server
// answers. A rebuilt list keeps the server the user chose when it is still there, and no
// refresh runs while a login waits (its own wait would hold the login's Cancel back). Every
// nested wait (the list query, the login, the pause before the fade) may end with the screen
// gone: nothing of it is touched then.
#pragma once

#include "lobby/screen_fade.h"
#include "lobby/server_list_entry.h"
#include "media/dib.h"
#include "media/draw_image.h"
#include "net/list_client.h"
#include "platform/gfx/gdi.h"
#include "skin/edit_ex.h"
#include "skin/image_list.h"
#include "skin/list_box_ex.h"
#include "skin/screen_wnd.h"
#include "skin/skin_button.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CWelcomeWnd : public CScreenWnd {
public:
    static constexpr int kConnectId = 2000;
    static constexpr int kNewUserId = 2001;
    static constexpr int kAccountId = 2002;
    static constexpr int kPasswordId = 2003;
    static constexpr int kServerListId = 2004;

    static constexpr std::uint32_t kTimerRefresh = 1008;
    static constexpr std::uint32_t kTimerFade = 1011;
    static constexpr unsigned kFadeIntervalMs = 30;
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;
    static constexpr int kItemHeight = 41;
    static constexpr int kIconWidth = 24;
    // The hidden spot whose double-click asks the list server again.
    static constexpr CRect kRefreshSpot{64, 59, 82, 78};

    // Failure bits of CreateControls.
    static constexpr std::uint32_t kFailAccount = 0x2;
    static constexpr std::uint32_t kFailPassword = 0x4;
    static constexpr std::uint32_t kFailServerList = 0x8;
    static constexpr std::uint32_t kFailConnectCreate = 0x20;
    static constexpr std::uint32_t kFailConnectSkin = 0x40;
    static constexpr std::uint32_t kFailNewUserCreate = 0x80;
    static constexpr std::uint32_t kFailNewUserSkin = 0x100;
    static constexpr std::uint32_t kFailCanvas = 0x4000;
    static constexpr std::uint32_t kFailListFont = 0x8000;

    CWelcomeWnd();
    ~CWelcomeWnd() override;

    bool CreateScreen(platform::Window& parent, const CRect& rect, int controlId) override;

    // The Connect and NewUser buttons and the server list, on or off together.
    void EnableForm(bool enable);
    std::string GetAccount() const;
    // Fades the screen to black and then asks the main dialog for the lobby; at once, without
    // a fade, on a machine below 1001 MHz.
    void BeginFadeOut();
    void BeginFadeIn();

    // Asks the list server for the list (creation, the refresh timer, the hidden spot).
    void QueryServerList();
    // The cache (or the built-in entry) and the user's own servers, shown.
    void LoadCachedServerList();

    const std::vector<ServerListEntry>& GetEntries() const { return m_entries; }
    std::uint32_t GetFailureMask() const { return m_failures; }
    bool IsFading() const { return m_fade.IsRunning(); }
    // True from the start of the fade-out towards the lobby (its pause included): the form is
    // no longer the user's.
    bool IsLeaving() const { return m_bLeaving; }
    // Queries of the list server begun so far, and whether one is waiting now.
    int GetQueryCount() const { return m_nQueries; }
    bool IsQuerying() const { return m_bQuerying; }
    bool AreControlsVisible() const { return m_bControlsVisible; }
    CEditEx& GetAccountEdit() { return m_editAccount; }
    CEditEx& GetPasswordEdit() { return m_editPassword; }
    CListBoxEx& GetServerList() { return m_listServers; }
    CSkinButton& GetConnectButton() { return m_btnConnect; }
    CSkinButton& GetNewUserButton() { return m_btnNewUser; }

    std::intptr_t OnMessage(const platform::Message& message) override;

protected:
    void OnPaint(const platform::PixelView& surface, const CRect& dirty) override;
    void OnTimer(std::uint32_t id) override;
    void OnMouse(const platform::MouseEvent& event) override;

    // The form's error: the skin's error sound and a modal message box titled "錯誤".
    virtual void ShowFormError(const std::string& text);
    // The registration page.
    virtual void ShowRegistration();

private:
    std::uint32_t CreateControls();
    std::uint32_t CreateEdits();
    std::uint32_t CreateServerList();
    std::uint32_t CreateButtons();
    void ShowControls(bool show);
    // Shows these entries and the user's own servers after them.
    void ShowServers(std::vector<ServerListEntry> entries);
    void FillServerListBox(const std::optional<ServerListEntry>& chosen);
    void OnServerListReply(std::uintptr_t code, std::intptr_t lParam);
    void OnConnect();
    void OnNewUser();
    void OnDestroy();
    void FadeStep();
    void AskForLobby(int fadeInFlag);
    void StartRefreshTimer();

    CDrawImage m_canvas;
    CEditEx m_editAccount;
    CEditEx m_editPassword;
    CListBoxEx m_listServers;
    CSkinButton m_btnNewUser;
    CSkinButton m_btnConnect;
    // Shared so that a query still waiting when the screen goes keeps its client alive.
    std::shared_ptr<CNetworkISClient> m_listClient;
    CImageList m_serverIcons;
    std::vector<ServerListEntry> m_entries;
    CScreenFade m_fade{*this, m_canvas, kTimerFade, kFadeIntervalMs, kWidth, kHeight};
    CImage m_background;
    bool m_bControlsVisible = false;
    bool m_bLeaving = false;
    platform::Font m_listFont;
    std::uint32_t m_failures = 0;
    bool m_bQuerying = false;
    int m_nQueries = 0;
    bool m_bRefreshRunning = false;
};
