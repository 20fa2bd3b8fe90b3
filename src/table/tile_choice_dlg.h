// CTileChoiceDlg: what the chow and kong choosers share. Modal: a row of tile-picture choice
// buttons, a Cancel button and a countdown; DoModal gives IDOK after a choice (the derived
// dialog keeps it in its tiles) and IDCANCEL after Cancel, Escape or the end of the countdown.
// Enter does nothing. The dialogs send nothing to the server.
#pragma once

#include "foundation/ini_file.h"
#include "media/dib.h"
#include "skin/skin_button.h"
#include "skin/skin_dialog.h"
#include "skin/static_text.h"
#include "table/claim_dialog_parts.h"
#include "table/tile_choice_button.h"

#include <array>
#include <cstdint>

class CTileChoiceDlg : public CSkinDialog {
public:
    static constexpr std::uint32_t kCountdownTimer = claim_dialog::kCountdownTimer;
    static constexpr int kTimerLabelId = 1019;
    static constexpr int kMaxChoices = 4;
    static constexpr std::uint32_t kFailPicture = 0x4;

    ~CTileChoiceDlg() override;

    // Where the countdown starts (raised to 3 when the dialog opens).
    int m_nSeconds = 0;

    std::uint32_t GetFailureMask() const { return m_failures; }
    // Choice button k (null beyond the dialog's buttons), Cancel, the countdown label, the
    // picture the buttons show slices of.
    CTileChoiceButton* GetChoiceButton(int k);
    CSkinButton& GetCancelButton() { return m_btnCancel; }
    CStaticEx& GetTimerLabel() { return m_stcTimer; }
    const CImage& GetPicture() const { return m_picture; }

    std::intptr_t OnMessage(const platform::Message& message) override;
    void OnTimer(std::uint32_t id) override;

protected:
    struct Look {
        const char* section;       // of the global skin description
        const char* skinKey;       // the key naming the dialog's skin file
        const char* cancelDefault; // the Cancel picture when the skin file names none
        int pictureWidth;
        int pictureHeight;
        int buttonHeight;
        int firstButtonId;
        int buttons; // how many choice buttons the template holds
    };
    explicit CTileChoiceDlg(const Look& look);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    // How many choices the tiles hold, whether choice k exists, the tiles pasted into the
    // picture, and choice k taken into the tiles.
    virtual int ChoiceCount() const = 0;
    virtual bool HasChoice(int k) const = 0;
    virtual void PaintTiles(CImage& picture, const CImage& sheet) const = 0;
    virtual void TakeChoice(int k) = 0;

private:
    std::uint32_t CreateControls();
    void BuildPicture();
    void LayoutChoices();

    Look m_look;
    std::uint32_t m_failures = 0;
    platform::Font m_countdownFont; // before the label, which draws with it
    CStaticEx m_stcTimer;
    CSkinButton m_btnCancel;
    std::array<CTileChoiceButton, kMaxChoices> m_btnChoices;
    CIniFile m_skinIni;
    CImage m_picture;
};
