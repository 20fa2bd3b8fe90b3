/*
 * Finds out whether a wave can be recorded or played by trying to open the device. Both tests
 * first refuse an unknown device number and any format other than PCM.
 */
#include "media/wave_device.h"

#include "media/wave.h"
#include "platform/audio/audio.h"
#include "platform/audio/capture.h"

// Codes without a case, MMSYSERR_ERROR among them, share the general text.
std::string GetWaveErrorText(long error) {
    switch (error) {
    case MMSYSERR_NOERROR:
        return "The command was carried out.";
    case MMSYSERR_BADDEVICEID:
        return "The device number is out of range.";
    case MMSYSERR_INVALHANDLE:
        return "The device is not open.";
    case MMSYSERR_NODRIVER:
        return "There is no audio device.";
    case MMSYSERR_INVALPARAM:
        return "A parameter is out of range.";
    case WAVERR_BADFORMAT:
        return "The wave format is not supported.";
    default:
        return "The audio device reported an error.";
    }
}

bool CWaveDevice::CanRecord(const CWave& wave) const {
    if (!IsKnown() || wave.GetFormat().formatTag != WAVE_FORMAT_PCM) return false;
    platform::AudioCapture capture;
    return capture.Open(wave.GetFormat().ToPcm());
}

bool CWaveDevice::CanPlay(const CWave& wave) const {
    const WaveFormatEx& format = wave.GetFormat();
    if (!IsKnown() || format.formatTag != WAVE_FORMAT_PCM) return false;
    // The format is tested separately because opening the output does not take one; testing it
    // first spares the open for an unsupported format.
    if (!platform::IsSupportedPcm(format.ToPcm()) || !platform::OpenAudioOutput()) return false;
    // Balances the open above, which served only as the test.
    platform::CloseAudioOutput();
    return true;
}
