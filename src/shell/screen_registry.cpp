/*
 * Maps each screen number to one maker, the last registered; empty makers are never stored, so a
 * found one is called unchecked.
 */
#include "shell/screen_registry.h"

#include <map>
#include <utility>

namespace {

std::map<int, ScreenMaker>& Makers() {
    // Built at first use, so even a static initialiser may register.
    static std::map<int, ScreenMaker> makers;
    return makers;
}

} // namespace

void RegisterScreenMaker(int screen, ScreenMaker maker) {
    if (!maker) {
        Makers().erase(screen);
        return;
    }
    Makers()[screen] = std::move(maker);
}

std::unique_ptr<CScreenWnd> MakeScreen(int screen) {
    auto it = Makers().find(screen);
    if (it == Makers().end()) return nullptr;
    return it->second();
}

void ClearScreenMakers() {
    Makers().clear();
}
