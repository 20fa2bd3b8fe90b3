// The main dialog's server information: the block of NET_SERVER_INFO (update, marquee, banners,
// stored values, notices, chat notices), the banner downloads and their rotation, the marquee
// and its notice, the notice windows and the chat-area notices. The dialog owns one and hands
// it the downloads' posts and the banner and marquee-notice timer ticks.
#pragma once

#include "platform/core/wintypes.h"
#include "platform/ui/window.h"
#include "shell/chat_notice.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CScreenWnd;
class CSystemMessageDlg;
class MainDialogServices;
class ServerInfoState;
struct MarqueeRecord;
struct ServerInfoBlock;

class CDialogServerInfo {
public:
    // `window` is the main dialog: the marquee, the notice label and the banner panes are its
    // children, its timers turn the banners and end a marquee notice, the downloads and the
    // notice windows report to it, and a started updater ends it. `services` shows the boxes
    // and opens the links.
    CDialogServerInfo(platform::Window& window, MainDialogServices& services);
    ~CDialogServerInfo();

    // The server information block of NET_SERVER_INFO.
    void ProcessServerInfo(const std::string& text);
    // Shows a notice in place of the marquee for `ms`, blinking between two colour pairs.
    void ShowMarqueeNotice(const std::string& text, std::uint32_t ms, COLORREF textColour,
                           COLORREF backColour, COLORREF blinkTextColour, COLORREF blinkBackColour);
    // The marquee notice's time is up: the marquee shows again.
    void EndMarqueeNotice();
    // A server notice (NET_NOTICE): kind, window size, title and body.
    void ShowNotice(int kind, int width, int height, const std::string& title,
                    const std::string& body);
    // Shows the next banner.
    void RotateBanner();
    // Adds a stored marquee line (type bits 1, 2, 4: the three style flags).
    void AddMarqueeItem(const std::string& text, const std::string& url, COLORREF colour, int type);
    // The marquee lines the last block stored, read back at start-up.
    void LoadStoredMarquee();
    // The messages of downloads; false for one not taken.
    bool OnServerInfoMessage(const platform::Message& message, std::intptr_t& result);
    // A post of a banner download (the web fetch's -4 rate, byte count, then -3 failed,
    // -2 cancelled or -1 done, lParam the download's key).
    void OnWebGrabDone(std::uintptr_t result, std::intptr_t key);
    // A notice window's end (WM_APP_DIALOG_CLOSED with 137 and its key): it goes once its
    // handlers have returned; false when no notice window has that key.
    bool CloseNoticeWindow(std::intptr_t key);
    std::size_t NoticeWindowCount() const;
    // The open notice window of that key, or null.
    CSystemMessageDlg* FindNoticeWindow(std::intptr_t key) const;
    // The link a click on banner pane 0-2 opens; "" for none.
    std::string BannerLink(int pane) const;
    const std::vector<ChatNotice>& GetChatNotices() const { return m_chatNotices; }
    // The clock's tick: each chat notice due on the current screen goes to its chat area.
    void TickChatNotices(int currentScreen, CScreenWnd* screen);

private:
    ServerInfoState& State();
    // True when the block started the updater and the dialog ends.
    bool ApplyServerInfo(const ServerInfoBlock& block);
    void ApplyMarquee(const std::vector<MarqueeRecord>& items);

    platform::Window& m_window;
    MainDialogServices& m_services;
    std::unique_ptr<ServerInfoState> m_pState;
    // Repeating chat-area notices, filled by the server information block.
    std::vector<ChatNotice> m_chatNotices;
};
