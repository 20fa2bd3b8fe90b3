// The main dialog's controls, built from the skin description's section "Qinvar16": the
// command buttons, the three banner panes, the two volume sliders, the clock, the chat input,
// the marquee with its notice label, and the friend tree (made by CDialogFriends); plus the two
// mouse callbacks the dialog hands out (banner and marquee clicks, screen background presses).
#include "shell/main_dialog.h"

#include "foundation/crypt_ini_file.h"
#include "foundation/ini_file.h"
#include "skin/attention_frame.h"
#include "skin/control_edge.h"
#include "skin/dialog_button_skin.h"
#include "skin/marquee_item.h"
#include "skin/route_url.h"
#include "skin/shell_services.h"
#include "skin/sound_devices.h"
#include "texts/texts.h"

namespace {

constexpr char kSection[] = "Qinvar16";
constexpr COLORREF kSkinKey = 0xFF00FF;
constexpr int kMarqueeDefaultSpeed = 700;
constexpr float kMarqueeFontScale = 0.8f;
constexpr unsigned kClockMs = 1000;
// The operator's greeting, the marquee's first item; it links to the home page.
using texts::kGreeting;

// The command buttons in the order they are made, with their skin key and failure bit.
struct ButtonEntry {
    int id;
    const char* name;
    std::uint32_t bit;
    unsigned style;
};
constexpr ButtonEntry kButtons[] = {
    {CQinvar16Dlg::IDC_HOMEPAGE, "HomePage", 0x4, BS_PUSHBUTTON},
    {CQinvar16Dlg::IDC_ABOUT, "About", 0x8, BS_PUSHBUTTON},
    {CQinvar16Dlg::IDC_MINIMIZE, "Minimize", 0x10, BS_PUSHBUTTON},
    {CQinvar16Dlg::IDC_EXIT, "Exit", 0x20, BS_PUSHBUTTON},
    {CQinvar16Dlg::IDC_BUYPOINT, "BuyPoint", 0x40, BS_PUSHBUTTON},
    {CQinvar16Dlg::IDC_SYSTEMMENU, "SystemMenu", 0x80, BS_PUSHBUTTON},
    {CQinvar16Dlg::IDC_SELECTROLE, "SelectRole", 0x100, BS_PUSHBUTTON},
    {CQinvar16Dlg::IDC_SELECTSAY, "SelectSay", 0x200, BS_PUSHBUTTON},
    {CQinvar16Dlg::IDC_SENDCHAT, "SendChat", 0x400, BS_PUSHBUTTON},
    {CQinvar16Dlg::IDC_SELECTICON, "SelectIcon", 0x40000, BS_PUSHBUTTON},
    // The sound switches show their state as a check box does.
    {CQinvar16Dlg::IDC_MUSICMUTE, "MusicMute", CQinvar16Dlg::kFailMusic, BS_CHECKBOX},
    {CQinvar16Dlg::IDC_WAVEMUTE, "WaveMute", CQinvar16Dlg::kFailWave, BS_CHECKBOX},
};
static_assert(std::size(kButtons) == 12, "one button object per command button");

// Where a control made before its skin sits until the skin places it.
const CRect kUnplaced(0, 0, 1, 1);

CRect SkinRect(const char* key) {
    return g_SkinIni.GetRect(kSection, key, CRect());
}

COLORREF SkinColor(const char* key) {
    return g_SkinIni.GetColor(kSection, key, CLR_NO_COLOR);
}

std::string SkinFile(const std::string& section, const char* key) {
    const std::string name = g_SkinIni.GetString(section, key, "");
    return name.empty() ? std::string() : g_Pack.GetFile(name);
}

} // namespace

CSkinButton* CQinvar16Dlg::Button(int id) {
    for (std::size_t i = 0; i < std::size(kButtons); ++i)
        if (kButtons[i].id == id) return &m_buttons[i];
    return nullptr;
}

