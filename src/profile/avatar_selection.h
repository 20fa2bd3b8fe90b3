// The avatar editor's model: which face part the move buttons act on, and what each of the
// editor's 28 buttons does to the code held by an avatar composer. At most one part is
// selected at a time; the move buttons work only while one is.
#pragma once

#include <cstdint>

class CFaceDIY;

// The parts, as selection flags.
constexpr int kPartFace = 0x01;
constexpr int kPartEyeBrow = 0x02;
constexpr int kPartEye = 0x04;
constexpr int kPartNose = 0x08;
constexpr int kPartMouth = 0x10;
constexpr int kPartHair = 0x20;
constexpr int kPartHairTail = 0x40;
constexpr int kPartFlags[] = {kPartFace,  kPartEyeBrow, kPartEye,     kPartNose,
                              kPartMouth, kPartHair,    kPartHairTail};

// Where the part's group (style, x, y) starts in the avatar code; -1 for a value that is not
// exactly one part.
int AvatarPartOffset(int part);

class AvatarSelection {
public:
    // Edits the composer's code; the composer outlives the selection.
    explicit AvatarSelection(CFaceDIY& composer) : composer_(composer) {}

    int Get() const { return flags_; }
    void Set(int flags) { flags_ = flags; }
    bool IsChecked(int part) const { return (flags_ & part) != 0; }
    bool MovesEnabled() const { return flags_ != 0; }

    // A part button: the selected part is deselected, any other becomes the only one.
    void PressPart(int part);
    // A previous (-1) or next (+1) button of a part, whatever is selected.
    void StepStyle(int part, int step);
    // A move button; false, nothing changed, while no part is selected.
    bool Move(int dx, int dy);
    // A new random code for the composer.
    void Randomize();

private:
    CFaceDIY& composer_;
    int flags_ = 0;
};
