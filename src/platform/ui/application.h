// The toolkit's application object for the life of the program: the display environment set
// before it is made (display.h), the application-wide settings right after. The program's main
// makes exactly one, first thing; windows, fonts and the loop need it.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform {

class Window;

class Application {
public:
    // `fontConfigFile`: the fontconfig file the program ships (used when it exists).
    Application(int& argc, char** argv, const std::string& fontConfigFile);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Called each time a top-level window of ours has been painted onto the screen (its picture
    // handed to the display), with that window; null stops it. For the start-up measurements.
    using ScreenPaintObserver = std::function<void(Window&)>;
    void SetScreenPaintObserver(ScreenPaintObserver observer);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
