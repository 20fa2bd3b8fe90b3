/*
 * Calls the scenario directly for an ordinary user; for root it forks, drops the child's
 * privileges and passes the resulting text back through a pipe. Changes the scenario makes to
 * memory are then lost with the child, and only the text returns.
 */
#include "support/unprivileged.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

std::string RunWithoutPrivileges(const std::function<std::string()>& scenario) {
    if (geteuid() != 0) return scenario();
    int fds[2];
    if (pipe(fds) != 0) return "pipe failed";
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        // The groups go first: once setuid has given up root, the process may no longer change
        // them.
        std::string result =
            (setgroups(0, nullptr) == 0 && setgid(65534) == 0 && setuid(65534) == 0)
                ? scenario()
                : "cannot become nobody";
        ssize_t ignored = write(fds[1], result.data(), result.size());
        (void)ignored;
        _exit(0);
    }
    close(fds[1]);
    std::string result;
    char buffer[256];
    // Read to the end before waiting, or a child with more text than the pipe holds would block in
    // write forever.
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        result.append(buffer, n);
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status)) return "scenario crashed";
    return result;
}

} // namespace testsupport
