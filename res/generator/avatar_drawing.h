// The pieces of a cartoon face, drawn in the coordinates of a 100 by 100 avatar: the head sits
// in the middle (x 18 to 81, y 17 to 92) over neck and shoulders, the eyes at (37, 56) and
// (62, 56), the brows above them, the nose at (49.5, 66), the mouth at (49.5, 79). The avatar
// part sheet draws each piece into its own cell and the stock icons draw whole portraits, so
// both look alike. Each routine takes a style number from 0 and wraps larger ones.
#pragma once

#include <QPainter>

namespace avatar {

constexpr int kFaceStyles = 20;
constexpr int kEyeStyles = 30;
constexpr int kBrowStyles = 30;
constexpr int kNoseStyles = 26;
constexpr int kMouthStyles = 22;
constexpr int kHairTailStyles = 8;
constexpr int kHairStyles = 44;
constexpr int kDecorations = 5;

// Head, ears, neck and shoulders: four head shapes in five skin tones.
void DrawFace(QPainter& p, int style);
void DrawEyes(QPainter& p, int style);
void DrawBrows(QPainter& p, int style);
void DrawNose(QPainter& p, int style);
void DrawMouth(QPainter& p, int style);
// Pigtails, ponytail, braids and side buns, outside the head.
void DrawHairTail(QPainter& p, int style);
// Eleven cuts in four colours; none reaches below the brows between the eyes.
void DrawHair(QPainter& p, int style);
// 0 glasses, 1 sunglasses, 2 right and 3 left cheek blush, 4 a halo above the head.
void DrawDecoration(QPainter& p, int n);

} // namespace avatar