std::uint32_t CQinvar16Dlg::LoadSkin() {
    std::uint32_t mask = 0;
    const std::string skin = SkinFile(kSection, "SkinBmp");
    if (skin.empty() || !SetSkinBitmap(skin, kSkinKey, true)) mask |= kFailSkin;

    for (int i = 0; i < kBannerCount; ++i) {
        const std::string key = "Banner" + std::to_string(i + 1) + "Position";
        const CRect rect = SkinRect(key.c_str());
        if (rect.Width() <= 0) continue;
        CGifEx& banner = m_banners[i];
        const int id = IDC_BANNER1 + i;
        if (!banner.IsCreated() && !banner.CreateChild(*this, rect, id)) continue;
        banner.Move(rect);
        banner.SetStretch(true);
        banner.SetClickHandler([this, id](platform::Hwnd, std::uintptr_t, platform::Hwnd control,
                                          int) { OnBannerClick(Handle(), 0, control, id); });
    }

    mask |= LoadButtons();
    // The sound switches show what start-up found in the registry, and take clicks only
    // where there is a device to play on.
    Button(IDC_MUSICMUTE)->SetCheck(g_SoundSwitches.midiOn);
    Button(IDC_MUSICMUTE)->Enable(g_SoundSwitches.midiDevice);
    Button(IDC_WAVEMUTE)->SetCheck(g_SoundSwitches.waveOn);
    Button(IDC_WAVEMUTE)->Enable(g_SoundSwitches.waveDevice);

    const CRect chat = SkinRect("ChatInputPosition");
    if (chat.Width() > 0 &&
        (m_editChat.IsCreated() || m_editChat.Create(*this, chat, IDC_CHATINPUT))) {
        m_editChat.Move(chat);
        if (const platform::Font* font = DefaultFont()) m_editChat.SetFont(*font);
        m_editChat.SetBackColor(SkinColor("ChatInputBackColor"), CLR_NO_COLOR);
        m_editChat.SetTextColor(SkinColor("ChatInputTextColor"), CLR_NO_COLOR);
        m_editChat.Show(true);
    }

    const CRect marquee = SkinRect("MarqueePosition");
    if (marquee.Width() > 0) SetUpMarquee(marquee);

    if (!SetUpSlider(m_sliderMusic, IDC_MUSICSLIDER, "MusicSliderPosition", "MusicBackBmp",
                     "MusicThumbBmpN", "MusicThumbBmpA"))
        mask |= kFailMusic;
    if (!SetUpSlider(m_sliderWave, IDC_WAVESLIDER, "WaveSliderPosition", "WaveBackBmp",
                     "WaveThumbBmpN", "WaveThumbBmpA"))
        mask |= kFailWave;

    const CRect clock = SkinRect("TimePosition");
    if (clock.Width() > 0 &&
        (m_stcClock.IsCreated() || m_stcClock.Create(*this, clock, IDC_CLOCK))) {
        m_stcClock.Move(clock);
        m_stcClock.SetTextColor(SkinColor("TimeTextColor"), CLR_NO_COLOR, CLR_NO_COLOR);
        m_stcClock.SetBackColor(SkinColor("TimeBackColor"), CLR_NO_COLOR, CLR_NO_COLOR);
        m_stcClock.SetTextFont(DefaultFont());
        m_stcClock.SetMessageHook(CStaticEx::ForwardLeftButtonDown);
        m_stcClock.Show(true);
        // The time shows from the start, not only from the first tick on.
        ShowClock(m_clock.ClockText());
        SetTimer(TIMER_CLOCK, kClockMs);
    }

    const CRect tree = SkinRect("FriendListPosition");
    if (tree.Width() > 0 && !m_friends.SetUpTree(tree)) mask |= kFailFriendTree;

    if (!m_services.LoadFriendListSettings()) mask |= kFailFriendList;
    return mask;
}

std::uint32_t CQinvar16Dlg::LoadButtons() {
    std::uint32_t mask = 0;
    for (std::size_t i = 0; i < std::size(kButtons); ++i) {
        const ButtonEntry& entry = kButtons[i];
        CSkinButton& button = m_buttons[i];
        if (!button.IsCreated() && !button.Create(*this, kUnplaced, entry.id, {}, entry.style)) {
            mask |= entry.bit;
            continue;
        }
        if (SkinDialogButton(button, kSection, entry.name) == DialogButtonSkin::Failed)
            mask |= entry.bit;
    }
    return mask;
}

