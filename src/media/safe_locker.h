// A mutex that the thread holding it may take again, as the sound engine's table needs: a
// call made under it may call another that takes it too. Usable with std::lock_guard.
#pragma once

#include <mutex>

class CSafeLocker {
public:
    virtual ~CSafeLocker() = default;
    void lock() { mutex_.lock(); }
    void unlock() { mutex_.unlock(); }

private:
    std::recursive_mutex mutex_;
};
