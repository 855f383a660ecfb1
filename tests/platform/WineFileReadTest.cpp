// The Windows file readers, cross-compiled into a check program
// (windows/FileReadCheck.cpp) and run under wine64 on a folder of its own.
#include "tests/support/WineGame.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

class WineFileRead : public testsupport::WineTest {};

TEST_F(WineFileRead, ReadsRegularFilesWholeFromTheirStartAndAtOffsetsAndRefusesTheRest)
{
#ifndef VARN_WINDOWS_FILE_READ_CHECK
    GTEST_SKIP() << "this build has no Windows file read check program (no mingw-w64 C++ compiler)";
#else
    char folderName[] = "/tmp/varn-wine-read-XXXXXX";
    ASSERT_NE(::mkdtemp(folderName), nullptr);
    const std::filesystem::path folder = folderName;
    // Wine's drive Z: is the Linux root.
    const auto run = testsupport::runCommand(
        {testsupport::WinePrefix::wine64(), VARN_WINDOWS_FILE_READ_CHECK, "Z:" + folder.string()},
        std::chrono::seconds(120));
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("FAILED"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("ok every file read was checked"), std::string::npos) << "the check ran to its end:\n"
                                                                                    << run.output;
#endif
}

}  // namespace
