// The main dialog's commands: the buttons around the screen, the character, information and
// emoticon menus, the route pages, the sound switches and the chat line's send.
#include "shell/main_dialog.h"

#include "foundation/app_globals.h"
#include "foundation/crypt_ini_file.h"
#include "foundation/registry.h"
#include "foundation/text_utils.h"
#include "lobby/chat_phrases.h"
#include "lobby/welcome_wnd.h"
#include "net/body_values.h"
#include "net/network_client.h"
#include "platform/ui/foreground.h"
#include "room/seat_record.h"
#include "shell/account_state.h"
#include "shell/machine_info.h"
#include "shell/picture_choice.h"
#include "skin/message_box_dlg.h"
#include "skin/route_url.h"
#include "skin/shell_services.h"
#include "skin/skin_menu.h"
#include "skin/sound_devices.h"
#include "texts/texts.h"

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

// Used both when the setting is missing and when it is zero or negative.
constexpr int kDefaultMarqueeNoticeMs = 5000;
constexpr int kRoutePageWidth = 640, kRoutePageHeight = 480;
// The emoticon menu: pictures 36 to 51 of the icon list, four columns of four.
constexpr unsigned kFirstEmoticon = 36, kEmoticonCount = 16, kEmoticonColumn = 4;
// Turns a picture number into its key in the "Emoticons" section: 36 becomes "1" and 51 becomes
// "16".
constexpr int kEmoticonIndexOffset = 35;

// Character menu.
using texts::kCharacterTitle;
using texts::kOwnPhrases;
constexpr unsigned kCmdStockIcon = 10, kCmdFaceDIY = 11, kCmdUpload = 12, kCmdOwnPhrases = 15;
constexpr int kOwnPhrasesPicture = 19;

// Information menu.
using texts::kBuyTime;
using texts::kConnectionTimeFormat;
using texts::kFeedback;
using texts::kOwnStats;
using texts::kRanking;
using texts::kSerialQuery;

// Emoticon menu.
using texts::kEmoticonTitle;

// Route page titles: buying points (2), feedback (3) and the ranking (4).
using texts::kBuyPointsTitle;

// The chat line's box.
using texts::kMessageTitle;
using texts::kTooLongFormat;

// The ids TrackMenu hands back for this menu. They overlap those of the character menu, which does
// no harm because each menu is evaluated in its own method. 0 must stay free, as it marks a
// separator in the table below.
enum InformationCommand : unsigned {
    kInfoFeedback = 10,
    kInfoConnectionTime = 11,
    kInfoPoints = 12,
    kInfoTime = 13,
    kInfoSerial = 14,
    kInfoStats = 15,
    kInfoBuyTime = 16,
    kInfoRanking = 17,
    kInfoCentre = 18,
};

struct InformationItem {
    unsigned id;
    const char* text;
    int picture;
    // Such an item is greyed while there is no connection, because choosing it asks the server or,
    // for the connection time, counts from the login.
    bool needsConnection;
};
// 0 ids stand for separators.
constexpr InformationItem kInformationItems[] = {
    {kInfoFeedback, kFeedback, 7, false},
    {kInfoBuyTime, kBuyTime, 15, true},
    {0, nullptr, 0, false},
    {kInfoConnectionTime, texts::kConnectionTimeQuery, 10, true},
    {kInfoPoints, texts::kPointsLeftQuery, 8, true},
    {kInfoTime, texts::kTimeLeftQuery, 9, true},
    {kInfoSerial, kSerialQuery, 12, true},
    {kInfoStats, kOwnStats, 17, true},
    {0, nullptr, 0, false},
    {kInfoRanking, kRanking, 14, false},
    {kInfoCentre, texts::kCentreWindow, 16, false},
};

// A negative picture number, the default, gives an item without a picture.
void AppendText(CMenuXP& menu, unsigned flags, unsigned id, const char* text, int picture = -1) {
    menu.AppendODMenu(flags, std::make_unique<CMenuXPText>(
                                 id, text, picture < 0 ? nullptr : IconListPicture(picture)));
}

// The code-page byte of a chat line: which code page the keyboard types in.
std::uint8_t CodePageByte(unsigned codePage) {
    // 936 is Simplified Chinese and 950 Traditional Chinese; every other code page is sent as 0.
    if (codePage == 936) return 1;
    if (codePage == 950) return 2;
    return 0;
}

} // namespace

