// A refused field held against what the apply writes. With every box on,
// distinctive values, complete skill rows and a file for every block (each
// calling the routines its row names), every field a check reads is refused
// in turn:
// - in a game an earlier apply wrote (with the same settings, and with other
//   values), every place holds wholly what it held before the apply or
//   wholly what a whole apply of these settings writes there, after the apply
//   and at each of its transfers; the rules the refusal names are exactly
//   those of the places that did not get this apply's bytes;
// - in a first apply, nothing live leads into bytes not written;
// - what the page writes in a whole apply, with the field at its lowest,
//   default or highest value, lies in the places the refusal left out.
// The fields are split into shards that run side by side.
#include "app/WriteFailure.h"
#include "rules/FieldRange.h"
#include "tests/app/AppFixture.h"
#include "tests/support/FakeProcessSystem.h"
#include "tests/support/SystemWriteOrder.h"
#include "tests/support/WriteOrderCheck.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <ranges>
#include <set>
#include <string>
#include <vector>

using platform::GameAddress;
using testsupport::AppFixture;

namespace {

constexpr int kShards = 8;

std::string Hex(GameAddress a)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", a);
    return text;
}

// Byte runs by address: [address, address + bytes.size()).
struct Span {
    GameAddress address;
    std::vector<std::uint8_t> bytes;
    GameAddress end() const { return address + static_cast<GameAddress>(bytes.size()); }
};

// The runs sorted by address, to look up the byte a run holds.
class Spans {
public:
    explicit Spans(std::vector<Span> runs) : runs_(std::move(runs)) { std::ranges::sort(runs_, {}, &Span::address); }
    // The run that holds `a`, when one does (the runs do not overlap).
    const Span *at(GameAddress a) const
    {
        auto it = std::ranges::upper_bound(runs_, a, {}, &Span::address);
        if (it == runs_.begin())
            return nullptr;
        --it;
        return a < it->end() ? &*it : nullptr;
    }
    const std::vector<Span> &all() const { return runs_; }

private:
    std::vector<Span> runs_;
};

// What a whole apply writes: its places, each with its bytes and the rules
// of the steps that wrote into it ("where|rule").
struct Whole {
    std::vector<Span> places;
    std::vector<std::set<std::string>> rules;  // of each place
};

// The quoted names of `message` from `from` on, each as "where|name", up to
// the first text that is none; where they end.
std::size_t Quoted(const std::string &message, const std::string &where, std::size_t from,
                   std::vector<std::string> &named)
{
    const std::string open = "“", close = "”", comma = "、";
    while (message.compare(from, open.size(), open) == 0) {
        const std::size_t end = message.find(close, from + open.size());
        named.push_back(where + "|" + message.substr(from + open.size(), end - from - open.size()));
        from = end + close.size();
        if (message.compare(from, comma.size(), comma) == 0)
            from += comma.size();
    }
    return from;
}

// The rules of a line of `message` that names them by page after `lead`:
// "<lead><where>的规则“c”、“d”；<part>。", each as "where|rule", a part as
// "part|".
std::vector<std::string> ByPage(const std::string &message, const std::string &lead)
{
    std::vector<std::string> named;
    const std::string of = "的规则“", next = "；", stop = "。";
    const std::size_t list = message.find(lead);
    if (list == std::string::npos)
        return named;
    for (std::size_t from = list + lead.size(); from < message.size();) {
        const std::size_t rules = message.find(of, from);
        const std::size_t end = std::min(message.find(next, from), message.find(stop, from));
        if (rules < end) {
            from =
                Quoted(message, message.substr(from, rules - from), rules + of.size() - std::string("“").size(), named);
        } else {
            named.push_back(message.substr(from, end - from) + "|");
            from = end;
        }
        if (message.compare(from, next.size(), next) != 0)
            break;
        from += next.size();
    }
    return named;
}

