# Machine-code blocks written into the game's memory.
#
# Each block is one NASM source: `bits 32`, `org` at the block's game address,
# padded with CC to its exact length and checked at assembly time, e.g.
#
#     bits 32
#     org 0x008E8828
#     percentage:
#         ...
#     slot_factor:            ; parameter slots are labels, checked here
#     %if slot_factor - $$ != 6
#     %error "slot_factor must sit at offset 6"
#     %endif
#         ...
#         times 24-($-$$) db 0xCC
#     %if ($-$$) != 24
#     %error "the block must be 24 bytes long"
#     %endif
#
#   varn_blocks(<target> [SOURCES <file.asm>...])
#
# assembles the sources (by default every .asm file below the calling
# folder), and builds into <target> a registry of the blocks:
#
#   #include "blocks/<name>.h"   // <name>: <target> without its "varn_" prefix
#   const blocks::Block *b = blocks::<name>::find("Percentage");  // nullptr when not built
#   b->address, b->bytes, b->offsetOf("slot_factor"), b->branches
#
# A block's name is its source's file name without extension; names are unique
# per target. Labels without "." are exported with their offsets (entry points
# and parameter slots); every rel32 call or jump of the block is listed with
# its target so that tests can check where the block leads. Sources may
# %include files from their own folder, and GameRoutines.inc (app/patches/),
# the named addresses of the game's routines and of the
# base routines.
#
# Call varn_blocks from the CMakeLists.txt that creates <target>, after it.