// Returns true when the message was dealt with here. Tree notices go to m_friends; a WM_COMMAND
// counts as handled only if its id belongs to one of the dialog's buttons, and other messages are
// left to the caller.
bool CQinvar16Dlg::OnLayoutMessage(const platform::Message& message, std::intptr_t& result) {
    result = 0;
    if (message.id == WM_APP_FRIEND_TREE) {
        m_friends.OnTreeNotify(message.wParam, static_cast<platform::TreeNode>(message.lParam));
        return true;
    }
    if (message.id != platform::WM_COMMAND) return false;
    // The control id is the low word of wParam; the high word carries the notification code and
    // has to be masked off.
    const int id = static_cast<int>(message.wParam & 0xFFFF);
    if (!Button(id)) return false;
    OnCommandButton(id);
    return true;
}

void CQinvar16Dlg::OnCommandButton(int id) {
    switch (id) {
    case IDC_HOMEPAGE:
        m_services.OpenUrl(RouteUrl(kRouteHomePage));
        break;
    case IDC_ABOUT:
        m_children.OpenAbout();
        break;
    case IDC_MINIMIZE:
        platform::MinimizeWindow(*this);
        break;
    case IDC_EXIT:
        OnCancel();
        break;
    case IDC_SENDCHAT:
        OnSendChat();
        break;
    case IDC_BUYPOINT:
        OpenRoutePage(kRouteBuyPoints);
        break;
    case IDC_SYSTEMMENU:
        OnInformationMenu();
        break;
    case IDC_SELECTROLE:
        OnCharacterMenu();
        break;
    case IDC_SELECTSAY:
        OnSelectSay();
        break;
    case IDC_MUSICMUTE:
    case IDC_WAVEMUTE:
        OnSoundSwitch(id);
        break;
    case IDC_SELECTICON:
        OnEmoticonMenu();
        break;
    default:
        break;
    }
}

// A twelve-byte request: the command and one body field at offset 8, a byte or a word.
void CQinvar16Dlg::SendSmallRequest(std::uint16_t command, std::uint16_t value, bool word) {
    // Without a packet the request is dropped silently.
    Packet* packet = AllocPacket(12);
    if (!packet) return;
    packet->command = command;
    std::uint8_t* body = packet->Bytes() + 8;
    // The low byte goes first: as a word, 0x1234 is written as 0x34, 0x12. As a byte only 0x34
    // would be written, so values above 255 need word set to true.
    body[0] = static_cast<std::uint8_t>(value & 0xFF);
    if (word) body[1] = static_cast<std::uint8_t>(value >> 8);
    m_services.SendRequest(packet, 12);
}

// Returns the popup only when the page is shown inside the program. Null means either an unknown
// type, for which nothing happens, or that the address was handed to OpenUrl instead.
CSystemMessageDlg* CQinvar16Dlg::OpenRoutePage(int type) {
    const char* title = type == kRouteBuyPoints  ? kBuyPointsTitle
                        : type == kRouteFeedback ? kFeedback
                        : type == kRouteRanking  ? kRanking
                                                 : nullptr;
    if (!title) return nullptr;
    if (!m_services.CanShowWebPages()) {
        m_services.OpenUrl(RouteUrl(type));
        return nullptr;
    }
    auto page = std::make_unique<CSystemMessageDlg>(CSystemMessageDlg::kWebMode, this);
    // Title and address are filled in before OpenPopup takes over the page.
    page->m_strTitle = title;
    page->m_strMessage = RouteUrl(type);
    return OpenPopup(std::move(page), kRoutePageWidth, kRoutePageHeight);
}

void CQinvar16Dlg::OnSelectSay() {
    // The picker addresses the other people at the table by name.
    ChildDialogStart start;
    start.players = chat_phrases::OtherPlayerNames(g_Users, g_wUserID);
    m_children.OpenChildDialog(kSelectSayDlg, start);
}

void CQinvar16Dlg::OnSoundSwitch(int id) {
    const bool music = id == IDC_MUSICMUTE;
    // Without a device the switch stays off and the stored choice stays as it was.
    if (!(music ? g_SoundSwitches.midiDevice : g_SoundSwitches.waveDevice)) return;
    // A reference to the shared flag, so the flip below takes effect for every user of
    // g_SoundSwitches, and the button and the registry then follow it.
    bool& on = music ? g_SoundSwitches.midiOn : g_SoundSwitches.waveOn;
    on = !on;
    if (CSkinButton* button = Button(id)) button->SetCheck(on);
    g_Registry.WriteInt("System", music ? "MidiEnable" : "WaveEnable", on ? 1 : 0);
    // Only the music has something to start or stop at once; for wave sounds, setting the flag is
    // all that is done here.
    if (!music) return;
    if (on)
        m_sound.PlayNextMusic();
    else
        m_sound.StopMusic();
}

