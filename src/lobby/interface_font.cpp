#include "lobby/interface_font.h"

#include "skin/shell_services.h"

platform::Font BoldInterfaceFont(int characterHeight) {
    platform::FontSpec font = DefaultFont() ? DefaultFont()->Spec() : platform::Font().Spec();
    // Negative: the character height, as the system's CreateFont takes it.
    font.height = -characterHeight;
    font.weight = platform::FW_BOLD;
    return platform::Font(font);
}
