// A main window over a write-recording fake game, for the general page's
// tests, and the writes the page and its driver groups must make, written out by hand
// address by address.
#pragma once

#include "tests/app/AppFixture.h"
#include "tests/support/FakeGameMemory.h"
#include "tests/support/FakeProcessSystem.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

using Bytes = std::vector<std::uint8_t>;

// An ordered list of expected writes.
struct Writes {
    std::vector<WriteRecord> list;
    void bytes(std::uint32_t address, Bytes b) { list.push_back({address, std::move(b)}); }
    void u8(std::uint32_t address, std::uint32_t v) { bytes(address, {std::uint8_t(v)}); }
    void u16(std::uint32_t address, std::uint32_t v) { bytes(address, {std::uint8_t(v), std::uint8_t(v >> 8)}); }
    void u32(std::uint32_t address, std::uint32_t v);
    void f32(std::uint32_t address, float v);
};

// What the page applier writes for a state of the page.
struct PageState {
    bool expanded = false;
    int maximum = 0;  // 0: the check box is off
    std::uint32_t expLimit = 3000;
    std::uint32_t trainExpLimit = 2000;
    std::array<std::uint8_t, 48> levelNames{};
    std::uint8_t levelLimit = 3;
    std::optional<std::array<std::int32_t, 15>> levelExp;  // the check box on
    std::uint32_t low = 70, medium = 80, high = 95;
    std::uint32_t levelB = 1, levelA = 2;
    bool crossLevel = false;
    std::uint8_t period = 3;
    std::uint8_t cost = 50;
    int location = 1;
    std::uint32_t coefficient = 60;
    bool independent = false;
};

// What the driver's general groups write for a state of the page.
struct GroupState {
    std::array<std::uint8_t, 12> gains{};
    std::optional<std::uint32_t> meritPercent;  // the check box on
    std::uint32_t meritLimit = 60000;
    std::uint32_t perRank = 4000;
    std::optional<std::array<int, 3>> appoint;  // items of 最高, 文官, 武官 when on
};

// The level-name table of the form's names with the simplified-edition
// switch down (converted to the game's Big5 text).
std::array<std::uint8_t, 48> DefaultLevelNameTable();

// The records written by the fixture's small UI data files.
inline constexpr std::uint32_t kEnableRecordAddress = 0x007F1AD0;        // record 0: 11 22
inline constexpr std::uint32_t kDisableRecordAddress = 0x007F1AD0 + 24;  // record 1: 33

Writes ExpectedPage(const PageState &state);
Writes ExpectedGroups(const GroupState &state);

class GeneralPage : public AppFixture {
protected:
    void SetUp() override;

    // Puts a fresh fake game in the main window (as an attach would).
    FakeGameMemory &attachFake();
    // Lets BtnApplyClick find a fake game process.
    void useFakeProcesses();
    // Puts a step into the apply right after the step named `step`; the
    // step only sets laterStepRan, which tells whether an apply went on past
    // `step`.
    void addLaterStepAfter(std::string_view step);
    // Puts one block file in the program's "blocks" folder, attaches a fresh
    // fake game and reads the folder as an apply does before its first write.
    void supplyBlockFile(const std::string &name, const std::string &contents);

    // Every check box of the page on, with values within their ranges.
    void checkEverything();

    std::vector<std::uint32_t> addresses(const std::vector<WriteRecord> &log) const;

    FakeGameMemory *memory = nullptr;
    FakeProcessSystem processes;
    bool laterStepRan = false;
};

// Describes where two write lists first differ.
std::string FirstDifference(const std::vector<WriteRecord> &actual, const std::vector<WriteRecord> &expected);

}  // namespace testsupport