void CQinvar16Dlg::OnCharacterMenu() {
    // On the welcome screen the account may have been typed but not yet taken over. It is fetched
    // first because picture choices are stored under the account's name, and it decides below
    // whether the items are greyed.
    if (m_screens.CurrentScreen() == kScreenWelcome) {
        if (auto* welcome = dynamic_cast<CWelcomeWnd*>(m_screens.Screen())) {
            g_strAccount = welcome->GetAccount();
            g_Registry.WriteString("User", "Account", g_strAccount);
        }
    }
    const bool noAccount = g_strAccount.empty();
    const int type = m_login.OwnPicture().iconType;
    // Stock icons are numbered from 0 to g_nIconCount - 1.
    const bool stock = type >= 0 && type < g_nIconCount;
    // Besides uploaded JPEG and GIF pictures, the numbers from 101 to 100 + g_nDefaultAnimCount
    // put the check mark on the upload item: with five animations, 101 to 105.
    const bool picture = type == kIconTypeJpeg || type == kIconTypeGif ||
                         (type > 100 && type <= 100 + g_nDefaultAnimCount);
    // Without an account all three picture items are grey whatever the arguments say. The phrases
    // item does not use this helper and stays available.
    auto flags = [noAccount](bool grey, bool checked) {
        return (grey || noAccount ? MF_GRAYED : 0u) | (checked ? MF_CHECKED : 0u);
    };
    std::unique_ptr<CMenuXP> menu = MakeSkinMenu(kCharacterTitle);
    AppendText(*menu, flags(g_nIconCount < 1, stock), kCmdStockIcon, texts::kStockIconItem);
    AppendText(*menu, flags(false, type == kIconTypeAvatar), kCmdFaceDIY, texts::kFaceDIYItem);
    AppendText(*menu, flags(false, picture), kCmdUpload, texts::kUploadPictureItem);
    menu->AppendSeparator();
    AppendText(*menu, 0, kCmdOwnPhrases, kOwnPhrases, kOwnPhrasesPicture);

    const CSkinButton* button = Button(IDC_SELECTROLE);
    // The menu's bottom edge is set at the button's top left corner, so it opens upwards. The
    // mouse position serves when the button has no window yet.
    const CPoint at = button->IsCreated() ? button->GetWindowRect().TopLeft() : GetCursorPos();
    switch (m_services.TrackMenu(*menu, TPM_LEFTALIGN | TPM_BOTTOMALIGN, at)) {
    case kCmdStockIcon:
        m_children.OpenSelectIconDlg();
        break;
    case kCmdFaceDIY:
        m_children.OpenFaceDIYDlg();
        break;
    case kCmdUpload:
        m_children.OpenUploadPictureDlg();
        break;
    case kCmdOwnPhrases:
        m_children.OpenChildDialog(kDefineSayDlg, ChildDialogStart{});
        break;
    default:
        break;
    }
}

void CQinvar16Dlg::OnInformationMenu() {
    // Read once as the menu is built, so the greying shows the connection at that moment.
    const bool connected = theNetworkClient.IsConnected();
    std::unique_ptr<CMenuXP> menu = MakeSkinMenu(texts::kPlayerInformationTitle);
    for (const InformationItem& item : kInformationItems) {
        if (!item.id) {
            menu->AppendSeparator();
            continue;
        }
        AppendText(*menu, item.needsConnection && !connected ? MF_GRAYED : 0u, item.id, item.text,
                   item.picture);
    }
    const CSkinButton* button = Button(IDC_SYSTEMMENU);
    const CPoint at = button->IsCreated() ? button->GetWindowRect().TopLeft() : GetCursorPos();
    // Top-aligned, so this menu opens downwards from the button's corner, unlike the character and
    // emoticon menus.
    switch (m_services.TrackMenu(*menu, TPM_LEFTALIGN | TPM_TOPALIGN, at)) {
    case kInfoFeedback:
        OpenRoutePage(kRouteFeedback);
        break;
    case kInfoBuyTime:
        // This and the queries below only send; nothing here waits for the reply.
        SendSmallRequest(NET_BUY_TIME_REQ, kBuyTimeAskOffer, false);
        break;
    case kInfoConnectionTime:
        ShowConnectionTime();
        break;
    case kInfoPoints:
        SendSmallRequest(NET_ACCOUNT_QUERY, kQueryPoints, false);
        break;
    case kInfoTime:
        SendSmallRequest(NET_ACCOUNT_QUERY, kQueryExpiry, false);
        break;
    case kInfoSerial:
        SendSmallRequest(NET_ACCOUNT_QUERY, kQuerySerial, false);
        break;
    case kInfoStats:
        // The user number goes as a word, since it may not fit in one byte.
        SendSmallRequest(NET_STATS_REQ, g_wUserID, true);
        break;
    case kInfoRanking:
        OpenRoutePage(kRouteRanking);
        break;
    case kInfoCentre:
        CenterWindow();
        break;
    default:
        break;
    }
}