// The lines of a refusal's message that name rules:
// "…\n因此<page>没有写完，以下规则这次都没有写入：“a”、“b”。" (none of their
// bytes went in), "\n以下修改与<page>的修改位于游戏的同一些地方，…改正这一项之前
// 保持游戏原样：<by page>。" (none of theirs either), "\n以下修改只有与<page>的修改
// 位于游戏的同一些地方的部分没有写入，…即可写入：<by page>。" (some of theirs went in).
const std::string OthersLead = "改正这一项之前保持游戏原样：", PartlyLead = "即可写入：";

// The rules a refusal's message names as left out, in its order, each as
// "where|rule" (a part without rules as "part|").
std::vector<std::string> NamedInOrder(const std::string &message)
{
    std::vector<std::string> named;
    const std::string lead = "\n因此", own = "没有写完，以下规则这次都没有写入：";
    if (const std::size_t body = message.find(lead); body != std::string::npos) {
        const std::size_t at = message.find(own, body);
        if (at != std::string::npos)
            Quoted(message, message.substr(body + lead.size(), at - body - lead.size()), at + own.size(), named);
    }
    for (const std::string *line : {&OthersLead, &PartlyLead})
        std::ranges::copy(ByPage(message, *line), std::back_inserter(named));
    return named;
}

// Those the message says some of whose places went in.
std::set<std::string> NamedAsPartly(const std::string &message)
{
    const std::vector<std::string> named = ByPage(message, PartlyLead);
    return {named.begin(), named.end()};
}

std::set<std::string> NamedAsLeftOut(const std::string &message)
{
    const std::vector<std::string> named = NamedInOrder(message);
    return {named.begin(), named.end()};
}

std::string Joined(const std::set<std::string> &items)
{
    std::string out;
    for (const std::string &item : items)
        out += " " + item;
    return out;
}

}  // namespace

