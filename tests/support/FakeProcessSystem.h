// A process list for tests: named processes whose memories are FakeGameMemory
// objects shared between every handle that opens them.
#pragma once

#include "tests/support/FakeGameMemory.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace testsupport {

class FakeProcessSystem : public platform::ProcessSystem {
public:
    // Adds a process; its memory holds `idValue` at the identification address.
    FakeGameMemory &addProcess(long pid, std::string exeName, std::uint32_t idValue = 0x0079C134);
    FakeGameMemory &memoryOf(long pid) { return *memories_.at(pid); }
    void removeProcess(long pid);

    std::vector<platform::ProcessEntry> listProcesses() override { return entries_; }
    std::unique_ptr<platform::GameMemory> openProcess(long pid, platform::OpenResult &result) override;
    // Each added process (of any fake system) starts later than the ones
    // before; 0 once removed.
    std::uint64_t processStart(long pid) override;

    // Processes that refuse to be opened for lack of permission.
    std::vector<long> denied;
    // Run as each open begins, with the number opened: a test changes the
    // processes there (one ends, another takes its number) as they change
    // between an attach's look at the list and its open.
    std::function<void(long pid)> beforeOpen;
    // Handles opened and not yet closed, and the pids opened in order.
    int openHandles() const { return *open_; }
    std::vector<long> opened;

private:
    std::vector<platform::ProcessEntry> entries_;
    std::map<long, std::shared_ptr<FakeGameMemory>> memories_;
    std::map<long, std::uint64_t> starts_;
    std::shared_ptr<int> open_ = std::make_shared<int>(0);
};

}  // namespace testsupport
