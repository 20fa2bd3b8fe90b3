// One save of a store a moment after its changes, however many come meanwhile: the writers
// leave their changes waiting (CCryptIniFile::ResumeAutoSaveLater) and call Schedule. The
// first call starts the moment; later ones ride along with it, so a change waits at most one
// delay. Whatever still waits is written by SaveNow and when this ends. Main thread only.
#pragma once

#include "platform/core/loop.h"

class CCryptIniFile;

class DeferredSave : private platform::MessageTarget {
public:
    static constexpr unsigned kDelayMs = 1000;

    explicit DeferredSave(CCryptIniFile& store, unsigned delayMs = kDelayMs)
        : store_(store), delayMs_(delayMs) {}
    ~DeferredSave() override;

    void Schedule();
    void SaveNow();

private:
    void OnTimer(std::uint32_t id) override;

    static constexpr std::uint32_t kTimerId = 1;
    CCryptIniFile& store_;
    unsigned delayMs_;
    bool scheduled_ = false;
};
