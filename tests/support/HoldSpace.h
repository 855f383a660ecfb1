// The names under which the program holds a game against other instances
// (platform::ProcessSystem::holdProcess), the test's own: while an object
// lives, this process and the processes it forks bind the hold names in a
// space no other test and no instance the user runs meets; the space before
// it comes back when it goes. Within the test, every instance (in this
// process or a forked one, whatever its HOME and XDG variables) meets every
// other.
//
//   testsupport::HoldSpace holds;  // a space of the test's own
//
// A HoldSquatter is a process that has a game's hold names bound before
// any instance comes: as another user or this one, its sockets listening or
// not; the names are let go when it ends (with the object).
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

class HoldSpace {
public:
    HoldSpace();
    // The space `space` ("morav-varn" is the program's own).
    explicit HoldSpace(const std::string &space);
    ~HoldSpace();
    HoldSpace(const HoldSpace &) = delete;
    HoldSpace &operator=(const HoldSpace &) = delete;

    const std::string &space() const { return space_; }

private:
    std::string space_;
    std::string previous_;
};

// This process's user, and another for a squatter run as root (nobody's
// number); how the program's messages name a user: "用户<name>", or
// "用户<number>".
inline constexpr uid_t kThisUser = static_cast<uid_t>(-1);
inline constexpr uid_t kOtherUser = 65534;
std::string UserWords(uid_t uid);

// The squatters a hold test meets, each in turn: this user's or another's,
// listening or not. Another user's are run as root only (`runs()`).
struct SquatterKind {
    const char *name;
    uid_t uid;
    bool listens;
    bool runs() const;
};
inline constexpr SquatterKind kSquatterKinds[] = {
    {"this user's socket that takes no connection", kThisUser, false},
    {"this user's listening socket", kThisUser, true},
    {"another user's listening socket", kOtherUser, true},
    {"another user's socket that takes no connection", kOtherUser, false},
};

class HoldSquatter {
public:
    // Binds `names` (abstract Unix socket names) in a child process run as
    // `uid` (this process's own: kThisUser). `ready()` is false when it could
    // not (`why()` says so: another user where this process may not become
    // one).
    HoldSquatter(const std::vector<std::string> &names, uid_t uid, bool listens);
    ~HoldSquatter();
    HoldSquatter(const HoldSquatter &) = delete;
    HoldSquatter &operator=(const HoldSquatter &) = delete;

    bool ready() const { return why_.empty(); }
    const std::string &why() const { return why_; }
    long pid() const { return pid_; }
    // Ends the process, letting the names go.
    void end();

private:
    long pid_ = 0;
    std::string why_;
};

}  // namespace testsupport