class Refusal : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        memory = &addReadyGame(processes);
        pristine = memory->state();
        distinctiveEverything();
        // Labels other than the game's, so that their rules write bytes of
        // their own.
        for (forms::Edit *label : {&form->EdCommandText, &form->EdMoraleText, &form->EdPopuAText, &form->EdPopuBText})
            label->setText("标签");
        completeSkillRows();
        writeBlockFilesThatCall();
    }

    // A field a check reads: a ranged edit, a value list's first row, a
    // troop status's cell, a colour panel, a counter factor.
    struct Field {
        std::string name;
        std::function<std::string()> text;
        std::function<void(const std::string &)> setText;
        const rules::FieldRange *range = nullptr;  // with its form default, for a ranged one
        int formDefault = 0;
        std::string refused = "x";  // a text its check refuses
    };

    // The fields of shard `k`.
    std::vector<Field> fieldsOfShard(int k) const
    {
        std::vector<Field> fields;
        for (forms::Control *c : form->controls())
            if (auto *edit = dynamic_cast<rules::RangedEdit *>(c))
                fields.push_back({c->name(), [edit] { return edit->text(); },
                                  [edit](const std::string &t) { edit->setText(t); }, &edit->range(),
                                  edit->formDefault()});
            else if (auto *list = dynamic_cast<rules::RangedValueList *>(c))
                fields.push_back({c->name(), [list] { return list->value(1); },
                                  [list](const std::string &t) { list->setValue(1, t); }, &list->range(),
                                  list->formDefault(1)});
            else if (auto *panel = dynamic_cast<forms::Panel *>(c); panel && c->name().ends_with("Color"))
                fields.push_back({c->name(), [panel] { return panel->caption(); },
                                  [panel](const std::string &t) { panel->setCaption(t); }, nullptr, 0, "#XXXXXX"});
        forms::ListView &statuses = form->LstVwStatus;
        for (std::size_t cell = 1; cell <= 4; ++cell)
            fields.push_back(
                {"LstVwStatus/" + std::to_string(cell),
                 [&statuses, cell] { return statuses.item(0).SubItems.at(cell); },
                 [&statuses, cell](const std::string &t) { statuses.mutableItem(0).SubItems.at(cell) = t; }});
        forms::StringGrid &grid = form->GridArmyVsArmy;
        fields.push_back({"GridArmyVsArmy", [&grid] { return grid.cell(1, 1); },
                          [&grid](const std::string &t) { grid.setCell(1, 1, t); }});
        std::vector<Field> shard;
        for (std::size_t n = 0; n < fields.size(); ++n)
            if (static_cast<int>(n % kShards) == k)
                shard.push_back(std::move(fields[n]));
        return shard;
    }

    // The army page writes back the game's bytes between the ability
    // routine and its table, where the act-again hook of the last apply may
    // be: every apply finds the same bytes there.
    void settle() { memory->poke(0x00496B85, std::vector<std::uint8_t>(7, 0)); }

    // An apply; its messages.
    std::vector<std::string> apply()
    {
        settle();
        memory->clearLog();
        ui.messages.clear();
        form->BtnApplyClick();
        return ui.messages;
    }

    // A whole apply: what it wrote, place by place.
    Whole applyWhole()
    {
        EXPECT_EQ(apply(), std::vector<std::string>{});
        Whole whole;
        for (const game::Place &place : form->Game().places()) {
            EXPECT_EQ(form->Game().fate(place.last), game::PatchWriter::Fate::Written) << Hex(place.address);
            whole.places.push_back({place.address, place.bytes});
            std::set<std::string> rules;
            for (const auto &[where, named] : form->OriginRules(place.origins)) {
                for (const std::string &rule : named)
                    rules.insert(where + "|" + rule);
                if (named.empty() && !where.empty())
                    rules.insert(where + "|");
            }
            whole.rules.push_back(std::move(rules));
        }
        return whole;
    }

    // Applies with `field` refused (a text that is no number) into the game
    // as `before` holds it; the apply's messages.
    std::vector<std::string> applyRefused(const Field &field, const testsupport::FakeGameMemory::State &before)
    {
        memory->restore(before);
        const std::string kept = field.text();
        field.setText(field.refused);
        std::vector<std::string> messages = apply();
        field.setText(kept);
        return messages;
    }

    // The step of the page whose field was refused; empty for a driver
    // group's refusal or none.
    std::string refusedPage() const
    {
        for (const auto &[step, trail] : form->StepTrails)
            if (trail.refused && !step.ends_with("Group") && !step.ends_with("Groups"))
                return std::string(step);
        return {};
    }

    // After an apply with a refused field into the game as `before` held
    // it: every place of `whole` holds wholly what it held before or wholly
    // `whole`'s bytes, and every transfer of the apply wrote `whole`'s
    // bytes (so that this holds at each transfer too); the message names
    // exactly the rules of the places of `whole` that did not get its
    // bytes.
    void expectWhollyOldOrNew(const Whole &whole, const testsupport::FakeGameMemory::State &before,
                              const std::vector<std::string> &messages)
    {
        const Spans places(whole.places);
        std::string mixed;
        for (const testsupport::WriteRecord &w : memory->log())
            for (std::size_t i = 0; i < w.bytes.size(); ++i) {
                const GameAddress a = w.address + static_cast<GameAddress>(i);
                const Span *place = places.at(a);
                if (!place || place->bytes[a - place->address] != w.bytes[i]) {
                    mixed += " transfer " + Hex(w.address) + " at " + Hex(a);
                    break;
                }
            }
        // What the game held before the apply, read back by restoring it.
        std::vector<std::vector<std::uint8_t>> now;
        for (const Span &place : whole.places)
            now.push_back(memory->peek(place.address, place.bytes.size()));
        const std::vector<testsupport::WriteRecord> log = memory->log();
        memory->restore(before);
        settle();
        // The rules of the places that did not get their bytes, and of
        // those that did.
        std::set<std::string> expected, wentIn;
        for (std::size_t k = 0; k < whole.places.size(); ++k) {
            const Span &place = whole.places[k];
            const std::vector<std::uint8_t> old = memory->peek(place.address, place.bytes.size());
            if (now[k] != old && now[k] != place.bytes)
                mixed += " place " + Hex(place.address);
            // Its bytes went in when the apply wrote every byte of it.
            const bool got =
                std::ranges::all_of(std::views::iota(std::size_t{0}, place.bytes.size()), [&](std::size_t i) {
                    const GameAddress a = place.address + static_cast<GameAddress>(i);
                    return std::ranges::any_of(log, [&](const testsupport::WriteRecord &w) {
                        return a >= w.address && a < w.address + w.bytes.size();
                    });
                });
            for (const std::string &rule : whole.rules[k])
                (got ? wentIn : expected).insert(Told(rule));
        }
        EXPECT_EQ(mixed, "") << "neither old nor new: " << messages[0];
        if (refusedPage().empty())
            return;  // a driver group's refusal names no rules: nothing went in
        std::string line = messages[0];
        std::ranges::replace(line, '\n', ' ');
        EXPECT_TRUE(std::ranges::any_of(form->ApplyLogLines, [&](const std::string &l) { return l.ends_with(line); }))
            << "the log says it too: " << messages[0];
        const std::set<std::string> named = NamedAsLeftOut(messages[0]);

        std::set<std::string> unsaid, written;
        std::ranges::set_difference(expected, named, std::inserter(unsaid, unsaid.end()));
        std::ranges::set_difference(named, expected, std::inserter(written, written.end()));
        EXPECT_EQ(Joined(unsaid), "") << "left out, though not named: " << messages[0];
        EXPECT_EQ(Joined(written), "") << "named, though written: " << messages[0];
        // What the box says of each: none of its bytes went in, or only
        // those of some places.
        const std::set<std::string> partly = NamedAsPartly(messages[0]);
        std::string wrong;
        for (const std::string &rule : named)
            if (partly.contains(rule) != wentIn.contains(rule))
                wrong += " " + rule + (partly.contains(rule) ? " (none went in)" : " (some went in)");
        EXPECT_EQ(wrong, "") << messages[0];
    }

    // A part without rules ("<caption>|") as a refusal names it.
    std::string Told(const std::string &rule) const
    {
        for (const auto &step : form->ApplyOrder)
            if (step.refusalName && rule == std::string(step.caption) + "|")
                return std::string(step.refusalName) + "|";
        return rule;
    }

    testsupport::FakeProcessSystem processes;
    testsupport::FakeGameMemory *memory = nullptr;
    testsupport::FakeGameMemory::State pristine;
};

