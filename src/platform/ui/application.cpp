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
    impl_ = std::make_unique<Impl>(argc, argv);
    ConfigureApplication();
}

Application::~Application() = default;

} // namespace platform
