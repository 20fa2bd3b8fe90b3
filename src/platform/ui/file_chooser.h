// The open-file chooser: asks the user for one existing file and returns its path in Big5, or
// an empty string when the user cancels (or the path cannot be written in Big5, which the
// program could not open by name).
//
// It runs a nested loop until the user answers; the program's messages and timers keep
// running meanwhile, as they do in every nested loop of ours.
#pragma once

#include <string>
#include <string_view>

namespace platform {

class Window;

// `filter` lists the choices as "Pictures (*.jpg *.jpeg *.bmp);;All files (*)", Big5; empty
// shows every file. `folder` is where the chooser opens; empty keeps the last folder.
std::string ChooseFileToOpen(Window* owner, std::string_view title, std::string_view filter,
                             std::string_view folder = {});

} // namespace platform
