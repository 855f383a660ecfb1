// What a refused field says it leaves out, held against what the apply
// writes. With every box on, distinctive values, complete skill rows and a
// file for every block, a whole apply writes every rule; a rule a refusal
// leaves out is one whose writes in its page's step are not all there after
// the refusal: the writes its box changes (its box switched off in a whole
// apply), and the writes of the page's steps that name it that no box
// changes (its code).
#include "app/WriteFailure.h"
#include "rules/FieldRange.h"
#include "rules/RuleSteps.h"
#include "tests/app/AppFixture.h"
#include "tests/support/FakeProcessSystem.h"
#include "tests/support/SystemWriteOrder.h"
#include "tests/support/WriteOrderCheck.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <set>

using platform::GameAddress;
using testsupport::AppFixture;

namespace {

using Bytes = std::map<GameAddress, std::uint8_t>;

// A step of a page's steps: its rules and their controls.
struct PageStep {
    std::vector<std::string> rules;
    std::vector<std::string> controls;
};

// What one apply wrote: the last byte at each address, by the apply's step;
// the addresses each step of a page's steps wrote; its messages and log.
// The transfers are the apply's as the pages made them, before the writer
// joined them into places.
struct Applied {
    std::map<std::string, Bytes> steps;
    Bytes all;  // every step's
    std::map<std::string, std::vector<std::pair<PageStep, std::set<GameAddress>>>> pageSteps;
    std::vector<std::string> messages;
    std::vector<std::string> log;
};

// The addresses at which two applies' bytes differ, or only one wrote.
std::set<GameAddress> Differences(const Bytes &a, const Bytes &b)
{
    std::set<GameAddress> out;
    for (const auto &[address, byte] : a)
        if (const auto other = b.find(address); other == b.end() || other->second != byte)
            out.insert(address);
    for (const auto &[address, byte] : b)
        if (!a.contains(address))
            out.insert(address);
    return out;
}

// The rules the box's second line names as left out, in its order.
std::vector<std::string> NamedAsLeftOut(const std::string &message)
{
    std::vector<std::string> rules;
    const std::string lead = "以下规则这次都没有写入：";
    const std::size_t at = message.find(lead);
    if (at == std::string::npos)
        return rules;
    const std::string open = "“", close = "”";
    for (std::size_t from = at + lead.size();;) {
        const std::size_t begin = message.find(open, from);
        if (begin == std::string::npos || message.compare(from, open.size(), open) != 0)
            return rules;
        const std::size_t end = message.find(close, begin);
        rules.push_back(message.substr(begin + open.size(), end - begin - open.size()));
        from = end + close.size();
        if (message.compare(from, std::string("、").size(), "、") == 0)
            from += std::string("、").size();
    }
}

}  // namespace

