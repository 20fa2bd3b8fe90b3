/*
 * Builds the sound page from the skin and keeps its controls and the global sound settings in
 * step. Creation copies the settings into the controls, and clicks and slider messages copy single
 * values back as they happen. Save reads every existing control once more before writing to the
 * registry. A kind's index ties everything together: it selects the key prefix, the failure bits,
 * the control ids and the array entries, so their orders must agree.
 */
#include "room/wave_option_page.h"

#include "foundation/ini_file.h"
#include "skin/shell_services.h"
#include "skin/skin_failure.h"

#include <string>

namespace {

constexpr char kWaveOptionSection[] = "WaveOption";

// The key prefix of each kind's controls.
constexpr const char* kKindKeys[kSoundKinds] = {"Computer", "Assist", "Effect", "Player"};

// Per kind: check box made, its skin loaded, slider made with both pictures. The spoken
// prompts' slider shares its bit with the effects' check box; 0x80 stays unused.
constexpr std::uint32_t kFailureBits[kSoundKinds][3] = {
    {0x4, 0x8, 0x10},
    {0x20, 0x40, 0x100},
    {0x100, 0x200, 0x400},
    {0x800, 0x1000, 0x2000},
};

SoundKind KindOf(int index) {
    return static_cast<SoundKind>(index);
}

} // namespace

// The three lookups name the columns of kFailureBits; for the kind at index 2 they give 0x100,
// 0x200 and 0x400.
std::uint32_t CWaveOptionPage::CheckFailure(SoundKind kind) {
    return kFailureBits[kind][0];
}
std::uint32_t CWaveOptionPage::CheckSkinFailure(SoundKind kind) {
    return kFailureBits[kind][1];
}
std::uint32_t CWaveOptionPage::SliderFailure(SoundKind kind) {
    return kFailureBits[kind][2];
}

CWaveOptionPage::CWaveOptionPage() = default;

CWaveOptionPage::~CWaveOptionPage() = default;

bool CWaveOptionPage::Create(platform::Window& dialog, const CRect& area, int id) {
    // The page window has to exist first, since the controls are made as its children. Failures of
    // single controls are only reported; the page still counts as created.
    if (!CreatePage(dialog, area, id)) return false;
    m_failures = CreateControls();
    ReportCreateFailure("WaveOptionPage", m_failures);
    return true;
}

// Builds what the skin places and returns the failure bits. A control without a positive width in
// the skin is left out without a failure, so the other methods test IsCreated before they use one.
std::uint32_t CWaveOptionPage::CreateControls() {
    std::uint32_t mask = LoadPicture(kWaveOptionSection, "WaveOptionBmp");
    const std::string channel = g_SkinIni.GetString(kWaveOptionSection, "SliderBackBmp", "");
    const std::string thumb = g_SkinIni.GetString(kWaveOptionSection, "SliderThumbBmp", "");
    for (int k = 0; k < kSoundKinds; ++k) {
        const SoundKind kind = KindOf(k);
        // The prefix forms the skin keys, for example "EffectPosition", "EffectBmp", "EffectStyle"
        // and "EffectSliderPosition" for index 2.
        const std::string name = kKindKeys[k];

        const CRect boxPlace = g_SkinIni.GetRect(kWaveOptionSection, name + "Position", CRect());
        if (boxPlace.Width() > 0) {
            CSkinButton& box = m_check[k];
            if (!box.Create(*this, boxPlace, kCheckId + k, {}, BS_AUTOCHECKBOX)) {
                mask |= CheckFailure(kind);
            } else {
                const std::string bitmap =
                    g_SkinIni.GetString(kWaveOptionSection, name + "Bmp", "");
                const int style = g_SkinIni.GetInt(kWaveOptionSection, name + "Style", 0);
                if (!bitmap.empty() &&
                    box.SetSkin(g_Pack.GetFile(bitmap), style, false, false, CLR_SKIN_KEY)) {
                    // Players' voices are never played from here: off, and it stays off.
                    if (kind == kSoundPlayer) {
                        // Cleared before SetCheck and before the slider is made, so both take the
                        // off state from the setting.
                        g_SoundSettings.on[kind] = 0;
                        box.Enable(false);
                    }
                    box.SetCheck(g_SoundSettings.IsOn(kind));
                    box.SetNotify(MainDialogHandle(), WM_APP_BUTTON_NOTIFY);
                } else {
                    mask |= CheckSkinFailure(kind);
                }
                // Shown even when its skin failed to load.
                box.Show(true);
            }
        }

        const CRect sliderPlace =
            g_SkinIni.GetRect(kWaveOptionSection, name + "SliderPosition", CRect());
        if (sliderPlace.Width() > 0) {
            CBitmapSlider& slider = m_slider[k];
            bool made = slider.Create(*this, sliderPlace, kSliderId + k);
            if (made) {
                made = !channel.empty() &&
                       slider.SetBitmapChannel(g_Pack.GetFile(channel), {}, true, CLR_SKIN_KEY);
                // `made` stands last so that the thumb is still tried when the channel failed; the
                // slider counts as made only if both succeeded.
                made = !thumb.empty() &&
                       slider.SetBitmapThumb(g_Pack.GetFile(thumb), {}, true, CLR_SKIN_KEY) && made;
            }
            if (!made) mask |= SliderFailure(kind);
            // A slider that lacks a picture is still set up, because ReadControls later takes the
            // volume from every slider that exists.
            if (slider.IsCreated()) {
                slider.SetVertical(false);
                slider.SetPos(static_cast<int>(g_SoundSettings.Volume(kind)));
                slider.Enable(g_SoundSettings.IsOn(kind));
                slider.Show(true);
            }
        }
    }
    return mask;
}

