/*
 * Simulates a process table with maps keyed by pid, so a test can add, open and remove processes
 * without real ones. Opening wraps the process's memory in a new handle, so what one handle writes
 * the others and the test can read. Handles also share the system's open counter, raised when one
 * is made and lowered when it is destroyed.
 */
#include "tests/support/FakeProcessSystem.h"

#include <algorithm>

namespace testsupport {

namespace {

// A handle: forwards to the process's memory and counts itself.
class FakeHandle : public platform::GameMemory {
public:
    FakeHandle(std::shared_ptr<FakeGameMemory> memory, std::shared_ptr<int> open)
        : memory_(std::move(memory)), open_(std::move(open))
    {
        ++*open_;
    }
    ~FakeHandle() override { --*open_; }
    bool read(platform::GameAddress a, void *b, std::size_t n) override { return memory_->read(a, b, n); }
    bool write(platform::GameAddress a, const void *b, std::size_t n) override { return memory_->write(a, b, n); }

private:
    std::shared_ptr<FakeGameMemory> memory_;
    std::shared_ptr<int> open_;
};

}  // namespace

FakeGameMemory &FakeProcessSystem::addProcess(long pid, std::string exeName, std::uint32_t idValue)
{
    entries_.push_back({pid, std::move(exeName)});
    auto memory = std::make_shared<FakeGameMemory>();
    memory->poke32(0x07201958, idValue);
    // Adding a pid again puts a new memory here, while handles opened earlier keep the old one.
    memories_[pid] = memory;
    // Static, so all fake systems draw on one clock; the first start is 1001, which leaves 0 to
    // mean no process.
    static std::uint64_t clock = 1000;
    starts_[pid] = ++clock;
    return *memory;
}

void FakeProcessSystem::removeProcess(long pid)
{
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [pid](auto &e) { return e.pid == pid; }),
                   entries_.end());
    starts_.erase(pid);
    // The memory stays alive for handles still open; it no longer takes writes.
    memories_.at(pid)->failWrites = true;
    memories_.at(pid)->failReads = true;
}

std::unique_ptr<platform::GameMemory> FakeProcessSystem::openProcess(long pid, platform::OpenResult &result)
{
    opened.push_back(pid);
    // Runs before both lookups, so this same open already sees a process the hook denied, added or
    // replaced.
    if (beforeOpen)
        beforeOpen(pid);
    if (std::find(denied.begin(), denied.end(), pid) != denied.end()) {
        result = platform::OpenResult::PermissionDenied;
        return nullptr;
    }
    auto it = memories_.find(pid);
    if (it == memories_.end()) {
        result = platform::OpenResult::NoSuchProcess;
        return nullptr;
    }
    result = platform::OpenResult::Ok;
    return std::make_unique<FakeHandle>(it->second, open_);
}

std::uint64_t FakeProcessSystem::processStart(long pid)
{
    auto it = starts_.find(pid);
    return it == starts_.end() ? 0 : it->second;
}

}  // namespace testsupport
