/*
 * Runs the dialog in which a player previews, picks and saves a personal picture. On opening, a
 * stored picture is examined and either shown or deleted. A newly picked file is held in memory
 * only: an animation in m_chosenGif, anything else as the picture in the still view. The profile
 * picture is written in OnOK, through WriteChosenPicture, which also updates the path, the icon
 * type and the changed flag that GetResult hands back. The settings have to be read before the
 * controls are set up, because that step already examines the stored picture against the size
 * limit.
 */
#include "profile/upload_picture_dlg.h"

#include "foundation/app_globals.h"
#include "foundation/ini_file.h"
#include "foundation/text_utils.h"
#include "platform/ui/file_chooser.h"
#include "skin/dialog_button_skin.h"
#include "skin/message_box_dlg.h"
#include "skin/shell_services.h"
#include "skin/skin_failure.h"
#include "skin/skin_values.h"
#include "texts/texts.h"

#include <cstdio>

namespace {

constexpr char kUploadPictureSection[] = "UploadPicture";
constexpr char kStillViewTitle[] = "[^_^]";
using texts::kErrorTitle;

std::string SizeText(std::int64_t size) {
    // The size is capped before the cast because the cast would wrap: 4294967297 bytes would
    // otherwise show as 1.
    return FormatByteSize(static_cast<std::uint32_t>(std::min<std::int64_t>(size, 0xFFFFFFFF)));
}

} // namespace

CUploadPictureDlg::CUploadPictureDlg(platform::Window* parent)
    : CChildDialog(parent, CSize(300, 280)) {}

CUploadPictureDlg::~CUploadPictureDlg() = default;

void CUploadPictureDlg::SetStart(const ChildDialogStart& start) {
    m_nIconType = start.iconType;
    m_strPicturePath = start.picturePath;
}

ChildDialogResult CUploadPictureDlg::GetResult() const {
    ChildDialogResult result;
    result.iconType = m_nIconType;
    result.picturePath = m_strPicturePath;
    result.pictureReplaced = m_bChanged;
    return result;
}

bool CUploadPictureDlg::OnInitDialog() {
    CChildDialog::OnInitDialog();
    m_settings = ReadPictureUploadSettings();
    // The items of the dialog's template, hidden until skinned.
    m_gifView.CreateChild(*this, CRect(), kGifViewId);
    m_sizeLabel.Create(*this, CRect(), kSizeLabelId);
    m_ok.Create(*this, CRect(), platform::IDOK);
    m_cancel.Create(*this, CRect(), platform::IDCANCEL);
    m_select.Create(*this, CRect(), kSelectId);

    m_failures = CreateControls();
    ReportCreateFailure(kUploadPictureSection, m_failures);
    return true;
}

