// How much memory this process holds and has held: its resident set, as the kernel counts it.
#pragma once

namespace platform {

// VmHWM of /proc/self/status (the peak resident set), in kB; 0 when it cannot be read.
long GetPeakResidentKb();
// VmRSS of /proc/self/status (the resident set now), in kB; 0 when it cannot be read.
long GetResidentKb();

} // namespace platform
