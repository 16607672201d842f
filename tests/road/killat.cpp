// killat STEP PROGRAM [ARGS...]: runs PROGRAM traced and kills it (SIGKILL) at the entry of its
// STEP-th system call that changes the file tree, counted over all its threads from its start, as a
// power loss or a killed process would stop it there. Prints "killed at STEP" or "finished N" (the
// calls it made when it ended first) and exits 0; 2 when the program could not be traced.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "KillAtCall.h"

int main(int argc, char** argv)
{
#if !defined(__x86_64__)
    std::fprintf(stderr, "killat: reads x86-64 registers only\n");
    return 2;
#else
    if (argc < 3) {
        std::fprintf(stderr, "usage: killat STEP PROGRAM [ARGS...]\n");
        return 2;
    }
    const int step = std::atoi(argv[1]);
    const pid_t child = ::fork();
    if (child == 0) {
        ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        ::execvp(argv[2], argv + 2);
        ::_exit(127);
    }
    int seen = 0;
    const CallsFollowed run = FollowCalls(
        child, [&](const user_regs_struct& regs) { return ChangesFiles(long(regs.orig_rax)) && ++seen == step; },
        [] { return false; });
    if (!run.followed) {
        return 2;
    }
    if (run.killed) {
        std::printf("killed at %d\n", step);
    } else {
        std::printf("finished %d\n", seen);
    }
    return 0;
#endif
}