// The box toggles itself before it reports the click, so GetCheck already gives the new state. The
// slider only follows in being enabled or not; the stored volume is kept while the sound is off.
void CWaveOptionPage::OnCheck(SoundKind kind) {
    const bool on = m_check[kind].GetCheck();
    g_SoundSettings.on[kind] = on ? 1 : 0;
    if (m_slider[kind].IsCreated()) {
        m_slider[kind].Enable(on);
        m_slider[kind].Invalidate();
    }
}

void CWaveOptionPage::OnSlider(SoundKind kind) {
    g_SoundSettings.volume[kind] = static_cast<std::uint32_t>(m_slider[kind].GetPos());
}

// Settings whose controls do not exist keep their values, so a skin without a slider does not
// reset that volume.
void CWaveOptionPage::ReadControls() {
    for (int k = 0; k < kSoundKinds; ++k) {
        if (m_check[k].IsCreated()) g_SoundSettings.on[k] = m_check[k].GetCheck() ? 1 : 0;
        if (m_slider[k].IsCreated())
            g_SoundSettings.volume[k] = static_cast<std::uint32_t>(m_slider[k].GetPos());
    }
}

bool CWaveOptionPage::Save(CRegistryEx& registry) {
    // Picks up the controls' current state even if a notification has not been handled yet.
    ReadControls();
    return g_SoundSettings.Save(registry);
}

std::intptr_t CWaveOptionPage::OnMessage(const platform::Message& message) {
    switch (message.id) {
    case platform::WM_COMMAND: {
        const int id = static_cast<int>(platform::LowWord(message.wParam));
        const unsigned code = platform::HighWord(message.wParam);
        // Ids map back to a kind by subtracting the base: check box 2002 is index 2, slider 2006
        // is also index 2. Other ids and codes go on to the base page.
        if (code == BN_CLICKED && id >= kCheckId && id < kCheckId + kSoundKinds) {
            OnCheck(KindOf(id - kCheckId));
            return 0;
        }
        break;
    }
    case WM_APP_SLIDER_MOVING:
    case WM_APP_SLIDER_MOVED: {
        // Slider messages carry the control id in the whole wParam, unlike WM_COMMAND, which packs
        // id and code together.
        const int id = static_cast<int>(message.wParam);
        if (id >= kSliderId && id < kSliderId + kSoundKinds) {
            // The message may have waited in the queue behind the page's end.
            if (m_slider[id - kSliderId].IsCreated()) OnSlider(KindOf(id - kSliderId));
            return 0;
        }
        break;
    }
    default:
        break;
    }
    return COptionPage::OnMessage(message);
}
