// The apply command: attach, wait for the game's data, then gather what every
// page and group writes, in their fixed order, and write it as places once
// every step said what it writes (docs/write-order.md).
#include "app/MainUnit.h"

#include "app/CommandScope.h"
#include "app/WriteFailure.h"
#include "app/patches/BasePatches.h"
#include "app/patches/ExtendedSkillCode.h"
#include "app/patches/UiDataFile.h"
#include "blocks/app.h"
#include "common/Commonfunction.h"
#include "editor/EditorUnit.h"
#include "forms/Ui.h"
#include "packages/PackageWriter.h"
#include "packages/SkillTable.h"
#include "platform/Paths.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace app {

namespace {

constexpr platform::GameAddress ReadinessAddress = 0x0720195C;
constexpr int ReadinessPolls = 100;
constexpr int ReadinessPause = 600;

// The rules of `page` in `pages`, made (none yet) when it is not there.
std::vector<std::string> &RulesOf(RulesByPage &pages, const std::string &page)
{
    auto at = std::ranges::find(pages, page, &RulesByPage::value_type::first);
    if (at == pages.end())
        at = pages.insert(pages.end(), {page, {}});
    return at->second;
}

// `line` on the console too, for a window that closes right after the apply.
std::string OnConsole(std::string line)
{
    std::fprintf(stderr, "%s\n", line.c_str());
    return line;
}

// A text of several lines as one line of a log.
std::string OneLine(std::string text)
{
    std::ranges::replace(text, '\n', ' ');
    return text;
}

void AddRule(std::vector<std::string> &rules, std::string rule)
{
    if (std::ranges::find(rules, rule) == rules.end())
        rules.push_back(std::move(rule));
}

}  // namespace

void TMainForm::SetProgress(int n)
{
    ProgBar.setPosition(n);
    forms::ui().processMessages();
}

TMainForm::WaitResult TMainForm::WaitForGameData()
{
    for (int poll = 1; poll <= ReadinessPolls; ++poll) {
        if (stopRequested_)
            return WaitResult::Stopped;
        std::int32_t ready = -1;
        // A value that cannot be read counts as not ready, unless the read
        // failed because the game is gone.
        if (Game().read(ReadinessAddress, &ready, sizeof ready) && ready >= 0)
            return WaitResult::Ready;
        if (Game().gameGone())
            return WaitResult::GameGone;
        if (poll == ReadinessPolls)
            break;
        forms::ui().sleep(ReadinessPause);
        forms::ui().processMessages();
    }
    return stopRequested_ ? WaitResult::Stopped : WaitResult::NotReady;
}

void TMainForm::InstallBasePatches() { patches::WriteBasePatches(Game()); }

void TMainForm::WriteDriverConstants()
{
    Game().floatValue(0x008A8028, 1.0f);
    Game().floatValue(0x008A802C, 0.5f);
    const blocks::Block *cell = blocks::app::find("DriverCellAddress");
    Game().cave(cell->address, cell->bytes, cell);
}

void TMainForm::ApplyUIDataFile(const std::string &relativePath)
{
    patches::ApplyUiDataFile(Game(), platform::appFile(AppPath, relativePath));
}

