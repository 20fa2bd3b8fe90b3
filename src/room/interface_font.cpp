#include "room/interface_font.h"

#include "skin/shell_services.h"

platform::Font BoldInterfaceFont(int characterHeight) {
    platform::FontRequest font =
        DefaultFont() ? DefaultFont()->Request() : platform::Font().Request();
    // Negative: the character height, as the system's CreateFont takes it.
    font.height = -characterHeight;
    font.weight = platform::FW_BOLD;
    return platform::Font(font);
}
