#include "platform/ui/html/web_page_loader.h"

#include "platform/ui/html/shared_gl_context.h"

#include "platform/core/own_module.h"

#include <QtGlobal>

namespace platform {

namespace {

struct Module {
    MakeWebPageFunction make = nullptr;
    std::string failure;
};

Module Load() {
    Module module;
    // The engine looks for the shared context as its libraries load.
    ShareGlContextsFromNowOn();
    module.make = reinterpret_cast<MakeWebPageFunction>(LoadOwnModuleSymbol(
        QINVAR_WEBVIEW_FILE, QINVAR_WEBVIEW_PATH, kMakeWebPageSymbol, module.failure));
    return module;
}

// The module, loaded on the first call; null, with one warning for the first failure, when it
// cannot be loaded.
MakeWebPageFunction LoadedMaker() {
    static const Module module = Load();
    static bool warned = false;
    if (!module.make && !warned) {
        qWarning("web view unavailable: %s", module.failure.c_str());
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
