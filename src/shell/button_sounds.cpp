/*
 * Turns button reports into click and hover sounds. Play passes each report through OnNotify,
 * which remembers the last hovered control, and plays the file that its answer selects.
 */
#include "shell/button_sounds.h"

#include "skin/skin_button.h"
#include "skin/sound_devices.h"
#include "skin/sound_effect.h"

void CButtonSounds::Load() {
    SetFiles(SkinSoundPath("ButtonClick"), SkinSoundPath("ButtonOver"));
}

void CButtonSounds::SetFiles(const std::string& click, const std::string& hover) {
    click_ = click;
    hover_ = hover;
}

CButtonSounds::Sound CButtonSounds::OnNotify(int controlId, std::intptr_t code) {
    switch (code) {
    case kButtonNotifyReleased:
        return Sound::Click;
    case kButtonNotifyMouseMove:
        // Repeated moves over one button stay silent; only a change of control id gives the hover
        // sound.
        if (controlId == lastHovered_) return Sound::None;
        lastHovered_ = controlId;
        return Sound::Hover;
    case kButtonNotifyMouseLeave:
        // Forgetting the button lets the hover sound play again when the mouse comes back to it.
        lastHovered_ = -1;
        return Sound::None;
    default:
        return Sound::None;
    }
}

void CButtonSounds::Play(int controlId, std::intptr_t code) {
    if (!g_SoundSwitches.waveOn) return;
    switch (OnNotify(controlId, code)) {
    case Sound::Click:
        PlaySoundEffect(click_, 0, false, false, 100);
        break;
    case Sound::Hover:
        PlaySoundEffect(hover_, 0, false, false, 100);
        break;
    case Sound::None:
        break;
    }
}
