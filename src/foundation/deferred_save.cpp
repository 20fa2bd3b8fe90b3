/*
 * Gathers a store's saves behind one timer, with expiry and destruction both ending in SaveNow.
 */
#include "foundation/deferred_save.h"

#include "foundation/crypt_ini_file.h"

DeferredSave::~DeferredSave() {
    SaveNow();
}

void DeferredSave::Schedule() {
    if (scheduled_) return;
    scheduled_ = true;
    SetTimer(kTimerId, delayMs_);
}

void DeferredSave::SaveNow() {
    if (scheduled_) {
        KillTimer(kTimerId);
        scheduled_ = false;
    }
    // Runs even when nothing is scheduled, to catch changes made without Schedule.
    store_.SaveChanges();
}

void DeferredSave::OnTimer(std::uint32_t) {
    SaveNow();
}
