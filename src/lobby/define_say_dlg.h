// CDefineSayDlg: the editor of the user's own chat phrases, opened from the main dialog's
// character menu. The phrases fill a list, which the buttons reorder (Up, Down, First, Last),
// add to, replace an item of (Edit, taking the edit's text) and delete from; Insert puts the
// name placeholder "%s" into the edit. OK stores the list in the registry (phrase_store.h) and
// Close stores nothing; either is reported once to the owner (wParam 143, lParam 1 OK, 2
// Close), who destroys the editor. Skin section "DefineSay".
#pragma once

#include "skin/child_dialog.h"
#include "skin/dialog_notify.h"
#include "skin/edit_ex.h"
#include "skin/list_box_ex.h"
#include "skin/skin_button.h"

#include <cstdint>
#include <string>
#include <vector>

class CDefineSayDlg : public CChildDialog {
public:
    static constexpr int kTemplateId = 143;
    static constexpr int kEditId = 1060, kListId = 1049;
    static constexpr int kAddId = 1050, kDeleteId = 1053, kUpId = 1054, kDownId = 1055,
                         kFirstId = 1056, kLastId = 1057, kEditButtonId = 1058, kInsertId = 1059;
    // Failure bits of CreateControls (Close and Add share one).
    static constexpr std::uint32_t kFailSkin = 0x1, kFailOk = 0x2, kFailCloseOrAdd = 0x8,
                                   kFailDelete = 0x10, kFailUp = 0x20, kFailDown = 0x40,
                                   kFailFirst = 0x80, kFailLast = 0x100, kFailEdit = 0x200,
                                   kFailInsert = 0x400;

    explicit CDefineSayDlg(platform::Window* parent);
    ~CDefineSayDlg() override;

    // Where the end is reported; set before the dialog ends.
    void SetNotify(platform::Hwnd window, std::uint32_t message) { m_notify.Set(window, message); }

    std::uint32_t GetFailureMask() const { return m_failures; }
    CEditEx& GetEdit() { return m_edit; }
    CListBoxEx& GetList() { return m_list; }
    // The button of a control id; null for another id.
    CSkinButton* GetButton(int id);
    // The list index the last selection change reported; -1 for none.
    int GetCurrentIndex() const { return m_nCurrent; }
    // The list's phrases, top to bottom.
    std::vector<std::string> GetPhrases() const;

    void OnOK() override;
    void OnCancel() override;
    std::intptr_t OnMessage(const platform::Message& message) override;

protected:
    bool OnInitDialog() override;

private:
    std::uint32_t CreateControls();
    void OnAdd();
    void OnDelete();
    void OnEdit();
    void OnInsert();
    // Up, Down, First or Last (by button id) on the selected item.
    void MoveSelected(int id);
    void SelectAndShow(int index);
    void OnSelChange();
    void UpdateButtons();
    // The edit's text through the percent rule; empty when its length is refused (the edit then
    // has the focus).
    std::string TakeEditText();
    bool Contains(const std::string& phrase) const;

    static constexpr int kButtonCount = 10;
    CSkinButton m_buttons[kButtonCount];
    CEditEx m_edit;
    CListBoxEx m_list;
    int m_nCurrent = -1;
    std::uint32_t m_failures = 0;
    DialogNotify m_notify;
};
