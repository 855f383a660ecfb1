// Starting a probe program of the gui benchmarks from outside the program.
#pragma once

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/prctl.h>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace bench {

// A probe started by StartProbe: its process and the read end of the pipe
// it reports on (the caller closes it and reaps the process).
struct Probe {
    pid_t pid = -1;
    int report = -1;
};

// Starts `program` with the arguments `args` in `folder`, with this
// process's environment less the variables named in `dropped` and with
// `added` (and, without a display, Qt drawing off screen). Its descriptor
// `reportFd` is the write end of a pipe whose read end the result holds.
// The probe ends with the benchmark, also when the benchmark is killed.
// No process (pid -1) when it could not be started.
inline Probe StartProbe(const char *program, const std::vector<std::string> &args, const std::filesystem::path &folder,
                        const std::vector<std::string> &dropped, const std::vector<std::string> &added, int reportFd)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return {};
    // Everything the child needs is made before the fork: between fork and
    // exec it may only make async-signal-safe calls.
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e) {
        bool drop = false;
        for (const std::string &name : dropped)
            drop = drop || (std::strncmp(*e, name.c_str(), name.size()) == 0 && (*e)[name.size()] == '=');
        if (!drop)
            env.emplace_back(*e);
    }
    env.insert(env.end(), added.begin(), added.end());
    if (!std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
        env.push_back("QT_QPA_PLATFORM=offscreen");
    std::vector<char *> envp;
    for (auto &e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (auto &w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    const std::string dir = folder.string();
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return {};
    }
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(3);
        if (::chdir(dir.c_str()) != 0 || ::dup2(fds[1], reportFd) < 0)
            ::_exit(3);
        ::execve(program, argv.data(), envp.data());
        ::_exit(3);
    }
    ::close(fds[1]);
    return {pid, fds[0]};
}

}  // namespace bench