rules::ApplyContext TMainForm::applyContext()
{
    return {
        .game = Game(),
        .ui = forms::ui(),
        .convertGameText = SpBtnSChn.down(),
        .baseRoutine = [](platform::GameAddress routine) { return patches::BaseRoutineAt(routine); },
        // A block that calls the extended skill code is usable only in an
        // apply that wrote the part it calls.
        .usable = [this](const blocks::Block *block) { return patches::BlockUsableInApply(block, Game()); },
        .supplied = [this](std::string_view name) { return SuppliedBlocks.find(name); },
        .codeGiven = [this](std::string_view name) { return ruleMarks_.given(name); },
        .applyUiDataFile = [this](const std::string &relativePath) { ApplyUIDataFile(relativePath); },
        // A footprint run tells nothing.
        .log = footprint_ ? std::function<void(const std::string &)>()
                          : [this](const std::string &line) { ApplyLogLines.push_back(line); },
        .leftOut = footprint_
                       ? std::function<void(std::string_view, const std::string &)>()
                       : [this](std::string_view name, const std::string &why) { SuppliedBlocks.leaveOut(name, why); },
        // Within an apply a refused field is told once its step ends, with
        // what it left out.
        .refusal = applying_ ? std::function<void(const std::string &)>(
                                   [this](const std::string &message) { PageCheckFailed(message); })
                             : nullptr,
        .stepsEnded =
            [this](rules::StepTrail &&trail) {
                if (applyStep_ && Game().gathering())
                    StepTrails.emplace_back(applyStep_, std::move(trail));
            },
        .readFailedFor =
            [this](const std::string &blocks) {
                if (failedReadBlocks_.empty())
                    failedReadBlocks_ = blocks;
            },
        .footprint = footprint_,
    };
}

std::string TMainForm::StepCaption(std::string_view step)
{
    std::string page;
    TPages::forEachPageType([&]<class Page>() {
        for (const rules::ApplyEntry<Page> &entry : Page::applyEntries())
            if (std::string_view(entry.step) == step)
                page = static_cast<Page &>(*this).sheets().at(static_cast<std::size_t>(entry.sheet))->caption();
    });
    if (!page.empty())
        return "“" + page + "”页";
    const auto own = std::ranges::find_if(ApplyOrder, [&](const ApplyStep &s) { return s.name == step; });
    return own != ApplyOrder.end() && own->caption ? own->caption : "";
}

std::string TMainForm::PackageWritingEnded()
{
    if (applying_)
        return WritingEndedMessage(Game(), ApplyCommandName, applyStep_ ? WritingPart(applyStep_) : WritePart{},
                                   SuppliedBlocks);
    return WritingEndedMessage(Game(), CustomPackageCommandName, {}, SuppliedBlocks);
}

std::string TMainForm::PackageGameGone()
{
    if (GameStillAttached())
        return {};
    AttachGame();  // the status as it now is
    return GameGoneBeforeMessage(CustomPackageCommandName);
}

const rules::StepTrail *TMainForm::TrailOf(const game::Origin &origin) const
{
    if (!origin.trail)
        return nullptr;
    const auto at = std::ranges::find(StepTrails, origin.trail, [](const auto &named) { return named.second.serial; });
    return at != StepTrails.end() ? &at->second : nullptr;
}

RulesByPage TMainForm::OriginRules(std::span<const game::Origin> origins)
{
    RulesByPage segments;
    for (const game::Origin &origin : origins) {
        std::string where = origin.step ? StepCaption(origin.step) : std::string();
        // An automatic package by its name, as its list shows it.
        if (const auto package = AutoPackageOrigins().find(origin.trail);
            origin.trail && package != AutoPackageOrigins().end())
            where = "定制包“" + package->second + "”";
        std::vector<std::string> &rules = RulesOf(segments, where);
        if (const rules::StepTrail *trail = TrailOf(origin))
            for (std::string &rule : trail->rulesOf(origin.ruleStep))
                AddRule(rules, std::move(rule));
    }
    return segments;
}

void TMainForm::LearnFootprint(const ApplyStep &step)
{
    // The page's steps run to their end once more, each refused field
    // standing in with the value its check gives (ApplyContext::refused):
    // what they gather is every place the page writes in a whole apply
    // (LeaveOutRefusedSteps leaves all of them out), and the later pages
    // find its blocks as a whole apply leaves them, so that what they write
    // into or lead into the page's places goes with those places.
    CommandScope footprint(footprint_);
    step.run(*this);
}

TMainForm::RulesGoingIn TMainForm::RulesWithAPlaceGoingIn(std::span<const game::Place> places,
                                                          const std::vector<char> &out)
{
    RulesGoingIn goingIn;
    std::vector<game::Origin> seen;
    for (std::size_t k = 0; k < places.size(); ++k)
        for (const game::Origin &origin : places[k].origins)
            if (!out[k] && std::ranges::find(seen, origin) == seen.end()) {
                seen.push_back(origin);
                for (const auto &[where, rules] : OriginRules({&origin, 1})) {
                    if (rules.empty())
                        goingIn.emplace(where, "");
                    for (const std::string &rule : rules)
                        goingIn.emplace(where, rule);
                }
            }
    return goingIn;
}

