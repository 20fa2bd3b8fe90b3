// CSelectSayDlg: the chat phrase picker the main dialog opens with its phrase button. Six
// buttons fill the list with a category of canned phrases from the program-data store and one
// with the user's own phrases (phrase_store.h); Normal is shown first. A phrase is taken by OK
// (into the chat input, to be edited there), by a double-click (sent at once) or by one of the
// three player buttons, which put that player's name in place of "%s" and send at once; every
// other way puts nothing there. A phrase that needs a name is never sent without one: a
// double-click on it only fills the chat input, as OK does. The picker reports once to its owner
// (wParam 141, lParam 1 when a phrase was taken, 2 otherwise) and the owner reads GetResult, then
// destroys it. Skin section "SelectSay".
#pragma once

#include "skin/child_dialog.h"
#include "skin/dialog_notify.h"
#include "skin/list_box_ex.h"
#include "skin/skin_button.h"

#include <cstdint>
#include <string>
#include <vector>

class CSelectSayDlg : public CChildDialog {
public:
    static constexpr int kTemplateId = 141;
    static constexpr int kListId = 1033;
    static constexpr int kNormalId = 1034, kPraiseId = 1035, kInviteId = 1036, kProudId = 1037,
                         kAskQuickId = 1038, kAngryId = 1039, kSelfDefineId = 1040;
    static constexpr int kPlayer1Id = 3, kPlayer2Id = 4, kPlayer3Id = 5;
    // Failure bits of CreateControls.
    static constexpr std::uint32_t kFailSkin = 0x1, kFailOk = 0x2, kFailCancel = 0x4,
                                   kFailInvite = 0x8, kFailAskQuick = 0x10, kFailProud = 0x20,
                                   kFailNormal = 0x40, kFailPraise = 0x80, kFailAngry = 0x100,
                                   kFailSelfDefine = 0x200, kFailPlayer1 = 0x400,
                                   kFailPlayer2 = 0x800, kFailPlayer3 = 0x1000;

    explicit CSelectSayDlg(platform::Window* parent);
    ~CSelectSayDlg() override;

    // Where the end is reported; nothing is reported until both are set.
    void SetNotify(platform::Hwnd window, std::uint32_t message) { m_notify.Set(window, message); }
    // The other players at the table (their names cleaned, at most three); before Create.
    void SetStart(const ChildDialogStart& start) override;
    // The phrase taken and whether it goes out at once.
    ChildDialogResult GetResult() const override;

    std::uint32_t GetFailureMask() const { return m_failures; }
    CListBoxEx& GetList() { return m_list; }
    // The button of a control id; null for another id.
    CSkinButton* GetButton(int id);
    const std::string& GetChosenText() const { return m_strChosen; }
    int GetSendFlag() const { return m_nSend; }

    // Empties the list and fills it with a category's canned phrases (0-5) or the own phrases.
    void LoadCategory(int category);
    void LoadOwnPhrases();

    void OnOK() override;
    void OnCancel() override;
    std::intptr_t OnMessage(const platform::Message& message) override;

protected:
    bool OnInitDialog() override;

private:
    std::uint32_t CreateControls();
    void FillList(const std::vector<std::string>& phrases);
    // The selected phrase into `phrase`; false when none is selected.
    bool SelectedPhrase(std::string& phrase) const;
    void OnPlayerButton(int player);
    void OnDblClk();
    // Keeps the phrase with `name` in place of its placeholder and reports (141, 1); asks for
    // it to go out at once only when no placeholder is left without a name.
    void Take(const std::string& phrase, const std::string& name, bool sendAtOnce);

    static constexpr int kButtonCount = 12;
    CSkinButton m_buttons[kButtonCount];
    CListBoxEx m_list;
    std::string m_strPlayers[3];
    std::string m_strChosen;
    int m_nSend = 0;
    bool m_bEnded = false; // reported once: later clicks change nothing the owner reads
    std::uint32_t m_failures = 0;
    DialogNotify m_notify;
};
