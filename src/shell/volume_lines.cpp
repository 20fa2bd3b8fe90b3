/*
 * Keeps two sliders and two mixer lines in step, in both directions. Bind ties a slider to its
 * line and has to come first; after that OnSliderMoved carries positions to the mixer, and
 * MixerNotifyProc carries changes back through a file-wide pointer to the current CVolumeLines.
 */
#include "shell/volume_lines.h"

#include "platform/ui/window.h"
#include "skin/bitmap_slider.h"

namespace {

CVolumeLines* g_volumeLines = nullptr;

} // namespace

CVolumeLines::CVolumeLines() {
    g_volumeLines = this;
}

CVolumeLines::~CVolumeLines() {
    // Cleared only while it still points here, so a CVolumeLines made later keeps its notices.
    if (g_volumeLines == this) g_volumeLines = nullptr;
}

CVolumeLines::Line* CVolumeLines::LineOf(int sliderId) {
    if (sliderId == kMusicSliderId) return &music_;
    if (sliderId == kEffectsSliderId) return &effects_;
    return nullptr;
}

// Unlike LineOf this has no null answer: an id other than the music slider's gets the effects
// mixer.
CMixerOutput& CVolumeLines::Mixer(int sliderId) {
    return sliderId == kMusicSliderId ? music_.mixer : effects_.mixer;
}

void CVolumeLines::Bind(CBitmapSlider& slider, bool picturesLoaded, bool soundAvailable,
                        bool firstRun) {
    const bool music = slider.ControlId() == kMusicSliderId;
    Line& line = music ? music_ : effects_;
    line.slider = &slider;
    line.sliderWindow = slider.Handle();
    bool usable = false;
    if (picturesLoaded && soundAvailable) {
        line.mixer.Open(MixerNotifyProc,
                        music ? MIXERLINE_COMPONENTTYPE_SRC_SYNTHESIZER
                              : MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT,
                        static_cast<std::uint32_t>(slider.ControlId()));
        usable = line.mixer.IsValid();
    }
    if (usable) {
        const long minimum = line.mixer.GetMinimum();
        const long maximum = line.mixer.GetMaximum();
        slider.SetRange(static_cast<int>(minimum), static_cast<int>(maximum));
        if (music && firstRun && !musicStarted_) {
            musicStarted_ = true;
            // A range of 0 to 65535 gives 16383.75, cut to 16383.
            const long quarter = static_cast<long>(static_cast<double>(maximum - minimum) * 0.25);
            slider.SetPos(static_cast<int>(quarter));
            line.mixer.SetVolume(quarter);
        }
        // Read back from the mixer, so the slider shows the volume the line reports.
        slider.SetPos(static_cast<int>(line.mixer.GetVolume()));
    }
    slider.Enable(usable);
    slider.Show(true);
}

bool CVolumeLines::OnSliderMoved(int sliderId, int position) {
    Line* line = LineOf(sliderId);
    if (!line) return false;
    line->mixer.SetVolume(position);
    return true;
}

CBitmapSlider* CVolumeLines::LiveSlider(const Line& line) {
    // The stored pointer is only compared until the window lookup yields the same object, so a
    // slider that is gone is not followed.
    if (!line.slider || platform::Window::FromHandle(line.sliderWindow) != line.slider)
        return nullptr;
    return line.slider;
}

void CVolumeLines::OnControlChange(std::uint32_t controlId) {
    for (Line* line : {&music_, &effects_}) {
        CBitmapSlider* slider = LiveSlider(*line);
        if (slider && line->mixer.IsValid() && line->mixer.GetControlId() == controlId)
            slider->SetPos(static_cast<int>(line->mixer.GetVolume()));
    }
}

std::intptr_t MixerNotifyProc(platform::Hwnd, std::uint32_t message, std::uintptr_t,
                              std::intptr_t lParam) {
    // Both lines notify this one procedure; lParam holds the control id that OnControlChange
    // matches against each line.
    if (message == MM_MIXM_CONTROL_CHANGE && g_volumeLines)
        g_volumeLines->OnControlChange(static_cast<std::uint32_t>(lParam));
    return 0;
}