void TMainForm::LeaveOutRefusedSteps()
{
    if (refusals_.empty())
        return;
    const std::span<const game::Place> places = Game().planGathered();
    const std::span<const game::PlannedTransfer> transfers = Game().gathered();
    // The places each refusal leaves out, and every place left out.
    std::vector<std::vector<std::size_t>> leftOutBy;
    std::vector<char> out(places.size(), 0);
    for (const Refusal &refusal : refusals_) {
        // A transfer the refused page's steps made.
        const auto ofPage = [&](std::size_t i) {
            const char *step = transfers[i].origin.step;
            return step && std::string_view(step) == refusal.step;
        };
        // Every place holding a byte of the page's steps (both runs) stays
        // out, and with it everything that leads into one of them.
        std::vector<std::size_t> seeds;
        for (std::size_t k = 0; k < places.size(); ++k)
            if (std::ranges::any_of(places[k].transfers, ofPage))
                seeds.push_back(k);
        leftOutBy.push_back(Game().leaveOut(seeds));
        // The log gives each block of those places the refusal as its
        // cause; a block no transfer of the page wrote, why it goes with
        // the page.
        for (const std::size_t k : leftOutBy.back()) {
            out[k] = 1;
            for (const game::PlannedBlock &block : places[k].blocks) {
                const bool own = std::ranges::any_of(places[k].transfers, [&](std::size_t i) {
                    return ofPage(i) && std::ranges::find(transfers[i].blocks, block.address,
                                                          &game::PlannedBlock::address) != transfers[i].blocks.end();
                });
                if (block.block)
                    SuppliedBlocks.leaveOut(block.block->name,
                                            CheckFailed(refusal.page) + (own ? "" : "，它" + SharesPlacesWith("该页")));
            }
        }
    }
    // Of the rules left out, those with a place going in: their other
    // places went in.
    const RulesGoingIn goingIn = RulesWithAPlaceGoingIn(places, out);
    const auto inApplyOrder = [&](const game::Origin &o) {
        const auto at = std::ranges::find_if(
            ApplyOrder, [&](const ApplyStep &s) { return o.step && std::string_view(s.name) == o.step; });
        return std::pair(at - ApplyOrder.begin(), o.ruleStep);
    };
    for (std::size_t r = 0; r < refusals_.size(); ++r) {
        Refusal &refusal = refusals_[r];
        // The refusal names the rules of every step that wrote into a place
        // left out: of this page, then of the other pages; those with a
        // place going in on a line of their own.
        std::vector<game::Origin> origins;
        for (const std::size_t k : leftOutBy[r])
            for (const game::Origin &origin : places[k].origins)
                if (std::ranges::find(origins, origin) == origins.end())
                    origins.push_back(origin);
        std::ranges::stable_sort(origins, {}, inApplyOrder);
        for (auto &[where, rules] : OriginRules(origins)) {
            if (where.empty() && rules.empty())
                continue;
            const auto step = std::ranges::find_if(
                ApplyOrder, [&](const ApplyStep &s) { return rules.empty() && s.refusalName && s.caption == where; });
            const std::string named = step != ApplyOrder.end() ? step->refusalName : where;
            const auto listOf = [&](const std::string &rule) -> std::vector<std::string> & {
                if (goingIn.contains({where, rule}))
                    return RulesOf(refusal.partly, named);
                return where == refusal.page ? refusal.leftOut : RulesOf(refusal.others, named);
            };
            if (rules.empty())
                listOf("");
            for (std::string &rule : rules) {
                std::vector<std::string> &list = listOf(rule);
                AddRule(list, std::move(rule));
            }
        }
        // The refused field's rule leads, then the other rules of the step
        // it was refused in, each where the refusal names it; the rest of
        // the page follows in the order of the apply.
        std::ranges::stable_sort(refusal.leftOut, {}, [&](const std::string &rule) {
            return std::ranges::find(refusal.first, rule) - refusal.first.begin();
        });
    }
}

