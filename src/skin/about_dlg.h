// CAboutDlg: the About box: a single-bitmap skin, OK, and a credits roll with the product's
// description, name and edition followed by the operator's, the maker's and the developers'
// credits. A hidden key sequence typed into the box swaps the roll for a hidden picture, once
// per box. Modeless: OK and Cancel only report to the main dialog (WM_APP_DIALOG_CLOSED with
// the template number and 1 or 2), which destroys the box.
#pragma once

#include "media/picture_window.h"
#include "skin/credits_static.h"
#include "skin/skin_button.h"
#include "skin/skin_dialog.h"

#include <cstdint>
#include <string>

class CAboutDlg : public CSkinDialog {
public:
    static constexpr int kTemplateId = 158;
    static constexpr int kCreditsId = 1076;
    static constexpr int kPictureId = 1500;
    static constexpr CRect kPictureRect{102, 132, 520, 331};
    // The hidden picture built into the program, and the block of it that is shown.
    static constexpr char kPictureName[] = "about_hidden.jpg";
    static constexpr int kPictureWidth = 480;
    static constexpr int kPictureHeight = 300;
    // The keys of the hidden sequence, and the key count once the hidden mode has been entered.
    static constexpr unsigned kSequenceLength = 15;
    static constexpr unsigned kHiddenEntered = 16;
    // Failure bits of CreateControls.
    static constexpr std::uint32_t kFailSkin = 0x1;
    static constexpr std::uint32_t kFailOk = 0x2;

    explicit CAboutDlg(platform::Window* parent);
    ~CAboutDlg() override;

    // The hidden sequence: eight arrow keys, then seven letter keys.
    static const unsigned kHiddenSequence[kSequenceLength];
    // "%s\t| %s [ %s ] |||||" with the description, product name and edition, then the
    // three credit blocks, separated by '|'.
    static std::string CreditsText(const std::string& description, const std::string& product,
                                   const std::string& edition);

    std::uint32_t GetFailureMask() const { return m_failures; }
    unsigned GetKeyCount() const { return m_keyCount; }
    bool IsHiddenMode() const { return m_keyCount == kHiddenEntered; }
    CCreditStatic& GetCredits() { return m_credits; }
    CSkinButton& GetOkButton() { return m_ok; }
    CShowImage& GetPicture() { return m_picture; }

    bool PreTranslateMessage(platform::Hwnd target, const platform::Message& message) override;
    void OnOK() override;
    void OnCancel() override;

protected:
    bool OnInitDialog() override;

private:
    std::uint32_t CreateControls();
    void CreateCredits(const CRect& place);
    void EnterHiddenMode();

    CSkinButton m_ok;
    CCreditStatic m_credits;
    CShowImage m_picture;
    unsigned m_keyCount = 0;
    std::uint32_t m_failures = 0;
};
