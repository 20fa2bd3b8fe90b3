// CWaveOptionPage: the sound page of the options dialog, for everyone at the table. One check
// box and one volume slider for each kind of sound (computer players' voices, spoken prompts,
// sound effects, players' voices). A change applies to the running program at once; the
// dialog's OK saves the settings to the registry.
#pragma once

#include "room/option_page.h"
#include "skin/bitmap_slider.h"
#include "skin/skin_button.h"
#include "skin/sound_settings.h"

#include <cstdint>

class CRegistryEx;

class CWaveOptionPage : public COptionPage {
public:
    // Check boxes kCheckId + kind, sliders kSliderId + kind (SoundKind order).
    static constexpr int kCheckId = 2000;
    static constexpr int kSliderId = 2004;
    // Failure bits of a kind's check box, its skin and its slider.
    static std::uint32_t CheckFailure(SoundKind kind);
    static std::uint32_t CheckSkinFailure(SoundKind kind);
    static std::uint32_t SliderFailure(SoundKind kind);

    CWaveOptionPage();
    ~CWaveOptionPage() override;

    // Makes the page (hidden) in the dialog's page area with its picture, check boxes and
    // sliders, set from the program's sound settings. The players' voices start off and
    // cannot be switched on here.
    bool Create(platform::Window& dialog, const CRect& area, int id);

    // Reads the check boxes and sliders into the sound settings and writes them to the
    // registry; false when a write failed.
    bool Save(CRegistryEx& registry);

    CSkinButton& GetCheckBox(SoundKind kind) { return m_check[kind]; }
    CBitmapSlider& GetSlider(SoundKind kind) { return m_slider[kind]; }

    std::intptr_t OnMessage(const platform::Message& message) override;

private:
    std::uint32_t CreateControls();
    void ReadControls();
    void OnCheck(SoundKind kind);
    void OnSlider(SoundKind kind);

    CSkinButton m_check[kSoundKinds];
    CBitmapSlider m_slider[kSoundKinds];
};