class Refusal : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        memory = &addReadyGame(processes);
        distinctiveEverything();
        // Labels other than the game's, so that their rules write bytes of
        // their own.
        for (forms::Edit *label : {&form->EdCommandText, &form->EdMoraleText, &form->EdPopuAText, &form->EdPopuBText})
            label->setText("标签");
        completeSkillRows();
        writeBlockFiles();
        // Each step's transfers are those gathered between its start and its end.
        for (app::TMainForm::ApplyStep &step : form->ApplyOrder)
            step.run = [run = step.run, name = std::string(step.name), this](app::TMainForm &f) {
                const std::size_t from = f.Game().gathered().size();
                if (run)
                    run(f);
                ranges_[name] = {from, f.Game().gathered().size()};
            };
    }

    Applied apply()
    {
        // The army page writes back the game's bytes between the ability
        // routine and its table, where the act-again hook of the last apply
        // may be: every apply finds the same bytes there.
        memory->poke(0x00496B85, std::vector<std::uint8_t>(7, 0));
        memory->clearLog();
        ranges_.clear();
        ui.messages.clear();
        const std::uint64_t base = form->Game().writesDone();
        form->BtnApplyClick();
        EXPECT_EQ(memory->log().size(), form->Game().writesDone() - base) << "one write of the log per transfer";
        EXPECT_EQ(memory->log().size(), form->Game().placesWritten()) << "one transfer per place";
        const auto &log = form->Game().gathered();
        // The writer's count of transfers when the first one was gathered.
        const std::uint64_t first = form->Game().transfers() - form->Game().writesDone() + base - log.size();
        Applied a;
        // Of the transfers gathered, those whose places went in.
        const auto fold = [&](Bytes &bytes, std::set<GameAddress> *addresses, std::size_t from, std::size_t to) {
            for (std::size_t k = from; k < to && k < log.size(); ++k) {
                if (form->Game().fate(k) != game::PatchWriter::Fate::Written)
                    continue;
                for (std::size_t i = 0; i < log[k].bytes.size(); ++i) {
                    const GameAddress address = log[k].address + static_cast<GameAddress>(i);
                    bytes[address] = log[k].bytes[i];
                    if (addresses)
                        addresses->insert(address);
                }
            }
        };
        for (const auto &[name, range] : ranges_)
            fold(a.steps[name], nullptr, range.first, range.second);
        fold(a.all, nullptr, 0, log.size());
        for (const auto &[step, trail] : form->StepTrails) {
            const std::string name(step);
            const std::size_t end = ranges_[name].second;
            auto &steps = a.pageSteps[name];
            for (std::size_t k = 0; k < trail.steps.size(); ++k) {
                std::set<GameAddress> addresses;
                if (trail.steps[k].entered) {
                    std::size_t to = end;
                    for (std::size_t next = k + 1; next < trail.steps.size(); ++next)
                        if (trail.steps[next].entered) {
                            to = trail.steps[next].writes - first;
                            break;
                        }
                    Bytes ignored;
                    fold(ignored, &addresses, trail.steps[k].writes - first, to);
                }
                steps.emplace_back(PageStep{trail.steps[k].rules(), trail.steps[k].controls()}, std::move(addresses));
            }
        }
        a.messages = ui.messages;
        a.log = form->ApplyLogLines;
        return a;
    }

    // The name under which the page's steps name the box, else its own.
    std::string ruleOf(const forms::Control &box, const Applied &whole) const
    {
        for (const auto &[name, steps] : whole.pageSteps)
            for (const auto &[step, addresses] : steps)
                for (std::size_t k = 0; k < step.controls.size(); ++k)
                    if (step.controls[k] == box.name())
                        return step.rules[k];
        return rules::RuleNameOf(box);
    }

    // The rules of the page's step `step` whose writes of the whole apply
    // `refused` lacks, as the intro above says, each with the first address
    // it lacks. A rule's code is what the steps that name it write last (of
    // a step's rules, those whose boxes change a byte own it); a box counts
    // in the page's step when the page's steps name it (or no page's steps
    // do).
    std::map<std::string, GameAddress> leftOut(const std::string &step, const Applied &whole,
                                               const Applied &refused) const
    {
        const Bytes &all = whole.steps.at(step);
        const Bytes &after = refused.steps.count(step) ? refused.steps.at(step) : Bytes{};
        const auto lacks = [&](GameAddress address) {
            const auto there = after.find(address);
            return all.contains(address) && (there == after.end() || there->second != all.at(address));
        };
        const auto &steps = whole.pageSteps.at(step);
        std::map<GameAddress, std::size_t> last;  // the last step that wrote each address
        for (std::size_t k = 0; k < steps.size(); ++k)
            for (GameAddress a : steps[k].second)
                last[a] = k;
        const auto effect = [&](const std::string &rule) -> const std::set<GameAddress> * {
            const auto of = effects_.find(rule);
            if (of == effects_.end() || !of->second.contains(step))
                return nullptr;
            return &of->second.at(step);
        };
        std::map<std::string, std::set<GameAddress>> writes;  // by rule
        for (const auto &[a, k] : last) {
            // Of the step's rules, those whose boxes change the address, else all.
            std::vector<std::string> owners;
            for (const std::string &rule : steps[k].first.rules)
                if (const auto *e = effect(rule); e && e->contains(a))
                    owners.push_back(rule);
            for (const std::string &rule : owners.empty() ? steps[k].first.rules : owners)
                writes[rule].insert(a);
        }
        std::set<std::string> named;  // the rules the page's steps name
        for (const auto &[s, addresses] : steps)
            named.insert(s.rules.begin(), s.rules.end());
        for (const auto &[rule, effects] : effects_)
            if (const auto *e = effect(rule); e && (named.contains(rule) || !labelled(rule, whole)))
                writes[rule].insert(e->begin(), e->end());
        std::map<std::string, GameAddress> out;
        for (const auto &[rule, addresses] : writes)
            if (const auto a = std::ranges::find_if(addresses, lacks); a != addresses.end())
                out.emplace(rule, *a);
        return out;
    }

    // Whether the steps of some page name the rule.
    static bool labelled(const std::string &rule, const Applied &whole)
    {
        for (const auto &[name, steps] : whole.pageSteps)
            for (const auto &[step, addresses] : steps)
                if (std::ranges::find(step.rules, rule) != step.rules.end())
                    return true;
        return false;
    }

    // What each box changes in the whole apply, by the rule's name and the
    // page's step (only the steps of pages with steps), and over all of it.
    void learnEffects(const Applied &whole)
    {
        for (forms::Control *c : form->controls()) {
            auto *box = dynamic_cast<forms::CheckBox *>(c);
            if (!box)
                continue;
            box->setChecked(false);
            Applied off = apply();
            box->setChecked(true);
            ASSERT_EQ(off.messages, std::vector<std::string>{}) << box->name();
            const std::string rule = ruleOf(*box, whole);
            for (const auto &[step, trail] : whole.pageSteps)
                if (auto d = Differences(whole.steps.at(step), off.steps[step]); !d.empty())
                    effects_[rule][step].insert(d.begin(), d.end());
            const std::set<GameAddress> d = Differences(whole.all, off.all);
            owned_[rule].insert(d.begin(), d.end());
        }
    }

    // Refuses each field a check reads (a text that is no number) in turn,
    // applies, and gives it with what that apply did.
    void refuseEachField(const std::function<void(const forms::Control &field, const Applied &refused)> &each)
    {
        for (forms::Control *c : form->controls()) {
            auto *edit = dynamic_cast<rules::RangedEdit *>(c);
            auto *list = dynamic_cast<rules::RangedValueList *>(c);
            if (!edit && !list)
                continue;
            SCOPED_TRACE(c->name());
            const std::string kept = edit ? edit->text() : list->value(1);
            edit ? edit->setText("x") : list->setValue(1, "x");
            const Applied refused = apply();
            edit ? edit->setText(kept) : list->setValue(1, kept);
            each(*c, refused);
        }
    }

    // The same into the game the apply before wrote, for each field read
    // with these settings: a failure at any of its writes leaves every place
    // whole (the check's second reading).
    void refuseEachFieldInASecondApply(const std::function<void(const Applied &refused)> &each)
    {
        const auto check = testsupport::WholeApplyWriteOrderCheck();
        refuseEachField([&](const forms::Control &, const Applied &refused) {
            if (refused.messages.empty())
                return;  // not read with these settings
            EXPECT_EQ(testsupport::Describe(check.run(memory->log(), testsupport::Apply::Second)), "")
                << refused.messages[0];
            each(refused);
        });
    }

    testsupport::FakeProcessSystem processes;
    testsupport::FakeGameMemory *memory = nullptr;
    std::map<std::string, std::pair<std::size_t, std::size_t>> ranges_;
    std::map<std::string, std::map<std::string, std::set<GameAddress>>> effects_;
    std::map<std::string, std::set<GameAddress>> owned_;  // what each box's rule writes in the whole apply
};

