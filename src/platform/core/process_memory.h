// How much memory this process has held: its peak resident set, as the kernel counts it.
#pragma once

namespace platform {

// VmHWM of /proc/self/status, in kB; 0 when it cannot be read.
long GetPeakResidentKb();

} // namespace platform
