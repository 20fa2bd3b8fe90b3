/*
 * Loads Qt's own Traditional Chinese texts into the running application and sets the matching
 * default locale. The two steps are independent, but the application object must exist before the
 * translator is installed.
 */
#include "platform/ui/toolkit_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace platform {

namespace {

const char kCatalogue[] = "qtbase_zh_TW";

} // namespace

bool InstallToolkitTranslations(const QString& folder) {
    const QString from =
        folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
    // Owned by the application, which only keeps a pointer to it once installed.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QLatin1String(kCatalogue), from) ||
        !QCoreApplication::installTranslator(translator)) {
        // Otherwise the application, as its parent, would hold the unused translator until exit.
        delete translator;
        return false;
    }
    return true;
}

void UseToolkitLocale() {
    QLocale::setDefault(
        QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan));
}

} // namespace platform
