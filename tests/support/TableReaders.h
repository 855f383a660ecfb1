// The readers of the tables and values that the appliers write apart from
// the code that reads them: which code reads each, by the name of its block
// or group in the block-file table (app/patches/BlockFiles.cpp) or of a
// built block, by the address of exact code that is no block ("0x0090A290"), or GameReader
// for the game's own code. A write there changes what the game does only
// when one of its readers is the game or was written in the same apply
// (tests/app/RulesWithoutEffectTest.cpp), and it goes in before its readers
// may run (the write-order check, SystemWriteOrder.h). Bytes inside a block
// (its code and its slots) are read by that block; values in the free
// memory that only code every apply writes reads are not listed, but for
// tables read as one (a row for the whole, after the rows of its entries).
#pragma once

#include <cstdint>
#include <vector>

namespace testsupport {

inline constexpr const char *GameReader = "game";

struct TableReaders {
    std::uint32_t address;
    std::uint32_t length;  // bytes
    // Blank-separated; "A+B": code that runs only with both A and B.
    const char *readers;
    const char *table;  // what it holds, and which page writes it
};

// One row per table or value, in the order of the pages.
const std::vector<TableReaders> &TablesAndTheirReaders();

// The first row whose bytes hold `address`; nullptr for any other address.
const TableReaders *ReadersOf(std::uint32_t address);

}  // namespace testsupport
