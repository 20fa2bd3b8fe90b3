// The two volume sliders of the main dialog bound to the program's mixer: the music slider
// (1017) to the synthesizer line, the effects slider (1018) to the wave-out line. Moving a
// slider sets its line's volume; a change of a line, made anywhere, moves its slider.
//
// The mixer's change notices reach MixerNotifyProc, which hands them to the one CVolumeLines
// that exists (the main dialog's); without one they are ignored.
#pragma once

#include "media/mixer_output.h"

#include <cstdint>

class CBitmapSlider;

class CVolumeLines {
public:
    static constexpr int kMusicSliderId = 1017;
    static constexpr int kEffectsSliderId = 1018;

    CVolumeLines();
    ~CVolumeLines();
    CVolumeLines(const CVolumeLines&) = delete;
    CVolumeLines& operator=(const CVolumeLines&) = delete;

    // Binds the slider of that id to its line. When its pictures loaded and its sound is
    // available, the line is opened and, when it has a volume control, the slider takes the
    // control's range and its volume; on the program's first run the music line starts at a
    // quarter of its range (once: binding the slider again keeps what the user set). Otherwise the
    // slider is disabled. The slider is shown either way.
    void Bind(CBitmapSlider& slider, bool picturesLoaded, bool soundAvailable, bool firstRun);

    // A slider's move: its line takes the position. False for another control.
    bool OnSliderMoved(int sliderId, int position);
    // A mixer control changed: the slider of that control takes its line's volume (unless
    // the slider is gone).
    void OnControlChange(std::uint32_t controlId);

    CMixerOutput& Mixer(int sliderId);

private:
    struct Line {
        CMixerOutput mixer;
        CBitmapSlider* slider = nullptr;
        // The slider's window: a notice may arrive after the slider has gone.
        platform::Hwnd sliderWindow;
    };
    Line* LineOf(int sliderId);
    static CBitmapSlider* LiveSlider(const Line& line);

    Line music_;
    Line effects_;
    bool musicStarted_ = false; // the first run's quarter is set
};

// The window procedure of both mixer controls.
std::intptr_t MixerNotifyProc(platform::Hwnd window, std::uint32_t message, std::uintptr_t wParam,
                              std::intptr_t lParam);