class RefusedFields : public Refusal, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        Refusal::SetUp();
        shard = fieldsOfShard(GetParam());
    }
    std::vector<Field> shard;
};

// In a game an earlier apply wrote with the same settings, then with other
// values: every place wholly old or new, the rules named exactly those left
// out; a failure at any of the apply's writes leaves every place whole (the
// check's second reading).
TEST_P(RefusedFields, LeaveEveryPlaceWhollyOldOrNewAndNameTheRulesLeftOut)
{
    const auto check = testsupport::WholeApplyWriteOrderCheck();
    const Whole first = applyWhole();
    const testsupport::FakeGameMemory::State written = memory->state();
    // The same settings again: the whole apply writes what the first wrote.
    for (const bool otherValues : {false, true}) {
        SCOPED_TRACE(otherValues ? "other values" : "same settings");
        Whole whole = first;
        if (otherValues) {
            distinctiveEverything();
            memory->restore(written);
            whole = applyWhole();
        }
        for (const Field &field : shard) {
            SCOPED_TRACE(field.name);
            const std::vector<std::string> messages = applyRefused(field, written);
            if (messages.empty())
                continue;  // not read with these settings
            ASSERT_EQ(messages.size(), 1u) << messages[0];
            EXPECT_EQ(testsupport::Describe(check.run(memory->log(), testsupport::Apply::Second)), "") << messages[0];
            expectWhollyOldOrNew(whole, written, messages);
        }
    }
}

