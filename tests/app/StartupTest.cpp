/*
 * Checks the main window in two stages: as its constructor leaves it, and after FormShow has read
 * the folder it runs in. Tests of the second stage first put effect packages, customize files or
 * ZIZUZUZEV.ini in the test's folder and then call FormShow, because that call is what reads them.
 * The results are then read from the controls, while ui.messages and ui.errors hold what the user
 * would have been told, so silence can be asserted as well as reports. Lines of ZIZUZUZEV.ini are
 * counted from 0 throughout.
 */
#include "common/CipherSettings.h"
#include "common/PackageCipher.h"
#include "tests/app/AppFixture.h"

#include <algorithm>

using testsupport::AppFixture;

class Startup : public AppFixture {};

TEST_F(Startup, ConstructorDefaults)
{
    EXPECT_EQ(form->caption(), "Morav VARN v2.04e");
    EXPECT_EQ(form->clientWidth, 850);
    EXPECT_EQ(form->clientHeight, 600);
    EXPECT_EQ(form->hGameProcess, nullptr);
    // The folder is still unknown here; FormShow fills it in.
    EXPECT_EQ(form->AppPath, "");
    EXPECT_TRUE(form->TimerScan.enabled());
    EXPECT_EQ(form->TimerScan.interval(), 3000);
    EXPECT_TRUE(form->BtnApply.enabled());
    EXPECT_FALSE(form->ProgBar.visible());
    EXPECT_TRUE(form->SpBtnSChn.down());
    EXPECT_FALSE(form->SpBtnTChn.down());
    EXPECT_FALSE(form->SpBtnLog.down());
    EXPECT_FALSE(form->PnlStart.visible());

    EXPECT_EQ(form->GridArmyVsArmy.cell(6, 8), "0.8");
    EXPECT_EQ(form->GridArmyVsArmy.cell(8, 8), "0.8");
    EXPECT_EQ(form->GridArmyVsArmy.cell(2, 1), "0.85");
    // Index 0 reaches the heading cells, so (0, 5) holds a label instead of a factor and the
    // corner (0, 0) stays blank.
    EXPECT_EQ(form->GridArmyVsArmy.cell(0, 5), "冲/木");
    EXPECT_EQ(form->GridArmyVsArmy.cell(0, 0), "");

    EXPECT_TRUE(form->CkLstMoraleDecArea.checked(4));
    EXPECT_EQ(form->CkLstMoraleDecArea.items()[4], "毒泉");
    EXPECT_TRUE(form->CkLstStraFBArea.checked(5));
    EXPECT_EQ(form->CkLstStraFBArea.items()[5], "森林");
    // Boxes 0 to 4 start checked, 5 and 6 clear. The streamed index tells which box failed.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(form->CkLstCalmStatus.checked(i), i <= 4) << i;
}

TEST_F(Startup, SkillListFromDefaultLines)
{
    // Stops the test on a wrong count, since rows 99 and 100 are read below.
    ASSERT_EQ(form->LstVwSkill.count(), 101);
    for (const auto &row : form->LstVwSkill.items())
        EXPECT_EQ(row.SubItems.size(), 17u) << row.Caption;
    const auto &first = form->LstVwSkill.item(0);
    EXPECT_EQ(first.Caption, "0");
    EXPECT_EQ(first.SubItems[0], "飞将");
    EXPECT_EQ(first.SubItems[2], "行军");
    EXPECT_EQ(first.SubItems[3], "4");
    EXPECT_EQ(first.SubItems[4], "0");
    EXPECT_EQ(first.SubItems[9], "38");
    EXPECT_EQ(first.SubItems[10], "");
    EXPECT_EQ(first.SubItems[16], "OOOOXX");
    const auto &last = form->LstVwSkill.item(100);
    // The caption is the skill's own number, not its row: row 100 shows 255.
    EXPECT_EQ(last.Caption, "255");
    // A name made of four blanks must arrive untrimmed.
    EXPECT_EQ(last.SubItems[0], "    ");
    EXPECT_EQ(last.SubItems[16], "XXXXXX");
    EXPECT_EQ(form->LstVwSkill.item(99).SubItems[0], "内助");
}

TEST_F(Startup, FullStartWithPackagesListAndSwitches)
{
    installEffectPackages();
    writeFile("customize/Alpha.vcp", "<P/>");
    // The extension matches in either case, so Beta is listed; the .vcpv and .txt files beside it
    // must not be.
    writeFile("customize/Beta.VCP", "<P/>");
    writeFile("customize/Alpha.vcpv", "values");
    writeFile("customize/readme.txt", "x");
    writeFile("last.varn", "<?xml version=\"1.0\"?><Config/>");
    writeFile("ZIZUZUZEV.ini", "\r\n" + (dir / "last.varn").string() + "\r\nTCHN\r\n\r\n\r\n\r\nLOGO\r\n");

    form->FormShow();

    EXPECT_EQ(form->AppPath, dir.string());
    EXPECT_TRUE(form->PnlStart.visible());
    EXPECT_EQ(form->PnlStart.width, 850);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(ui.errors.empty());
    std::vector<std::string> captions;
    for (const auto &row : form->LstVwCMPackage.items()) {
        captions.push_back(row.Caption);
        EXPECT_EQ(row.SubItems, std::vector<std::string>{""});
    }
    // Directory order is not defined, so the captions are sorted before they are compared.
    std::sort(captions.begin(), captions.end());
    EXPECT_EQ(captions, (std::vector<std::string>{"Alpha", "Beta"}));
    EXPECT_EQ(form->caption(), "Morav VARN v2.04e - [" + (dir / "last.varn").string() + "]");
    EXPECT_TRUE(form->SpBtnTChn.down());
    EXPECT_FALSE(form->SpBtnSChn.down());
    EXPECT_TRUE(form->SpBtnLog.down());
    EXPECT_EQ(readFile("ZIZUZUZEV.ini").substr(0, 2), "\r\n") << "start-up does not write the file";

    form->ImgStartClick();
    EXPECT_FALSE(form->PnlStart.visible());
}

