// The animation a waiting box shows (the connect box, the join box): a picture child at the
// skin's place, playing a file of the resource package.
#pragma once

#include "media/gif_ex.h"
#include "platform/core/wintypes.h"
#include "platform/ui/window.h"

#include <string>

// Makes the animation as a child of `parent` at `place`, loads the package file `file` into it,
// and shows it. False when the child was made but the file is missing or cannot be read: the
// animation is shown all the same, empty, and holds its place. A child that cannot be made
// leaves the box without an animation and is not reported.
bool CreateWaitAnimation(platform::Window& parent, CGifEx& animation, const CRect& place, int id,
                         const std::string& file);
