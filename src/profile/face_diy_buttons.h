// The avatar editor's 28 buttons in the order the editor sets them up: control id, the name
// its skin keys start with, the failure bit a bitmap that does not load sets, the bitmap used
// when the skin names none, and what a press does.
#pragma once

#include <cstddef>
#include <cstdint>

enum class FaceDIYAction { Ok, Cancel, Random, Move, SelectPart, StepStyle };

struct FaceDIYButton {
    int id;
    const char* skinName;
    std::uint32_t failureBit;
    const char* defaultBitmap;
    FaceDIYAction action;
    int part;   // SelectPart and StepStyle
    int step;   // StepStyle: -1 previous, +1 next
    int dx, dy; // Move
};

constexpr std::size_t kFaceDIYButtonCount = 28;
extern const FaceDIYButton kFaceDIYButtons[kFaceDIYButtonCount];

// The button with that control id, or null.
const FaceDIYButton* FindFaceDIYButton(int id);
