// The plain message box of the toolkit: a small modal window with a text and an OK button, no
// skin, for warnings that must show even when a skin does not load. Enter, Escape and a click
// on OK close it.
#pragma once

#include <string>

// Shows the Big5 text and waits until the box is closed; on an unattended display (see
// platform::IsDisplayAttended) the box closes itself after half a second.
void ShowPlainMessageBox(const std::string& text);