WritePart TMainForm::WritingPart(std::string_view step)
{
    WritePart part{.where = StepCaption(step), .blocks = failedReadBlocks_, .writtenBefore = writtenBefore_};
    // A place of the gathered apply: every page and step that wrote into
    // it, by the rules of those steps.
    if (const auto &failed = Game().firstFailedWrite(); failed && !failed->origins.empty()) {
        const auto segments = OriginRules(failed->origins);
        part.where = segments.front().first;
        part.rules = segments.front().second;
        part.others.assign(segments.begin() + 1, segments.end());
        if (std::ranges::any_of(segments, [](const auto &s) { return !s.second.empty(); }))
            return part;
        part.rules.clear();
    }
    // The rules of the page's step it failed in, else those whose code its
    // blocks are.
    for (const auto &[name, trail] : StepTrails)
        if (!step.empty() && name == step && trail.failedIn)
            part.rules = trail.failedRules();
    if (part.rules.empty() && Game().firstFailedWrite())
        for (const std::string &block : FailedBlocks(Game(), part))
            for (std::string &rule : RuleMarks::RulesOfCode(*this, block))
                AddRule(part.rules, std::move(rule));
    return part;
}

void TMainForm::PageCheckFailed(const std::string &message)
{
    if (!refusal_)
        refusal_ = message;
}

std::string TMainForm::FieldRule(const std::string &field) const
{
    const forms::Control *box = find(std::string(Settings.boxOf(field)));
    return box ? rules::RuleNameOf(*box) : std::string();
}

std::string TMainForm::ReportRefusal(bool applyEnds)
{
    if (!refusal_ || !applyStep_)
        return {};
    const std::string page = StepCaption(applyStep_);
    // A page's refusal is shown once every step gathered what it writes,
    // with the rules of the places it left out.
    if (!applyEnds) {
        std::vector<std::string> first;
        for (const auto &[name, trail] : StepTrails)
            if (name == applyStep_ && trail.refused) {
                if (const std::string rule = FieldRule(trail.refusedField); !rule.empty())
                    first.push_back(rule);
                if (trail.refusedIn)
                    for (std::string &rule : trail.rulesOf(static_cast<int>(*trail.refusedIn)))
                        AddRule(first, std::move(rule));
            }
        refusals_.push_back({applyStep_, std::move(first), *refusal_, page, {}, {}});
        refusal_.reset();
        return {};
    }
    ShowRefusals();
    const std::string text = RefusalMessage(*refusal_, page, {}, applyEnds, {}, writtenBefore_);
    refusal_.reset();
    return TellRefusal(page, text);
}

std::string TMainForm::TellRefusal(const std::string &page, const std::string &text)
{
    std::string line = OneLine(CheckFailed(page) + "：" + text);
    ApplyLogLines.push_back(line);
    forms::ui().showMessage(text);
    return line;
}

void TMainForm::ShowRefusals()
{
    std::vector<Refusal> refusals = std::move(refusals_);
    refusals_.clear();
    for (const Refusal &r : refusals)
        TellRefusal(r.page, RefusalMessage(r.message, r.page, r.leftOut, false, r.others, {}, r.partly));
}

void TMainForm::LoadBlockFiles()
{
    SuppliedBlocks.rulesOf = [this](std::string_view name) { return RuleMarks::RulesOfCode(*this, name); };
    SuppliedBlocks.load(platform::appFile(AppPath, "\\blocks"));
    MarkRulesWithoutEffect();
    // The log says what the message box says of the files not used (a
    // group refused for a missing file among them), beside what was taken.
    for (const std::string &line : SuppliedBlocks.taken())
        ApplyLogLines.push_back(line);
    for (const std::string &line : SuppliedBlocks.refused())
        ApplyLogLines.push_back(line);
    if (SuppliedBlocks.refused().empty())
        return;
    std::string message;
    for (const std::string &line : SuppliedBlocks.refused())
        message += line + "\n";
    forms::ui().showMessage(message + "这些块的规则保持游戏原样。");
}