// In a first apply: nothing live leads into bytes not written (the check's
// first reading), another page's code calling into a block of the refused
// page included.
TEST_P(RefusedFields, InAFirstApplyLeadNothingLiveIntoBytesNotWritten)
{
    const auto check = testsupport::WholeApplyWriteOrderCheck();
    for (const Field &field : shard) {
        SCOPED_TRACE(field.name);
        const std::vector<std::string> messages = applyRefused(field, pristine);
        if (!messages.empty()) {
            EXPECT_EQ(testsupport::Describe(check.run(memory->log(), testsupport::Apply::First)), "") << messages[0];
        }
    }
}

// What a page writes in a whole apply, with the field at its lowest, its
// default or its highest value, lies in the places its refusal leaves out.
TEST_P(RefusedFields, LeaveOutWhatTheirPageWritesAtAnyValue)
{
    for (const Field &field : shard) {
        SCOPED_TRACE(field.name);
        const std::vector<std::string> messages = applyRefused(field, pristine);
        const std::string page = refusedPage();
        if (page.empty() || !field.range)
            continue;  // not read with these settings, a driver group's, or no number
        std::vector<Span> leftOut;
        for (const game::Place &place : form->Game().places())
            if (form->Game().fate(place.last) != game::PatchWriter::Fate::Written)
                leftOut.push_back({place.address, place.bytes});
        const Spans out(std::move(leftOut));
        const std::string kept = field.text();
        for (const int value : {field.range->min, field.formDefault, field.range->max}) {
            field.setText(std::to_string(value));
            memory->restore(pristine);
            const bool whole = apply().empty();
            field.setText(kept);
            if (!whole)
                continue;  // another check refuses this value with these settings
            std::string outside;
            const auto gathered = form->Game().gathered();
            for (const game::PlannedTransfer &t : gathered)
                if (t.origin.step && t.origin.step == page)
                    for (std::size_t i = 0; i < t.bytes.size(); ++i)
                        if (!out.at(t.address + static_cast<GameAddress>(i))) {
                            outside += " " + Hex(t.address + static_cast<GameAddress>(i));
                            break;
                        }
            EXPECT_EQ(outside, "") << "written at " << value << " outside what the refusal left out: " << messages[0];
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shards, RefusedFields, ::testing::Range(0, kShards));

// The places other pages write into or lead into a refused page's code go
// with it: in a game an earlier apply wrote, they keep that apply's bytes
// (the 内政 page's market test into the population block, the army page's
// morale block with the sixth aura's hook, the army page's base routine
// entering its blocks), and the box names the rules of those places.
TEST_F(Refusal, PlacesOfOtherPagesThatARefusedPageFillsKeepTheEarlierApplysBytes)
{
    const struct {
        forms::Edit *field;
        GameAddress at;
        std::vector<std::uint8_t> kept;
        std::string named;  // a rule of another page the box names
    } cases[] = {
        {&form->EdCitizenTaxRateCity, 0x0049E64B, {0xE9, 0x70, 0x22, 0x47, 0x00}, "“内政”页的规则"},
        {&form->EdGHRange, 0x00911E05, {0xE8, 0x66, 0x09, 0x00, 0x00}, "“部队”页的规则"},
        {&form->EdTMLimit, 0x0056DD29, {0xE9, 0x7A, 0x43, 0x3A, 0x00}, "“部队”页"},
    };
    ASSERT_EQ(apply(), std::vector<std::string>{});
    const testsupport::FakeGameMemory::State written = memory->state();
    distinctiveEverything();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field->name());
        ASSERT_EQ(memory->peek(c.at, c.kept.size()), c.kept) << "the earlier apply's bytes";
        const std::vector<std::string> messages = applyRefused(
            {c.field->name(), [&c] { return c.field->text(); }, [&c](const std::string &t) { c.field->setText(t); }},
            written);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(memory->peek(c.at, c.kept.size()), c.kept) << messages[0];
        EXPECT_NE(messages[0].find(c.named), std::string::npos) << messages[0];
    }
}

