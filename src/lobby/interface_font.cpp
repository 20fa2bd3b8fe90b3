#include "lobby/interface_font.h"

#include "skin/shell_services.h"

platform::Font BoldInterfaceFont(int characterHeight) {
    platform::FontSpec spec = DefaultFont() ? DefaultFont()->Spec() : platform::Font().Spec();
    // Negative: the character height, as the system's CreateFont takes it.
    spec.height = -characterHeight;
    spec.weight = platform::FW_BOLD;
    return platform::Font(spec);
}
