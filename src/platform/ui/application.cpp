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
    // The browser engine, loaded later with the first web page, draws through contexts shared
    // with the application's; the sharing has to be asked for before the application exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    impl_ = std::make_unique<Impl>(argc, argv);
    ConfigureApplication();
}

Application::~Application() = default;

} // namespace platform
