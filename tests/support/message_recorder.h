// A message target that keeps every message it receives, for tests of what a component posts.
#pragma once

#include "platform/core/loop.h"

#include <vector>

namespace testsupport {

class MessageRecorder : public platform::MessageTarget {
public:
    std::intptr_t OnMessage(const platform::Message& m) override {
        messages.push_back(m);
        return 0;
    }
    std::vector<platform::Message> messages;
};

} // namespace testsupport