// The rule of the refused field leads its page's list, then the rest of its
// page; the other pages' rules none of whose bytes went in follow on a line
// that says why they go with it, and the rules and parts with other places
// that went in on a last line that says only their shared places stayed
// out. Two fields, their whole messages as the user reads them: the names
// are written out here, not taken from the code that makes them.
TEST_F(Refusal, TheBoxNamesTheFieldsRuleFirstAndSaysWhyOtherPagesGo)
{
    const std::string army =
        "“运输金钱上限”、“携带金钱上限”、“部队出征最小兵力”、“军改增加兵力上限”、“携带兵粮上限”、“运输兵粮上限”、"
        "“运输兵力上限”、“运输兵装上限”、“10000士兵耗粮基数”、“据点中士兵耗粮倍率”、“马匹耗粮倍率”、“部队耗粮规则”、"
        "“运输队耗粮不减半”、“防御带兵粮旬数”、“开启粮道”、“气力拆分为士气和战力”、“战力标签”、“战力上限”、"
        "“出征初始化”、“每回合恢复”、“攻击影响”、“出征影响”、“季节影响”、“地形影响”、“后勤影响”、“士气标签”、"
        "“士气上限”、“部队气力规则”、“部队能力计算规则”、“攻击规则”、“防御规则”、“运输队攻防衰减”、“每一级适性加成”、"
        "“部队攻防使用最高武、统值计算(厌恶关系除外)”、“建设力”、“战斗部队建设系数”、“运输部队建设系数”、"
        "“运输队初始移动力”、“无适性攻防衰减”、“精锐兵种攻防增加”、“移动力科技”";
    const std::string armyRules =
        "“开启粮道”、“气力拆分为士气和战力”、“攻击影响”、“出征影响”、“季节影响”、“地形影响”、“后勤影响”、"
        "“部队能力计算规则”、“攻击规则”、“防御规则”、“运输队初始移动力”、“无适性攻防衰减”、“运输队攻防衰减”、"
        "“精锐兵种攻防增加”、“每一级适性加成”、“建设力”、“战斗部队建设系数”、“运输部队建设系数”、“移动力科技”、"
        "“10000士兵耗粮基数”、“据点中士兵耗粮倍率”、“马匹耗粮倍率”、“部队耗粮规则”、“防御带兵粮旬数”、“部队状态”";
    const std::string why = "的修改位于游戏的同一些地方，因此也没有写入，改正这一项之前保持游戏原样：";
    const std::string partly = "的修改位于游戏的同一些地方的部分没有写入，改正这一项后再应用修改即可写入：";
    const struct {
        forms::Edit *field;
        std::string message;
    } cases[] = {
        {&form->EdTMLimit,
         "请正确填写运输队金钱上限【0～1000000】!\n因此“部队”页没有写完，以下规则这次都没有写入：" + army +
             "。\n以下修改与“部队”页" + why + "“其它”页的规则“防御带兵粮旬数”。\n以下修改只有与“部队”页" + partly +
             "应用修改每次都写入的基础补丁；“部队”页的规则“部队状态”；“战斗”页的规则“水军可自由下水上岸，并在研究难所"
             "行军后可进入川地形”、“攻击后再行动”；“工事”页的规则“部队攻防”、“气力回复”。"},
        {&form->EdGH3Threshold,
         "请正确填写计策成功率属性阈值【0～120】!\n因此“工事”页没有写完，以下规则这次都没有写入："
         "“计策成功率”、“战法暴击率”、“暴击伤害”、“计策识破率”、“辅助攻击”、“气力回复”、“基础光环”、“附加光环”、"
         "“部队攻防”。\n以下修改与“工事”页" +
             why + "“战斗”页的规则“暴击伤害加成”。\n以下修改只有与“工事”页" + partly +
             "应用修改每次都写入的基础补丁；“部队”页的规则" + armyRules +
             "；“战斗”页的规则“部队士气增加暴击率”、“水军可自由下水上岸，并在研究难所行军后可进入川地形”、"
             "“攻击后再行动”；“计略”页的规则“计略成功率下限”、“计略成功率上限”。"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field->name());
        const std::vector<std::string> messages = applyRefused(
            {c.field->name(), [&c] { return c.field->text(); }, [&c](const std::string &t) { c.field->setText(t); }},
            pristine);
        EXPECT_EQ(messages, std::vector<std::string>{c.message});
    }
}

