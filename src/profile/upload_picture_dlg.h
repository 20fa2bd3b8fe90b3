// CUploadPictureDlg: the modeless dialog in which the player chooses a personal picture, the
// one the other players see beside the name. Select asks for a .jpg, .bmp or .gif file: a small
// animated GIF is kept as it is, anything else becomes a 100x100 still picture (the rules are
// in picture_upload.h). OK writes the picture file "<account>.img" in the program folder and
// reports (136, 1) to the main dialog, which reads the icon type and the path (GetResult),
// stores them and sends the picture; Cancel reports (136, 2) and writes nothing. An OK whose
// picture cannot be written says so and reports Cancel, the old file left as it was.
//
// On opening with a picture icon type, the stored picture is shown; a stored file over the size
// limit, or one that is neither an animated GIF nor a 100x100 picture, is deleted. Skin section
// "UploadPicture".
#pragma once

#include "media/gif_ex.h"
#include "media/picture_window.h"
#include "profile/picture_upload.h"
#include "skin/child_dialog.h"
#include "skin/skin_button.h"
#include "skin/static_text.h"

#include <cstdint>
#include <string>
#include <vector>

class CUploadPictureDlg : public CChildDialog {
public:
    static constexpr int kTemplateId = 136;
    static constexpr int kGifViewId = 1048;
    static constexpr int kSizeLabelId = 1058;
    static constexpr int kSelectId = 1026;
    static constexpr int kStillViewId = 1500;
    // Failure bits of CreateControls.
    static constexpr std::uint32_t kFailSkin = 0x1, kFailOk = 0x2, kFailCancel = 0x4,
                                   kFailSelect = 0x8, kFailStillView = 0x10;

    explicit CUploadPictureDlg(platform::Window* parent);
    ~CUploadPictureDlg() override;

    void SetStart(const ChildDialogStart& start) override;
    ChildDialogResult GetResult() const override;

    void OnOK() override;
    void OnCancel() override;
    // Button 1026: asks for a file and takes it when it is a picture.
    void OnSelect();
    // Takes a file as Select does once the chooser has answered.
    void TakeFile(const std::string& path);

    std::uint32_t GetFailureMask() const { return m_failures; }
    int GetIconType() const { return m_nIconType; }
    const std::string& GetPicturePath() const { return m_strPicturePath; }
    bool IsChanged() const { return m_bChanged; }
    bool IsChosen() const { return m_bChosen; }
    CGifEx& GetGifView() { return m_gifView; }
    CShowImage& GetStillView() { return m_stillView; }
    CStaticEx& GetSizeLabel() { return m_sizeLabel; }
    CSkinButton& GetSelectButton() { return m_select; }

    std::intptr_t OnMessage(const platform::Message& message) override;

protected:
    bool OnInitDialog() override;
    // A modal error box over the main dialog (Big5 text).
    virtual void ShowError(const std::string& text);

private:
    std::uint32_t CreateControls();
    void ShowCurrentPicture();
    void ShowAnimation(const std::vector<std::uint8_t>& bytes, std::int64_t fileSize);
    void ShowStill(const CDib& picture, std::int64_t fileSize);
    bool WriteChosenPicture();
    // A left-button press on the still view or the size label reaches the dialog as its own.
    void OnPreviewMessage(const platform::Message& message);

    CGifEx m_gifView;
    CStaticEx m_sizeLabel;
    CSkinButton m_ok, m_cancel, m_select;
    std::string m_strPicturePath;
    int m_nIconType = 0;
    bool m_bChanged = false;
    CShowImage m_stillView;
    bool m_bChosen = false;
    // The accepted animated GIF's bytes, as the file held them; empty for a still picture.
    std::vector<std::uint8_t> m_chosenGif;
    PictureUploadSettings m_settings;
    std::uint32_t m_failures = 0;
};
