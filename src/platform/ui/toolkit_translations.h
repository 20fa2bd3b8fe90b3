// The toolkit's own texts (the buttons, labels and messages Qt draws itself, such as the file
// chooser's) in Traditional Chinese, as the rest of the program speaks.
#pragma once

#include <QString>

namespace platform {

// Installs Qt's Traditional Chinese translations (qtbase_zh_TW) from `folder`, by default Qt's
// own translations folder; once, at start-up. Without the file the toolkit keeps its English
// texts: false, and nothing else changes.
bool InstallToolkitTranslations(const QString& folder = QString());

// Makes Traditional Chinese (Taiwan) the toolkit's default locale, whatever the desktop's
// language: the descriptions of file types (the chooser's type column) then come in it from the
// desktop's type database. Once, at start-up.
void UseToolkitLocale();

} // namespace platform
