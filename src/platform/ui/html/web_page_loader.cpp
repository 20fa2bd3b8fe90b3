#include "platform/ui/html/web_page_loader.h"

#include "platform/ui/html/shared_gl_context.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>
#include <QtGlobal>

namespace platform {

namespace {

struct Module {
    MakeWebPageFunction make = nullptr;
    QString failure;
};

// Beside the executable first (the program folder), then the build's own output, which the
// test programs in build/bin and the program run from a copied folder fall back to.
QStringList Candidates() {
    QStringList paths;
    paths << QCoreApplication::applicationDirPath() + QStringLiteral("/" QINVAR_WEBVIEW_FILE);
    paths << QStringLiteral(QINVAR_WEBVIEW_PATH);
    return paths;
}

Module Load() {
    Module module;
    // The engine looks for the shared context as its libraries load.
    ShareGlContextsFromNowOn();
    QStringList reasons;
    for (const QString& path : Candidates()) {
        // The loader's own message for a missing file names paths it made up.
        if (!QFileInfo::exists(path)) {
            reasons << path + QStringLiteral(": no such file");
            continue;
        }
        // Never unloaded: QLibrary's destructor leaves the module mapped.
        QLibrary library(path);
        if (!library.load()) {
            reasons << library.errorString();
            continue;
        }
        module.make = reinterpret_cast<MakeWebPageFunction>(library.resolve(kMakeWebPageSymbol));
        if (module.make) return module;
        reasons << library.errorString();
    }
    module.failure = reasons.join(QStringLiteral("; "));
    return module;
}

// The module, loaded on the first call; null, with one warning for the first failure, when it
// cannot be loaded.
MakeWebPageFunction LoadedMaker() {
    static const Module module = Load();
    static bool warned = false;
    if (!module.make && !warned) {
        qWarning("web view unavailable: %s", qPrintable(module.failure));
        warned = true;
    }
    return module.make;
}

} // namespace

std::unique_ptr<WebPage> MakeWebPage(QWidget* parent, const WebPageEvents& events) {
    const MakeWebPageFunction make = LoadedMaker();
    return make ? std::unique_ptr<WebPage>(make(parent, events)) : nullptr;
}

bool WebPagesAvailable() {
    return LoadedMaker() != nullptr;
}

} // namespace platform
