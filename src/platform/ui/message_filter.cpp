/*
 * Holds the innermost filter in one pointer; each scope saves the previous filter and restores it,
 * so scopes must end in reverse order.
 */
#include "platform/ui/message_filter.h"

namespace platform {

namespace {
MessageFilter* g_filter = nullptr;
} // namespace

MessageFilterScope::MessageFilterScope(MessageFilter& filter) : previous_(g_filter) {
    g_filter = &filter;
}

MessageFilterScope::~MessageFilterScope() {
    g_filter = previous_;
}

bool FilterWindowMessage(Hwnd target, const Message& message) {
    return g_filter && g_filter->FilterMessage(target, message);
}

} // namespace platform
