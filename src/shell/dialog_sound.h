// The main dialog's sound: the devices at start-up, the skinned buttons' click and hover
// sounds, the background music and the two volume sliders. The dialog owns one and hands it
// the messages and timer ticks that are about sound; it reaches back only to the window the
// devices and the music's timer belong to.
#pragma once

#include "platform/ui/window.h"
#include "shell/background_music.h"
#include "shell/button_sounds.h"
#include "shell/volume_lines.h"

#include <cstdint>
#include <string>

class CBitmapSlider;

class CDialogSound {
public:
    // `owner` is the main dialog: the sound devices report to it, and its timer 1009 polls
    // the music (its OnTimer calls OnMusicTimer).
    explicit CDialogSound(platform::Window& owner) : m_owner(owner), m_music(owner) {}

    // Finds the sound devices, starts the effects engine and reads the click and hover sounds.
    void InitSoundDevices();
    // Plays the skin's exit sound when sound is on.
    void PlayExitSound();
    // Plays a music file from its start, when music is on; the music timer polls its end.
    void PlayMusic(const std::string& path);
    // Starts the next file of the music playlist, when music is on.
    void PlayNextMusic();
    void StopMusic();
    // The music timer's tick.
    void OnMusicTimer();
    // Shuts the effects engine down.
    void ShutdownSound();
    // The messages of sliders, the mixer and the effects engine; false for one not taken.
    bool OnSoundMessage(const platform::Message& message, std::intptr_t& result);
    // WM_APP_BUTTON_NOTIFY of a skinned button (control id, code): its click and hover sounds.
    std::intptr_t OnSkinButtonNotify(std::uintptr_t controlId, std::intptr_t code);
    // WM_APP_SLIDER_MOVING and WM_APP_SLIDER_MOVED (slider id, position): a volume slider's
    // line takes the position.
    std::intptr_t OnSliderMoving(std::uintptr_t sliderId, std::intptr_t position);
    std::intptr_t OnSliderMoved(std::uintptr_t sliderId, std::intptr_t position);
    // The layout binds the music (1017) and effects (1018) sliders to their mixer lines.
    void BindVolumeSlider(CBitmapSlider& slider, bool picturesLoaded);
    // Start-up tells whether this is the program's first run (the music starts at a quarter).
    void SetFirstRun(bool firstRun) { m_bFirstRun = firstRun; }

private:
    platform::Window& m_owner;
    CButtonSounds m_buttonSounds;
    CBackgroundMusic m_music;
    CVolumeLines m_volumeLines;
    bool m_bFirstRun = false;
};
