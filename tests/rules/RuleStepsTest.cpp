// A page's steps: the trail a page leaves gives each step the rules it was
// declared with, however the apply keeps the trails after the pages end.
#include "rules/RuleSteps.h"
#include "forms/ScriptedUi.h"
#include "rules/Page.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Rules = std::vector<std::string>;

TEST(RuleSteps, EachStepOfAKeptTrailNamesItsOwnRules)
{
    forms::Form form{"Form"};
    forms::CheckBox first{&form, "CkBxFirst", "首项："}, second{&form, "CkBxSecond", "次项"};
    forms::ScriptedUi ui;
    game::PatchWriter writer{[] { return nullptr; }};
    // Grows while the pages end: the trails it holds move.
    std::vector<rules::StepTrail> trails;
    rules::ApplyContext context{
        .game = writer, .ui = ui, .stepsEnded = [&](rules::StepTrail &&trail) { trails.push_back(std::move(trail)); }};
    const rules::ShownRule boxAndGroup[] = {first, "组规则"};
    for (int page = 0; page < 9; ++page) {
        rules::RuleSteps steps(context,
                               {{"one", {first}}, {"none", {}}, {"mixed", boxAndGroup}, {"two", {second, first}}});
        steps.enter("one");
        steps.refused();
    }

    ASSERT_EQ(trails.size(), 9u);
    for (const rules::StepTrail &trail : trails) {
        ASSERT_EQ(trail.steps.size(), 4u);
        EXPECT_EQ(trail.rulesOf(0), Rules{"首项"});
        EXPECT_EQ(trail.rulesOf(1), Rules{});
        EXPECT_EQ(trail.steps[2].rules(), (Rules{"首项", "组规则"}));
        EXPECT_EQ(trail.steps[2].controls(), (Rules{"CkBxFirst", ""}));
        EXPECT_EQ(trail.rulesOf(3), (Rules{"次项", "首项"}));
    }
}

}  // namespace
