// The web service's banner pictures, drawn at build time by the art generator
// (res/generator/server_banner_art.txt) and built into the server as bytes.
#pragma once

#include <string_view>

// The GIF file the art list names `name` ("server_banner1.gif"); empty for a name it lacks.
std::string_view ServerBannerArt(std::string_view name);
