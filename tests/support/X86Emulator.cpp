/*
 * Runs pieces of 32-bit x86 code in a Unicorn engine, with chosen routines replaced by stubs that
 * record their calls. Code and data are first put in with load, map and the poke methods, and stub
 * plants a return instruction at an address. Then call runs a routine to its return, or run
 * follows code to one of several exits; both go through start, which sets the registers and
 * collects the result. While code runs, the code hook counts instructions, stops at exits and
 * answers stubs. Memory and recorded stub calls carry over from one run to the next, but the fault
 * text and the instruction count start afresh.
 */
#include "tests/support/X86Emulator.h"

#include <unicorn/unicorn.h>

#include <cstdio>
#include <stdexcept>

namespace testsupport {

namespace {

// Unicorn maps memory only in whole, aligned 4 KiB pages.
constexpr std::uint32_t kPage = 0x1000;

std::string Hex(std::uint64_t v)
{
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "0x%08llX", static_cast<unsigned long long>(v));
    return buffer;
}

// Turns a failed engine call into an exception. Faults of the emulated code don't come through
// here: start reports them in X86Run::error.
void Check(uc_err err, const char *what)
{
    if (err != UC_ERR_OK)
        throw std::runtime_error(std::string(what) + ": " + uc_strerror(err));
}

}  // namespace

struct X86EmulatorHooks {
    // Unicorn calls this before each instruction runs, so a stop here leaves the instruction at
    // this address undone. With a limit of 10, the eleventh instruction is the one refused.
    static void code(uc_engine *uc, std::uint64_t address, std::uint32_t, void *user)
    {
        auto *self = static_cast<X86Emulator *>(user);
        if (++self->counted_ > self->instructionLimit) {
            self->fault_ = "no return after " + std::to_string(self->instructionLimit) + " instructions";
            uc_emu_stop(uc);
            return;
        }
        const auto at = static_cast<std::uint32_t>(address);
        // Exits are tested before stubs, so an address that is both ends the run and records no
        // call.
        if (self->exits_.count(at)) {
            uc_emu_stop(uc);
            return;
        }
        auto it = self->stubs_.find(at);
        if (it == self->stubs_.end())
            return;
        StubCall call;
        call.ecx = self->reg(UC_X86_REG_ECX);
        call.eax = self->reg(UC_X86_REG_EAX);
        const std::uint32_t esp = self->reg(UC_X86_REG_ESP);
        // On entry to a stub ESP points at the return address, so argument 0 is at ESP + 4 and
        // argument 1 at ESP + 8.
        for (int i = 0; i < it->second.argCount; ++i)
            call.args.push_back(self->peek32(esp + 4 + 4 * static_cast<std::uint32_t>(i)));
        it->second.calls.push_back(call);
        // The call is stored before the handler sees it. A stub without a handler returns 0.
        std::uint32_t result = it->second.handler ? it->second.handler(it->second.calls.back()) : 0;
        uc_reg_write(uc, UC_X86_REG_EAX, &result);
    }

    static bool unmapped(uc_engine *, uc_mem_type type, std::uint64_t address, int size, std::int64_t, void *user)
    {
        auto *self = static_cast<X86Emulator *>(user);
        const char *what = type == UC_MEM_FETCH_UNMAPPED   ? "fetch from"
                           : type == UC_MEM_WRITE_UNMAPPED ? "write to"
                                                           : "read from";
        self->fault_ =
            std::string(what) + " unmapped memory at " + Hex(address) + " (" + std::to_string(size) + " bytes)";
        // False tells Unicorn the access was not resolved, which ends the run with an error; start
        // then prefers the text in fault_ to the engine's own.
        return false;
    }
};

X86Emulator::X86Emulator()
{
    Check(uc_open(UC_ARCH_X86, UC_MODE_32, &uc_), "uc_open");
    // The extra page lies above the stack top: a routine called without arguments that reads [ESP
    // + 4] reads at kStackTop itself.
    map(kStackBase, kStackTop - kStackBase + kPage);
    map(kReturnAddress, kPage);
    poke8(kReturnAddress, 0xF4);  // never executed: the run stops on arrival
    uc_hook hook;
    // A begin of 1 above an end of 0 makes the hook cover every address. The engine keeps this
    // pointer for its callbacks, so the object must stay where it is.
    Check(uc_hook_add(uc_, &hook, UC_HOOK_CODE, reinterpret_cast<void *>(&X86EmulatorHooks::code), this, 1, 0),
          "uc_hook_add code");
    Check(uc_hook_add(uc_, &hook, UC_HOOK_MEM_UNMAPPED, reinterpret_cast<void *>(&X86EmulatorHooks::unmapped), this, 1,
                      0),
          "uc_hook_add unmapped");
}

