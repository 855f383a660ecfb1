/*
 * Turns an applier's declared steps into a trail that says which rules a refused field or a failed
 * write belongs to. The RuleSteps constructor copies the steps' rules, takes a serial from the
 * writer and installs itself as the context's current steps. Each enter() then moves the position
 * forward and stamps the writer's origin with it, while refused() and the writer's ended state are
 * recorded against that position. The destructor puts back the outer origin and steps and hands
 * the trail on. Rules are turned into display names only when the trail is asked for them.
 */
#include "rules/RuleSteps.h"

#include "rules/Page.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace rules {

std::string RuleName(std::string_view caption)
{
    // What a caption ends with that leads to the fields after it.
    static constexpr std::string_view kLeads[] = {" ", ":", "=", "：", "、", "，"};
    while (caption.starts_with(' '))
        caption.remove_prefix(1);
    // One pass tries each ending once in table order, so passes repeat until one cuts nothing:
    // "Range :" loses ":" in the first pass and the blank before it in the second.
    for (bool cut = true; cut;) {
        cut = false;
        for (std::string_view lead : kLeads)
            if (caption.ends_with(lead)) {
                caption.remove_suffix(lead.size());
                cut = true;
            }
    }
    return std::string(caption);
}

std::string QuotedRules(const std::vector<std::string> &rules)
{
    std::string text;
    for (const std::string &rule : rules)
        text += (text.empty() ? "“" : "、“") + rule + "”";
    return text;
}

std::string RuleNameOf(const forms::Control &control)
{
    // The army page's attack and defence tabs hold the same controls; the
    // advisor's share is a part of the action-point recovery; a box whose
    // caption only begins its row's sentence ("部队", "武将") is named by its
    // group.
    static constexpr std::pair<std::string_view, const char *> kNamedBy[] = {
        {"RdBtnAtk1", "攻击规则"},
        {"RdBtnAtk2", "攻击规则"},
        {"CkBxMoralePlusA", "攻击规则"},
        {"RdBtnDef1", "防御规则"},
        {"RdBtnDef2", "防御规则"},
        {"CkBxMoralePlusD", "防御规则"},
        {"CkBxAdminRecoverAdvisor", "行动力恢复"},
        {"CkBxAtkHitsPlusAttr", "战法成功率规则"},
        {"CkBxAtkBurstPlus2", "战法和普攻暴击率规则"},
        {"CkBxDamagePlus", "伤害修正规则"},
        {"CkBxFireDamageReduce1", "火与火陷阱规则"},
        {"CkBxFireDamageReduce2", "火与火陷阱规则"},
    };
    for (const auto &[name, rule] : kNamedBy)
        if (control.name() == name)
            return rule;
    return RuleName(control.caption());
}

std::string ShownRule::name() const { return group_ ? RuleName(group_) : RuleNameOf(*control_); }

std::vector<std::string> StepTrail::Step::rules() const
{
    std::vector<std::string> out;
    for (const ShownRule &rule : shown)
        out.push_back(rule.name());
    return out;
}

std::vector<std::string> StepTrail::Step::controls() const
{
    std::vector<std::string> out;
    for (const ShownRule &rule : shown)
        out.push_back(rule.control());
    return out;
}

std::vector<std::string> StepTrail::failedRules() const
{
    return failedIn ? steps[*failedIn].rules() : std::vector<std::string>{};
}

const StepTrail::Step *StepTrail::step(int k) const
{
    // The sign is tested before the cast, since -1 as a size_t would be a huge index.
    return k >= 0 && static_cast<std::size_t>(k) < steps.size() ? &steps[static_cast<std::size_t>(k)] : nullptr;
}

std::vector<std::string> StepTrail::rulesOf(int k) const
{
    const Step *s = step(k);
    return s ? s->rules() : std::vector<std::string>{};
}

RuleSteps::RuleSteps(const ApplyContext &context, std::initializer_list<RuleStep> steps)
    : context_(context), outer_(context.steps), outerOrigin_(context.game.origin())
{
    std::size_t rules = 0;
    for (const RuleStep &step : steps)
        rules += step.rules.size();
    // Room for every rule before the first goes in: the steps' spans into it
    // stay valid.
    trail_.shown.reserve(rules);
    trail_.steps.reserve(steps.size());
    for (const RuleStep &step : steps) {
        trail_.shown.insert(trail_.shown.end(), step.rules.begin(), step.rules.end());
        // Taken right after the insert, last() covers just this step's rules: with steps of 2 and
        // 3 rules, the second step views elements 2 to 4.
        trail_.steps.push_back({step.name, std::span(trail_.shown).last(step.rules.size())});
    }
    trail_.serial = context_.game.newTrail();
    // Transfers made before the first enter() carry this page's serial with step -1.
    context_.game.setOrigin({outerOrigin_.step, trail_.serial, -1});
    context_.steps = this;
}

RuleSteps::~RuleSteps()
{
    // Must come before the trail is moved out: no later enter() would notice a write that failed
    // in the last step.
    noteWritingEnded();
    context_.game.setOrigin(outerOrigin_);
    context_.steps = outer_;
    if (context_.stepsEnded)
        context_.stepsEnded(std::move(trail_));
}

void RuleSteps::noteWritingEnded()
{
    // Latches once, even when no step is entered yet: failedIn then stays empty, and later steps
    // are not blamed for an earlier failure.
    if (context_.game.writingEnded() && !writingEnded_) {
        writingEnded_ = true;
        trail_.failedIn = at_;
    }
}

void RuleSteps::enter(std::string_view name)
{
    // Runs before at_ moves on, so a failed write is charged to the step being left.
    noteWritingEnded();
    const std::size_t from = at_ ? *at_ + 1 : 0;
    const auto found = std::find_if(trail_.steps.begin() + static_cast<std::ptrdiff_t>(from), trail_.steps.end(),
                                    [&](const StepTrail::Step &s) { return s.name == name; });
    const auto k = static_cast<std::size_t>(found - trail_.steps.begin());
    // With steps A, B, C and A current, from is 1: entering B passes, while C (k = 2) throws
    // unless a field was refused. A step already passed is not found, because the search starts
    // after the current one.
    if (found == trail_.steps.end() || (k != from && !trail_.refused))
        throw std::logic_error("step " + std::string(name) + " entered out of its order");
    at_ = k;
    context_.game.setOrigin({outerOrigin_.step, trail_.serial, static_cast<int>(k)});
}

void RuleSteps::refused(const forms::Control *field)
{
    // The first refusal is kept; later ones change neither its step nor its field.
    if (trail_.refused)
        return;
    trail_.refused = true;
    trail_.refusedIn = at_;
    if (field)
        trail_.refusedField = field->name();
}

void EnterStep(const ApplyContext &context, std::string_view name)
{
    if (context.steps)
        context.steps->enter(name);
}

}  // namespace rules
