#include "shell/background_music.h"

#include "foundation/ini_file.h"
#include "skin/shell_services.h"
#include "skin/sound_devices.h"

CBackgroundMusic::CBackgroundMusic(platform::Window& owner, unsigned pollMs)
    : owner_(owner), pollMs_(pollMs) {}

void CBackgroundMusic::Play(const std::string& path) {
    if (!g_SoundSwitches.midiDevice || !g_SoundSwitches.midiOn) return;
    player_.SeekStart();
    player_.Open(owner_.Handle(), path);
    player_.Play();
    // A file that did not open has no length: the next poll moves on to the next song.
    length_ = player_.GetLength();
    owner_.SetTimer(kTimerId, pollMs_);
}

void CBackgroundMusic::Stop() {
    player_.SeekStart();
    owner_.KillTimer(kTimerId);
}

void CBackgroundMusic::PlayNext() {
    // While music cannot play the list stays where it is: once music is switched on, it
    // starts with the song that was due ("1.mid" on a start with music off).
    if (!g_SoundSwitches.midiDevice || !g_SoundSwitches.midiOn) return;
    const std::string name = playlist_.Next(g_SkinIni);
    // The package answers an empty name with its folder, which is no song.
    Play(name.empty() ? std::string() : g_Pack.GetFile(name, true));
}

void CBackgroundMusic::OnTimer() {
    if (player_.GetPosition() >= length_) PlayNext();
}
