#include "skin/message_font.h"

#include "skin/shell_services.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The pixel height a font of height 0 is drawn at.
constexpr int kDefaultFontPixels = 12;

} // namespace

platform::Font MessageFont(int skinPixels) {
    platform::FontRequest font = DefaultFont() ? DefaultFont()->Request() : platform::FontRequest();
    const int interfacePixels = font.height == 0 ? kDefaultFontPixels : std::abs(font.height);
    font.height = -std::max(interfacePixels, skinPixels);
    return platform::Font(font);
}