// A refused 符节台 bonus ends the politics page before the action-point
// recovery routine, which is written once the engine's values are checked:
// its box and its log say so, and the routine is not written. What the
// page wrote before it stays out too (the steps cut short may have written
// into it), and so does what the 人口 page leads into it.
TEST_F(Refusal, ARefusedBuildingBonusNamesTheRecoveryItLeavesOut)
{
    form->EdAdminBuilding.setText("51");
    const Applied refused = apply();
    const std::string named =
        "因此“内政”页没有写完，以下规则这次都没有写入：“符节台增加行动力”、“各项命令行动力消耗”、"
        "“军团直辖城市限制”、“行动力恢复”、“只能搜索所属地区武将”、“搜索支持多选”、"
        "“军师推荐人数无限制”、“允许控制委任军团”、“委任军团不移动武将”、“委任军团不拆内政设施”、"
        "“造币对大市场和鱼市有效”、“谷仓对军屯农有效”、“造币对不邻接设施有效”、“谷仓对不邻接设施有效”、"
        "“一级设施自动升级为三级”、“港口城市才能够建船厂”、“整备政令解锁六种附加设施”、“单次商人买卖兵粮上限”、"
        "“禁止吸收合并功能”。“人口”页的规则“开启人口系统”、“市场修正”、“农场修正”也因此没有写入。";
    ASSERT_EQ(refused.messages, std::vector<std::string>{"请正确填写符节台额外增加行动力恢复【0～50】\n" + named});
    EXPECT_EQ(
        std::ranges::count(refused.log, "“内政”页的检查未通过：请正确填写符节台额外增加行动力恢复【0～50】 " + named),
        1)
        << "the log says it too";
    EXPECT_FALSE(std::ranges::any_of(memory->log(), [](const testsupport::WriteRecord &w) {
        return w.address <= 0x005986FC && 0x005986FC < w.address + w.bytes.size();
    })) << "the recovery routine";
}