// Skins the controls that OnInitDialog has created, so it must run after them. A failure adds its
// bit and the work goes on, except that without a place or a still view the picture part ends
// early.
std::uint32_t CUploadPictureDlg::CreateControls() {
    std::uint32_t mask = 0;
    const std::string skin = g_SkinIni.GetString(kUploadPictureSection, "UploadPictureBmp", "");
    if (skin.empty() || !SetSkinBitmap(g_Pack.GetFile(skin), CLR_SKIN_KEY, true)) mask |= kFailSkin;
    if (SkinDialogButton(m_ok, kUploadPictureSection, "OK") == DialogButtonSkin::Failed)
        mask |= kFailOk;
    if (SkinDialogButton(m_cancel, kUploadPictureSection, "Cancel") == DialogButtonSkin::Failed)
        mask |= kFailCancel;
    if (SkinDialogButton(m_select, kUploadPictureSection, "Select") == DialogButtonSkin::Failed)
        mask |= kFailSelect;

    const CRect sizePlace = g_SkinIni.GetRect(kUploadPictureSection, "SizePosition", CRect());
    if (!sizePlace.IsRectEmpty()) {
        m_sizeLabel.SetMessageHook(CStaticEx::ForwardLeftButtonDown);
        m_sizeLabel.SetTextFont(DefaultFont());
        m_sizeLabel.SetTextColor(
            g_SkinIni.GetColor(kUploadPictureSection, "SizeTextColor", kSkinNoColour),
            kSkinNoColour, kSkinNoColour);
        m_sizeLabel.SetBackColor(
            g_SkinIni.GetColor(kUploadPictureSection, "SizeBackColor", kSkinNoColour),
            kSkinNoColour, kSkinNoColour);
        m_sizeLabel.Move(sizePlace);
        m_sizeLabel.Show(true);
    }

    const CRect picturePlace =
        g_SkinIni.GetRect(kUploadPictureSection, "ShowPicturePosition", CRect());
    // Without a place for the picture the still view is not created and the stored file is neither
    // examined nor deleted.
    if (picturePlace.IsRectEmpty()) return mask;
    m_gifView.Move(picturePlace);
    m_gifView.SetStretch(true);
    if (!m_stillView.CreateChild(*this, picturePlace, kStillViewId)) return mask | kFailStillView;
    m_stillView.SetTitle(kStillViewTitle);
    // The canvas is 100x100 whatever the skin's rectangle measures. It is more than a preview:
    // WriteChosenPicture encodes a copy of the picture held here.
    m_stillView.InitImage(kProfilePictureSide, kProfilePictureSide);
    m_stillView.SetMessageProc(
        [this](const platform::Message& message) { OnPreviewMessage(message); });
    // With another icon type, such as a stock icon, the stored picture file is left alone. This
    // comes last because showing a picture needs both views and the size label.
    if (m_nIconType == kIconTypeJpeg || m_nIconType == kIconTypeGif) ShowCurrentPicture();
    return mask;
}

void CUploadPictureDlg::ShowCurrentPicture() {
    const StoredPicture stored = ExamineStoredPicture(m_strPicturePath, m_settings.maxPicture);
    switch (stored.kind) {
    case StoredPictureKind::None:
        return;
    case StoredPictureKind::AnimatedGif:
        ShowAnimation(stored.bytes, stored.fileSize);
        return;
    case StoredPictureKind::Still:
        ShowStill(*stored.still, stored.fileSize);
        // ShowStill does not set the icon type, unlike ShowAnimation, so it is set here.
        m_nIconType = kIconTypeJpeg;
        return;
    case StoredPictureKind::Remove:
        std::remove(m_strPicturePath.c_str());
        // The path is cleared along with the file, so that GetResult does not name a picture that
        // was deleted.
        m_strPicturePath.clear();
        return;
    }
}

void CUploadPictureDlg::ShowAnimation(const std::vector<std::uint8_t>& bytes,
                                      std::int64_t fileSize) {
    // The size text, the icon type and the choice of visible view change only once the animation
    // has loaded.
    if (!m_gifView.LoadFromBuffer(bytes.data(), bytes.size())) return;
    m_gifView.Draw();
    m_sizeLabel.SetText(SizeText(fileSize));
    m_gifView.Show(true);
    m_stillView.Show(false);
    m_nIconType = kIconTypeGif;
}

void CUploadPictureDlg::ShowStill(const CDib& picture, std::int64_t fileSize) {
    m_stillView.SetImage(&picture, 0, 0, kProfilePictureSide, kProfilePictureSide, false, false);
    // The animation is stopped as well as hidden, since the still view takes its place.
    m_gifView.Stop();
    m_gifView.Show(false);
    m_stillView.Show(true);
    // For a chosen picture this is the size of the file the player picked, not of the JPEG that OK
    // will write.
    m_sizeLabel.SetText(SizeText(fileSize));
}

void CUploadPictureDlg::OnSelect() {
    const std::string path =
        platform::ChooseFileToOpen(this, texts::kOpenTitle, texts::kPictureFileFilter);
    // The dialog's window may be gone by the time the chooser returns, and an empty path means
    // that no file was chosen.
    if (path.empty() || !IsWindow(Handle())) return;
    TakeFile(path);
}

