/*
 * Describes the avatar editor's buttons as data, so that creating, skinning and handling them are
 * loops over one table. The dialog keeps its button controls in an array with the same indexes, so
 * a row's position ties it to its control, and reordering rows changes the order of creation. A
 * command's control id is looked up here, and the row's action decides which of the last four
 * columns are read; the rest stay 0. Each failure bit belongs to one row, and 0x1 and 0x40000000
 * are left to the dialog's own failures.
 */
#include "profile/face_diy_buttons.h"

#include "profile/avatar_selection.h"

namespace {

using A = FaceDIYAction;

} // namespace

// One button a line reads as the table it is.
// clang-format off
const FaceDIYButton kFaceDIYButtons[kFaceDIYButtonCount] = {
    {1,    "OK",           0x2,        "",                  A::Ok,         0,             0,  0,  0},
    {2,    "Cancel",       0x8,        "",                  A::Cancel,     0,             0,  0,  0},
    {1047, "Random",       0x10,       "",                  A::Random,     0,             0,  0,  0},
    {1020, "MoveUp",       0x20,       "",                  A::Move,       0,             0,  0, -1},
    {1023, "MoveRight",    0x40,       "",                  A::Move,       0,             0,  1,  0},
    {1024, "MoveDown",     0x80,       "facediy_Down.bmp",  A::Move,       0,             0,  0,  1},
    {1021, "MoveLeft",     0x100,      "facediy_Left.bmp",  A::Move,       0,             0, -1,  0},
    {1041, "Nose",         0x200,      "",                  A::SelectPart, kPartNose,     0,  0,  0},
    {1043, "NosePrev",     0x400,      "",                  A::StepStyle,  kPartNose,    -1,  0,  0},
    {1045, "NoseNext",     0x800,      "",                  A::StepStyle,  kPartNose,     1,  0,  0},
    {1026, "Mouth",        0x1000,     "",                  A::SelectPart, kPartMouth,    0,  0,  0},
    {1028, "MouthPrev",    0x2000,     "",                  A::StepStyle,  kPartMouth,   -1,  0,  0},
    {1030, "MouthNext",    0x4000,     "",                  A::StepStyle,  kPartMouth,    1,  0,  0},
    {1029, "HairTail",     0x8000,     "",                  A::SelectPart, kPartHairTail, 0,  0,  0},
    {1033, "HairTailNext", 0x10000,    "",                  A::StepStyle,  kPartHairTail, 1,  0,  0},
    {1031, "HairTailPrev", 0x20000,    "",                  A::StepStyle,  kPartHairTail,-1,  0,  0},
    {1035, "Hair",         0x40000,    "facediy_Hair.bmp",  A::SelectPart, kPartHair,     0,  0,  0},
    {1039, "HairNext",     0x80000,    "",                  A::StepStyle,  kPartHair,     1,  0,  0},
    {1037, "HairPrev",     0x100000,   "",                  A::StepStyle,  kPartHair,    -1,  0,  0},
    {1022, "Face",         0x200000,   "",                  A::SelectPart, kPartFace,     0,  0,  0},
    {1027, "FaceNext",     0x400000,   "",                  A::StepStyle,  kPartFace,     1,  0,  0},
    {1025, "FacePrev",     0x800000,   "",                  A::StepStyle,  kPartFace,    -1,  0,  0},
    {1038, "Eye",          0x1000000,  "",                  A::SelectPart, kPartEye,      0,  0,  0},
    {1042, "EyeNext",      0x2000000,  "",                  A::StepStyle,  kPartEye,      1,  0,  0},
    {1040, "EyePrev",      0x4000000,  "",                  A::StepStyle,  kPartEye,     -1,  0,  0},
    {1032, "EyeBrow",      0x8000000,  "",                  A::SelectPart, kPartEyeBrow,  0,  0,  0},
    {1036, "EyeBrowNext",  0x10000000, "",                  A::StepStyle,  kPartEyeBrow,  1,  0,  0},
    {1034, "EyeBrowPrev",  0x20000000, "",                  A::StepStyle,  kPartEyeBrow, -1,  0,  0},
};
// clang-format on

const FaceDIYButton* FindFaceDIYButton(int id) {
    // The ids are not sorted, so the rows are tried in turn: 1043 passes eight rows and stops at
    // NosePrev, whose press steps kPartNose by -1. The loop variable must stay a reference, since
    // the address of a copy would be invalid after the return.
    for (const FaceDIYButton& button : kFaceDIYButtons) {
        if (button.id == id) return &button;
    }
    // An id outside the table is an ordinary outcome: the dialog then passes the command on to its
    // base class.
    return nullptr;
}
