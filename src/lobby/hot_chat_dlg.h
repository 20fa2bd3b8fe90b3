// CHotChatDlg: the private chat window with one partner. It shows the partner's waiting
// messages as they come (taking them from the friend list and storing them in the history),
// sends what the user types (NET_PRIVATE_MSG_SEND), offers the emoticon menu, and asks the
// friend list for its closing, for the partner's history and for adding the partner to either
// list (WM_APP_FRIEND_LIST with its serial number). The partner's state is fixed when the
// window is made: the buttons follow it.
//
// Its skin is the file [HotChat] HotChatIni names, its controls placed by that file's section
// "Control". Modeless; made and destroyed by the friend list only.
#pragma once

#include "foundation/ini_file.h"
#include "skin/chat_rich_edit.h"
#include "skin/edit_ex.h"
#include "skin/skin_button.h"
#include "skin/skin_dialog.h"
#include "skin/static_text.h"

#include <cstdint>
#include <string>

class CFriendList;

class CHotChatDlg : public CSkinDialog {
public:
    static constexpr int kTemplateId = 153;
    static constexpr int kTimeId = 1019, kAccountId = 1023, kSendId = 1094, kHistoryId = 1062,
                         kAddFriendId = 1061, kAddBadId = 1060, kSelectIconId = 1095,
                         kInputId = 1063, kChatId = 1096;
    static constexpr std::uint32_t kClockTimer = 1002;
    static constexpr int kDefaultMaxChatInput = 80;
    // The emoticon menu: 5 rows of 6, ids from 36; 36 to 51 insert the codes "1" to "16".
    static constexpr unsigned kFirstEmoticon = 36, kEmoticonRows = 5, kEmoticonColumns = 6,
                              kLastCodedEmoticon = 51;

    // Failure bits of CreateControls.
    static constexpr std::uint32_t kFailSkin = 0x1, kFailSend = 0x2, kFailClose = 0x4,
                                   kFailHistory = 0x8, kFailAddFriend = 0x10, kFailAddBad = 0x20,
                                   kFailSelectIcon = 0x40, kFailChat = 0x80;

    CHotChatDlg(CFriendList& owner, const std::string& partner, std::uint8_t state,
                std::intptr_t serial, platform::Window* parent);
    ~CHotChatDlg() override;

    const std::string& Partner() const { return m_strPartner; }
    std::uint8_t State() const { return m_nState; }
    std::intptr_t Serial() const { return m_nSerial; }
    int MaxChatInput() const { return m_nMaxChatInput; }
    std::uint32_t GetFailureMask() const { return m_failures; }

    // Shows and stores the partner's waiting messages and sets the buttons.
    void AddMessage();
    // Send and Enter.
    void OnSend();
    // The emoticon menu's choice (0: none).
    void OnEmoticonChosen(int id);

    CEditEx& Input() { return m_editInput; }
    CChatRichEdit& ChatLog() { return m_chatLog; }
    CStaticEx& TimeLabel() { return m_stcTime; }
    CStaticEx& AccountLabel() { return m_stcAccount; }
    CSkinButton& Button(int id);

    void OnOK() override;
    void OnCancel() override;
    std::intptr_t OnMessage(const platform::Message& message) override;

protected:
    bool OnInitDialog() override;
    void OnTimer(std::uint32_t id) override;

private:
    std::uint32_t CreateControls();
    void ShowClock();
    void SetButtons(int historyLines);
    void AppendLog(const std::string& sender, const std::string& text);
    void OnEmoticonMenu();
    void Ask(std::uintptr_t request);

    CFriendList& m_owner;
    std::string m_strPartner;
    std::uint8_t m_nState;
    std::intptr_t m_nSerial;
    int m_nMaxChatInput = kDefaultMaxChatInput;
    platform::Font m_titleFont; // before the label, which draws with it
    CStaticEx m_stcTime, m_stcAccount;
    CSkinButton m_btnSend, m_btnClose, m_btnHistory, m_btnAddFriend, m_btnAddBad, m_btnSelectIcon;
    CEditEx m_editInput;
    CChatRichEdit m_chatLog;
    CIniFile m_skinIni;
    std::uint32_t m_failures = 0;
};
