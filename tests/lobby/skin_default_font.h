// The skin's default font as start-up makes it, for the tests of dialogs whose labels, lists
// and captions are drawn in it: installed while the object lives, the font before it back
// afterwards. Make it once g_SkinIni names the skin.
#pragma once

#include "foundation/ini_file.h"
#include "platform/gfx/gdi.h"
#include "skin/default_skin.h"
#include "skin/shell_services.h"

#include <optional>

namespace fixtures {

class SkinDefaultFont {
public:
    SkinDefaultFont() : saved_(g_fontDefault) {
        platform::FontRequest font;
        font.face = g_SkinIni.GetString("System", "DefaultFontNameNT", "");
        font.height = g_SkinIni.GetInt("System", "DefaultFontSize", 0);
        g_fontDefault.emplace(font);
    }
    ~SkinDefaultFont() { g_fontDefault = saved_; }
    SkinDefaultFont(const SkinDefaultFont&) = delete;
    SkinDefaultFont& operator=(const SkinDefaultFont&) = delete;

private:
    std::optional<platform::Font> saved_;
};

// The default skin with its default font installed, as start-up leaves them: a window's
// picture shows the faces the player sees.
struct DefaultSkinWithFont : skintest::DefaultSkin {
    std::optional<SkinDefaultFont> font;

    void SetUp() override {
        DefaultSkin::SetUp();
        font.emplace();
    }
    void TearDown() override {
        font.reset();
        DefaultSkin::TearDown();
    }
};

} // namespace fixtures
