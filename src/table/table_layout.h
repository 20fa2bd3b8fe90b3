// Where the parts of the table lie in its 640x480 picture (origin top left). Seats are
// numbered by their place: 0 the local player at the bottom, 1 on the right, 2 opposite at the
// top, 3 on the left. The positions that the drawing rules fix are here by those rules; the
// rest (hand rectangles, seat panels, flower slots, last-discard panels, turn marks) are this
// table's own choice, made so that nothing overlaps what the rules place, and kept here alone.
#pragma once

#include "platform/core/wintypes.h"

namespace table_layout {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
// The table proper; below it the white chat strip.
constexpr CRect kTableArea{0, 0, 640, 416};
constexpr CRect kChatStrip{0, 416, 640, 480};

constexpr int kTileWidth = 30, kTileHeight = 44;   // own tiles and lying faces
constexpr int kSmallWidth = 18, kSmallHeight = 24; // pool, top seat, horizontal wall
constexpr int kSideWidth = 24, kSideHeight = 20;   // left and right seats, vertical wall
constexpr int kSideStep = 14;                      // side seats' tiles overlap

// The own concealed tiles live in this band (a lifted tile and the kong's fourth tile reach
// its top); a point outside it is not on the own hand.
constexpr CRect kOwnHandArea{0, 357, 541, 416};
// Each seat's hand rectangle (restored from the clean background before a hand is redrawn):
// every slot the seat's layout can give, hidden or revealed, the melds' fourth tiles and the
// side seats' standing tiles included. The left seat's revealed tiles reach 6 px into the left
// wall side: restoring that hand draws the wall there again.
constexpr CRect kHandRect[4] = {
    {0, 357, 541, 416}, {503, 0, 528, 320}, {176, 4, 498, 38}, {113, 17, 151, 331}};

// Seat panels: 108x170 pictures with the seat picture, name, points, winds and marks, in the
// two columns beside the table: the own seat and the right seat low, the others high.
constexpr int kPanelWidth = 108, kPanelHeight = 170;
constexpr CPoint kPanelPos[4] = {{0, 170}, {532, 170}, {532, 0}, {0, 0}};
// The seat picture inside a panel.
constexpr CRect kPanelPicture{4, 4, 104, 104};

// Flowers: eight slots per seat, in the seat's orientation, in the margin between the wall and
// the pool on the seat's side (see FlowerSlot).
constexpr int kFlowerSlots = 8;
CPoint FlowerSlot(int seat, int index); // index 0-7; (0,0) outside

// The enlarged last discard (57x77) in the middle of the table on the discarding seat's side.
// The pool can reach under it: the panel keeps the pool's tiles drawn meanwhile when it goes.
constexpr int kLastDiscardWidth = 57, kLastDiscardHeight = 77;
constexpr CPoint kLastDiscardPos[4] = {{292, 214}, {360, 150}, {292, 102}, {222, 150}};

// The turn mark beside each seat (arrow 16x31 for the own and the top seat, 31x16 for the
// sides, from the stuff sheet), in the wall's inner margin where nothing else is drawn.
constexpr CRect kTurnMark[4] = {
    {255, 272, 271, 303}, {436, 104, 467, 120}, {225, 78, 241, 109}, {175, 80, 206, 96}};

// Fixed by the drawing rules.
constexpr CPoint kWindTilePos[4] = {{475, 232}, {475, 62}, {135, 62}, {135, 232}};
constexpr CRect kRoundIndicator{591, 343, 591 + 46, 343 + 46};
constexpr CRect kCountdownBox{393, 265, 439, 304};
constexpr CRect kDiceTotalBox{541, 346, 541 + 46, 346 + 39};
constexpr CPoint kPromptMarkPos{435, 320}; // 93x31 overlay
constexpr CPoint kPromptIconPos{543, 367}; // 47x47 into the table image
constexpr CRect kRollAreaLarge{108, 0, 532, 340};
// The small area ends above the bottom wall's top row (y 309), which it must not erase.
constexpr CRect kRollAreaSmall{169, 74, 471, 309};
constexpr CPoint kActionFramePos[4] = {{237, 228}, {304, 128}, {237, 75}, {173, 128}};
constexpr CPoint kRoundTitlePos{259, 123};    // 122x110
constexpr CPoint kCentrePicturePos{233, 135}; // 173x85
constexpr CPoint kListenMarkPos[4] = {{325, 292}, {455, 122}, {251, 81}, {175, 202}};

// Pool slot k (0-89), and the place of the i-th wall tile laid out below the pool when the
// hands are shown (rows below the `rows` pool rows in use).
constexpr CPoint PoolSlot(int k) {
    return {212 + 18 * (k % 12), 112 + 18 * (k / 12)};
}
constexpr CPoint WallRestSlot(int i, int rows) {
    return {212 + 18 * (i % 12), 123 + 18 * (rows + i / 12)};
}

// Stack i (1-18) of a wall side.
constexpr CPoint WallStack(int side, int i) {
    return side == 0   ? CPoint{153 + 18 * i, 309}
           : side == 1 ? CPoint{471, 30 + 14 * i}
           : side == 2 ? CPoint{127 + 18 * i, 44}
                       : CPoint{145, 62 + 14 * i};
}

} // namespace table_layout