void CQinvar16Dlg::SetUpMarquee(const CRect& rect) {
    if (!m_marquee.IsCreated() && !m_marquee.Create(*this, rect, IDC_MARQUEE)) return;
    m_marquee.Move(rect);
    if (const platform::Font* font = DefaultFont()) m_marquee.SetFont(*font);
    m_marquee.SetLinkCursor(platform::Cursor::Hand);
    m_marquee.SetClickCallback(&CQinvar16Dlg::OnBannerClick);
    m_marquee.SetBackColor(SkinColor("MarqueeBackColor"));
    m_marquee.SetFontScale(kMarqueeFontScale);
    m_marquee.SetFontName(texts::kFontKaiu);
    m_marquee.RemoveAllSegments();
    m_marquee.AddSegment(
        MakeMarqueeItem(kGreeting, RouteUrl(kRouteHomePage), RGB(0, 255, 0), false, false, false));
    m_marquee.SetSpeed(g_SkinIni.GetInt(kSection, "MarqueeSpeed", kMarqueeDefaultSpeed));
    m_marquee.Show(true);

    // The notice label takes the marquee's place while a notice shows.
    if (!m_notice.IsCreated() && !m_notice.Create(*this, rect, IDC_NOTICE)) return;
    m_notice.Move(rect);
    if (const platform::Font* font = DefaultFont()) m_notice.SetFont(*font);
    m_notice.Show(false);
}

bool CQinvar16Dlg::SetUpSlider(CBitmapSlider& slider, int id, const char* position,
                               const char* back, const char* thumbNormal, const char* thumbActive) {
    const CRect rect = SkinRect(position);
    if (rect.Width() <= 0) return true;
    if (!slider.IsCreated() && !slider.Create(*this, rect, id)) return false;
    slider.Move(rect);
    const bool channel = slider.SetBitmapChannel(SkinFile(kSection, back), "", true, kSkinKey);
    const bool thumb = slider.SetBitmapThumb(SkinFile(kSection, thumbNormal),
                                             SkinFile(kSection, thumbActive), true, kSkinKey);
    // Its mixer line gives the slider its range and volume, or disables it; it shows it.
    m_sound.BindVolumeSlider(slider, channel && thumb);
    return channel && thumb;
}

void CQinvar16Dlg::OnBannerClick(platform::Hwnd dialog, int item, platform::Hwnd control,
                                 int controlId) {
    auto* self = dynamic_cast<CQinvar16Dlg*>(platform::Window::FromHandle(dialog));
    if (!self) return;
    if (controlId >= IDC_BANNER1 && controlId < IDC_BANNER1 + kBannerCount) {
        const std::string link = self->ServerInfo().BannerLink(controlId - IDC_BANNER1);
        if (!link.empty()) self->Services().OpenUrl(link);
        return;
    }
    if (controlId != IDC_MARQUEE) return;
    // Only a web address of the item clicked is opened: the marquee's items come from the
    // server.
    (void)control;
    const std::string link = self->m_marquee.SegmentLink(item);
    if (!link.empty()) self->Services().OpenUrl(link);
}

void CQinvar16Dlg::ForwardClickToParent(platform::Window* parent, std::uint32_t message,
                                        std::uintptr_t wParam, std::intptr_t lParam) {
    if (!parent || message != platform::WM_LBUTTONDOWN) return;
    platform::PostMessage(parent->Handle(), platform::Message{message, wParam, lParam});
}

// ---- Controls the other parts of the dialog switch ----

void CQinvar16Dlg::OnScreenMouse(platform::Window& from, std::uint32_t message,
                                 std::uintptr_t wParam, std::intptr_t lParam) {
    (void)from;
    ForwardClickToParent(this, message, wParam, lParam);
}

void CQinvar16Dlg::EnableChatInput(bool enable) {
    for (int id : {IDC_SENDCHAT, IDC_SELECTSAY, IDC_SELECTICON})
        if (CSkinButton* button = Button(id); button && button->IsCreated()) button->Enable(enable);
    if (m_editChat.IsCreated()) m_editChat.Enable(enable);
}

void CQinvar16Dlg::ShowClock(const std::string& text) {
    if (m_stcClock.IsCreated()) m_stcClock.SetText(text);
}

// The attention frame around the buy-points button: five outlines two pixels apart, 30 ms
// each, twice.
void CQinvar16Dlg::ZoomBuyPointsButton() {
    if (CSkinButton* button = Button(IDC_BUYPOINT); button && button->IsCreated())
        ZoomWindowFrame(*button, 5, 2, 30, 2);
}