void TMainForm::MarkRulesWithoutEffect()
{
    markedSkillRows_ = LstVwSkill.revision();
    ruleMarks_.mark(*this, SuppliedBlocks, packages::DefaultSkillsComplete(LstVwSkill.items()));
}

void TMainForm::beforeRedraw()
{
    if (!applying_ && (LstVwSkill.revision() != markedSkillRows_ || ruleMarks_.choicesChanged(*this)))
        MarkRulesWithoutEffect();
    // A troop status renamed, ticked or unticked renames the options of
    // the package pages' status lists and their cells.
    FollowStatusRows();
}

void TMainForm::FinishApplyProgress()
{
    ProgBar.setPosition(100);
    forms::ui().processMessages();
    forms::ui().sleep(200);
    ProgBar.setVisible(false);
}

std::vector<TMainForm::ApplyStep> TMainForm::DefaultApplySteps()
{
    // The order binds: later steps overwrite shared addresses and enter the
    // caves of earlier ones; the skill tables go in before the extended skill
    // code and every block calling it, which read them. A step without a
    // function is not built yet and is
    // passed over. A driver group that fails a check ends the whole apply; a
    // page applier handles its own failed check and the apply goes on. The
    // pages' steps are filled below from the page list.
    std::vector<ApplyStep> steps = {
        {"InstallBasePatches", &TMainForm::InstallBasePatches, -1, "基础补丁", "应用修改每次都写入的基础补丁"},
        {"DriverConstants", &TMainForm::WriteDriverConstants, -1, "公用常量与地图格子例程",
         "应用修改每次都写入的公用常量与地图格子例程"},
        {"ApplySkillTable", nullptr, -1},
        {"ApplySkillNameWidth", &TMainForm::ApplySkillNameWidth, 1, "特技扩展代码"},
        {"ApplyGeneralPage", nullptr, -1},
        {"GeneralGroups", nullptr, -1},
        {"ApplyTreasurePage", nullptr, 2},
        {"ApplyArmyPage", nullptr, -1},
        {"ApplyStatusPage", nullptr, 3},
        {"ApplyTacticsPage", nullptr, 4},
        {"NavyGroup", nullptr, -1},
        {"ApplySpecialEffectPage", nullptr, -1},
        {"ApplyStratagemPage", nullptr, -1},
        {"CastleGroups", nullptr, -1},
        {"ApplyShelterPage", nullptr, -1},
        {"ApplyAuraPage", nullptr, -1},
        {"PoliticsAndNationalGroups", nullptr, -1},
        {"ApplyPoliticPage", nullptr, -1},
        {"ApplyPopulationPage", nullptr, -1},
        {"RandomModeGroup", nullptr, -1},
        {"ApplyModSupportPage", nullptr, -1},
        {"DuelRebellionAndAIGroups", nullptr, 80},
        {"ApplySkillEffects", nullptr, 90},
        {"ApplyAutoPackages", nullptr, 100},
    };
    TPages::forEachPageType([&]<class Page>() {
        for (const rules::ApplyEntry<Page> &entry : Page::applyEntries()) {
            auto step = std::find_if(steps.begin(), steps.end(),
                                     [&](const ApplyStep &s) { return std::string_view(s.name) == entry.step; });
            if (step == steps.end() || step->run)
                throw std::logic_error(std::string("no free apply step named ") + entry.step);
            step->run = [run = entry.run](TMainForm &form) { (static_cast<Page &>(form).*run)(); };
        }
    });
    return steps;
}

std::string TMainForm::StoppedLine() const
{
    return OnConsole(std::string(ApplyCommandName) + "已停止，" + NothingWrittenText(writtenBefore_) + "。");
}