void CUploadPictureDlg::TakeFile(const std::string& path) {
    ChosenPicture chosen = ExamineChosenPicture(path, m_settings.maxPicture);
    switch (chosen.kind) {
    case ChosenPictureKind::AnimatedGif:
        // The bytes move into the member before they are shown, so the same bytes that are played
        // are written on OK. Moving them leaves chosen.fileSize intact for the label.
        m_chosenGif = std::move(chosen.bytes);
        m_bChosen = true;
        ShowAnimation(m_chosenGif, chosen.fileSize);
        return;
    case ChosenPictureKind::Still:
        m_nIconType = kIconTypeJpeg;
        // An animation picked earlier has to be dropped, because WriteChosenPicture takes a
        // non-empty m_chosenGif as the sign to write the GIF and not the still.
        m_chosenGif.clear();
        m_bChosen = true;
        ShowStill(*chosen.still, chosen.fileSize);
        return;
    case ChosenPictureKind::Unreadable:
    case ChosenPictureKind::TooLarge:
    case ChosenPictureKind::NotPicture:
        // Nothing is chosen; what was chosen before stays.
        ShowError(texts::kCannotOpenFile);
        return;
    }
}

bool CUploadPictureDlg::WriteChosenPicture() {
    const std::string file = ProfilePictureFile(g_strProgramDir, g_strAccount);
    // The GIF is written byte for byte; it was already checked against the size limit when it was
    // chosen.
    if (!m_chosenGif.empty()) {
        if (!WriteProfilePicture(file, m_chosenGif)) return false;
        m_nIconType = kIconTypeGif;
    } else {
        std::unique_ptr<CImage> canvas(m_stillView.GetImageCopy());
        if (!canvas) return false;
        // Encoding may lower the quality to meet the limit. An empty result means that no quality
        // fitted or the encoder failed, and the existing file is then not touched.
        const std::vector<std::uint8_t> jpeg = EncodeProfilePicture(
            *canvas, m_settings.quality, PictureFileLimit(m_settings.maxPicture));
        if (jpeg.empty() || !WriteProfilePicture(file, jpeg)) return false;
        m_nIconType = kIconTypeJpeg;
    }
    // The path and the changed flag are set only after the write has succeeded, so after a failure
    // GetResult still gives the old path and reports no replacement.
    m_strPicturePath = file;
    m_bChanged = true;
    return true;
}

void CUploadPictureDlg::OnOK() {
    // With nothing chosen, OK writes nothing and still reports IDOK; the result then says that the
    // picture was not replaced.
    if (m_bChosen && !WriteChosenPicture()) {
        // The old picture and its path stay as they were; the main dialog keeps its choice.
        ShowError(texts::kCannotUploadPicture);
        PostToMainDialog(WM_APP_DIALOG_CLOSED, kTemplateId, platform::IDCANCEL);
        return;
    }
    PostToMainDialog(WM_APP_DIALOG_CLOSED, kTemplateId, platform::IDOK);
}

// A picture chosen but not confirmed is dropped without having reached the disk.
void CUploadPictureDlg::OnCancel() {
    PostToMainDialog(WM_APP_DIALOG_CLOSED, kTemplateId, platform::IDCANCEL);
}

void CUploadPictureDlg::ShowError(const std::string& text) {
    CMessageBoxDlg box(CMessageBoxDlg::kOkOnly | CMessageBoxDlg::kPlainBody, g_pMainDlg);
    box.m_strTitle = kErrorTitle;
    box.m_strMessage = text;
    // The call blocks until the player closes the box, so after a failed write OnOK posts its
    // cancel notice only then.
    box.DoModal();
}

void CUploadPictureDlg::OnPreviewMessage(const platform::Message& message) {
    // Only a left press is passed on, so that the dialog treats it as a press of its own. The
    // message goes unchanged, with its coordinates still relative to the view.
    if (message.id != platform::WM_LBUTTONDOWN || !IsWindow(Handle())) return;
    platform::PostMessage(Handle(), message);
}

std::intptr_t CUploadPictureDlg::OnMessage(const platform::Message& message) {
    // The low word names the control and the high word says what happened to it, so only a click
    // on the select button is taken. Other commands, those of OK and Cancel included, go to the
    // base class.
    if (message.id == platform::WM_COMMAND &&
        platform::LowWord(message.wParam) == static_cast<unsigned>(kSelectId) &&
        platform::HighWord(message.wParam) == BN_CLICKED) {
        OnSelect();
        return 0;
    }
    return CChildDialog::OnMessage(message);
}
