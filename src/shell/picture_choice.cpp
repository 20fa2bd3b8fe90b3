/*
 * Turns a stored icon type into a usable one, drawing a random stock icon where the checks reject
 * it; the random source is passed in and called only when a draw is needed.
 */
#include "shell/picture_choice.h"

#include "shell/local_picture.h"

namespace {

constexpr int kFirstDefaultAnimation = 100;

} // namespace

int RandomStockIcon(int random, int iconCount) {
    if (iconCount <= 0) return 0;
    // The remainder takes the sign of random: -7 with 5 icons gives -2, returned as 2. Negating
    // after the division also keeps the lowest int from overflowing.
    const int value = random % iconCount;
    return value < 0 ? -value : value;
}

PictureChoice NormalisePictureChoice(int storedType, int iconCount, int defaultAnimCount,
                                     const std::string& picturePath, const std::string& avatarCode,
                                     const std::function<int()>& random) {
    auto randomIcon = [&] { return RandomStockIcon(random(), iconCount); };
    PictureChoice choice;
    choice.iconType = storedType;
    if (choice.iconType == kIconTypeFirstRun) {
        choice.iconType = randomIcon();
        choice.storeAtOnce = true;
    }
    // Read after the first-run draw, so the checks judge the drawn icon, not 250.
    const int type = choice.iconType;
    const bool pastStockIcons = type < 0 || (type > iconCount && type < kFirstDefaultAnimation);
    // With 5 animations, 104 stays and 105 is replaced.
    const bool pastAnimations = type > kFirstDefaultAnimation && type < kIconTypeAvatar &&
                                type >= defaultAnimCount + kFirstDefaultAnimation;
    const bool pictureWithoutFile =
        (type == kIconTypeJpeg || type == kIconTypeGif) && picturePath.empty();
    const bool avatarWithoutCode = type == kIconTypeAvatar && avatarCode.empty();
    if (pastStockIcons || pastAnimations || pictureWithoutFile || avatarWithoutCode)
        choice.iconType = randomIcon();
    return choice;
}
