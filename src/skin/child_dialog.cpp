/*
 * Keeps one table from template number to maker function, filled by registration and looked up
 * whenever a dialog is requested.
 */
#include "skin/child_dialog.h"

#include <map>

namespace {

// Built on first use, so registration works even during static initialisation.
std::map<int, ChildDialogMaker>& Makers() {
    static std::map<int, ChildDialogMaker> makers;
    return makers;
}

} // namespace

void RegisterChildDialogMaker(int templateId, ChildDialogMaker maker) {
    if (maker)
        Makers()[templateId] = std::move(maker);
    else
        Makers().erase(templateId);
}

std::unique_ptr<CChildDialog> MakeChildDialog(int templateId, platform::Window* owner) {
    const auto found = Makers().find(templateId);
    if (found == Makers().end()) return nullptr;
    return found->second(owner);
}
