/*
 * Gives a test its own space for hold names, and can occupy names from a second process. The
 * squatter forks a child that binds each name as an abstract socket and reports through a pipe, so
 * the constructor returns only once the names are taken or the attempt has failed. The child then
 * sleeps, keeping its sockets open until it is killed.
 */
#include "tests/support/HoldSpace.h"

#include "platform/ProcessSystem.h"
#include "tests/support/ChildProcess.h"

#include <atomic>
#include <csignal>
#include <cstddef>
#include <fcntl.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

HoldSpace::HoldSpace()
    : HoldSpace([] {
          // The pid separates test processes running at once, and the counter separates spaces
          // within one process.
          static std::atomic<unsigned> made{0};
          return "morav-varn-test-" + std::to_string(::getpid()) + "-" + std::to_string(++made);
      }())
{
}

HoldSpace::HoldSpace(const std::string &space)
    : space_(space), previous_(platform::LinuxProcessSystem::setHoldSpaceForTests(space))
{
}

HoldSpace::~HoldSpace() { platform::LinuxProcessSystem::setHoldSpaceForTests(previous_); }

std::string UserWords(uid_t uid)
{
    // The name is copied out at once, because getpwuid may reuse its storage on the next call; a
    // uid without an entry is shown as its number.
    const passwd *user = ::getpwuid(uid);
    return "用户" + (user && user->pw_name ? std::string(user->pw_name) : std::to_string(uid));
}

// Only root can switch the child to another user.
bool SquatterKind::runs() const { return uid == kThisUser || ::geteuid() == 0; }

HoldSquatter::HoldSquatter(const std::vector<std::string> &names, uid_t uid, bool listens)
{
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0) {
        why_ = errnoText("pipe2");
        return;
    }
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ready[0]);
        // 77: cannot become the user; 78: cannot bind.
        if (uid != kThisUser && (::setgid(uid) != 0 || ::setuid(uid) != 0))
            ::_exit(77);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // after the change of user, which clears it
        // The death signal is not sent for a parent that was gone before prctl, so that case is
        // checked here.
        if (::getppid() != parent)
            ::_exit(1);  // the test ended before
        for (const std::string &name : names) {
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            if (name.size() + 1 > sizeof address.sun_path)
                ::_exit(78);
            // The zero byte left at the front makes the name abstract, with no file behind it. The
            // length counts that byte and the name alone: 5 characters give 2 + 1 + 5 = 8.
            name.copy(address.sun_path + 1, name.size());
            const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr *>(&address), length) != 0 ||
                (listens && ::listen(fd, 16) != 0))
                ::_exit(78);
        }
        (void)!::write(ready[1], "r", 1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    if (child < 0) {
        why_ = errnoText("fork");
        ::close(ready[0]);
        return;
    }
    pid_ = child;
    char c = 0;
    // A child that exits early closes the last write end, so the read returns 0 instead of
    // blocking; this relies on the parent having closed its own copy.
    if (::read(ready[0], &c, 1) != 1) {
        int status = 0;
        ::waitpid(child, &status, 0);
        // The child is already reaped, so its number must not be signalled later.
        pid_ = 0;
        why_ = WIFEXITED(status) && WEXITSTATUS(status) == 77 ? "cannot run a process as another user here"
                                                              : "the squatter could not bind the names";
    }
    ::close(ready[0]);
}

HoldSquatter::~HoldSquatter() { end(); }

void HoldSquatter::end()
{
    if (pid_ > 0)
        killAndReap(pid_);
    // Makes a second call, such as the destructor's after an explicit end, do nothing.
    pid_ = 0;
}

}  // namespace testsupport
