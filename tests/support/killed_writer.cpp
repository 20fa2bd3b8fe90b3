/*
 * Forks a child that rewrites the file in an endless loop, kills it with SIGKILL and compares what
 * is left, byte for byte, with the two versions saved beforehand.
 */
#include "support/killed_writer.h"

#include "support/temp_dir.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

std::string KillWriterAtRandomMoments(const std::string& path, const std::function<void()>& first,
                                      const std::function<void()>& second, int rounds) {
    first();
    const std::string firstBytes = ReadFile(path);
    second();
    const std::string secondBytes = ReadFile(path);
    if (firstBytes == secondBytes) return "the two saves leave the same file";
    for (int round = 0; round < rounds; ++round) {
        pid_t child = fork();
        if (child < 0) return "fork failed";
        if (child == 0) {
            for (;;) {
                first();
                second();
            }
        }
        // Round 0 waits 1000 microseconds, round 19 waits 1000 + 13300 = 14300.
        usleep(static_cast<useconds_t>(1000 + round * 700)); // a different moment each round
        kill(child, SIGKILL);
        // The child must be gone before the read, or the file could still change under it; this
        // also leaves no zombie.
        waitpid(child, nullptr, 0);
        const std::string now = ReadFile(path);
        if (now != firstBytes && now != secondBytes) {
            return "round " + std::to_string(round) + ": a file of " + std::to_string(now.size()) +
                   " bytes that is neither version";
        }
    }
    return "";
}

} // namespace testsupport
