// How much memory this process holds and has held: its resident set, as the kernel counts it;
// and giving the heap's free memory back.
#pragma once

namespace platform {

// VmHWM of /proc/self/status (the peak resident set), in kB; 0 when it cannot be read.
long GetPeakResidentKb();
// VmRSS of /proc/self/status (the resident set now), in kB; 0 when it cannot be read.
long GetResidentKb();

// Both at one moment, in kB. The present set is read first: the peak read after it is never
// below it, whatever other threads take in between.
struct ResidentSetKb {
    long peak = 0;
    long now = 0;
};
ResidentSetKb GetResidentSetKb();

// Gives the pages of the heap that no allocation uses back to the system. The C library gives
// back only a free stretch at the heap's top by itself; pictures and windows freed below live
// ones stay resident until this is called. It takes milliseconds for a heap of tens of MB
// (1-50 ms measured at the screen switches on a busy machine): call it where much has just
// been freed and nothing is being drawn.
void ReturnFreeMemory();

} // namespace platform
