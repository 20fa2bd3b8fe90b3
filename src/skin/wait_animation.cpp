#include "skin/wait_animation.h"

#include "skin/shell_services.h"

bool CreateWaitAnimation(platform::Window& parent, CGifEx& animation, const CRect& place, int id,
                         const std::string& file) {
    if (!animation.CreateChild(parent, place, id)) return true;
    const bool loaded = !file.empty() && animation.LoadFromFile(g_Pack.GetFile(file));
    if (loaded) animation.Draw();
    // Shown in both cases: an empty animation still holds its place.
    animation.Move(place);
    animation.Show(true);
    return loaded;
}
