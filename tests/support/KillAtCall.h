#pragma once
// Follows a traced child call by call and kills it (SIGKILL) at a chosen system call, as a power
// loss or a killed process would stop it there. x86-64 only: it reads the call from the registers.
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/user.h>
#include <sys/wait.h>

#include <csignal>
#include <map>

// A system call that changes the file tree: each one a step at which a process may die.
inline bool ChangesFiles(long call)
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

// What following a child came to: whether it could be followed at all, whether it was killed, and
// the last wait status seen.
struct CallsFollowed
{
    bool followed = false;
    bool killed = false;
    int status = 0;
};

// Follows `child` (forked, PTRACE_TRACEME, then exec) and every thread it starts until the child
// ends. Until it is killed: `atEntry(regs)` sees each system call as a thread enters it and
// `afterStop()` runs after every stop; either answering true kills the child.
template <typename AtEntry, typename AfterStop>
CallsFollowed FollowCalls(pid_t child, AtEntry atEntry, AfterStop afterStop)
{
    CallsFollowed r;
    int& status = r.status;
    if (child < 0 || ::waitpid(child, &status, __WALL) != child || !WIFSTOPPED(status)) {
        return r;
    }
    r.followed = true;
    ::ptrace(PTRACE_SETOPTIONS, child, nullptr,
             reinterpret_cast<void*>(PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACECLONE | PTRACE_O_EXITKILL));
    ::ptrace(PTRACE_SYSCALL, child, nullptr, nullptr);
    // Per thread: whether its last call stop was an entry, so the next is the exit.
    std::map<pid_t, bool> inCall;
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
            if (entering && !r.killed) {
                user_regs_struct regs{};
                ::ptrace(PTRACE_GETREGS, t, nullptr, &regs);
                if (atEntry(regs)) {
                    ::kill(child, SIGKILL);
                    r.killed = true;
                }
            }
        } else if (sig == SIGTRAP || (sig == SIGSTOP && !inCall.count(t))) {
            // A new thread's first stop, or a trace event: nothing to deliver.
            inCall.emplace(t, false);
        } else {
            deliver = sig;
        }
        if (!r.killed && afterStop()) {
            ::kill(child, SIGKILL);
            r.killed = true;
        }
        ::ptrace(PTRACE_SYSCALL, t, nullptr, reinterpret_cast<void*>(long(deliver)));
    }
    return r;
}
