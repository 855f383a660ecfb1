// A 32-bit x86 machine (unicorn) for running machine-code blocks in tests.
//
// Map a block at its game address, stub the game routines it calls at their
// addresses, set registers and stack arguments as the block's contract says,
// run it to its return (or to the game address where a cave continues), and
// check the result, the registers and how much of the stack it removed.
//
// Stubs follow the game's calling habits: object in ECX, arguments on the
// stack removed by the routine, result in EAX. Each call is recorded.
//
//   testsupport::X86Emulator cpu;
//   cpu.load(block.address, block.bytes);
//   cpu.stub(0x00490D00, 1, [](const testsupport::StubCall &c) { return 0x1000 + c.args[0]; });
//   auto r = cpu.call(block.address, {.ecx = 5}, {42});
//   EXPECT_TRUE(r.ok) << r.error;  EXPECT_EQ(r.regs.eax, ...);  EXPECT_EQ(r.argBytesRemoved, 4);
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

struct uc_struct;

namespace testsupport {

struct X86Registers {
    std::uint32_t eax = 0, ecx = 0, edx = 0, ebx = 0, esi = 0, edi = 0, ebp = 0;
    bool operator==(const X86Registers &) const = default;
};

// One call of a stubbed game routine.
struct StubCall {
    std::uint32_t ecx = 0;  // the object
    std::uint32_t eax = 0;
    std::vector<std::uint32_t> args;  // args[0] was at [esp+4]
};

struct X86Run {
    bool ok = false;    // reached the return (call) or an exit (run)
    std::string error;  // why not
    X86Registers regs;  // registers at the end
    std::uint32_t eip = 0;
    std::uint32_t esp = 0;
    int argBytesRemoved = 0;  // call(): bytes of arguments the routine removed
    std::uint64_t instructions = 0;
};

class X86Emulator {
public:
    X86Emulator();
    ~X86Emulator();
    X86Emulator(const X86Emulator &) = delete;
    X86Emulator &operator=(const X86Emulator &) = delete;

    // Maps zero-filled memory (whole pages) covering [address, address + size).
    void map(std::uint32_t address, std::size_t size);
    // Maps and writes bytes (a block at its address, a game record, a table).
    void load(std::uint32_t address, std::span<const std::uint8_t> bytes);
    void poke(std::uint32_t address, std::span<const std::uint8_t> bytes);
    void poke8(std::uint32_t address, std::uint8_t value);
    void poke16(std::uint32_t address, std::uint16_t value);
    void poke32(std::uint32_t address, std::uint32_t value);
    std::vector<std::uint8_t> peek(std::uint32_t address, std::size_t size);
    std::uint32_t peek32(std::uint32_t address);

    using StubHandler = std::function<std::uint32_t(const StubCall &)>;
    // Who removes a stubbed routine's stack arguments.
    enum class Removal { Routine, Caller };
    // A game routine at `address` that takes `argCount` 4-byte stack arguments
    // and removes them (or leaves them to the caller); `handler` gives its
    // result in EAX.
    void stub(std::uint32_t address, int argCount, StubHandler handler, Removal removal = Removal::Routine);
    void stub(std::uint32_t address, int argCount, std::uint32_t result, Removal removal = Removal::Routine);
    // The recorded calls of the stub at `address`, in order.
    const std::vector<StubCall> &calls(std::uint32_t address) const;

    // Calls the routine at `entry` as the game would: pushes `args` (args[0]
    // ends at [esp+4]) and a return address, sets the registers, and runs
    // until the routine returns.
    X86Run call(std::uint32_t entry, const X86Registers &regs, const std::vector<std::uint32_t> &args = {});
    // Runs a cave from `entry` until it reaches one of `exits` (where it goes
    // on in the game's code). `stack` is pushed first (stack[0] ends at [esp]).
    X86Run run(std::uint32_t entry, const X86Registers &regs, const std::vector<std::uint32_t> &exits,
               const std::vector<std::uint32_t> &stack = {});

    // Stack top before a call; memory between kStackBase and it is the stack.
    static constexpr std::uint32_t kStackBase = 0x7FF00000;
    static constexpr std::uint32_t kStackTop = 0x7FF80000;
    static constexpr std::uint32_t kReturnAddress = 0x7FFF0000;
    // Longest run before the routine counts as caught in a loop.
    std::uint64_t instructionLimit = 1'000'000;

    // True when EBX, ESI, EDI and EBP are as they were before the call.
    static bool calleeSavedKept(const X86Registers &before, const X86Registers &after);

private:
    struct Stub {
        int argCount;
        StubHandler handler;
        std::vector<StubCall> calls;
    };
    X86Run start(std::uint32_t entry, const X86Registers &regs, std::uint32_t esp, std::uint32_t until);
    void setRegisters(const X86Registers &regs, std::uint32_t esp);
    X86Registers registers();
    std::uint32_t reg(int id);
    friend struct X86EmulatorHooks;

    uc_struct *uc_ = nullptr;
    std::set<std::uint32_t> pages_;
    std::map<std::uint32_t, Stub> stubs_;
    std::set<std::uint32_t> exits_;
    std::string fault_;
    std::uint64_t counted_ = 0;
};

}  // namespace testsupport
