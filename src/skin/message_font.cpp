#include "skin/message_font.h"

#include "skin/shell_services.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The height of a font spec of height 0.
constexpr int kDefaultFontPixels = 12;

} // namespace

platform::Font MessageFont(int skinPixels) {
    platform::FontSpec spec = DefaultFont() ? DefaultFont()->Spec() : platform::FontSpec();
    const int interfacePixels = spec.height == 0 ? kDefaultFontPixels : std::abs(spec.height);
    spec.height = -std::max(interfacePixels, skinPixels);
    return platform::Font(spec);
}