std::string TMainForm::LaunchGameLeftLine(bool applyWrote) const
{
    if (writtenBefore_.empty())
        return GameLeftMessage(LaunchCommandName, applyWrote ? std::string_view() : NothingWritten);
    return GameLeftMessage(LaunchCommandName, applyWrote
                                                  ? "修改没有全部写入，打开游戏时先写入的" + writtenBefore_ + "已写入"
                                                  : NothingWrittenText(writtenBefore_));
}

std::string TMainForm::CutShortLine() const
{
    return std::string(ApplyCommandName) + "已中止，" + NothingWrittenText(writtenBefore_) + "。";
}

std::string TMainForm::WrittenBeforeCloseLine()
{
    // Places a refused page left out are the only ones not written.
    const bool whole = Game().placesWritten() == Game().places().size();
    return OnConsole(std::string(ApplyCommandName) + "已完成，" +
                     (whole ? "修改已全部写入。" : "除检查未通过而没有写入的规则外，其余修改已全部写入。"));
}

void TMainForm::SaveApplyLog()
{
    if (ApplyLogLines.empty())
        return;
    packages::ApplyLog log;
    for (const std::string &line : ApplyLogLines)
        log.add(line);
    saveLog(log, "ApplyRules");
}

void TMainForm::BtnApplyClick()
{
    runCommand([this] { ApplyAll(); });
}

bool TMainForm::FormCloseQuery()
{
    // Edits of the entity editor not saved go only by the user's choice,
    // asked once for a close, whatever runs (a close that waits for a
    // command comes here again when the command ends).
    if (!editsDropAgreed_) {
        const auto *editor = dynamic_cast<const editor::TEditorForm *>(EditorForm);
        if (editor && editor->HasUnsavedChanges()) {
            if (!forms::ui().confirmKeeping(editor::msg::DropChangesOnExit))
                return false;
            editsDropAgreed_ = true;
        }
    }
    const bool closes = CloseNow();
    // A close that neither happens nor waits asks again next time.
    if (!closes && !closeAfterCommand_)
        editsDropAgreed_ = false;
    return closes;
}

bool TMainForm::CloseNow()
{
    // The launch's wait for its game has written nothing: it stops, and the
    // window closes as it ends.
    if (launchWaiting_) {
        launchStopped_ = true;
        closeAfterCommand_ = true;
        return false;
    }
    // A settings load or an effect reload ends first, without a question: it
    // writes nothing.
    if (loading_) {
        closeAfterCommand_ = true;
        return false;
    }
    if (!applying_)
        return true;
    // Once the places went in there is nothing left to stop: the window
    // closes when the apply ends, without asking.
    if (placesWritten_) {
        closeAfterCommand_ = true;
        return false;
    }
    // Asked once; the apply then stops at its next step boundary.
    if (!stopRequested_ && forms::ui().confirm(MsgStopApply)) {
        stopRequested_ = true;
        closeAfterCommand_ = true;
    }
    return false;
}

void TMainForm::runCommand(const std::function<void()> &command)
{
    if (CommandRunning())
        return;
    {
        CommandScope running(commandRunning_);
        command();
    }
    closeIfAsked();
}

void TMainForm::closeIfAsked()
{
    if (!closeAfterCommand_)
        return;
    closeAfterCommand_ = false;
    if (OnCloseAfterStop)
        OnCloseAfterStop();
}

void TMainForm::ReportGameLeft(std::string_view command)
{
    ProgBar.setVisible(false);
    forms::ui().showMessage(GameLeftMessage(command));
    AttachGame();  // the status as it now is
}