// Every field that a check refuses (a text that is no number) and that ends
// a page names, in its box and its log, exactly the rules whose writes the
// page then lacks; a driver group's refusal says that the apply ended.
TEST_F(Refusal, EachRefusedFieldNamesTheRulesItLeavesOut)
{
    const Applied whole = apply();
    ASSERT_EQ(whole.messages, std::vector<std::string>{});
    ASSERT_FALSE(whole.pageSteps.empty());
    ASSERT_NO_FATAL_FAILURE(learnEffects(whole));
    std::set<std::string> pagesRefused;
    int groupsRefused = 0;
    refuseEachField([&](const forms::Control &, const Applied &refused) {
        if (refused.messages.empty())
            return;  // not read with these settings
        ASSERT_EQ(refused.messages.size(), 1u);
        const std::string &message = refused.messages[0];
        const auto trail = std::ranges::find_if(form->StepTrails, [](const auto &t) { return t.second.refused; });
        // A driver group (with steps of its own or none) ends the apply.
        if (trail == form->StepTrails.end() || trail->first.ends_with("Group") || trail->first.ends_with("Groups")) {
            EXPECT_NE(message.find("\n应用修改已就此中止"), std::string::npos) << message;
            ++groupsRefused;
            return;
        }
        const std::string step(trail->first);
        pagesRefused.insert(step);
        const std::vector<std::string> named = NamedAsLeftOut(message);
        const std::set<std::string> said(named.begin(), named.end());
        const std::map<std::string, GameAddress> lacking = leftOut(step, whole, refused);
        // The page's list also names the rules of the places left out that
        // other steps of its tab wrote into (the troop statuses' of the 部队
        // tab with the army page's).
        std::optional<std::set<std::string>> lackingInTab;
        const auto lacksInTab = [&](const std::string &rule) {
            if (lacking.contains(rule))
                return true;
            if (!lackingInTab) {
                lackingInTab.emplace();
                for (const auto &[other, steps] : whole.pageSteps)
                    if (other != step && form->StepCaption(other) == form->StepCaption(step))
                        for (const auto &[r, address] : leftOut(other, whole, refused))
                            lackingInTab->insert(r);
            }
            return lackingInTab->contains(rule);
        };
        std::string written, unsaid;
        for (const std::string &rule : said)
            if (!lacksInTab(rule))
                written += " “" + rule + "”";
        for (const auto &[rule, address] : lacking)
            if (!said.contains(rule))
                unsaid += " “" + rule + "”(" + std::to_string(address) + ")";
        EXPECT_EQ(written, "") << "named, though written whole: " << message;
        EXPECT_EQ(unsaid, "") << "left out, though not named: " << message;
        const std::string line = message.substr(0, message.find('\n')) + " " + message.substr(message.find('\n') + 1);
        EXPECT_TRUE(std::ranges::any_of(refused.log, [&](const std::string &l) { return l.ends_with(line); }))
            << "the log says it too";
    });
    EXPECT_EQ(pagesRefused,
              (std::set<std::string>{"ApplyGeneralPage", "ApplyArmyPage", "ApplyTacticsPage", "ApplySpecialEffectPage",
                                     "ApplyStratagemPage", "ApplyShelterPage", "ApplyAuraPage", "ApplyPoliticPage",
                                     "ApplyPopulationPage", "ApplyModSupportPage"}));
    EXPECT_GT(groupsRefused, 0);
}

