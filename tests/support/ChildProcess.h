// Small pieces for tests that start processes of their own (the stand-in
// games, Wine): pipes for a child's standard streams, and ending a child.
#pragma once

#include <string>

namespace testsupport {

// "<call>: <the text of errno>".
std::string errnoText(const char *call);

// A pipe whose two ends are close-on-exec and numbered 3 or above, so that
// they can be moved to a child's standard streams even when the test process
// runs without standard streams. Throws std::runtime_error (errnoText).
void makeChildPipe(int fds[2]);

// Closes the descriptor, if open, and marks it closed (-1).
void closeFd(int &fd);

// Kills the child process and reaps it.
void killAndReap(long pid);

}  // namespace testsupport
