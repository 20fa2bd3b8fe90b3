// CQinvar16Dlg: the program's one top-level window. It hosts one screen at a time (welcome,
// lobby, waiting room, table) as its child, owns the session's received-packet queue and
// routes every packet, turns the session's status into what the user sees, logs in and sends
// the own picture, and carries the chat input, the friend tree, the banners, the marquee and
// the clock around the screen.
//
// The class is written by several files, one job each:
//   main_dialog.cpp            construction, initialisation, timers, shutdown
//   main_dialog_host.cpp       the screens' host: account facts, the profile dialogs they
//                              open, what a new screen gets
//   CDialogChildren (dialog_children.h), owned: the modeless dialogs and their results
//   CDialogCommands (dialog_commands.h), owned: the command buttons, the menus, the route
//                              pages and the chat line's send
//   CDialogControls (dialog_controls.h), owned: the controls around the screen (buttons,
//                              banners, sliders, clock, chat input, marquee and notice)
//   CDialogFriends (dialog_friends.h), owned: the friend tree and the friend list's setup
//   CDialogLogin (dialog_login.h), owned: the login record, the login and the own picture
//   CDialogSound (dialog_sound.h), owned: sound effects, music and volume
//   CDialogServerInfo (dialog_server_info.h), owned: server information, banners, marquee
//                              and notices
//   CDialogServices (dialog_services.h), owned: what the dialog asks of the desktop, the
//                              session and its modal dialogs (MainDialogServices; tests hand
//                              in their own)
//   CDialogStats (dialog_stats.h), owned: the statistics dialog and the buy-time dialog
#pragma once

#include "foundation/web_page_thread.h"
#include "lobby/rejoin_guard.h"
#include "media/gif_ex.h"
#include "net/login_request.h"
#include "platform/core/wintypes.h"
#include "room/friend_entry.h"
#include "shell/chat_notice.h"
#include "shell/dialog_children.h"
#include "shell/dialog_clock.h"
#include "shell/dialog_commands.h"
#include "shell/dialog_controls.h"
#include "shell/dialog_friends.h"
#include "shell/dialog_login.h"
#include "shell/dialog_packets.h"
#include "shell/dialog_screens.h"
#include "shell/dialog_server_info.h"
#include "shell/dialog_services.h"
#include "shell/dialog_sound.h"
#include "shell/dialog_stats.h"
#include "shell/local_picture.h"
#include "shell/main_dialog_services.h"
#include "shell/server_info_state.h"
#include "shell/services_relay.h"
#include "skin/about_dlg.h"
#include "skin/banner_static.h"
#include "skin/bitmap_slider.h"
#include "skin/child_dialog.h"
#include "skin/edit_ex.h"
#include "skin/notice_ctrl.h"
#include "skin/screen_host.h"
#include "skin/screen_wnd.h"
#include "skin/skin_button.h"
#include "skin/skin_dialog.h"
#include "skin/static_text.h"
#include "skin/system_message_dlg.h"
#include "skin/tree_ctrl_ex.h"

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CMenuXP;
class CBitmapSlider;
class CMessageBoxDlg;
class CWaitDlg;
struct MarqueeRecord;
struct Packet;
struct ServerInfoBlock;

class CQinvar16Dlg : public CSkinDialog, public CScreenHost, public DialogControlIds {
public:
    static constexpr int kTemplateId = 102;
    // The screen's child control id is this plus its ScreenId.
    static constexpr int kScreenControlBase = 1074;
    // Where the screen sits in the client area.
    static constexpr int kScreenLeft = 14, kScreenTop = 60, kScreenRight = 654, kScreenBottom = 540;

    // Timers.
    static constexpr std::uint32_t TIMER_CLOCK = 1002;
    static constexpr std::uint32_t TIMER_MUSIC = 1009;
    static constexpr std::uint32_t TIMER_BANNER = 1010;
    static constexpr std::uint32_t TIMER_PROCESS_NETWORK = 1021;
    static constexpr std::uint32_t TIMER_MARQUEE_NOTICE = 1022;
    static constexpr std::uint32_t TIMER_POPUP_MENU = 1024;
    static constexpr std::uint32_t TIMER_SERVER_BOX = 1026;
    static constexpr std::uint32_t TIMER_RETURN_MEMORY = 1027;
    // From a screen switch to giving the heap's free memory back: the new screen has been drawn
    // by then, so the few milliseconds that takes delay nothing the player sees.
    static constexpr unsigned kReturnMemoryDelayMs = 2000;