// A refused army or stratagem field leaves out the 工事 page's auras whose
// hooks lie in the code that page then did not write: the box names them
// after the page's own rules, and their hooks are not written.
TEST_F(Refusal, ARefusalNamesTheAurasItLeavesOutOnTheFieldBuildingPage)
{
    const struct {
        rules::RangedEdit *field;
        std::string named;
        std::vector<GameAddress> hooks;  // where the auras' hooks would go
    } cases[] = {
        {&form->EdTMLimit, "“工事”页的规则“部队攻防”、“气力回复”也因此没有写入。", {0x00496A16, 0x00911E05}},
        {&form->EdStraHitsLL, "“工事”页的规则“计策成功率”、“计策识破率”也因此没有写入。", {0x005AF4A4, 0x005AF4A9}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field->name());
        const std::string kept = c.field->text();
        c.field->setText("x");
        const Applied refused = apply();
        c.field->setText(kept);
        ASSERT_EQ(refused.messages.size(), 1u);
        EXPECT_TRUE(refused.messages[0].ends_with(c.named)) << refused.messages[0];
        EXPECT_TRUE(std::ranges::any_of(refused.log, [&](const std::string &l) { return l.ends_with(c.named); }))
            << "the log says it too";
        for (GameAddress hook : c.hooks)
            EXPECT_FALSE(std::ranges::any_of(memory->log(), [&](const testsupport::WriteRecord &w) {
                return w.address <= hook && hook < w.address + w.bytes.size();
            })) << std::hex << hook;
    }
}

