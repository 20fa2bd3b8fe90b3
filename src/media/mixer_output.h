// The volume of one line of the program's mixer, for a volume slider: the synthesizer line
// (music) or the wave-out line (effects). The lines are the program's own, never the
// system's; their values last from one run of the program to the next.
//
// An open mixer control has a hidden window that receives the mixer's change notices,
// MM_MIXM_CONTROL_CHANGE with the mixer handle as wParam and the id of the changed control as
// lParam, whoever made the change; the window hands every message it receives to the
// caller's window procedure. Notices arrive by the main thread's message loop.
#pragma once

#include "platform/audio/mixer.h"
#include "platform/core/loop.h"

#include <cstdint>
#include <memory>
#include <string>

constexpr std::uint32_t MM_MIXM_CONTROL_CHANGE = 0x3D1;
constexpr std::uint32_t MIXERLINE_COMPONENTTYPE_SRC_SYNTHESIZER = 0x1004;
constexpr std::uint32_t MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT = 0x1008;

using MixerWindowProc = std::intptr_t (*)(platform::Hwnd window, std::uint32_t message,
                                          std::uintptr_t wParam, std::intptr_t lParam);

class CMixerOutput {
public:
    CMixerOutput();
    ~CMixerOutput();
    CMixerOutput(const CMixerOutput&) = delete;
    CMixerOutput& operator=(const CMixerOutput&) = delete;

    // Opens the mixer and finds the volume control of the line of that component type.
    // FALSE only when the mixer opened but has no such line (all is closed again); TRUE
    // otherwise, also when there is no mixer (no audio output): see IsValid.
    bool Open(MixerWindowProc procedure, std::uint32_t componentType, std::uint32_t unused = 0);
    void Close();

    bool IsValid() const { return valid_; }
    long GetMinimum() const { return valid_ ? minimum_ : -1; }
    long GetMaximum() const { return valid_ ? maximum_ : -1; }
    long GetSteps() const { return valid_ ? steps_ : -1; }
    // The first channel's value; -1 when not valid.
    long GetVolume() const;
    // Sets every channel, when valid and minimum <= value <= maximum; otherwise nothing.
    void SetVolume(long value);

    // The id of the volume control, which the change notices carry as lParam.
    std::uint32_t GetControlId() const { return controlId_; }
    // The hidden window's class name, "MixerOutput " and the component type in decimal.
    const std::string& GetClassName() const { return className_; }
    platform::Hwnd GetWindow() const;

private:
    class NotifyWindow;

    bool opened_ = false;
    bool valid_ = false;
    std::uintptr_t mixerHandle_ = 0;
    platform::AudioLine line_ = platform::AudioLine::Effects;
    std::uint32_t controlId_ = 0;
    long minimum_ = -1;
    long maximum_ = -1;
    long steps_ = 0;
    std::string className_;
    std::unique_ptr<NotifyWindow> window_;
    int listener_ = 0;
};
