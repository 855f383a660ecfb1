// Blocks supplied as files: the folder "blocks" beside the program holds
// machine code for blocks this build leaves out because a fact only the
// game's executable holds is missing (docs/blocks-left-out.md).
// One file per block, named by its game address in eight hex digits:
// "008EA870.bin" (the raw bytes) or "008EA870.txt" (hex byte text: pairs of
// hex digits separated by white space, nothing else). Where several blocks share one address
// (alternatives the apply chooses between), the name carries the block's
// letter after the address: "0058E75C-A.bin".
//
// The files are outside input. A file is taken only when its name is the
// name of a block of BlockFileRows(), it is the only file for that block,
// it is a regular file (checked on the opened file, which is opened without
// waiting) that can be read whole within a bounded size, it holds at least one and at
// most the block's length of bytes (exactly it for a block in place of the
// game's code), every offset that the hooks into the block jump to and every
// parameter slot a page sets (labels and slots, each whole) lie inside its bytes, and bytes that
// another block's hook replaces are there; a shorter file is padded with CC
// to the block's length. A block of several pieces is given only when every piece
// was taken. Nothing of a file's content is used as a path. The checks are
// of the form only: the bytes are machine code the program cannot check.
#pragma once

#include "blocks/Block.h"
#include "platform/PatchForms.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <unordered_map>
#include <vector>

namespace app::patches {

// A parameter slot that a page writes into a block by its address.
struct BlockSlot {
    std::uint32_t offset;
    std::uint32_t width;  // bytes
};

// A left-out block that a file may supply (one of them, 00911C40, in place of
// the built ArmyMoraleChange it holds).
struct BlockFileRow {
    std::string_view name;  // the block's name, as the applier looks it up
    platform::GameAddress address;
    std::uint32_t length;                    // the block's length
    std::span<const std::uint32_t> entries;  // offsets that its hooks jump to
    // Rows with the same non-empty group are the pieces of one block: none
    // is given unless all are.
    std::string_view group = {};
    // Bytes the block holds at an offset because another block's hook
    // replaces them there; empty when none.
    std::uint32_t holdsAt = 0;
    std::span<const std::uint8_t> holds = {};
    // The block replaces the game's own code in place, and the game's code
    // runs on at its end: its file must hold exactly its length (padding
    // would stop the game where its code falls through).
    bool inGameCode = false;
    // The parameter slots the applier sets by name, at the offsets the block has.
    std::span<const blocks::Label> labels = {};
    // The letter after the address in the file's name, for blocks that share
    // their address with another; empty for the others.
    std::string_view suffix = {};
    // The slots a page writes into the block by address, besides its labels.
    std::span<const BlockSlot> addressSlots = {};
    // The routines of the program (other blocks, built or from files) that
    // the block's code may call (docs/blocks-left-out.md).
    std::span<const std::uint32_t> calls = {};
};

// The block's file name without its extension: "008EA870", "0058E75C-A".
std::string BlockFileStem(const BlockFileRow &row);

// The blocks of this build that a file may supply.
std::span<const BlockFileRow> BlockFileRows();

// What a block from a file may call, which its bytes do not show: the
// routines its row names and the other pieces of its group. None for any
// other block.
std::vector<platform::GameAddress> FileBlockCalls(const blocks::Block &block);

// The apply step whose applier writes the block (by the step's name in the
// apply's order, app/ApplyDriver.cpp): the page named when its check stops
// the page before the block.
std::string_view WritingStep(const BlockFileRow &row);

// Largest hex-text block file read; a text file beyond it is refused.
inline constexpr std::uintmax_t kMaxBlockTextFile = 64 * 1024;
// Refusals named one by one in the message; further ones are counted.
inline constexpr std::size_t kRefusalsNamed = 20;
// Names in the folder that cannot be a block file's, and the names of a block
// that has several files: the first few in name order are named, the rest
// counted.
inline constexpr std::size_t kStrayNamesNamed = 5;

// The names of a folder's entries, in the order the folder gives them, and
// whether the listing broke off before its end.
struct FolderNames {
    std::vector<std::string> names;
    bool broken = false;
};
FolderNames ListFolderNames(const std::filesystem::path &folder);

class SuppliedBlocks {
public:
    // Reads every file of `folder` (a missing folder supplies nothing),
    // dropping what an earlier load took. A listing of the folder that
    // breaks off takes no file: the names not read could be a second file
    // of a block or a piece of its group.
    void load(const std::filesystem::path &folder, std::span<const BlockFileRow> rows = BlockFileRows(),
              const std::function<FolderNames(const std::filesystem::path &)> &list = ListFolderNames);

    // The rules whose code a block or group is, as the window shows them
    // (the refusal of a group that lacks a file names them rather than the
    // group); empty, or an empty answer: the group is named by its own name.
    std::function<std::vector<std::string>(std::string_view name)> rulesOf;