    // Sets g_pMainDlg and g_pScreenHost; the destructor clears them.
    explicit CQinvar16Dlg(platform::Window* parent = nullptr);
    ~CQinvar16Dlg() override;

    // What the dialog asks of the desktop, the session and its modal dialogs (message boxes,
    // the browser, menus, requests...). Tests hand in their own, which must live while it is
    // set; null gives the dialog its own again.
    MainDialogServices& Services() { return m_services.Next(); }
    void SetServices(MainDialogServices* services);

    // ---- Construction, initialisation, timers and shutdown (main_dialog.cpp)

    void OnOK() override;
    void OnCancel() override;
    std::intptr_t OnMessage(const platform::Message& message) override;

    // ---- The session's status and the received packets (shell/dialog_packets.h), the
    //      screens (shell/dialog_screens.h), the clock (shell/dialog_clock.h)

    CDialogPackets& Packets() { return m_packets; }
    CDialogScreens& Screens() { return m_screens; }
    const CDialogScreens& Screens() const { return m_screens; }
    CDialogClock& Clock() { return m_clock; }

    // CScreenHost: holds the new screen's packets and posts the switch (WM_APP_SCREEN_REQUEST).
    void RequestScreen(int screen, int parameter) override {
        m_screens.RequestScreen(screen, parameter);
    }
    int CurrentScreen() const override { return m_screens.CurrentScreen(); }
    int ProcessorMhz() const override { return m_nProcessorMhz; }
    std::string AccountName() const override { return m_login.Record().account; }
    std::string ServerName() const override { return m_login.Record().serverName; }
    std::uint32_t AccountId() const override;
    bool CommunityAllowed() const override;
    std::uint64_t AccountFlags() const override;
    void OpenPictureDialog(PictureDialog which) override;
    // The table's effects: the win's shake, and an expired account's attention frame around
    // the account area (the buy-points button).
    void ShakeMainWindow(unsigned durationMs, unsigned amplitude) override {
        m_services.ShakeMainWindow(durationMs, amplitude);
    }
    void FlashAccountArea() override { m_controls.ZoomBuyPointsButton(); }
    // The lobby sets the account-expiry reminder threshold in hours (-1 off).
    void SetExpiryReminder(int hours) override { m_clock.SetExpiryReminder(hours); }
    // The modal message box this dialog shows now, or null.
    CMessageBoxDlg* ActiveMessageBox() const { return m_ownServices.ActiveMessageBox(); }
    // The statistics dialog and the buy-time dialog.
    CDialogStats& Stats() { return m_stats; }

    // ---- Login and the own picture (shell/dialog_login.h)

    bool Login(const std::string& account, const std::string& password,
               const std::string& serverName, const std::string& host,
               std::uint16_t port) override {
        return m_login.Login(account, password, serverName, host, port);
    }
    CDialogLogin& LoginPart() { return m_login; }

    // ---- The controls, the commands, the friend tree and the modeless dialogs
    //      (shell/dialog_controls.h, dialog_commands.h, dialog_friends.h, dialog_children.h)

    // Control ids (the others: DialogControlIds, dialog_controls.h).
    static constexpr int IDC_FRIENDTREE = CDialogFriends::kTreeControlId;
    // The friend tree's notifications (TREE_NOTIFY_DBLCLK / TREE_NOTIFY_RCLICK, the node).
    static constexpr std::uint32_t WM_APP_FRIEND_TREE = CDialogFriends::kTreeNotify;
    // Modeless dialogs kept one of each, by template number.
    static constexpr int kFaceDIYDlg = CDialogChildren::kFaceDIYDlg,
                         kUploadPictureDlg = CDialogChildren::kUploadPictureDlg,
                         kSelectSayDlg = CDialogChildren::kSelectSayDlg,
                         kDefineSayDlg = CDialogChildren::kDefineSayDlg,
                         kSelectIconDlg = CDialogChildren::kSelectIconDlg;

    // The modeless dialogs (profile dialogs, phrase pickers, about box, route pages).
    CDialogChildren& Children() { return m_children; }

    // The controls around the screen.
    CDialogControls& Controls() { return m_controls; }
    // The friend tree, filled and updated by the friend list.
    CDialogFriends& Friends() { return m_friends; }

private:
    // Before the parts that hold one of the controls; made in the constructor, which says how
    // the clock starts.
    CDialogControls m_controls;

