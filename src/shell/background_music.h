// The main dialog's background music: the songs of the playlist played one after another by
// the MCI player on the dialog's window. The dialog's timer 1009 polls the player while a
// song plays and starts the next once the position has reached the song's length. Plays only
// while music is available and enabled.
#pragma once

#include "media/mci_player.h"
#include "platform/ui/window.h"
#include "shell/music_playlist.h"

#include <cstdint>
#include <string>

class CBackgroundMusic {
public:
    static constexpr std::uint32_t kTimerId = 1009;
    static constexpr unsigned kPollMs = 1000;

    // The owner's timer `kTimerId` drives the polling; the owner's OnTimer calls OnTimer.
    explicit CBackgroundMusic(platform::Window& owner, unsigned pollMs = kPollMs);

    // Opens the file and plays it from the start, polled by the owner's timer.
    void Play(const std::string& path);
    // Stops the song at its start and the polling.
    void Stop();
    // Plays the next song of the playlist (a package member named by the skin); while music is
    // off or unavailable the playlist does not move.
    void PlayNext();
    // The poll: the next song once the current one has ended.
    void OnTimer();

    const CMusicPlaylist& Playlist() const { return playlist_; }
    long Length() const { return length_; }
    CMCIPlayer& Player() { return player_; }

private:
    platform::Window& owner_;
    unsigned pollMs_;
    CMCIPlayer player_;
    CMusicPlaylist playlist_;
    long length_ = 0;
};
