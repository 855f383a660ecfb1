#include "tests/support/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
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
        fds[i] = ::fcntl(raw[i], F_DUPFD_CLOEXEC, 3);
        ::close(raw[i]);
    }
    if (fds[0] < 0 || fds[1] < 0) {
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
    while (::waitpid(static_cast<pid_t>(pid), &status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace testsupport
