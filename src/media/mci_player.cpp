/*
 * Plays a MIDI file through the shared audio output and answers device and CD tray requests. Open
 * acquires the output, then builds a player on its mixer; Close gives both back, and the
 * destructor relies on it. The playback calls forward to that player while one exists.
 */
#include "media/mci_player.h"

#include "platform/audio/audio.h"
#include "platform/audio/cd_door.h"
#include "platform/audio/midi_player.h"
#include "platform/core/text.h"

#include <cerrno>

CMCIPlayer::CMCIPlayer() = default;

CMCIPlayer::~CMCIPlayer() {
    Close();
}

bool CMCIPlayer::Open(platform::Hwnd parent, const std::string& file) {
    Close();
    if (file.empty() || parent.IsNull()) return false;
    if (!platform::OpenAudioOutput()) return false;
    auto player = std::make_unique<platform::MidiPlayer>(platform::GetAudioMixer());
    if (!player->Open(file)) {
        // holdsOutput_ is not set yet, so Close would not release this hold.
        platform::CloseAudioOutput();
        return false;
    }
    holdsOutput_ = true;
    length_ = player->GetLength();
    player_ = std::move(player);
    return true;
}

void CMCIPlayer::Close() {
    // The player goes first, since it was built on the mixer of the output closed next.
    player_.reset();
    if (holdsOutput_) platform::CloseAudioOutput();
    holdsOutput_ = false;
    length_ = 0;
}

void CMCIPlayer::Play() {
    if (player_) player_->Play();
}

void CMCIPlayer::Pause() {
    if (player_) player_->Pause();
}

void CMCIPlayer::Resume() {
    Play();
}

void CMCIPlayer::SeekStart() {
    Seek(0);
}

void CMCIPlayer::Seek(long position) {
    if (!player_) return;
    // Pausing first leaves the music stopped at the new position until Play.
    player_->Pause();
    player_->Seek(position);
}

long CMCIPlayer::GetPosition() const {
    return player_ ? player_->GetPosition() : 0;
}

long CMCIPlayer::GetVolume() const {
    return player_ ? player_->GetVolume() : 0;
}

void CMCIPlayer::SetVolume(long volume) {
    if (player_) player_->SetVolume(volume);
}

long CMCIPlayer::GetSpeed() const {
    return player_ ? player_->GetSpeed() : 0;
}

void CMCIPlayer::SetSpeed(long speed) {
    if (player_) player_->SetSpeed(speed);
}

bool CanMciDevicePlay(const std::string& deviceType) {
    const std::string type = platform::Big5ToLowerAscii(deviceType);
    if (type != "waveaudio" && type != "sequencer") return false;
    if (!platform::OpenAudioOutput()) return false;
    // The output is open only for the probe and is released whatever the answer.
    const bool canPlay = type == "waveaudio" || platform::IsMidiSynthAvailable();
    platform::CloseAudioOutput();
    return canPlay;
}

long SetCdDoor(bool open, int) {
    const int error = platform::SetCdTrayOpen(open);
    if (error == 0) return 0;
    // These three errors mean that no drive was found; any other counts as a hardware failure.
    if (error == ENOENT || error == ENXIO || error == ENODEV) return MCIERR_INVALID_DEVICE_NAME;
    return MCIERR_HARDWARE;
}