// A rule or part with places that went in is not said to be kept: the
// base patches and the troop statuses in a first apply with an army field
// refused, the act-again tech changed and the statuses' rows changed in a
// game an earlier apply wrote. The bytes of their places shared with the
// refused page stay as they were, their others take the new ones, and the
// box says that of them and of nothing else (every sentence held against
// the game's memory).
TEST_F(Refusal, RulesThatPartlyWentInAreNamedAsSo)
{
    forms::ListView &statuses = form->LstVwStatus;
    // The troop statuses' rows: other factors for every row, another
    // animation for the first (undone by the same call with `by` negated).
    const auto changeRows = [&](int by) {
        for (int r = 0; r < statuses.count(); ++r)
            for (std::size_t k : {1, 2}) {
                std::string &factor = statuses.mutableItem(r).SubItems.at(k);
                factor = std::to_string(std::stoi(factor) + by);
            }
        std::string &animation = statuses.mutableItem(0).SubItems.at(3);
        animation = animation == "0" ? "1" : "0";
    };
    forms::ComboBox &tech = form->CbBxHorseReactionTech;
    const int techKept = tech.itemIndex();
    const struct {
        const char *name;
        bool afterAnApply;  // into a game an apply of the settings before `change` wrote
        std::function<void(bool)> change;
        forms::Edit *refused;
        std::vector<std::string> partly;                         // "where|rule", among others
        std::vector<std::pair<GameAddress, std::size_t>> newAt;  // hold the new bytes
        std::vector<std::pair<GameAddress, std::size_t>> oldAt;  // keep the old ones
    } cases[] = {
        {"a first apply",
         false,
         [](bool) {},
         &form->EdNoAdaptionADPlus,
         {"应用修改每次都写入的基础补丁|", "“部队”页|部队状态"},
         {{0x008E8020, 4}, {0x009128A8, 0x88}},
         {}},
        {"the act-again tech changed",
         true,
         [&](bool on) { tech.setItemIndex(on ? techKept % 4 + 1 : techKept); },
         &form->EdTMLimit,
         {"“战斗”页|攻击后再行动"},
         {{0x008EAC39, 1}},
         {}},
        {"the troop statuses' rows changed",
         true,
         [&](bool on) { changeRows(on ? 7 : -7); },
         &form->EdArmyMandatory,
         {"“部队”页|部队状态"},
         {{0x009128A8, 0x88}},
         {{0x008E82B0, 64}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        memory->restore(pristine);
        if (c.afterAnApply) {
            ASSERT_EQ(apply(), std::vector<std::string>{});
        }
        const testsupport::FakeGameMemory::State before = memory->state();
        const auto peek = [&](const std::pair<GameAddress, std::size_t> &at) {
            return memory->peek(at.first, at.second);
        };
        std::vector<std::vector<std::uint8_t>> olds, news;
        c.change(true);
        for (const auto *runs : {&c.newAt, &c.oldAt})
            for (const auto &at : *runs)
                olds.push_back(peek(at));
        const Whole whole = applyWhole();
        for (const auto *runs : {&c.newAt, &c.oldAt})
            for (const auto &at : *runs)
                news.push_back(peek(at));
        const std::vector<std::string> messages = applyRefused({c.refused->name(), [&c] { return c.refused->text(); },
                                                                [&c](const std::string &t) { c.refused->setText(t); }},
                                                               before);
        ASSERT_EQ(messages.size(), 1u);
        std::size_t k = 0;
        for (const auto *runs : {&c.newAt, &c.oldAt})
            for (const auto &at : *runs) {
                SCOPED_TRACE(Hex(at.first));
                EXPECT_NE(olds[k], news[k]) << "the change reaches it";
                EXPECT_EQ(peek(at), runs == &c.newAt ? news[k] : olds[k]);
                ++k;
            }
        expectWhollyOldOrNew(whole, before, messages);
        c.change(false);
        const std::set<std::string> said = NamedAsPartly(messages[0]);
        for (const std::string &rule : c.partly)
            EXPECT_TRUE(said.contains(rule)) << rule << ": " << messages[0];
    }
}

// Whatever step of its page a field is checked in, the rule it belongs to
// is named first.
TEST_F(Refusal, TheRefusedFieldsOwnRuleIsNamedFirst)
{
    const auto edit = [](forms::Edit &e) {
        return Field{e.name(), [&e] { return e.text(); }, [&e](const std::string &t) { e.setText(t); }};
    };
    const auto row = [](rules::RangedValueList &l) {
        return Field{l.name(), [&l] { return l.value(1); }, [&l](const std::string &t) { l.setValue(1, t); }};
    };
    Field colour{"PnlGH3Color", [this] { return form->PnlGH3Color.caption(); },
                 [this](const std::string &t) { form->PnlGH3Color.setCaption(t); }};
    colour.refused = "#XXXXXX";
    Field counter{"GridArmyVsArmy", [this] { return form->GridArmyVsArmy.cell(1, 1); },
                  [this](const std::string &t) { form->GridArmyVsArmy.setCell(1, 1, t); }};
    const struct {
        Field field;
        std::string first;  // "where|rule"
    } cases[] = {
        {edit(form->EdNoAdaptionADPlus), "“部队”页|无适性攻防衰减"},
        {row(form->VLEMovePlus), "“部队”页|移动力科技"},
        {edit(form->EdGH3Threshold), "“工事”页|计策成功率"},
        {edit(form->EdGH5Max), "“工事”页|" + rules::RuleNameOf(form->CkBxGH5)},
        {colour, "“工事”页|计策成功率"},
        {edit(form->EdGHRange), "“工事”页|部队攻防"},
        {edit(form->EdAdminRecoverBase), "“内政”页|行动力恢复"},
        {edit(form->EdAdminRecoverAdvisorThd), "“内政”页|行动力恢复"},
        {row(form->VLEAdminCost), "“内政”页|各项命令行动力消耗"},
        {counter, "“战斗”页|自定义兵种相克"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field.name);
        const std::vector<std::string> messages = applyRefused(c.field, pristine);
        ASSERT_EQ(messages.size(), 1u);
        const std::vector<std::string> named = NamedInOrder(messages[0]);
        ASSERT_FALSE(named.empty()) << messages[0];
        EXPECT_EQ(named.front(), c.first) << messages[0];
    }
}

// Two pages refused in one apply: each box names everything its own
// refusal leaves out, also what the other refusal left out before it.
TEST_F(Refusal, EachOfTwoRefusalsNamesAllItLeftOut)
{
    forms::Edit *fields[] = {&form->EdTMLimit, &form->EdGH3Threshold};
    std::vector<std::set<std::string>> alone;
    for (forms::Edit *field : fields) {
        const std::vector<std::string> messages = applyRefused(
            {field->name(), [field] { return field->text(); }, [field](const std::string &t) { field->setText(t); }},
            pristine);
        ASSERT_EQ(messages.size(), 1u);
        alone.push_back(NamedAsLeftOut(messages[0]));
    }
    memory->restore(pristine);
    for (forms::Edit *field : fields)
        field->setText("x");
    const std::vector<std::string> messages = apply();
    ASSERT_EQ(messages.size(), 2u);
    for (std::size_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(fields[k]->name());
        EXPECT_EQ(Joined(NamedAsLeftOut(messages[k])), Joined(alone[k])) << messages[k];
    }
}
