#include "app/SettingsTextFile.h"
#include "tests/app/AppFixture.h"

using testsupport::AppFixture;

class SettingsTextFile : public AppFixture {};

TEST_F(SettingsTextFile, UpdateCreatesSevenLinesWhenMissing)
{
    ASSERT_TRUE(app::updateSettingsText(dir.string(), app::LineEdition, "TCHN"));
    EXPECT_EQ(readFile("ZIZUZUZEV.ini"), "\r\n\r\nTCHN\r\n\r\n\r\n\r\n\r\n");
}

TEST_F(SettingsTextFile, ExtraLinesSurviveUpdatesAndEveryLineEnds)
{
    writeFile("ZIZUZUZEV.ini", "a\nb\rc\r\nd\ne\nf\ng\nh7\ni8\nj9");
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(app::updateSettingsText(dir.string(), app::LineLog, i % 2 ? "LOGC" : "LOGO"));
    EXPECT_EQ(settingsLines(), (std::vector<std::string>{"a", "b", "c", "d", "e", "f", "LOGO", "h7", "i8", "j9"}));
}

TEST_F(SettingsTextFile, TextIsGbkOnDisk)
{
    ASSERT_TRUE(app::updateSettingsText(dir.string(), app::LineGamePath, "D:\\游戏\\MORAVPK.EXE"));
    EXPECT_EQ(settingsLines()[0], "D:\\\xD3\xCE\xCF\xB7\\MORAVPK.EXE");
    auto lines = app::readSettingsText(dir.string());
    ASSERT_TRUE(lines);
    EXPECT_EQ((*lines)[0], "D:\\游戏\\MORAVPK.EXE");
}

TEST_F(SettingsTextFile, ReadPadsAndMissingFileIsReported)
{
    EXPECT_FALSE(app::readSettingsText(dir.string()));
    writeFile("ZIZUZUZEV.ini", "");
    auto lines = app::readSettingsText(dir.string());
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->size(), 7u);
}

TEST_F(SettingsTextFile, FailedSaveKeepsTheOldFile)
{
    writeFile("ZIZUZUZEV.ini", "keep\r\n");
    std::filesystem::create_directory(dir / "ZIZUZUZEV.ini.tmp~");  // the temporary file cannot be made
    EXPECT_FALSE(app::updateSettingsText(dir.string(), app::LineEdition, "TCHN"));
    EXPECT_EQ(readFile("ZIZUZUZEV.ini"), "keep\r\n");
}
