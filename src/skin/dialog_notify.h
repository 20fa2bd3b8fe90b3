// Where a modeless dialog reports its end: a window and a message, unset at first. The report
// is posted once per dialog, since its owner destroys the dialog on the first.
#pragma once

#include "platform/core/loop.h"

#include <cstdint>

class DialogNotify {
public:
    void Set(platform::Hwnd window, std::uint32_t message) {
        window_ = window;
        message_ = message;
    }
    bool IsSet() const { return !window_.IsNull() && message_ != 0; }

    // Posts (message, templateId, result) unless unset or posted already.
    void PostOnce(std::uintptr_t templateId, std::intptr_t result) {
        if (!IsSet() || posted_) return;
        posted_ = true;
        platform::PostMessage(window_, platform::Message{message_, templateId, result});
    }

private:
    platform::Hwnd window_;
    std::uint32_t message_ = 0;
    bool posted_ = false;
};