if(CMAKE_SCRIPT_MODE_FILE AND VARN_BLOCKS_EMBED)
  # ---------------------------------------------------------------------------
  # Build step: turns the assembled blocks into a C++ registry.
  # Inputs: NAMESPACE, OUT, WORKDIR, NAMES (a ";"-list of block names).
  # ---------------------------------------------------------------------------
  function(_varn_hex_le hex out)   # "40888E00" (bytes in memory order) -> 0x008E8840
    string(SUBSTRING ${hex} 0 2 b0)
    string(SUBSTRING ${hex} 2 2 b1)
    string(SUBSTRING ${hex} 4 2 b2)
    string(SUBSTRING ${hex} 6 2 b3)
    set(${out} "0x${b3}${b2}${b1}${b0}" PARENT_SCOPE)
  endfunction()

  set(body "")
  set(table "")
  foreach(name ${NAMES})
    set(bin ${WORKDIR}/${name}.bin)
    set(lst ${WORKDIR}/${name}.lst)
    set(map ${WORKDIR}/${name}.map)

    # Origin and labels from the map file.
    file(STRINGS ${map} maplines)
    set(origin "")
    set(want_origin FALSE)
    set(in_symbols FALSE)
    set(labels "")
    foreach(line IN LISTS maplines)
      if(want_origin AND line MATCHES "^([0-9A-Fa-f]+)$")
        set(origin ${CMAKE_MATCH_1})
        set(want_origin FALSE)
      elseif(line MATCHES "^-- Program origin")
        set(want_origin TRUE)
      elseif(line MATCHES "^-- Symbols")
        set(in_symbols TRUE)
      elseif(in_symbols AND line MATCHES "^ *([0-9A-Fa-f]+) +[0-9A-Fa-f]+ +([A-Za-z_][A-Za-z0-9_]*)$")
        list(APPEND labels "${CMAKE_MATCH_2}=${CMAKE_MATCH_1}")
      endif()
    endforeach()
    if(origin STREQUAL "")
      message(FATAL_ERROR "${name}: the block has no org (no program origin in ${map})")
    endif()
    math(EXPR origin_value "0x${origin}" OUTPUT_FORMAT HEXADECIMAL)

    # Bytes.
    file(READ ${bin} hex HEX)
    string(LENGTH "${hex}" hexlen)
    math(EXPR size "${hexlen} / 2")
    if(size EQUAL 0)
      message(FATAL_ERROR "${name}: the block is empty")
    endif()
    string(TOUPPER "${hex}" hex)
    string(REGEX REPLACE "([0-9A-F][0-9A-F])" "0x\\1," bytes "${hex}")
    string(REGEX REPLACE "((0x..,){16})" "\\1\n    " bytes "${bytes}")

    # Rel32 calls and jumps from the listing: E8/E9/0F 8x with a 4-byte
    # displacement, on a line whose instruction is a call or a jump. NASM shows
    # the absolute target in parentheses when it lies outside the block.
    file(STRINGS ${lst} lstlines)
    set(branches "")
    foreach(line IN LISTS lstlines)
      if(line MATCHES "^ *[0-9]+ ([0-9A-F]+) ([0-9A-F()]+) +(<[0-9]+> +)?([A-Za-z_.][A-Za-z0-9_.]*: *)?([A-Za-z]+)")
        set(off ${CMAKE_MATCH_1})
        set(code ${CMAKE_MATCH_2})
        string(TOLOWER "${CMAKE_MATCH_5}" mnemonic)
        if(mnemonic MATCHES "^(call|jmp|j[a-z]+)$")
          set(target "")
          if(code MATCHES "^(E8|E9|0F8[0-9A-F])\\(([0-9A-F]+)\\)$")
            _varn_hex_le(${CMAKE_MATCH_2} target)
          elseif(code MATCHES "^(E8|E9|0F8[0-9A-F])([0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F][0-9A-F])$")
            string(LENGTH ${CMAKE_MATCH_1} oplen)
            math(EXPR ilen "${oplen} / 2 + 4")
            _varn_hex_le(${CMAKE_MATCH_2} rel)
            math(EXPR target "(0x${origin} + 0x${off} + ${ilen} + ${rel}) & 0xFFFFFFFF" OUTPUT_FORMAT HEXADECIMAL)
          endif()
          if(NOT target STREQUAL "")
            string(APPEND branches "{0x${off}u, ${target}u}, ")
          endif()
        endif()
      endif()
    endforeach()

    set(labeltext "")
    foreach(entry ${labels})
      string(REGEX MATCH "^([^=]+)=(.+)$" _ ${entry})
      math(EXPR loff "0x${CMAKE_MATCH_2} - 0x${origin}")
      string(APPEND labeltext "{\"${CMAKE_MATCH_1}\", ${loff}u}, ")
    endforeach()

    string(APPEND body "constexpr std::uint8_t k${name}Bytes[${size}] = {\n    ${bytes}\n};\n")
    set(labelspan "{}")
    if(NOT labeltext STREQUAL "")
      string(APPEND body "constexpr Label k${name}Labels[] = {${labeltext}};\n")
      set(labelspan "k${name}Labels")
    endif()
    set(branchspan "{}")
    if(NOT branches STREQUAL "")
      string(APPEND body "constexpr Branch k${name}Branches[] = {${branches}};\n")
      set(branchspan "k${name}Branches")
    endif()
    string(APPEND table "    {\"${name}\", ${origin_value}u, k${name}Bytes, ${labelspan}, ${branchspan}},\n")
  endforeach()

  set(text "// Generated by cmake/Blocks.cmake from the assembly sources; do not edit.\n")
  string(APPEND text "#include \"blocks/${NAMESPACE}.h\"\n\n#include <algorithm>\n#include <vector>\n\nnamespace blocks::${NAMESPACE} {\nnamespace {\n\n")
  if(table STREQUAL "")
    string(APPEND text "constexpr std::span<const Block> kBlocks;\n\n}  // namespace\n\n")
  else()
    string(APPEND text "${body}\nconstexpr Block kBlocks[] = {\n${table}};\n\n}  // namespace\n\n")
  endif()
  string(APPEND text "std::span<const Block> all() { return kBlocks; }\n\n")
  # The blocks by name, sorted once (the first of a name in source order
  # first): a look-up is a binary search.
  string(APPEND text "const Block *find(std::string_view name)\n{\n"
    "    static const std::vector<const Block *> byName = [] {\n"
    "        std::vector<const Block *> sorted;\n"
    "        for (const Block &b : kBlocks)\n"
    "            sorted.push_back(&b);\n"
    "        std::ranges::stable_sort(sorted, {}, &Block::name);\n"
    "        return sorted;\n"
    "    }();\n"
    "    const auto found = std::ranges::lower_bound(byName, name, {}, &Block::name);\n"
    "    return found != byName.end() && (*found)->name == name ? *found : nullptr;\n}\n\n")
  string(APPEND text "}  // namespace blocks::${NAMESPACE}\n")
  file(WRITE ${OUT}.tmp "${text}")
  file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
  file(REMOVE ${OUT}.tmp)
  return()
endif()

# -----------------------------------------------------------------------------
# Configure step.
# -----------------------------------------------------------------------------
find_program(VARN_NASM nasm REQUIRED)
set(VARN_BLOCKS_SCRIPT ${CMAKE_CURRENT_LIST_FILE})
set(VARN_BLOCKS_INCLUDE_DIR ${PROJECT_BINARY_DIR}/generated)
# Folder of GameRoutines.inc, on every block's include path.
set(VARN_BLOCKS_SHARED_DIR ${PROJECT_SOURCE_DIR}/app/patches)

