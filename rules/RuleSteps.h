// The steps of a page's applier, in the order it writes them, each with the
// rules it writes as the window shows them. The applier declares its steps
// once and enters each as it comes to it; what the apply says of a refused
// field and of a failed write comes from them:
//
// - every transfer carries the step it was made in (game::Origin), so that
//   a place the apply leaves out after a refused field, and a failed place,
//   name the rules of the steps that wrote into it;
// - a failed write belongs to the rules of the step it failed in.
//
// A rule whose writes lie in several steps (its values checked in one, its
// code written in a later one) is named in each of them.
#pragma once

#include "forms/Control.h"
#include "platform/WritePlan.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rules {

struct ApplyContext;

// A rule as the window shows it: a control (a check box, named as
// RuleNameOf names it) or a group box (by its caption), for a rule of no box
// of its own.
class ShownRule {
public:
    ShownRule(const forms::Control &control) : control_(&control) {}
    ShownRule(const char *group) : group_(group) {}
    // The caption as a rule's name (RuleName).
    std::string name() const;
    // The control's name; empty for a group.
    std::string control() const { return control_ ? control_->name() : std::string(); }

private:
    const forms::Control *control_ = nullptr;
    const char *group_ = nullptr;
};

// A caption as a rule's name: without the blanks around it and the colon,
// equals sign or comma it ends with before its fields.
std::string RuleName(std::string_view caption);
// The name of the rule whose control `control` is: its caption as a rule's
// name, or, where the caption does not name the rule (the same words on two
// tabs, a part of a rule, the first word of its row), the caption of the
// tab, rule or group that holds it.
std::string RuleNameOf(const forms::Control &control);
// Rules' names as a message gives them: each in quotes, joined by "、".
std::string QuotedRules(const std::vector<std::string> &rules);

// One step of an applier as it declares it to RuleSteps: its own name (what
// RuleSteps::enter names) and the rules it writes. It only refers to the
// rules: RuleSteps copies them while it is made, so a braced list of them
// serves.
struct RuleStep {
    RuleStep(const char *name, std::initializer_list<ShownRule> rules) : name(name), rules(rules.begin(), rules.size())
    {
    }
    RuleStep(const char *name, std::span<const ShownRule> rules) : name(name), rules(rules) {}
    const char *name;
    std::span<const ShownRule> rules;
};

// What became of a page's steps in one apply. It is moved, not copied: its
// steps refer to the rules it holds.
struct StepTrail {
    StepTrail() = default;
    StepTrail(StepTrail &&) = default;
    StepTrail &operator=(StepTrail &&) = default;

    struct Step {
        const char *name;
        std::span<const ShownRule> shown;  // in the trail's `shown`
        // Named only when a message needs them: as the window shows them,
        // and the control of each (empty: a group).
        std::vector<std::string> rules() const;
        std::vector<std::string> controls() const;
    };
    std::vector<Step> steps;
    // The rules of all steps, step after step.
    std::vector<ShownRule> shown;
    // The number the writer gave this page's steps in the apply
    // (game::Origin::trail of their transfers).
    std::uint32_t serial = 0;
    // The step in which a field was refused.
    std::optional<std::size_t> refusedIn;
    bool refused = false;  // also before the first step
    // The control of the refused field (empty: not one control).
    std::string refusedField;
    // The step the applier was in when the writing ended (a failed write).
    std::optional<std::size_t> failedIn;

    // The rules of the step in which the writing ended; empty when it did
    // not end in a step of this page.
    std::vector<std::string> failedRules() const;
    // Step `k`; nullptr for a step out of range (-1: before the first step).
    const Step *step(int k) const;
    // The rules of step `k`; none for a step out of range.
    std::vector<std::string> rulesOf(int k) const;
};

// A page's steps while its applier runs: made at its start, it is the
// context's `steps` until it ends, when it hands its trail to the context
// (ApplyContext::stepsEnded).
class RuleSteps {
public:
    RuleSteps(const ApplyContext &context, std::initializer_list<RuleStep> steps);
    ~RuleSteps();
    RuleSteps(const RuleSteps &) = delete;
    RuleSteps &operator=(const RuleSteps &) = delete;

    // The applier comes to the step `name`: the next one, or, after a
    // refusal, a later one (the steps passed over were not written). Any
    // other name is a fault of the applier (std::logic_error). Once the
    // writing has ended, the step it ended in is kept.
    void enter(std::string_view name);
    // A field of the current step was refused: the control `field`, when
    // the check was of one control.
    void refused(const forms::Control *field = nullptr);

private:
    void noteWritingEnded();
    const ApplyContext &context_;
    RuleSteps *outer_;
    // Who made the transfers before this page's steps began.
    game::Origin outerOrigin_;
    StepTrail trail_;
    std::optional<std::size_t> at_;
    bool writingEnded_ = false;
};

// The step `name` of the running page's steps, when the context has them.
void EnterStep(const ApplyContext &context, std::string_view name);

}  // namespace rules
