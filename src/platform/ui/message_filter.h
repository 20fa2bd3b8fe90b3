// A filter that sees every message to any window of the program before the window does, for
// the modal loops that take the thread's input themselves (a mouse-tracking loop owns every
// mouse and key message while it runs, and lets the rest reach their windows).
//
// Filters nest: the one installed last sees a message first, and only it. A filter is
// installed by a MessageFilterScope on the stack of the loop that owns it.
#pragma once

#include "platform/core/loop.h"

namespace platform {

class MessageFilter {
public:
    virtual ~MessageFilter() = default;
    // True takes the message: the target window does not see it.
    virtual bool FilterMessage(Hwnd target, const Message& message) = 0;
};

class MessageFilterScope {
public:
    explicit MessageFilterScope(MessageFilter& filter);
    ~MessageFilterScope();
    MessageFilterScope(const MessageFilterScope&) = delete;
    MessageFilterScope& operator=(const MessageFilterScope&) = delete;

private:
    MessageFilter* previous_;
};

// Runs the innermost filter on the message; false when none is installed or it let it pass.
bool FilterWindowMessage(Hwnd target, const Message& message);

} // namespace platform