    // The block of that name as its file supplied it, padded to its length;
    // nullptr when no file supplied it (or a piece of its group is missing).
    // Its `calls` are its row's.
    const blocks::Block *find(std::string_view name) const;
    // The same, without counting as asked by an applier (for the places
    // of the program's blocks, PatchWriter::blockPlaces).
    const blocks::Block *supplied(std::string_view name) const;
    const blocks::Block *supplied(const BlockFileRow &row) const;

    // One line per refused file, naming it and why: at most kRefusalsNamed,
    // then one line with the count of the other files refused; names that
    // cannot be a block file's make one line together.
    const std::vector<std::string> &refused() const { return refused_; }
    // Whether files supplied the block of that name, or every piece of the
    // group of that name (BlockFileRow::name, BlockFileRow::group).
    bool gave(std::string_view name) const;
    // Whether a file of the right form was read for the block of that name
    // (BlockFileRow::name), also when it was not taken because another piece
    // of its group was missing.
    bool read(std::string_view name) const { return read_.contains(name); }
    // The names `gave` and `read` answer for, as one value that two loads
    // leaving the same answers share.
    using Names = std::set<std::string_view, std::less<>>;
    std::pair<const Names &, const Names &> answers() const { return {given_, read_}; }
    // The file that supplied the block of that name, as messages name it
    // ("blocks/0058E75C-A.bin"); empty when no file did.
    std::string_view file(std::string_view name) const;
    // One line per block taken from a file, for the apply's log.
    const std::vector<std::string> &taken() const { return taken_; }
    // Takes why the apply leaves out the block or group `name` (its row's
    // name or group), for each block of it taken from a file that has no
    // cause yet: the first cause given since the load is the one.
    void leaveOut(std::string_view name, const std::string &why);
    // One line per block taken from a file that the apply since the load did
    // not write (no applier asked for it, or its address was not written as
    // a block: `written`), with its cause as leaveOut took it.
    std::vector<std::string> notWritten(const std::function<bool(platform::GameAddress)> &written) const;

private:
    struct Entry {
        const BlockFileRow *row;
        std::vector<std::uint8_t> bytes;
        blocks::Block block;
        std::string file;            // as messages name it
        std::string hex;             // its address, as messages name it
        std::size_t supplied;        // bytes of the file, before the padding
        mutable bool asked = false;  // an applier asked for it since the load
        std::string leftOut;         // why the apply leaves it out (empty: not said)
    };
    // The steps of a load: one block's file (several names: all refused) read,
    // parsed and checked, then the blocks of several pieces kept whole.
    void take(const std::filesystem::path &folder, const BlockFileRow &row, const std::vector<std::string> &names);
    void group(std::span<const BlockFileRow> rows);
    // A refusal of `files` files: named while fewer than kRefusalsNamed
    // are, else counted.
    void refuse(std::string line, std::size_t files = 1);
    // The entry of the block of that name; nullptr when none was taken.
    const Entry *entry(std::string_view name) const;
    std::vector<std::unique_ptr<Entry>> entries_;
    // The blocks of entries_ by their row, made at the first ask after a load.
    mutable std::unordered_map<const BlockFileRow *, const blocks::Block *> byRow_;
    mutable bool byRowMade_ = false;
    std::vector<std::string> refused_;
    std::vector<std::string> taken_;
    Names given_;  // names and groups supplied whole
    Names read_;   // names whose file had the block's form
    std::size_t unnamedFiles_ = 0;                   // files of the refusals not named
};

// The game's free memory, where the program puts its blocks and tables; below
// it lies the game's own image.
inline constexpr platform::GameAddress FreeMemoryBegin = 0x008A0000;
inline constexpr platform::GameAddress FreeMemoryEnd = 0x00920000;
// Beyond it, the program's data: the skill tables and the lists the blocks
// keep while the game runs.
inline constexpr platform::GameAddress DataMemoryBegin = 0x00980000;
inline constexpr platform::GameAddress DataMemoryEnd = 0x009A0000;

// The places of the program's blocks that share a byte with [begin, end):
// the built blocks (of the base patches and of the pages, also those in
// place of the game's own code) and the blocks a file may supply, with
// their bytes when `supplied` holds them (PatchWriter::setBlockPlaces).
// Of the blocks over the game's code, two keep the contract of the game's
// routine they replace (BlockPlace::keepsGameRoutine), so that the blocks
// calling it call the game's routine while they are not written: the effect
// layer's effect test at 0x004890F0 (the game's skill test) and the battle
// page's assist chance at 0x00585510, which the field-building page's
// assist block calls.
std::vector<game::BlockPlace> BlockPlacesIn(platform::GameAddress begin, platform::GameAddress end,
                                           const SuppliedBlocks &supplied);

}  // namespace app::patches