struct SwitchCase {
    const char *name;
    // An empty text means that no file is written at all, which is a different case from a file of
    // blank lines.
    std::string file;
    bool tchn;
    bool log;
};

class StartupSwitches : public AppFixture, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(StartupSwitches, LinesTwoAndSix)
{
    installEffectPackages();
    if (!GetParam().file.empty())
        writeFile("ZIZUZUZEV.ini", GetParam().file);
    form->FormShow();
    EXPECT_EQ(form->SpBtnTChn.down(), GetParam().tchn);
    // The two edition buttons exclude each other, so one expected value settles both.
    EXPECT_EQ(form->SpBtnSChn.down(), !GetParam().tchn);
    EXPECT_EQ(form->SpBtnLog.down(), GetParam().log);
    EXPECT_TRUE(ui.messages.empty()) << "a settings file that does not load is passed over silently";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartupSwitches,
    ::testing::Values(SwitchCase{"NoFile", "", false, false}, SwitchCase{"ShortFile", "x\r\ny\r\n", false, false},
                      SwitchCase{"LowerCase", "\r\n\r\ntchn\r\n\r\n\r\n\r\nlogo\r\n", false, false},
                      SwitchCase{"TrailingBlank", "\r\n\r\nTCHN \r\n\r\n\r\n\r\nLOGO \r\n", false, false},
                      SwitchCase{"LogClosed", "\r\n\r\nSCHN\r\n\r\n\r\n\r\nLOGC\r\n", false, false},
                      // The settings file of line 1 is missing or empty: the switches still take effect.
                      SwitchCase{"MissingSettingsFile", "\r\nnowhere.varn\r\nTCHN\r\n\r\n\r\n\r\nLOGO\r\n", true, true},
                      SwitchCase{"EmptySettingsLine", "\r\n\r\nTCHN\r\n\r\n\r\n\r\nLOGO\r\n", true, true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Startup, MissingSettingsFileLeavesTheCaptionWithoutAFile)
{
    installEffectPackages();
    writeFile("ZIZUZUZEV.ini", "\r\n\r\n");
    form->FormShow();
    EXPECT_EQ(form->caption(), "Morav VARN v2.04e");
}

TEST_F(Startup, BrokenEffectPackageIsReportedAndStartGoesOn)
{
    installEffectPackages();
    // Two kinds of failure at once: one package is missing and another is present but malformed.
    // CustomizeEffect.vcp is left as installed and must add no report.
    std::filesystem::remove(dir / "effect-conf/OriginalEffect.vcp");
    writeFile("effect-conf/AdditionalEffect.vcp", "<not xml");
    writeFile("customize/Alpha.vcp", "<P/>");
    writeFile("ZIZUZUZEV.ini", "\r\n\r\nTCHN\r\n");

    form->FormShow();

    // The streamed front() is evaluated only when the check fails, so it never runs on an empty
    // list.
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    // Comparing whole lists also fixes the order: OriginalEffect is reported before
    // AdditionalEffect.
    EXPECT_EQ(ui.errors,
              (std::vector<std::string>{"无法打开文件 " + (dir / "effect-conf" / "OriginalEffect.vcp").string() + "：找不到文件",
                                        (dir / "effect-conf" / "AdditionalEffect.vcp").string() +
                                            ": Error parsing element attribute"}))
        << "one report per package that failed";
    EXPECT_EQ(form->LstVwCMPackage.count(), 1) << "the package list is still made";
    EXPECT_TRUE(form->SpBtnTChn.down()) << "the settings text file is still honoured";
}

TEST_F(Startup, NoCustomizeFolderGivesEmptyListWithoutMessage)
{
    // Still needed here, because a missing effect package would put a report in ui.errors and hide
    // what this test is about.
    installEffectPackages();
    form->FormShow();
    EXPECT_EQ(form->LstVwCMPackage.count(), 0);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(ui.errors.empty());
}

TEST_F(Startup, EncipheredEffectPackageLoads)
{
    installEffectPackages();
    // An enciphered package is read without a password.
    std::string plain = readFile("effect-conf/CustomizeEffect.vcp");
    // Taken as raw bytes, since the cipher's output may contain zeros. The iterator pair used for
    // writing it back keeps those too.
    std::vector<std::uint8_t> in(plain.begin(), plain.end()), out;
    ASSERT_TRUE(
        common::EncryptPackageStream(in, out, common::PackageOuterKey(), common::InnerKeyFromPassword(12345678)));
    writeFile("effect-conf/CustomizeEffect.vcp", std::string(out.begin(), out.end()));
    form->FormShow();
    // A package that could not be read or parsed would be reported here, so an empty list shows
    // that it was deciphered. FormShow was given no password, although the inner key was made from
    // one.
    EXPECT_TRUE(ui.errors.empty());
}