X86Emulator::~X86Emulator()
{
    if (uc_)
        uc_close(uc_);
}

void X86Emulator::map(std::uint32_t address, std::size_t size)
{
    if (size == 0)
        return;
    // Rounds out to whole pages: 3 bytes at 0x401FFE touch pages 0x401000 and 0x402000. The 64-bit
    // sums keep a range near 4 GiB from wrapping to 0.
    const std::uint64_t first = address / kPage * kPage;
    const std::uint64_t last = (std::uint64_t(address) + size - 1) / kPage * kPage;
    for (std::uint64_t page = first; page <= last; page += kPage) {
        // Mapping a page twice is an error in Unicorn, so known pages are skipped and keep their
        // contents.
        if (!pages_.insert(static_cast<std::uint32_t>(page)).second)
            continue;
        Check(uc_mem_map(uc_, page, kPage, UC_PROT_ALL), "uc_mem_map");
    }
}

void X86Emulator::load(std::uint32_t address, std::span<const std::uint8_t> bytes)
{
    map(address, bytes.size());
    poke(address, bytes);
}

void X86Emulator::poke(std::uint32_t address, std::span<const std::uint8_t> bytes)
{
    if (bytes.empty())
        return;
    Check(uc_mem_write(uc_, address, bytes.data(), bytes.size()), ("poke at " + Hex(address)).c_str());
    // Code already translated from these bytes must not run again.
    uc_ctl_remove_cache(uc_, address, std::uint64_t(address) + bytes.size());
}

void X86Emulator::poke8(std::uint32_t address, std::uint8_t value)
{
    poke(address, std::span<const std::uint8_t>(&value, 1));
}

void X86Emulator::poke16(std::uint32_t address, std::uint16_t value)
{
    const std::uint8_t b[2] = {std::uint8_t(value), std::uint8_t(value >> 8)};
    poke(address, b);
}

void X86Emulator::poke32(std::uint32_t address, std::uint32_t value)
{
    const std::uint8_t b[4] = {std::uint8_t(value), std::uint8_t(value >> 8), std::uint8_t(value >> 16),
                               std::uint8_t(value >> 24)};
    poke(address, b);
}

std::vector<std::uint8_t> X86Emulator::peek(std::uint32_t address, std::size_t size)
{
    std::vector<std::uint8_t> out(size);
    if (size)
        Check(uc_mem_read(uc_, address, out.data(), size), ("peek at " + Hex(address)).c_str());
    return out;
}

std::uint32_t X86Emulator::peek32(std::uint32_t address)
{
    auto b = peek(address, 4);
    // The top byte is widened to unsigned first, since shifting it as an int could reach the sign
    // bit.
    return b[0] | b[1] << 8 | b[2] << 16 | std::uint32_t(b[3]) << 24;
}

void X86Emulator::stub(std::uint32_t address, int argCount, StubHandler handler, Removal removal)
{
    // The return instruction holds a 16-bit byte count, and 4 * 0x3FFF = 0xFFFC is the largest
    // multiple of 4 that fits.
    if (argCount < 0 || argCount > 0x3FFF)
        throw std::invalid_argument("stub: bad argument count");
    map(address, 3);
    // The stub's own code is the return that removes its arguments; the code
    // hook records the call and sets EAX just before it runs.
    if (argCount == 0 || removal == Removal::Caller) {
        poke8(address, 0xC3);
    } else {
        // Three arguments give 12 bytes, encoded as C2 0C 00.
        const std::uint16_t bytes = static_cast<std::uint16_t>(4 * argCount);
        const std::uint8_t ret[3] = {0xC2, std::uint8_t(bytes), std::uint8_t(bytes >> 8)};
        poke(address, ret);
    }
    // Stubbing an address again replaces its handler and drops the calls recorded there.
    stubs_[address] = Stub{argCount, std::move(handler), {}};
}

void X86Emulator::stub(std::uint32_t address, int argCount, std::uint32_t result, Removal removal)
{
    stub(
        address, argCount, [result](const StubCall &) { return result; }, removal);
}

const std::vector<StubCall> &X86Emulator::calls(std::uint32_t address) const
{
    static const std::vector<StubCall> none;
    auto it = stubs_.find(address);
    return it == stubs_.end() ? none : it->second.calls;
}

std::uint32_t X86Emulator::reg(int id)
{
    std::uint32_t v = 0;
    uc_reg_read(uc_, id, &v);
    return v;
}