    // What the parts ask of the dialog and of each other: each calls the member of its name.
    class PartHooks : public ChildDialogServices,
                      public ScreenSwitchHooks,
                      public ClockHooks,
                      public PacketHooks {
    public:
        explicit PartHooks(CQinvar16Dlg& dialog) : m_dialog(dialog) {}
        void SendOwnAvatar() override { m_dialog.m_login.SendOwnAvatar(); }
        void OnSendChat() override { m_dialog.m_commands.OnSendChat(); }
        void CloseServerMessageBox() override { m_dialog.m_packets.CloseServerMessageBox(); }
        void PrepareScreen(int screen, CScreenWnd& window, int parameter) override {
            m_dialog.PrepareScreen(screen, window, parameter);
        }
        void HoldDispatch() override { m_dialog.m_packets.HoldDispatch(); }
        void ResumeDispatch() override { m_dialog.m_packets.ResumeDispatch(); }
        void EndSessionForNewLogin() override { m_dialog.m_packets.EndSessionForNewLogin(); }
        void ShowClock(const std::string& text) override { m_dialog.m_controls.ShowClock(text); }
        void ZoomBuyPointsButton() override { m_dialog.m_controls.ZoomBuyPointsButton(); }
        void EnableChatInput(bool enable) override { m_dialog.m_controls.EnableChatInput(enable); }
        bool CloseNoticeWindow(std::intptr_t key) override {
            return m_dialog.m_serverInfo.CloseNoticeWindow(key);
        }

    private:
        CQinvar16Dlg& m_dialog;
    };
    PartHooks m_hooks{*this};
    CDialogLogin m_login{*this};
    CDialogFriends m_friends{*this, m_login.Record(), m_services};
    CDialogChildren m_children{*this, m_login.OwnPicture(), m_controls.ChatInput(), m_stats,
                               m_hooks};

public:
    // ---- Sound effects, music and volume (shell/dialog_sound.h)

    CDialogSound& Sound() { return m_sound; }

private:
    CDialogSound m_sound{*this};

public:
    // ---- Server information, banners, marquee and notices (shell/dialog_server_info.h)

    CDialogServerInfo& ServerInfo() { return m_serverInfo; }

protected:
    bool OnInitDialog() override;
    void OnTimer(std::uint32_t id) override;

    // Starts the browser launcher's worker, which reports to this dialog the pages it could
    // not open in any browser.
    void StartBrowserLauncher();

private:
    // main_dialog.cpp
    void OnDestroyDialog();
    void OnPopupMenuTimer();
    void FillMachineInfo();
    void LoadIconStrips();
    void OpenUserStore();

    // main_dialog_host.cpp
    // The new screen's window before it is made: what the dialog resets for it or hands it.
    void PrepareScreen(int screen, CScreenWnd& window, int parameter);

    // The lobby's re-join guard lives as long as this dialog, not as one lobby window: every
    // lobby made gets this list.
    std::shared_ptr<RejoinGuardList> m_rejoinGuard = std::make_shared<RejoinGuardList>();

    // The adapters' addresses as listed: the user-data store's candidate keys.
    std::vector<std::string> m_adapterAddresses;
    int m_nProcessorMhz = 0;
    // Tells the player of each page the browser launcher could not open.
    void ShowUnopenedPages();
    bool m_bShowingUnopenedPages = false;
    CDialogStats m_stats{*this};
    CWebPageThread m_webPageThread;
    // After the parts they reach: the dialog's own services, and the relay to the ones in use
    // (the dialog's own unless a test handed in its own), which the dialog's parts hold.
    CDialogServices m_ownServices;
    ServicesRelay m_services{m_ownServices};
    CDialogServerInfo m_serverInfo{*this, m_services};
    // Last: they reach the parts above.
    CDialogScreens m_screens{*this, m_services, m_hooks};
    CDialogClock m_clock{m_services, m_serverInfo, m_screens, m_hooks};
    CDialogPackets m_packets{
        *this, m_services, {m_screens, m_friends, m_serverInfo, m_clock}, m_hooks};
    CDialogCommands m_commands{
        *this,
        m_services,
        m_controls,
        m_children,
        m_sound,
        m_serverInfo,
        m_login.OwnPicture(),
        [this] {
            return ShownScreen{m_screens.CurrentScreen(), m_screens.Screen()};
        }};
};
