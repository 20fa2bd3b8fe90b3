/*
 * Turns the two switches into flags for the platform's player, which plays asynchronously unless
 * told to wait.
 */
#include "media/play_sound_file.h"

#include "platform/audio/play_sound.h"

bool PlaySoundFile(const std::string& path, bool synchronous, bool noStop) {
    unsigned flags = platform::SND_FILENAME;
    if (noStop) flags |= platform::SND_NOSTOP;
    if (!synchronous) flags |= platform::SND_ASYNC;
    return platform::PlaySound(path, flags);
}
