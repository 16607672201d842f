// killat STEP PROGRAM [ARGS...]: runs PROGRAM traced and kills it (SIGKILL) at the entry of its
// STEP-th system call that changes the file tree, counted over all its threads from its start, as a
// power loss or a killed process would stop it there. Prints "killed at STEP" or "finished N" (the
// calls it made when it ended first) and exits 0; 2 when the program could not be traced.
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

bool ChangesFiles(long call)
{
    switch (call) {
    case SYS_rename:
    case SYS_renameat:
    case SYS_renameat2:
    case SYS_link:
    case SYS_linkat:
    case SYS_unlink:
    case SYS_unlinkat:
    case SYS_mkdir:
    case SYS_mkdirat:
    case SYS_rmdir:
    case SYS_fsync:
    case SYS_fdatasync:
        return true;
    default:
        return false;
    }
}

} // namespace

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
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, __WALL) != child || !WIFSTOPPED(status)) {
        return 2;
    }
    ::ptrace(PTRACE_SETOPTIONS, child, nullptr,
             reinterpret_cast<void*>(PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACECLONE | PTRACE_O_EXITKILL));
    ::ptrace(PTRACE_SYSCALL, child, nullptr, nullptr);
    std::map<pid_t, bool> inCall;
    int seen = 0;
    bool killed = false;
    while (true) {
        const pid_t t = ::waitpid(-1, &status, __WALL);
        if (t < 0) {
            break;
        }
        if (WIFEXITED(status) || WIFSIGNALED(status)) {
            inCall.erase(t);
            if (t == child) {
                break;
            }
            continue;
        }
        if (!WIFSTOPPED(status)) {
            continue;
        }
        const int sig = WSTOPSIG(status);
        int deliver = 0;
        if (sig == (SIGTRAP | 0x80)) {
            const bool entering = !inCall[t];
            inCall[t] = entering;
            if (entering && !killed) {
                user_regs_struct regs{};
                ::ptrace(PTRACE_GETREGS, t, nullptr, &regs);
                if (ChangesFiles(long(regs.orig_rax)) && ++seen == step) {
                    ::kill(child, SIGKILL);
                    killed = true;
                }
            }
        } else if (sig == SIGTRAP || (sig == SIGSTOP && !inCall.count(t))) {
            // A new thread's first stop, or a trace event: nothing to deliver.
            inCall.emplace(t, false);
        } else {
            deliver = sig;
        }
        ::ptrace(PTRACE_SYSCALL, t, nullptr, reinterpret_cast<void*>(long(deliver)));
    }
    if (killed) {
        std::printf("killed at %d\n", step);
    } else {
        std::printf("finished %d\n", seen);
    }
    return 0;
#endif
}
