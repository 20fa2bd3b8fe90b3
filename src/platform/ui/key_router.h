// The application-wide key filter of our windows: the top-level window's PreTranslateMessage
// sees every key first, then Enter and Escape go to a dialog's OnOK / OnCancel.
#pragma once

namespace platform {

// Installs the filter once; every Create calls it.
void InstallKeyRouter();

} // namespace platform
