#include "platform/ui/application.h"

#include "platform/ui/display.h"
#include "platform/ui/window_widget.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

namespace platform {

namespace {

// The application object, which sees every event after it was handled: a top-level window has
// been painted onto the screen once its exposure or update request is done while it is exposed
// (the widget toolkit paints and flushes the window's picture inside that handling).
class ObservedApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        const bool handled = QApplication::notify(receiver, event);
        if (observer && (event->type() == QEvent::Expose || event->type() == QEvent::UpdateRequest))
            ReportPainted(receiver);
        return handled;
    }

    Application::ScreenPaintObserver observer;

private:
    void ReportPainted(QObject* receiver) {
        QWidget* widget = nullptr;
        if (receiver->isWidgetType()) {
            widget = static_cast<QWidget*>(receiver);
        } else if (receiver->isWindowType()) {
            // The widget's own window: the top-level widget whose window it is.
            for (QWidget* topLevel : QApplication::topLevelWidgets()) {
                if (topLevel->windowHandle() == receiver) widget = topLevel;
            }
        }
        if (!widget || !widget->isWindow() || !widget->windowHandle() ||
            !widget->windowHandle()->isExposed())
            return;
        if (Window* window = WindowAccess::FromWidget(widget)) observer(*window);
    }
};

} // namespace

struct Application::Impl {
    Impl(int& argc, char** argv) : application(argc, argv) {}
    ObservedApplication application;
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

void Application::SetScreenPaintObserver(ScreenPaintObserver observer) {
    impl_->application.observer = std::move(observer);
}

} // namespace platform