void TMainForm::ApplyAll(bool bound)
{
    // What an open editor shows goes in as leaving it would take it. The
    // launch took them at its click: one opened while it waited for its game
    // is taken here, and a refusal then says what the launch wrote before,
    // in its box and, as a stop there would, in the apply's log.
    if (std::string refused;
        !TakeOpenEditors(writtenBefore_.empty() ? std::string() : "\n" + CutShortLine(), &refused)) {
        if (!writtenBefore_.empty()) {
            ApplyLogLines.assign(1, OneLine(refused));
            SaveApplyLog();
        }
        return;
    }
    CommandScope applying(applying_);
    // The apply writes the window as it was when it began: its pumps redraw
    // the window and let its close ask, but take none of the user's input
    // until it ends.
    const forms::InputHold held;
    stopRequested_ = false;
    placesWritten_ = false;
    if (bound) {
        // The launch's game ended in its pause: the launch ends there, its
        // log (what its early pass logged) ending with that and what went in
        // before, as at its every end.
        if (!GameStillAttached()) {
            ApplyLogLines.push_back(LaunchGameLeftLine(false));
            SaveApplyLog();
            ReportGameLeft(LaunchCommandName);
            return;
        }
    } else {
        AttachGame();
        if (!BtnApply.enabled()) {
            forms::ui().showMessage(GameHeldElsewhere ? HeldElsewhereText(MsgHeldElsewhere, GameHeldBy)
                                    : GameNotLocked   ? MsgNotLocked
                                                      : " 没有找到正运行的MORAVPK");
            return;
        }
    }
    // From here on every write goes to this process or to none: the handle
    // stays (no attach runs during a command), and one that reads nothing any
    // more is not replaced.

    TimerScan.setEnabled(false);
    PnlStatus.setCaption(" 等待MORAVPK加载数据...");
    PnlStatus.setColor(ColorWaiting);
    Game().startApplyRecord();
    // After the last poll the apply goes on regardless.
    const WaitResult wait = WaitForGameData();
    TimerScan.setEnabled(true);
    if (wait == WaitResult::GameGone) {
        // The launch's ends there as in its pause.
        if (bound) {
            ApplyLogLines.push_back(LaunchGameLeftLine(false));
            SaveApplyLog();
        }
        ReportGameLeft(bound ? LaunchCommandName : ApplyCommandName);
        return;
    }
    if (wait == WaitResult::Stopped) {
        showAttached();
        ApplyLogLines.assign(1, StoppedLine());
        SaveApplyLog();
        return;
    }

    showAttached();
    ProgBar.setVisible(true);
    ProgBar.setPosition(0);

    Game().startApplyRecord();
    ApplyLogLines.clear();
    LoadBlockFiles();
    // Every step ran to its end and its places went in (no stop, no lost
    // game, no failure that ends the apply).
    bool ranWhole = false;
    // Where a failed write ended the apply.
    WritePart failedPart;
    // What cut the apply short before its places, as its box says it.
    std::string cutShort;
    try {
        ranWhole = GatherAndWrite(ApplyOrder, failedPart);
        if (ranWhole)
            FinishApplyProgress();
    } catch (const common::ValidationFailed &) {
        // A driver group's check failed: its message is shown, the apply ends
        // with the progress bar where it stood.
        cutShort = ReportRefusal(true);
    } catch (const patches::UiDataFileError &e) {
        // A file of the program's folder is missing: the apply ends, and the
        // bar does not stay as if it were still running.
        cutShort = e.what() + CutShortLine();
        forms::ui().showError(cutShort);
        ProgBar.setVisible(false);
    } catch (const std::exception &e) {
        cutShort = e.what() + std::string("\n") + NothingWrittenText(writtenBefore_) + "。";
        forms::ui().showError(cutShort);
        cutShort = OneLine(cutShort);
    }
    EndApply(ranWhole, failedPart, cutShort, bound);
}