// A refused field in a game an earlier apply wrote with the same settings:
// every place the refused page wrote into that goes in holds the bytes the
// earlier apply left there, so that no block goes in with values the user
// did not set (the tax rates' placeholders, a block file's filler in its
// slots) while the earlier hooks into it stay live; the places its steps
// cut short, and everything that leads into them, keep what they held; and
// a failure at any of the apply's writes leaves every place whole (the
// check's second reading).
TEST_F(Refusal, ARefusedPageWritesNoPlaceOtherThanTheEarlierApplyLeftIt)
{
    const Applied whole = apply();
    ASSERT_EQ(whole.messages, std::vector<std::string>{});
    refuseEachFieldInASecondApply([&](const Applied &refused) {
        std::set<std::uint32_t> trails;
        for (const auto &[step, trail] : form->StepTrails)
            if (trail.refused)
                trails.insert(trail.serial);
        const game::PatchWriter &writer = form->Game();
        std::string changed;
        for (const game::Place &place : writer.places()) {
            const bool refusedPage = std::ranges::any_of(place.origins, [&](const game::Origin &o) {
                return trails.contains(o.trail);
            });
            if (!refusedPage || writer.fate(place.last) != game::PatchWriter::Fate::Written)
                continue;
            for (std::size_t i = 0; i < place.bytes.size(); ++i) {
                const GameAddress a = place.address + static_cast<GameAddress>(i);
                if (const auto was = whole.all.find(a); was != whole.all.end() && was->second != place.bytes[i]) {
                    char at[16];
                    std::snprintf(at, sizeof at, " 0x%08X", a);
                    changed += at;
                    break;
                }
            }
        }
        EXPECT_EQ(changed, "") << "places changed: " << refused.messages[0];
    });
}

// A refused field in a game an earlier apply wrote with other values: no
// place the refused page wrote into goes in, and a failure at any of the
// apply's writes leaves every place whole (the check's second reading).
TEST_F(Refusal, ARefusedPageWithOtherValuesLeavesItsPlacesAsTheyWere)
{
    ASSERT_EQ(apply().messages, std::vector<std::string>{});
    distinctiveEverything();
    refuseEachFieldInASecondApply([&](const Applied &refused) {
        const auto trail = std::ranges::find_if(form->StepTrails, [](const auto &t) { return t.second.refused; });
        if (trail == form->StepTrails.end())
            return;
        const game::PatchWriter &writer = form->Game();
        const auto gathered = writer.gathered();
        std::string written;
        for (const game::Place &place : writer.places())
            if (writer.fate(place.last) == game::PatchWriter::Fate::Written &&
                std::ranges::any_of(place.transfers, [&](std::size_t i) {
                    const char *step = gathered[i].origin.step;
                    return step && std::string_view(step) == trail->first;
                })) {
                char at[16];
                std::snprintf(at, sizeof at, " 0x%08X", place.address);
                written += at;
            }
        EXPECT_EQ(written, "") << "places of the refused page written: " << refused.messages[0];
    });
}

// Over the whole apply: every box's rule owns the bytes its box changes in
// a whole apply (its box switched off); a refused field names, in its box,
// every rule of a box whose bytes the apply then lacks, on any page (that no
// rule is named whose bytes are all there: the test above, by the page's
// steps, which also know a rule's code that no box changes).
TEST_F(Refusal, EachRefusalNamesEveryBoxsRuleWhoseBytesTheWholeApplyLacks)
{
    const Applied whole = apply();
    ASSERT_EQ(whole.messages, std::vector<std::string>{});
    ASSERT_NO_FATAL_FAILURE(learnEffects(whole));
    refuseEachField([&](const forms::Control &, const Applied &refused) {
        if (refused.messages.size() != 1 || refused.messages[0].find("\n应用修改已就此中止") != std::string::npos)
            return;  // not read with these settings, or a driver group's
        const std::string &message = refused.messages[0];
        std::set<std::string> named;
        for (std::size_t from = message.find('\n'); (from = message.find("“", from)) != std::string::npos;) {
            const std::size_t end = message.find("”", from);
            named.insert(message.substr(from + std::string("“").size(), end - from - std::string("“").size()));
            from = end;
        }
        std::string unsaid;
        for (const auto &[rule, addresses] : owned_) {
            const bool lacks = std::ranges::any_of(addresses, [&](GameAddress a) {
                const auto there = refused.all.find(a);
                return whole.all.contains(a) && (there == refused.all.end() || there->second != whole.all.at(a));
            });
            if (lacks && !named.contains(rule))
                unsaid += " “" + rule + "”";
        }
        EXPECT_EQ(unsaid, "") << "left out, though not named: " << message;
    });
}
