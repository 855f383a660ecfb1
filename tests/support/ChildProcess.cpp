/*
 * Starts and ends child processes for tests through POSIX and Linux calls. A test makes pipes,
 * hands their ends to the spawn function as the child's streams, closes its own copies and finally
 * kills and reaps the child. Setup errors of a pipe are thrown, a failed spawn is returned as an
 * error number, and the namespace runner, which works in an already forked child, reports through
 * its exit status.
 */
#include "tests/support/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

std::string errnoText(const char *call) { return std::string(call) + ": " + std::strerror(errno); }

void makeChildPipe(int fds[2])
{
    int raw[2];
    if (::pipe2(raw, O_CLOEXEC) != 0)
        throw std::runtime_error(errnoText("pipe2"));
    for (int i = 0; i < 2; ++i) {
        // Duplicates to the lowest free number from 3 up. An end numbered 0 to 2 could be
        // overwritten while the child's streams are being set.
        fds[i] = ::fcntl(raw[i], F_DUPFD_CLOEXEC, 3);
        ::close(raw[i]);
    }
    if (fds[0] < 0 || fds[1] < 0) {
        // The text is taken first, because closing a descriptor can change errno.
        const std::string error = errnoText("fcntl");
        for (int i = 0; i < 2; ++i)
            closeFd(fds[i]);
        throw std::runtime_error(error);
    }
}

void closeFd(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

void killAndReap(long pid)
{
    ::kill(static_cast<pid_t>(pid), SIGKILL);
    int status = 0;
    // A signal can interrupt the wait; giving up then would leave a zombie.
    while (::waitpid(static_cast<pid_t>(pid), &status, 0) < 0 && errno == EINTR) {
    }
}

int spawnChild(const std::string &path, const std::vector<std::string> &argv, int in, int out, int err, long &pid,
               const std::string &workingDir)
{
    std::vector<char *> args;
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const auto stream = [&](int from, int to, int nullMode) {
        if (from == kNullStream)
            posix_spawn_file_actions_addopen(&actions, to, "/dev/null", nullMode, 0);
        else if (from != kInheritStream)
            posix_spawn_file_actions_adddup2(&actions, from, to);
    };
    // These actions run in the child in this order, so a source numbered 0 to 2 could be replaced
    // before its turn.
    stream(in, STDIN_FILENO, O_RDONLY);
    stream(out, STDOUT_FILENO, O_WRONLY);
    stream(err, STDERR_FILENO, O_WRONLY);
    if (!workingDir.empty())
        posix_spawn_file_actions_addchdir_np(&actions, workingDir.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t noSignals;
    sigemptyset(&noSignals);
    posix_spawnattr_setsigmask(&attributes, &noSignals);
    // Without this flag the empty mask is ignored and the child inherits the caller's blocked
    // signals.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    pid_t child = 0;
    const int error = ::posix_spawn(&child, path.c_str(), &actions, &attributes, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    pid = child;
    return error;
}

void runInOwnPidNamespace(const std::function<void()> &first, const std::function<void(long)> &started)
{
    // The new PID namespace applies to later children, not to the caller, hence the fork.
    if (::unshare(CLONE_NEWPID | CLONE_NEWNS) != 0)
        ::_exit(77);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // Mounts are made private first, so the new /proc does not spread to the caller's
        // namespace.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("proc", "/proc", "proc", 0, nullptr) != 0)
            ::_exit(77);
        first();
        ::_exit(0);
    }
    if (started)
        started(pid);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
}

}  // namespace testsupport