bool TMainForm::GatherAndWrite(std::span<const ApplyStep> steps, WritePart &failedPart)
{
    // Every step reads the same window (also in the launch's early pass).
    const forms::InputHold held;
    StepTrails.clear();
    refusal_.reset();
    refusals_.clear();
    failedReadBlocks_.clear();
    try {
        // The steps gather what they write; once every step said what it
        // writes, the places go in. A close stops the apply between two steps.
        Game().startGathering();
        bool allRan = true;
        for (const ApplyStep &step : steps) {
            if (stopRequested_) {
                allRan = false;
                break;
            }
            applyStep_ = step.name;
            Game().setOrigin({step.name});
            if (step.run)
                step.run(*this);
            // A page's field was refused: the page's footprint.
            if (refusal_ && step.run)
                LearnFootprint(step);
            ReportRefusal(false);
            // A failed write (or a read a write rests on) ended the writing
            // in this step: the apply ends here, and says where.
            if (Game().writingEnded()) {
                failedPart = WritingPart(step.name);
                allRan = false;
                break;
            }
            // Its writes only gathered, each step asks whether the game still
            // answers (a read through the handle the apply started with), so
            // that a game that ended shows here, before anything is written
            // into it.
            if (!Game().answers(GameIdAddress) && Game().gameGone()) {
                allRan = false;
                break;
            }
            if (step.progressAfter >= 0)
                SetProgress(step.progressAfter);
        }
        applyStep_ = nullptr;
        Game().setOrigin({});
        if (allRan && !stopRequested_) {
            LeaveOutRefusedSteps();
            ShowRefusals();
        }
        // (A close in the last step, or while a refusal's box shows, stops
        // the apply before its places too.)
        if (!allRan || stopRequested_) {
            Game().dropGathered();
            return false;
        }
        const bool written = Game().writeGathered();
        placesWritten_ = true;
        if (!written)
            failedPart = WritingPart({});
        return !Game().gameGone() && !Game().writingEnded();
    } catch (...) {
        // The step that threw is still applyStep_, for its caller to tell.
        Game().dropGathered();
        throw;
    }
}

void TMainForm::EndApply(bool ranWhole, const WritePart &failedPart, std::string cutShort, bool launched)
{
    applyStep_ = nullptr;
    Game().setOrigin({});
    ShowRefusals();
    // An apply whose steps did not all run (a stop, a driver group's check,
    // an error, a read that failed, its game gone) wrote nothing: what its
    // steps gathered until then was dropped, and the game stays as it was.
    if (!ranWhole && stopRequested_) {
        const std::string stopped = StoppedLine();
        ApplyLogLines.push_back(stopped);
        if (cutShort.empty())
            cutShort = stopped;
    }
    if (!ranWhole && cutShort.empty())
        cutShort = CutShortLine();
    // A block taken from a file that a whole apply did not write is said so:
    // the log's list of taken blocks is not a list of written ones. After an
    // apply that did not run whole (stopped, its game lost, a write or a
    // check that ended it failed) the reason would be another: nothing of
    // that kind is said.
    if (ranWhole)
        for (const std::string &line :
             SuppliedBlocks.notWritten([this](platform::GameAddress at) { return Game().blockWritten(at); }))
            ApplyLogLines.push_back(line);
    // A close asked for once the places went in: the window closes with the
    // apply written, and the console and the log say so.
    if (ranWhole && closeAfterCommand_)
        ApplyLogLines.push_back(WrittenBeforeCloseLine());
    // What cut the apply short is said in its log as in its message box,
    // as its last line. A launch's game that left is told as the launch's
    // end (a new launch starts the game again), and the logs name what went
    // in before it left.
    const bool gameLeft = Game().gameGone();
    const bool launchEnded = launched && gameLeft;
    const std::string ended = launchEnded ? LaunchGameLeftLine(Game().placesWritten() > 0)
                                          : WritingEndedMessage(Game(), ApplyCommandName, failedPart, SuppliedBlocks);
    // The packages' logs, now that what went in is known; those of an apply
    // that wrote nothing end with what cut it short.
    SaveGatheredLogs(ended.empty() ? cutShort : ended, !ranWhole && Game().placesWritten() == 0);
    if (!ended.empty())
        ApplyLogLines.push_back(
            launchEnded ? ended : WritingEndedMessage(Game(), ApplyCommandName, failedPart, SuppliedBlocks, true));
    SaveApplyLog();
    if (gameLeft) {
        ReportGameLeft(launched ? LaunchCommandName : ApplyCommandName);
        return;
    }
    if (!ended.empty()) {
        ProgBar.setVisible(false);
        forms::ui().showMessage(ended);
    }
}

}  // namespace app
