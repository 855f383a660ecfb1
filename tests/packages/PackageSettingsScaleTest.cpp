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
    // Runs `run`, a load, asking a close at the first of its pumps for which
    // `closeAt` (given the pump's number, from 1) holds, and checks what the
    // window showed at every pump (the user's input held, the bar shown, its
    // position never going back and last at 100) and the close: it waited,
    // came once `run` had ended (`atClose` checks what stands then), and the
    // window closes without a question afterwards. Returns the number of
    // pumps.
    std::size_t runWithProgressChecked(const std::function<void()> &run,
                                       const std::function<bool(std::size_t pump)> &closeAt,
                                       const std::function<void()> &atClose = {})
    {
        struct Pump {
            int holds;
            bool shown;
            int position;
        };
        std::vector<Pump> pumps;
        int closes = 0;
        bool asked = false, closedDuring = true;
        ui.onProcessMessages = [&] {
            pumps.push_back({ui.inputHolds, form->ProgBar.visible(), form->ProgBar.position()});
            if (!asked && closeAt(pumps.size())) {
                asked = true;
                closedDuring = form->FormCloseQuery();
            }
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
        EXPECT_TRUE(asked);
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
// effect rows (at the start, whose effect packages take the bar's first
// half, over its second half), the window's messages let run in between
// with the user's input held. A close meanwhile is not refused for good:
// the window closes once the load has ended, without a question.
TEST_F(GeneratedSettings, ALoadShowsItsProgressAndACloseWaitsForItsEnd)
{
    GeneratedData data;
    data.waiting = 10;
    const struct {
        const char *what;
        std::function<void()> before, load;
        std::function<bool(std::size_t pump)> closeAt;  // within the settings load
    } loads[] = {
        {"the load command", [&] { start(data); },
         [&] {
             ui.fileAnswers.push_back((dir / "s.varn").string());
             form->SpBtnLoad.click();
         },
         [](std::size_t pump) { return pump == 60; }},
        {"the start",
         [&] {
             data.install(dir);
             writeFile("ZIZUZUZEV.ini", "\r\n" + (dir / "s.varn").string() + "\r\n\r\n\r\n\r\n\r\n\r\n");
         },
         [&] { form->FormShow(); }, [&](std::size_t) { return form->ProgBar.position() >= 75; }},
    };
    for (const auto &[what, before, load, closeAt] : loads) {
        SCOPED_TRACE(what);
        reset();
        before();
        const std::size_t pumps = runWithProgressChecked(load, closeAt);
        EXPECT_EQ(ui.messages.size(), 1u) << "the values that wait";
        EXPECT_EQ(form->SkillEffectTable[118]->Params[2]->StringValue, "v118");
        EXPECT_GE(pumps, 120u) << "after every row read and taken";
    }
}

// A reload of the effect list shows how far it has come as the load does:
// the progress bar up to 100 over the effects loaded and the waiting values
// taken, the window's messages let run in between with the user's input
// held. A close once the packages are in (as the waiting values are taken)
// waits: the window closes once the reload has ended and said what it did.
TEST_F(GeneratedSettings, AReloadShowsItsProgressAndACloseWaitsForItsEnd)
{
    GeneratedData data;
    start(data);
    form->EffectValuesWaiting = data.waitingForLoaded();
    const std::size_t pumps = runWithProgressChecked(
        [&] { form->SpBtnEffectRefresh.click(); }, [&](std::size_t) { return form->ProgBar.position() > 90; },
        [&] {
            EXPECT_EQ(ui.messages.size(), 1u) << "after its box";
            EXPECT_EQ(ui.inputHolds, 0);
        });
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].find("有60个特技效果重新加载，取回了等待它们的参数值"), std::string::npos)
        << ui.messages[0];
    EXPECT_EQ(form->SkillEffectTable[118]->Params[2]->StringValue, "v118");
    EXPECT_GE(pumps, 60u) << "through the effects loaded and the values taken";
}

