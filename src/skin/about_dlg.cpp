#include "skin/about_dlg.h"

#include "foundation/app_globals.h"
#include "foundation/ini_file.h"
#include "foundation/system_info.h"
#include "media/picture_loader.h"
#include "skin/dialog_button_skin.h"
#include "skin/program_resources.h"
#include "skin/shell_services.h"
#include "skin/skin_failure.h"
#include "texts/texts.h"

#include <vector>

namespace {

constexpr char kSection[] = "About";
constexpr char kSeparator = '|';
constexpr int kCreditsSpeedIndex = 2; // the 10 ms step

// The credit blocks, in Big5: the operator and the maker (each its logo, a small heading, its
// lines and room after them), then the developers by role. A tab ends a large heading, a
// carriage return a small one, "^" a picture line.
using texts::kCreditBlocks;

// The title of the hidden picture's window.
constexpr char kPictureTitle[] = "[^_^]";
// The canvas the hidden picture is stretched onto.
constexpr int kCanvasWidth = 418;
constexpr int kCanvasHeight = 200;
} // namespace

// Eight arrow keys, then seven letters.
// clang-format off
const unsigned CAboutDlg::kHiddenSequence[kSequenceLength] = {
    platform::VK_LEFT, platform::VK_UP, platform::VK_RIGHT, platform::VK_DOWN,
    platform::VK_LEFT, platform::VK_UP, platform::VK_RIGHT, platform::VK_DOWN,
    'P', 'K', 'C', 'Y', 'A', 'X', 'X'};
// clang-format on

CAboutDlg::CAboutDlg(platform::Window* parent) : CSkinDialog(parent, CSize(540, 384)) {}

CAboutDlg::~CAboutDlg() = default;

std::string CAboutDlg::CreditsText(const std::string& description, const std::string& product,
                                   const std::string& edition) {
    return description + "\t| " + product + " [ " + edition + " ] |||||" + kCreditBlocks;
}

bool CAboutDlg::OnInitDialog() {
    CSkinDialog::OnInitDialog();
    m_failures = CreateControls();
    ReportCreateFailure("About", m_failures);
    return true;
}

std::uint32_t CAboutDlg::CreateControls() {
    std::uint32_t mask = 0;
    const std::string skin = g_SkinIni.GetString(kSection, "AboutBmp", "");
    if (skin.empty() || !SetSkinBitmap(g_Pack.GetFile(skin), CLR_SKIN_KEY, true)) mask |= kFailSkin;

    m_ok.Create(*this, CRect(), platform::IDOK);
    if (SkinDialogButton(m_ok, kSection, "OK") == DialogButtonSkin::Failed) mask |= kFailOk;

    const CRect place = g_SkinIni.GetRect(kSection, "CreditPosition", CRect());
    if (place.Width() > 0) CreateCredits(place);
    return mask;
}

void CAboutDlg::CreateCredits(const CRect& place) {
    const std::string self = g_strProgramDir + g_strExeName;
    const std::string product = GetFileVersionString(self, "ProductName");
    const std::string description = GetFileVersionString(self, "FileDescription");
    if (!m_credits.Create(*this, place, kCreditsId)) return;
    if (const platform::Font* font = DefaultFont()) m_credits.SetFont(*font);
    m_credits.SetBitmapSource(
        [](const std::string& name, CDib& bitmap) { return LoadProgramBitmap(name, bitmap); });
    m_credits.SetCredits(CreditsText(description, product, g_strEdition), kSeparator);
    m_credits.SetSpeed(kCreditsSpeedIndex, 0);
    m_credits.SetColor(0, RGB(0, 0, 0));
    m_credits.SetTransparent(true);
    m_credits.StartScrolling();
    m_credits.Show(true);
}

bool CAboutDlg::PreTranslateMessage(platform::Hwnd target, const platform::Message& message) {
    if (message.id == platform::WM_KEYDOWN && m_keyCount < kSequenceLength) {
        // A wrong key starts the count again without being tried as the first key.
        if (message.wParam == kHiddenSequence[m_keyCount])
            ++m_keyCount;
        else
            m_keyCount = 0;
        if (m_keyCount == kSequenceLength) {
            m_keyCount = kHiddenEntered;
            EnterHiddenMode();
        }
    }
    return CSkinDialog::PreTranslateMessage(target, message);
}

void CAboutDlg::EnterHiddenMode() {
    if (!m_picture.CreateChild(*this, kPictureRect, kPictureId)) return;
    m_picture.SetTitle(kPictureTitle);
    if (!m_picture.InitImage(kCanvasWidth, kCanvasHeight)) return;
    const ProgramResource* resource = FindProgramResource(kPictureName);
    if (!resource) return;
    // The stored copy carries a spoilt "JFIF" marker, so the picture does not show up as a
    // JPEG among the program's bytes; it is mended before decoding.
    std::vector<std::uint8_t> bytes(resource->data, resource->data + resource->size);
    if (bytes.size() >= 10) {
        bytes[6] = 'J';
        bytes[7] = 'F';
        bytes[8] = 'I';
        bytes[9] = 'F';
    }
    CImage picture;
    if (!LoadPictureMemory(bytes.data(), bytes.size(), picture)) return;
    m_picture.SetImage(&picture, 0, 0, kPictureWidth, kPictureHeight, true, false);
    m_picture.Show(true);
    m_credits.Show(false);
}

void CAboutDlg::OnOK() {
    PostToMainDialog(WM_APP_DIALOG_CLOSED, kTemplateId, platform::IDOK);
}

void CAboutDlg::OnCancel() {
    PostToMainDialog(WM_APP_DIALOG_CLOSED, kTemplateId, platform::IDCANCEL);
}
