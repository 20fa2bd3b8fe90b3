// One running copy of the program per user: the first copy holds a lock file and listens on a
// local socket beside it, both in the user's private temporary folder and named by the
// program's id; a later copy finds the lock taken, hands its arguments to the first copy
// through the socket and ends. The lock goes with the process, however it ends, so a copy that
// crashed never blocks the next start; a socket file it left is replaced.
//
// Main thread only: the first copy receives on the main loop.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class SingleInstance {
public:
    // The arguments a later copy handed over, on the main thread.
    using Handler = std::function<void(const std::vector<std::string>& arguments)>;

    // `id` names the lock and the socket (letters, digits and "{}-_." only); `folder` is where
    // they live, GetTempPath() when empty.
    explicit SingleInstance(std::string id, std::string folder = {});
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when this process is the first copy: it holds the lock from now on and listens.
    // False when another process holds the lock. When the lock cannot be made at all (no
    // private folder, a bad id), the program runs as if it were alone: true.
    bool Acquire();

    // A later copy: hands the arguments to the first copy. Waits up to `waitMs` for the first
    // copy to be listening (it may be starting at this moment). False when nothing listens.
    bool NotifyFirst(const std::vector<std::string>& arguments, int waitMs = 2000);

    void SetHandler(Handler handler);

    // Limits of one hand-over: what is beyond them is dropped, never read into memory.
    static constexpr std::size_t kMaxBytes = 64 * 1024;
    static constexpr std::size_t kMaxArguments = 64;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// The arguments of one hand-over as they go through the socket, each followed by a zero byte,
// and back. Decoding drops a last argument without its zero byte and stops at kMaxArguments.
std::string EncodeInstanceArguments(const std::vector<std::string>& arguments);
std::vector<std::string> DecodeInstanceArguments(const std::string& bytes);

} // namespace platform
