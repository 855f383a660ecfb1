// The package pages' settings over generated data: effects of every parameter
// type spread over the three effect packages, values that wait for effects
// among the loaded ones, automatic packages among names that wait.
#include "tests/app/AppFixture.h"
#include "tests/support/GeneratedPackages.h"

#include <string>
#include <vector>

using testsupport::AppFixture;
using testsupport::GeneratedData;

namespace {

class GeneratedSettings : public AppFixture {
protected:
    // The program started over `data`'s packages.
    void start(const GeneratedData &data)
    {
        const char *files[] = {"OriginalEffect.vcp", "AdditionalEffect.vcp", "CustomizeEffect.vcp"};
        for (int k = 0; k < 3; ++k)
            writeFile(std::string("effect-conf/") + files[k], data.effectPackage(k));
        for (const std::string &file : data.packageFiles())
            writeFile("customize/" + file, "<P/>");
        writeFile("s.varn", data.settingsFile());
        form->FormShow();
    }
    // The elements SkillEffect and CMPAutoOrder of a file the save writes now.
    std::string saved(const std::string &name)
    {
        form->WriteSettingsXml((dir / name).string());
        const std::string text = readFile(name);
        const std::size_t from = text.find("  <SkillEffect>"), to = text.find("</Config>");
        return from < to && to != std::string::npos ? text.substr(from, to - from) : text;
    }
};

// A load takes every value, and the save writes the file back byte for byte:
// the loaded values and those that wait by number, the automatic packages
// with the names that wait in their places. An effect configuration import
// takes every line, and the list refresh keeps the order.
TEST_F(GeneratedSettings, ALoadAndASaveGiveTheFileBack)
{
    GeneratedData data;
    data.effects = 60;
    data.waiting = 70;  // past the last loaded effect too
    data.packages = 10;
    start(data);
    ASSERT_EQ(form->LstVwSkillEffect.count(), 60);
    ASSERT_EQ(form->LstVwCMPackage.count(), 10);

    form->LoadSettingsFile((dir / "s.varn").string());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].find("有70个特技效果没有加载"), std::string::npos) << ui.messages[0];
    EXPECT_NE(ui.messages[0].find("有1个自动加载的定制包在customize文件夹中没有找到"), std::string::npos)
        << ui.messages[0];
    const auto &p = form->SkillEffectTable[118]->Params;
    EXPECT_EQ(p[0]->Value, 118);
    EXPECT_EQ(p[1]->FloatValue, 0.125f);
    EXPECT_EQ(p[2]->StringValue, "v118");
    EXPECT_EQ(p[3]->Value, 1);
    EXPECT_EQ(p[4]->ItemValues, (std::vector<std::string>{"1", "1", "0"}));
    EXPECT_EQ(form->LstVwSkillEffect.item(59).SubItems[6], "M = a|b");
    EXPECT_EQ(form->AutoOrder(), (std::vector<std::pair<int, std::string>>{
                                     {1, "pkg9"}, {2, "pkg7"}, {3, "pkg5"}, {4, "pkg3"}, {5, "pkg1"}}));
    EXPECT_EQ(saved("t.varn"), data.settingsElements());

    form->SpBtnCMPRefreshClick();
    EXPECT_EQ(saved("u.varn"), data.settingsElements()) << "the refresh keeps the order";

    ui.messages.clear();
    const std::vector<std::string> lines = data.effectConfigLines();
    form->ImportEffectConfigLines(lines, "g.veft");
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    EXPECT_EQ(form->EffectConfigLines(), lines);
    EXPECT_EQ(form->LstVwSkillEffect.item(59).SubItems[6], "M = a|b");
}

}  // namespace
