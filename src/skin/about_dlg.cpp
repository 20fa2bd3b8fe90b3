#include "skin/about_dlg.h"

#include "foundation/app_globals.h"
#include "foundation/ini_file.h"
#include "foundation/system_info.h"
#include "media/picture_loader.h"
#include "skin/dialog_button_skin.h"
#include "skin/program_resources.h"
#include "skin/shell_services.h"
#include "skin/skin_failure.h"

#include <vector>

namespace {

constexpr char kSection[] = "About";
constexpr char kSeparator = '|';
constexpr int kCreditsSpeedIndex = 2; // the 10 ms step

// The credit blocks, in Big5: the operator and the maker (each its logo, a small heading, its
// lines and room after them), then the developers by role. A tab ends a large heading, a
// carriage return a small one, "^" a picture line.
constexpr char kCreditBlocks[] =
    // 營運 / 青瓦線上娛樂 / 遊戲營運與客戶服務 / 線上客服 每日 10:00 - 22:00
    "logo_operator.bmp^|\xc0\xe7\xb9\x42\r|\xab\x43\xa5\xcb\xbd\x75\xa4\x57\xae\x54\xbc\xd6|"
    "\xb9\x43\xc0\xb8\xc0\xe7\xb9\x42\xbb\x50\xab\xc8\xa4\xe1\xaa\x41\xb0\xc8|"
    "\xbd\x75\xa4\x57\xab\xc8\xaa\x41 \xa8\x43\xa4\xe9 10:00 - 22:00||||"
    // 研發 / 和茂科技股份有限公司 / Holmark Technology / 遊戲研發
    "logo_maker.bmp^|\xac\xe3\xb5\x6f\r|"
    "\xa9\x4d\xad\x5a\xac\xec\xa7\xde\xaa\xd1\xa5\xf7\xa6\xb3\xad\xad\xa4\xbd\xa5\x71|"
    "Holmark Technology||||"
    // 開發團隊 / 程式設計: 王建民, 林志明 / 美術設計: 陳怡君 / 音效製作: 張家豪 /
    // 遊戲測試: 李美玲, 黃冠宇 / 感謝您的支持
    "\xb6\x7d\xb5\x6f\xb9\xce\xb6\xa4\t||"
    "\xb5\x7b\xa6\xa1\xb3\x5d\xad\x70\r|\xa4\xfd\xab\xd8\xa5\xc1|\xaa\x4c\xa7\xd3\xa9\xfa||"
    "\xac\xfc\xb3\x4e\xb3\x5d\xad\x70\r|\xb3\xaf\xa9\xc9\xa7\x67||"
    "\xad\xb5\xae\xc4\xbb\x73\xa7\x40\r|\xb1\x69\xae\x61\xbb\xa8||"
    "\xb9\x43\xc0\xb8\xb4\xfa\xb8\xd5\r|\xa7\xf5\xac\xfc\xac\xc2|\xb6\xc0\xab\x61\xa6\x74|||"
    "\xb7\x50\xc1\xc2\xb1\x7a\xaa\xba\xa4\xe4\xab\xf9\r|||||||";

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
