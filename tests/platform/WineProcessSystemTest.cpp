// The Windows process system, cross-compiled into a check program
// (windows/ProcessSystemCheck.cpp) and run under wine64 against the Windows
// stand-in game.
#include "tests/support/WineGame.h"

#include <gtest/gtest.h>

namespace {

class WineProcessSystem : public testsupport::WineTest {};

TEST_F(WineProcessSystem, ListsOpensReadsWritesAndReportsTheEndedGame)
{
#ifndef VARN_WINDOWS_PROCESS_CHECK
    GTEST_SKIP() << "this build has no Windows process check program (no mingw-w64 C++ compiler)";
#else
    const auto run = testsupport::runCommand(
        {testsupport::WinePrefix::wine64(), VARN_WINDOWS_PROCESS_CHECK, testsupport::WineGame::executablePath()},
        std::chrono::seconds(120));
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("FAILED"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("ok opening a number no process has reports a missing process"), std::string::npos)
        << "the check ran to its end:\n"
        << run.output;
#endif
}

}  // namespace
