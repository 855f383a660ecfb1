// Marks a command of the main window as running for as long as it lives.
#pragma once

namespace app {

class CommandScope {
public:
    explicit CommandScope(bool &flag) : flag_(flag) { flag_ = true; }
    ~CommandScope() { flag_ = false; }
    CommandScope(const CommandScope &) = delete;
    CommandScope &operator=(const CommandScope &) = delete;

private:
    bool &flag_;
};

}  // namespace app