X86Registers X86Emulator::registers()
{
    X86Registers r;
    r.eax = reg(UC_X86_REG_EAX);
    r.ecx = reg(UC_X86_REG_ECX);
    r.edx = reg(UC_X86_REG_EDX);
    r.ebx = reg(UC_X86_REG_EBX);
    r.esi = reg(UC_X86_REG_ESI);
    r.edi = reg(UC_X86_REG_EDI);
    r.ebp = reg(UC_X86_REG_EBP);
    return r;
}

void X86Emulator::setRegisters(const X86Registers &r, std::uint32_t esp)
{
    const std::pair<int, std::uint32_t> values[] = {
        {UC_X86_REG_EAX, r.eax}, {UC_X86_REG_ECX, r.ecx}, {UC_X86_REG_EDX, r.edx}, {UC_X86_REG_EBX, r.ebx},
        {UC_X86_REG_ESI, r.esi}, {UC_X86_REG_EDI, r.edi}, {UC_X86_REG_EBP, r.ebp}, {UC_X86_REG_ESP, esp},
    };
    for (auto [id, v] : values)
        Check(uc_reg_write(uc_, id, &v), "uc_reg_write");
    // Only the interrupt flag and the always-set bit 1 are on, so each run begins with the carry,
    // zero and direction flags clear.
    std::uint32_t flags = 0x202;
    uc_reg_write(uc_, UC_X86_REG_EFLAGS, &flags);
}

X86Run X86Emulator::start(std::uint32_t entry, const X86Registers &regs, std::uint32_t esp, std::uint32_t until)
{
    setRegisters(regs, esp);
    fault_.clear();
    counted_ = 0;
    X86Run run;
    // The two zeros mean no time or instruction limit in the engine; the code hook enforces the
    // limit. A stop from that hook returns UC_ERR_OK, so fault_ has to be looked at before err.
    const uc_err err = uc_emu_start(uc_, entry, until, 0, 0);
    run.regs = registers();
    run.eip = reg(UC_X86_REG_EIP);
    run.esp = reg(UC_X86_REG_ESP);
    run.instructions = counted_;
    if (!fault_.empty())
        run.error = fault_ + " (eip " + Hex(run.eip) + ")";
    else if (err != UC_ERR_OK)
        run.error = std::string(uc_strerror(err)) + " at eip " + Hex(run.eip);
    return run;
}

X86Run X86Emulator::call(std::uint32_t entry, const X86Registers &regs, const std::vector<std::uint32_t> &args)
{
    exits_.clear();
    std::uint32_t esp = kStackTop;
    // Pushed last to first, so that args[0] ends up right above the return address.
    for (auto it = args.rbegin(); it != args.rend(); ++it) {
        esp -= 4;
        poke32(esp, *it);
    }
    const std::uint32_t callerEsp = esp;
    esp -= 4;
    poke32(esp, kReturnAddress);
    X86Run run = start(entry, regs, esp, kReturnAddress);
    run.ok = run.error.empty() && run.eip == kReturnAddress;
    if (run.error.empty() && !run.ok)
        run.error = "stopped at " + Hex(run.eip) + " without returning";
    // With two arguments callerEsp is kStackTop - 8. A plain return ends there and gives 0, while
    // a return that removes 8 bytes ends at kStackTop and gives 8.
    run.argBytesRemoved = static_cast<int>(run.esp - callerEsp);
    return run;
}

// No return address is pushed: stack[0] is what ESP points at on entry. Arriving at kReturnAddress
// also ends the run, but counts as a failure unless it is listed in exits.
X86Run X86Emulator::run(std::uint32_t entry, const X86Registers &regs, const std::vector<std::uint32_t> &exits,
                        const std::vector<std::uint32_t> &stack)
{
    exits_ = std::set<std::uint32_t>(exits.begin(), exits.end());
    for (std::uint32_t exit : exits_)
        map(exit, 1);  // the code hook sees an exit only where code can be fetched
    std::uint32_t esp = kStackTop;
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        esp -= 4;
        poke32(esp, *it);
    }
    X86Run run = start(entry, regs, esp, kReturnAddress);
    run.ok = run.error.empty() && exits_.count(run.eip) != 0;
    if (run.error.empty() && !run.ok)
        run.error = "stopped at " + Hex(run.eip) + " before any exit";
    exits_.clear();
    return run;
}

// Compares the registers that the usual 32-bit calling conventions require a routine to preserve.
// ESP is not among them; argBytesRemoved shows what became of it.
bool X86Emulator::calleeSavedKept(const X86Registers &before, const X86Registers &after)
{
    return before.ebx == after.ebx && before.esi == after.esi && before.edi == after.edi && before.ebp == after.ebp;
}

}  // namespace testsupport