# The block type shared by every registry.
file(CONFIGURE OUTPUT ${VARN_BLOCKS_INCLUDE_DIR}/blocks/Block.h @ONLY CONTENT [[
// Generated by cmake/Blocks.cmake; do not edit.
// A machine-code block assembled from its source at build time.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace blocks {

// A label of the source (an entry point or a parameter slot), by offset.
struct Label {
    std::string_view name;
    std::uint32_t offset;
};

// A rel32 call or jump of the block: where its opcode starts and where it lands.
struct Branch {
    std::uint32_t offset;
    std::uint32_t target;
};

struct Block {
    std::string_view name;              // the source's file name without extension
    std::uint32_t address;              // game address (the source's org)
    std::span<const std::uint8_t> bytes;
    std::span<const Label> labels;
    std::span<const Branch> branches;
    // For a block from a file, whose bytes the program cannot read as code:
    // the addresses outside it that its code may call or jump to (its
    // group's other blocks, the routines the program writes for it).
    std::span<const std::uint32_t> calls = {};

    std::uint32_t size() const { return static_cast<std::uint32_t>(bytes.size()); }
    std::uint32_t end() const { return address + size(); }
    bool contains(std::uint32_t a) const { return a >= address && a < end(); }

    std::optional<std::uint32_t> offsetOf(std::string_view label) const
    {
        for (const Label &l : labels)
            if (l.name == label)
                return l.offset;
        return std::nullopt;
    }
    // Game address of a label; throws std::out_of_range when the source has no such label.
    std::uint32_t addressOf(std::string_view label) const
    {
        if (auto o = offsetOf(label))
            return address + *o;
        throw std::out_of_range("block " + std::string(name) + " has no label " + std::string(label));
    }
};

}  // namespace blocks
]])

function(varn_blocks target)
  cmake_parse_arguments(B "" "" "SOURCES" ${ARGN})
  if(NOT B_SOURCES)
    file(GLOB_RECURSE B_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.asm)
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    message(FATAL_ERROR "varn_blocks(${target}): the target has no sources of its own to add the blocks to")
  endif()
  string(REGEX REPLACE "^varn_" "" ns ${target})
  set(workdir ${CMAKE_CURRENT_BINARY_DIR}/blocks_${ns})
  file(MAKE_DIRECTORY ${workdir})

  file(CONFIGURE OUTPUT ${VARN_BLOCKS_INCLUDE_DIR}/blocks/${ns}.h @ONLY CONTENT [[
// Generated by cmake/Blocks.cmake; do not edit.
// The machine-code blocks built into @target@.
#pragma once

#include "blocks/Block.h"

#include <span>
#include <string_view>

namespace blocks::@ns@ {

// Every block of the library, in the order of their source paths.
std::span<const Block> all();
// The block of that name; nullptr when the build has no such block.
const Block *find(std::string_view name);

}  // namespace blocks::@ns@
]])

  set(names "")
  set(outputs "")
  foreach(src ${B_SOURCES})
    get_filename_component(src ${src} ABSOLUTE)
    get_filename_component(name ${src} NAME_WE)
    get_filename_component(dir ${src} DIRECTORY)
    if(NOT name MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
      message(FATAL_ERROR "block source ${src}: the file name must be a C++ identifier")
    endif()
    if(name IN_LIST names)
      message(FATAL_ERROR "block source ${src}: a block named ${name} exists already in ${target}")
    endif()
    list(APPEND names ${name})
    set(bin ${workdir}/${name}.bin)
    set(lst ${workdir}/${name}.lst)
    set(map ${workdir}/${name}.map)
    # NASM's dependency file names the source only, not what it %includes:
    # every include file a block can reach is a dependency of its own.
    file(GLOB includes CONFIGURE_DEPENDS ${dir}/*.inc ${VARN_BLOCKS_SHARED_DIR}/*.inc)
    add_custom_command(
      OUTPUT ${bin} ${lst} ${map}
      COMMAND ${VARN_NASM} -f bin -I${dir}/ -I${VARN_BLOCKS_SHARED_DIR}/ -o ${bin} -l ${lst} --before "[map all ${map}]"
              -MD ${workdir}/${name}.d -MT ${bin} ${src}
      DEPENDS ${src} ${includes}
      DEPFILE ${workdir}/${name}.d
      COMMENT "Assembling block ${name}"
      VERBATIM)
    list(APPEND outputs ${bin} ${lst} ${map})
  endforeach()

  set(cpp ${workdir}/${ns}_blocks.cpp)
  add_custom_command(
    OUTPUT ${cpp}
    COMMAND ${CMAKE_COMMAND} -DVARN_BLOCKS_EMBED=ON -DNAMESPACE=${ns} -DOUT=${cpp} -DWORKDIR=${workdir}
            "-DNAMES=${names}" -P ${VARN_BLOCKS_SCRIPT}
    DEPENDS ${outputs} ${VARN_BLOCKS_SCRIPT}
    COMMENT "Embedding the machine-code blocks of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${cpp})
  target_include_directories(${target} PUBLIC ${VARN_BLOCKS_INCLUDE_DIR})
endfunction()
