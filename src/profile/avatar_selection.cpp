/*
 * Turns button presses into edits of the composer's code, each aimed at the three-slot group of
 * one part.
 */
#include "profile/avatar_selection.h"

#include "media/avatar_composer.h"

int AvatarPartOffset(int part) {
    switch (part) {
    case kPartFace:
        return 13;
    case kPartEye:
        return 16;
    case kPartEyeBrow:
        return 19;
    case kPartNose:
        return 22;
    case kPartMouth:
        return 25;
    case kPartHairTail:
        return 28;
    case kPartHair:
        return 31;
    default:
        return -1;
    }
}

void AvatarSelection::PressPart(int part) {
    // With several flags set, pressing one of them selects it alone instead of clearing it.
    flags_ = flags_ == part ? 0 : part;
}

void AvatarSelection::StepStyle(int part, int step) {
    const int offset = AvatarPartOffset(part);
    if (offset < 0) return;
    composer_.AdjustPart(offset, step, 0, 0);
}

bool AvatarSelection::Move(int dx, int dy) {
    // No flag and several flags at once both give -1, so only a single part is ever moved.
    const int offset = AvatarPartOffset(flags_);
    if (offset < 0) return false;
    composer_.AdjustPart(offset, 0, dx, dy);
    return true;
}

void AvatarSelection::Randomize() {
    composer_.SetCode(composer_.MakeRandomCode());
}
