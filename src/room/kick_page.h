// CKickPage: the table master's page of the options dialog for sending a player away from the
// table. One slot for each of the other three seats: the player's picture, his name and a
// Kick button, enabled only for a person in the seat. A kick asks the server to remove the
// player shown when the page was built and ends the dialog as Cancel.
#pragma once

#include "media/picture_window.h"
#include "room/option_page.h"
#include "skin/skin_button.h"
#include "skin/static_text.h"

#include <cstdint>
#include <string>

class CKickPage : public COptionPage {
public:
    static constexpr int kSlots = 3;
    // Controls of slot k: Kick button kKickId + k, name kNameId + k, picture kIconId + k.
    static constexpr int kKickId = 2000;
    static constexpr int kNameId = 2003;
    static constexpr int kIconId = 2006;
    // Failure bits of slot k, shifted left by k.
    static constexpr std::uint32_t kFailKick = 0x4;
    static constexpr std::uint32_t kFailKickSkin = 0x20;
    static constexpr std::uint32_t kFailName = 0x100;
    static constexpr std::uint32_t kFailIcon = 0x800;
    // The picture's size.
    static constexpr int kIconSize = 100;

    CKickPage();
    ~CKickPage() override;

    // The dialog the page ends with a kick; set before Create.
    void SetOptionDlg(platform::Window* dialog) { m_pOptionDlg = dialog; }

    // Makes the page (hidden) in the dialog's page area and fills the slots from seats 1 to 3.
    // False when the window cannot be made.
    bool Create(platform::Window& dialog, const CRect& area, int id);

    // The Kick button of slot k: the same as a click on it.
    void OnKick(int slot);

    CSkinButton& GetKickButton(int slot) { return m_kick[slot]; }
    CStaticEx& GetNameLabel(int slot) { return m_name[slot]; }
    CShowImage& GetPicture(int slot) { return m_icon[slot]; }
    std::uint16_t GetUserId(int slot) const { return m_wUserID[slot]; }
    const std::string& GetName(int slot) const { return m_strName[slot]; }
    // The stock-icon strip's cell the slot's picture shows; -1 for none (another picture).
    int GetPictureCell(int slot) const { return m_nPictureCell[slot]; }

    std::intptr_t OnMessage(const platform::Message& message) override;

private:
    std::uint32_t CreateControls();
    void FillSlots();
    void ShowSeatPicture(int slot);

    CSkinButton m_kick[kSlots];
    CStaticEx m_name[kSlots];
    CShowImage m_icon[kSlots];
    std::string m_strName[kSlots];
    std::uint16_t m_wUserID[kSlots] = {0, 0, 0};
    int m_nPictureCell[kSlots] = {-1, -1, -1};
    platform::Window* m_pOptionDlg = nullptr;
    bool m_bKicked = false;
};
