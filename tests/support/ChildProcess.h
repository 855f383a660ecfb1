// Small pieces for tests that start processes of their own (the stand-in
// games, Wine): pipes for a child's standard streams, and ending a child.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// "<call>: <the text of errno>".
std::string errnoText(const char *call);

// A pipe whose two ends are close-on-exec and numbered 3 or above, so that
// they can be moved to a child's standard streams even when the test process
// runs without standard streams. Throws std::runtime_error (errnoText).
void makeChildPipe(int fds[2]);

// Closes the descriptor, if open, and marks it closed (-1).
void closeFd(int &fd);

// Where a child's standard stream comes from in spawnChild: a descriptor of
// the test, or one of these.
inline constexpr int kInheritStream = -1;  // the test's own stream
inline constexpr int kNullStream = -2;     // the null device

// Starts the program at `path` with argv (argv[0] included), its standard input, output and error
// taken from `in`, `out` and `err` (a descriptor, kInheritStream or
// kNullStream), in `workingDir` when it is not empty, with no signal
// blocked. Returns 0 and the child's pid in `pid`, or the error number.
int spawnChild(const std::string &path, const std::vector<std::string> &argv, int in, int out, int err, long &pid,
               const std::string &workingDir = {});

// Kills the child process and reaps it.
void killAndReap(long pid);

// In a forked child: moves into a PID namespace of its own, with a /proc of
// that namespace, and runs `first` as the namespace's first process (every
// process of the namespace ends with it); `started`, when given, gets the
// first process's pid in the caller's namespace. Ends the child with the
// first process's exit status, 77 when no such namespace can be made.
[[noreturn]] void runInOwnPidNamespace(const std::function<void()> &first,
                                       const std::function<void(long)> &started = {});

}  // namespace testsupport
