// The main dialog's sound: the devices at start-up, the skinned buttons' click and hover
// sounds, the background music and the two volume sliders.
#include "shell/dialog_sound.h"

#include "skin/bitmap_slider.h"
#include "skin/skin_messages.h"
#include "skin/sound_devices.h"
#include "skin/sound_effect.h"

// Takes the owner's window handle, so the dialog's window has to exist by the time this is called.
void CDialogSound::InitSoundDevices() {
    StartSoundDevices(m_owner.Handle());
    m_buttonSounds.Load();
}

void CDialogSound::PlayExitSound() {
    PlaySoundEffect(SkinSoundPath("Exit"), 0, false, false, 100);
}

void CDialogSound::PlayMusic(const std::string& path) {
    m_music.Play(path);
}

void CDialogSound::PlayNextMusic() {
    m_music.PlayNext();
}

void CDialogSound::StopMusic() {
    m_music.Stop();
}

void CDialogSound::OnMusicTimer() {
    m_music.OnTimer();
}

void CDialogSound::ShutdownSound() {
    ShutdownSoundDevices();
}

std::intptr_t CDialogSound::OnSkinButtonNotify(std::uintptr_t controlId, std::intptr_t code) {
    m_buttonSounds.Play(static_cast<int>(controlId), code);
    return 0;
}

std::intptr_t CDialogSound::OnSliderMoving(std::uintptr_t sliderId, std::intptr_t position) {
    m_volumeLines.OnSliderMoved(static_cast<int>(sliderId), static_cast<int>(position));
    return 0;
}

// The end of a drag is handled like any step of it, so the final position reaches the volume line
// even if no moving message carried it.
std::intptr_t CDialogSound::OnSliderMoved(std::uintptr_t sliderId, std::intptr_t position) {
    return OnSliderMoving(sliderId, position);
}

// `result` is written only when the message is taken; after false it still holds whatever the
// caller put there.
bool CDialogSound::OnSoundMessage(const platform::Message& message, std::intptr_t& result) {
    switch (message.id) {
    case WM_APP_BUTTON_NOTIFY:
        result = OnSkinButtonNotify(message.wParam, message.lParam);
        return true;
    case WM_APP_SLIDER_MOVING:
        result = OnSliderMoving(message.wParam, message.lParam);
        return true;
    case WM_APP_SLIDER_MOVED:
        result = OnSliderMoved(message.wParam, message.lParam);
        return true;
    default:
        return false;
    }
}

// Reads m_bFirstRun at the moment of binding, so SetFirstRun has to be called earlier to have an
// effect here.
void CDialogSound::BindVolumeSlider(CBitmapSlider& slider, bool picturesLoaded) {
    // Only the music slider's id is tested; a slider with another id counts as the effects slider.
    // Slider 1017 thus depends on the MIDI device flag and 1018 on the wave device flag.
    const bool music = slider.ControlId() == CVolumeLines::kMusicSliderId;
    const bool available = music ? g_SoundSwitches.midiDevice : g_SoundSwitches.waveDevice;
    m_volumeLines.Bind(slider, picturesLoaded, available, m_bFirstRun);
}
