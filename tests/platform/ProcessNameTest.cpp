/*
 * Checks, over a table of inputs, how processNameFromProc picks a process's name from its raw
 * command line and its comm text.
 */
#include "platform/ProcessSystem.h"

#include <gtest/gtest.h>

using namespace std::string_literals;

TEST(ProcessName, TakesBaseNameOfFirstCommandWordElseComm)
{
    struct Case {
        std::string cmdline;
        std::string comm;
        std::string expected;
    };
    // The s suffix keeps the NUL bytes between arguments, where a plain literal would end at the
    // first. So "/some/dir/\0arg\0" really carries a second word, and its result dirproc shows
    // that an empty base name falls back to comm, not to arg.
    const Case cases[] = {
        {"C:\\Games\\Morav\\MORAVPK.EXE\0"s, "MORAVPK.EXE\n", "MORAVPK.EXE"},
        {"Z:\\home\\u\\morav\\moravpk.exe\0-x\0"s, "moravpk.exe\n", "moravpk.exe"},
        {"/usr/bin/bash\0-c\0echo\0"s, "bash\n", "bash"},
        {"./MORAVPK.EXE\0"s, "MORAVPK.EXE\n", "MORAVPK.EXE"},
        {"/opt/games/some\\mixed/C:\\x\\MORAVPK.EXE\0"s, "x\n", "MORAVPK.EXE"},
        {"MORAVPK.EXE\0"s, "MORAVPK.EXE\n", "MORAVPK.EXE"},
        {" MORAVPK.EXE \0"s, "x\n", " MORAVPK.EXE "},  // blanks are the caller's to trim
        // No usable first word: the kernel's short name.
        {""s, "kthreadd\n", "kthreadd"},
        {"\0\0"s, "worker\n", "worker"},
        {"/some/dir/\0arg\0"s, "dirproc\n", "dirproc"},
        {""s, "", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(platform::processNameFromProc(c.cmdline, c.comm), c.expected) << "cmdline '" << c.cmdline << "'";
}
