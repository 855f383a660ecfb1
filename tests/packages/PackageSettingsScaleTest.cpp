// The package pages' settings over generated data: effects of every parameter
// type spread over the three effect packages, values that wait for effects
// among the loaded ones, automatic packages among names that wait.
#include "tests/app/AppFixture.h"
#include "tests/support/GeneratedPackages.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

using testsupport::AppFixture;
using testsupport::GeneratedData;

namespace {

class GeneratedSettings : public AppFixture {
protected:
    // The program started over `data`'s packages, with its settings file
    // "s.varn".
    void start(const GeneratedData &data)
    {
        data.install(dir);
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
    // Runs `run`, a load, asking a close at its pump `closeAt`, and checks
    // what the window showed at every pump (the user's input held, the bar
    // shown, its position never going back and last at 100) and the close:
    // it waited, came once `run` had ended (`atClose` checks what stands
    // then), and the window closes without a question afterwards. Returns
    // the number of pumps.
    std::size_t runWithProgressChecked(const std::function<void()> &run, std::size_t closeAt,
                                       const std::function<void()> &atClose = {})
    {
        struct Pump {
            int holds;
            bool shown;
            int position;
        };
        std::vector<Pump> pumps;
        int closes = 0;
        bool closedDuring = true;
        ui.onProcessMessages = [&] {
            pumps.push_back({ui.inputHolds, form->ProgBar.visible(), form->ProgBar.position()});
            if (pumps.size() == closeAt)
                closedDuring = form->FormCloseQuery();
        };
        form->OnCloseAfterStop = [&] {
            ++closes;
            EXPECT_FALSE(form->ProgBar.visible()) << "after the load";
            if (atClose)
                atClose();
        };
        run();
        ui.onProcessMessages = nullptr;
        for (std::size_t k = 0; k < pumps.size(); ++k) {
            EXPECT_GT(pumps[k].holds, 0) << k;
            EXPECT_TRUE(pumps[k].shown) << k;
            if (k > 0) {
                EXPECT_GE(pumps[k].position, pumps[k - 1].position) << k;
            }
        }
        EXPECT_TRUE(!pumps.empty() && pumps.back().position == 100);
        EXPECT_FALSE(closedDuring) << "the close waits";
        EXPECT_EQ(closes, 1);
        EXPECT_EQ(ui.inputHolds, 0);
        EXPECT_FALSE(form->ProgBar.visible());
        EXPECT_TRUE(form->FormCloseQuery()) << "once the load has ended";
        return pumps.size();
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

// A load, the command's or the start's of the last settings file, shows how
// far it has come as the apply does: the progress bar up to 100 over the
// effect rows, the window's messages let run in between with the user's
// input held. A close meanwhile is not refused for good: the window closes
// once the load has ended, without a question.
TEST_F(GeneratedSettings, ALoadShowsItsProgressAndACloseWaitsForItsEnd)
{
    GeneratedData data;
    data.waiting = 10;
    const std::vector<std::pair<const char *, std::function<void()>>> loads = {
        {"the load command",
         [&] {
             start(data);
             ui.fileAnswers.push_back((dir / "s.varn").string());
             form->SpBtnLoad.click();
         }},
        {"the start",
         [&] {
             data.install(dir);
             writeFile("ZIZUZUZEV.ini", "\r\n" + (dir / "s.varn").string() + "\r\n\r\n\r\n\r\n\r\n\r\n");
             form->FormShow();
         }},
    };
    for (const auto &[what, load] : loads) {
        SCOPED_TRACE(what);
        reset();
        const std::size_t pumps = runWithProgressChecked(load, 60);
        EXPECT_EQ(ui.messages.size(), 1u) << "the values that wait";
        EXPECT_EQ(form->SkillEffectTable[118]->Params[2]->StringValue, "v118");
        EXPECT_GE(pumps, 120u) << "after every row read and taken";
    }
}

// A reload of the effect list shows how far it has come as the load does:
// the progress bar up to 100 over the effects loaded and the waiting values
// taken, the window's messages let run in between with the user's input
// held. A close meanwhile waits: the window closes once the reload has ended
// and said what it did.
TEST_F(GeneratedSettings, AReloadShowsItsProgressAndACloseWaitsForItsEnd)
{
    GeneratedData data;
    start(data);
    form->EffectValuesWaiting = data.waitingForLoaded();
    const std::size_t pumps = runWithProgressChecked([&] { form->SpBtnEffectRefresh.click(); }, 30, [&] {
        EXPECT_EQ(ui.messages.size(), 1u) << "after its box";
        EXPECT_EQ(ui.inputHolds, 0);
    });
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].find("有60个特技效果重新加载，取回了等待它们的参数值"), std::string::npos)
        << ui.messages[0];
    EXPECT_EQ(form->SkillEffectTable[118]->Params[2]->StringValue, "v118");
    EXPECT_GE(pumps, 60u) << "through the effects loaded and the values taken";
}

}  // namespace
