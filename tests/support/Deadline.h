// A deadline for a test step that must not wait (an open or read of a FIFO):
// while a Deadline lives, a step that takes longer than its limit ends the
// test process with a message naming the step and exit code 124, so a fault
// fails the run instead of hanging it. Stand-in games end with the test
// process, so nothing is left behind. One Deadline at a time.
//
//   { testsupport::Deadline deadline(10, "the start with a FIFO as the settings text file");
//     form->FormShow(); }
#pragma once

#include <signal.h>
#include <unistd.h>

#include <cstring>

namespace testsupport {

class Deadline {
public:
    Deadline(unsigned seconds, const char *step)
    {
        std::strncpy(step_, step, sizeof step_ - 1);
        struct sigaction action {};
        action.sa_handler = &Deadline::passed;
        ::sigemptyset(&action.sa_mask);
        ::sigaction(SIGALRM, &action, &previous_);
        ::alarm(seconds);
    }
    ~Deadline()
    {
        ::alarm(0);
        ::sigaction(SIGALRM, &previous_, nullptr);
    }
    Deadline(const Deadline &) = delete;
    Deadline &operator=(const Deadline &) = delete;

private:
    static void passed(int)
    {
        static const char head[] = "\nDeadline passed, the test waited: ";
        (void)!::write(2, head, sizeof head - 1);
        (void)!::write(2, step_, std::strlen(step_));
        (void)!::write(2, "\n", 1);
        ::_exit(124);
    }
    static inline char step_[160] = {};
    struct sigaction previous_ {};
};

}  // namespace testsupport
