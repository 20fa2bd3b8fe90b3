// COptionDlg: the options opened from the waiting room and the table. A tab strip switches
// between pages in one area: the table's password and note and the kick page (the table master
// only), and the sound page (everyone). Modeless; it reports its end once to its owner with the
// owner's message (wParam 161, lParam 1 OK, 2 Cancel) and the owner destroys it. OK sends the
// changed password and note (master only) and saves the sound settings; Cancel sends and saves
// nothing (sound changes made while it was open stay for the running program); a kick ends it
// as Cancel. Skin section "Option" and one section per page.
#pragma once

#include "skin/skin_button.h"
#include "skin/skin_dialog.h"

#include <cstdint>
#include <memory>

class CCustomTabCtrl;
class CPassNotePage;
class CKickPage;
class CWaveOptionPage;

class COptionDlg : public CSkinDialog {
public:
    static constexpr int kTemplateId = 161;
    static constexpr int kTabId = 1077;
    // Tab data: which pages a tab shows.
    static constexpr int kPassNotePageBit = 1, kKickPageBit = 2, kWavePageBit = 8;

    explicit COptionDlg(platform::Window* parent = nullptr);
    ~COptionDlg() override;

    // Where the end is reported; set by the opener before Create.
    void SetOwner(platform::Window* owner, std::uint32_t message) {
        m_pOwner = owner;
        m_nOwnerMessage = message;
    }

    // Makes the dialog, centred on `opener`, and shows it without a modal loop; false when it
    // could not be made.
    bool OpenCentredOn(const platform::Window* opener);

    void OnOK() override;
    void OnCancel() override;

    std::uint32_t GetFailureMask() const { return m_failures; }
    CCustomTabCtrl* GetTabCtrl() const { return m_tab.get(); }
    CPassNotePage* GetPassNotePage() const { return m_passNote.get(); }
    CKickPage* GetKickPage() const { return m_kick.get(); }
    CWaveOptionPage* GetWavePage() const { return m_wave.get(); }

protected:
    bool OnInitDialog() override;
    std::intptr_t OnMessage(const platform::Message& message) override;

private:
    std::uint32_t CreateControls();
    void ShowPagesFor(int tabData);
    void Report(int result);

    CSkinButton m_ok, m_cancel;
    platform::Window* m_pOwner = nullptr;
    std::uint32_t m_nOwnerMessage = 0;
    std::unique_ptr<CCustomTabCtrl> m_tab;
    std::unique_ptr<CPassNotePage> m_passNote;
    std::unique_ptr<CKickPage> m_kick;
    std::unique_ptr<CWaveOptionPage> m_wave;
    std::uint32_t m_failures = 0;
    // Set by the first OK or Cancel: the owner destroys the dialog on its report, and an OK or
    // Cancel that comes before it does nothing.
    bool m_bEnded = false;
};