// The time since the login, in the marquee's place, green, blinking red as the account
// replies do.
void CQinvar16Dlg::ShowConnectionTime() {
    const std::time_t now = std::time(nullptr);
    // A clock set back since the login would give a negative time, which is shown as 0 instead. A
    // login 93780 seconds ago comes to 1 day, 2 hours and 3 minutes.
    const std::time_t since = now > g_tmLogin ? now - g_tmLogin : 0;
    const TimeSpan span = SecondsToTimeSpan(static_cast<std::uint32_t>(since));
    char text[64];
    std::snprintf(text, sizeof text, kConnectionTimeFormat, static_cast<int>(span.days),
                  static_cast<int>(span.hours), static_cast<int>(span.minutes));
    const int ms = g_ConfigStore.GetInt("Timer", "MarqueeNotice", kDefaultMarqueeNoticeMs);
    m_serverInfo.ShowMarqueeNotice(
        text, static_cast<std::uint32_t>(ms > 0 ? ms : kDefaultMarqueeNoticeMs), RGB(0, 255, 0), 0,
        RGB(255, 0, 0), 0);
}

void CQinvar16Dlg::OnEmoticonMenu() {
    std::unique_ptr<CMenuXP> menu = MakeSkinMenu(kEmoticonTitle);
    for (unsigned i = 0; i < kEmoticonCount; ++i) {
        // Starts a new column before pictures 40, 44 and 48, but not before the first.
        if (i > 0 && i % kEmoticonColumn == 0) menu->Break();
        const unsigned id = kFirstEmoticon + i;
        menu->AppendODMenu(
            0, std::make_unique<CMenuXPButton>(id, IconListPicture(static_cast<int>(id))));
    }
    const CSkinButton* button = Button(IDC_SELECTICON);
    const CPoint at = button->IsCreated() ? button->GetWindowRect().TopLeft() : GetCursorPos();
    const int chosen = m_services.TrackMenu(*menu, TPM_LEFTALIGN | TPM_BOTTOMALIGN, at);
    // Also catches the 0 of a menu closed without a choice, so the key below lies between 1 and
    // 16.
    if (chosen < static_cast<int>(kFirstEmoticon) ||
        chosen >= static_cast<int>(kFirstEmoticon + kEmoticonCount))
        return;
    const std::string code =
        g_ConfigStore.GetString("Emoticons", std::to_string(chosen - kEmoticonIndexOffset), "");
    // A picture with no code in the configuration leaves the chat line as it is.
    if (code.empty()) return;
    // The code goes at the end of the text, wherever the caret stands, and nothing is sent yet.
    m_editChat.SetText(m_editChat.GetText() + code);
}

void CQinvar16Dlg::OnSendChat() {
    const std::string text = m_editChat.GetText();
    if (text.empty()) return;
    // The limit counts bytes, while the box names half of it, the number of two-byte characters
    // that fit: a limit of 60 is reported as 30. The text stays in the line so that it can be
    // shortened.
    if (static_cast<int>(text.size()) > m_nMaxChatInput) {
        char message[96];
        std::snprintf(message, sizeof message, kTooLongFormat, m_nMaxChatInput / 2);
        m_services.ShowMessageBox(CMessageBoxDlg::kOkOnly, kMessageTitle, message, 0);
        return;
    }
    // Emptied before the screen is looked at, so the line is cleared on screens without chat as
    // well.
    m_editChat.SetText("");
    std::uint16_t command = 0;
    const int screen = m_screens.CurrentScreen();
    // The lobby has its own command, and the wait and table screens share one. On any other screen
    // command stays 0 and nothing is shown or sent.
    if (screen == kScreenLobby) command = NET_LOBBY_CHAT_SEND;
    if (screen == kScreenWait || screen == kScreenTable) command = NET_TABLE_CHAT_SEND;
    if (!command) return;
    // The user's own line is shown right away, before the packet is built, without waiting for the
    // server.
    if (CScreenWnd* shown = m_screens.Screen()) shown->AppendText(g_strAccount + " : " + text);

    // The text starts at offset 10 and two bytes remain after it: "hello" makes a packet of 17
    // bytes with the text in bytes 10 to 14. The terminator is not copied.
    const auto length = static_cast<std::uint32_t>(text.size() + 12);
    Packet* packet = AllocPacket(length);
    if (!packet) return;
    packet->command = command;
    std::uint8_t* bytes = packet->Bytes();
    bytes[8] = CodePageByte(g_nInputCodePage);
    std::memcpy(bytes + 10, text.data(), text.size());
    m_services.SendRequest(packet, length);
}
