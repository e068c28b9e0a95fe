#pragma once
// Runs work in child processes at the same time (fork; each child a copy of the test's state, so a copy
// of the game on the same data folder), released together, and waits for them all.
#include <functional>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace testing_support {

// Each function runs in a process of its own; true when every one of them ran to its end (exit 0).
inline bool runAtOnce(const std::vector<std::function<void()>>& work) {
    int gate[2];
    if (::pipe(gate) != 0) return false;
    std::vector<pid_t> children;
    for (const auto& job : work) {
        const pid_t pid = ::fork();
        if (pid < 0) break;
        if (pid == 0) {
            ::close(gate[1]);
            char c;
            while (::read(gate[0], &c, 1) > 0) {
            } // until the parent opens the gate
            job();
            ::_exit(0);
        }
        children.push_back(pid);
    }
    ::close(gate[0]);
    ::close(gate[1]);
    bool ok = children.size() == work.size();
    for (pid_t pid : children) {
        int status = 0;
        ok = ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0 && ok;
    }
    return ok;
}

} // namespace testing_support
