// SDL's audio layer is set up and torn down by reference counts it does not guard, and its
// devices are opened and closed through a table it does not guard either: every such call of
// ours holds this lock, whichever thread makes it.
#pragma once

#include <mutex>

namespace platform {

std::mutex& SdlAudioLock();

} // namespace platform
