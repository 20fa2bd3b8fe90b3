#include "skin/sound_devices.h"

#include "foundation/error_log.h"
#include "foundation/registry.h"
#include "media/mci_player.h"
#include "platform/audio/audio.h"
#include "skin/shell_services.h"

SoundSwitches g_SoundSwitches;

CSoundPlayer& SoundEngine() {
    static CSoundPlayer engine;
    return engine;
}

void StartSoundDevices(platform::Hwnd window) {
    // Every probe below opens the output for a moment, and the engine keeps it: held open
    // across them, the device is opened once instead of opened, closed and opened again.
    const bool held = platform::OpenAudioOutput();
    SoundSwitches& sw = g_SoundSwitches;
    sw.midiDevice = CanMciDevicePlay("Sequencer");
    sw.midiOn = sw.midiDevice && g_Registry.GetInt("System", "MidiEnable", 1) != 0;
    if (SoundEngine().Init(window, 0)) {
        sw.waveDevice = true;
        SoundEngine().PlayFile({g_Pack.GetFile("Stop.wav"), 0, 0, 0});
    } else {
        WriteErrorLog("DirectX Sound Init Failed, try MMSystem");
        sw.waveDevice = CanMciDevicePlay("Waveaudio");
        if (!sw.waveDevice) WriteErrorLog("MMSystem Failed too, no Sound support !!!!");
    }
    sw.waveOn = sw.waveDevice && g_Registry.GetInt("System", "WaveEnable", 1) != 0;
    if (held) platform::CloseAudioOutput();
}

void ShutdownSoundDevices() {
    SoundEngine().Shutdown();
}
