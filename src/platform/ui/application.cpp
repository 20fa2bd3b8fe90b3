#include "platform/ui/application.h"

#include "platform/ui/display.h"

#include <QApplication>

namespace platform {

struct Application::Impl {
    Impl(int& argc, char** argv) : application(argc, argv) {}
    QApplication application;
};

Application::Application(int& argc, char** argv, const std::string& fontConfigFile) {
    PrepareDisplayEnvironment(fontConfigFile);
    // No GL context sharing asked for here: it would make a GL context, and load the GL driver,
    // at once. The browser engine's shared context is made with the first web page
    // (html/shared_gl_context.h).
    impl_ = std::make_unique<Impl>(argc, argv);
    ConfigureApplication();
}

Application::~Application() = default;

} // namespace platform