// A close asked while the effect packages load, at the start or by a
// reload, takes effect at the load's next step: a package of thousands of
// effects shows its progress while its file is read and its items are
// built and their rows filled, and a close asked at any of these steps
// stops it there (the bar moves no more, no row comes in after it); the
// window closes at once, without a question, the start goes no further (no
// package listed, no settings file loaded) and the reload says nothing of
// what it left undone. A reload shows its bar from its first step, before
// it gathers the values of the effects it had and lets those effects go,
// and a close stops these steps too: while the values are gathered, the
// list as it was; once the effects go, the list empty.
TEST_F(GeneratedSettings, ACloseStopsTheLoadOfTheEffectPackagesAtItsNextStep)
{
    constexpr int Effects = 3000;
    const std::string package = GeneratedData::everyNumberPackage(Effects);
    GeneratedData settings;
    settings.effects = 0;
    settings.waiting = 0;
    // When the close is asked, given the pump's number and that of the
    // package's first pump (0 before it), and how many rows the list holds
    // at the end: -1 those it held at the close, fewer than the package's.
    int from = 0, span = 0;  // the bar the packages take in the load under way
    const struct {
        const char *when;
        std::function<bool(std::size_t pump, std::size_t packageFrom)> closeAt;
        bool reloadOnly;
        int rows;
    } whens[] = {
        {"as the first package begins", [](std::size_t, std::size_t packageFrom) { return packageFrom != 0; }, false,
         -1},
        {"as its file is read or its items built",
         [](std::size_t pump, std::size_t packageFrom) { return packageFrom != 0 && pump == packageFrom + 1; }, false,
         -1},
        {"as its items are built",
         [&](std::size_t, std::size_t packageFrom) {
             return packageFrom != 0 && form->ProgBar.position() >= from + span / 3 * 2 / 3;
         },
         false, -1},
        {"as its rows are filled",
         [&](std::size_t, std::size_t packageFrom) { return packageFrom != 0 && form->LstVwSkillEffect.count() > 0; },
         false, -1},
        {"as the reload begins", [](std::size_t pump, std::size_t) { return pump == 1; }, true, Effects},
        {"as the values it had are gathered", [&](std::size_t, std::size_t) { return form->ProgBar.position() >= 2; },
         true, Effects},
        {"as the effects it had are let go", [&](std::size_t, std::size_t) { return form->ProgBar.position() >= 7; },
         true, 0},
    };
    const struct {
        const char *what;
        std::function<void()> run;
        int from, span;  // the bar the packages take
    } loads[] = {
        {"the start", [&] { form->FormShow(); }, 0, 50},
        {"a reload",
         [&] {
             ui.confirmAnswers = {true};
             form->SpBtnEffectRefresh.click();
         },
         10, 80},
    };
    for (const auto &load : loads)
        for (const auto &when : whens) {
            const bool reload = std::string(load.what) == "a reload";
            if (when.reloadOnly && !reload)
                continue;
            SCOPED_TRACE(std::string(load.what) + ", " + when.when);
            from = load.from;
            span = load.span;
            reset();
            settings.install(dir);
            writeFile("effect-conf/OriginalEffect.vcp", package);
            writeFile("ZIZUZUZEV.ini", "\r\n" + (dir / "s.varn").string() + "\r\n\r\n\r\n\r\n\r\n\r\n");
            if (reload) {
                form->FormShow();
                ui.messages.clear();
            }
            const std::string caption = form->caption();
            struct Pump {
                int position, rows;
            };
            std::vector<Pump> pumps;
            std::size_t askedAt = 0, packageFrom = 0;
            int closes = 0;
            ui.onProcessMessages = [&] {
                pumps.push_back({form->ProgBar.position(), form->LstVwSkillEffect.count()});
                if (!packageFrom && form->ProgBar.position() >= load.from && pumps.back().rows == 0)
                    packageFrom = pumps.size();
                if (!askedAt && when.closeAt(pumps.size(), packageFrom)) {
                    askedAt = pumps.size();
                    EXPECT_FALSE(form->FormCloseQuery()) << "the close waits for the load's next step";
                }
            };
            form->OnCloseAfterStop = [&] {
                ++closes;
                EXPECT_FALSE(form->ProgBar.visible());
            };
            load.run();
            ui.onProcessMessages = nullptr;
            ASSERT_NE(askedAt, 0u);
            EXPECT_EQ(closes, 1);
            EXPECT_EQ(ui.inputHolds, 0);
            EXPECT_FALSE(form->ProgBar.visible());
            for (std::size_t k = askedAt; k < pumps.size(); ++k) {
                EXPECT_EQ(pumps[k].position, pumps[askedAt - 1].position) << "the bar moved at pump " << k + 1;
                EXPECT_EQ(pumps[k].rows, pumps[askedAt - 1].rows) << "a row came in at pump " << k + 1;
            }
            EXPECT_EQ(form->LstVwSkillEffect.count(), pumps[askedAt - 1].rows);
            if (when.rows < 0) {
                EXPECT_GE(pumps[askedAt - 1].position, load.from);
                EXPECT_LT(pumps[askedAt - 1].position, load.from + load.span / 3) << "within the first package";
                EXPECT_LT(form->LstVwSkillEffect.count(), Effects);
            } else {
                EXPECT_LT(pumps[askedAt - 1].position, load.from) << "before the packages";
                EXPECT_EQ(form->LstVwSkillEffect.count(), when.rows);
            }
            EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
            EXPECT_EQ(form->LstVwCMPackage.count(), reload ? settings.packages : 0);
            EXPECT_EQ(form->caption(), caption) << "no settings file loaded";
            EXPECT_TRUE(form->FormCloseQuery()) << "once the load has stopped";
        }
}

}  // namespace
