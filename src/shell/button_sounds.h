// The click and hover sounds of the skinned buttons that report their mouse to the main
// dialog: a release plays the click sound; moving over a button plays the hover sound once,
// until the mouse leaves it or moves over another button. Played only while effects are on.
#pragma once

#include <cstdint>
#include <string>

class CButtonSounds {
public:
    enum class Sound { None, Click, Hover };

    // The package files of the skin's [Sound] ButtonClick and ButtonOver ("" plays nothing).
    void Load();
    void SetFiles(const std::string& click, const std::string& hover);

    // The sound a button's report (control id, kButtonNotify* code) asks for; the state of the
    // last hovered button follows the report.
    Sound OnNotify(int controlId, std::intptr_t code);
    // OnNotify, then plays its sound (group 0, volume 100, once); nothing at all while effects
    // are off.
    void Play(int controlId, std::intptr_t code);

    int LastHovered() const { return lastHovered_; }

private:
    std::string click_;
    std::string hover_;
    int lastHovered_ = -1;
};
