// The act-again hooks against the game's own bytes at their sites: kept
// before the first write into the attached process, put back while the box
// is off, never taken from our own hooks, forgotten for another process; a
// hook that cannot be taken out is named in the apply's log. And the spear
// hooks, which go in only with their block written in the same apply.
#include "tests/rules/tactics/TacticsPageFixture.h"

#include "app/MainUnit.h"
#include "common/TextCodec.h"
#include "tests/support/FakeProcessSystem.h"
#include "tests/support/StandInGame.h"

#include <algorithm>
#include <filesystem>

using testsupport::Bytes;
using testsupport::FakeGameMemory;
using testsupport::WriteRecord;

namespace {

struct Site {
    std::uint32_t address;
    Bytes hook;
};

// The fourteen hooks, in the order the applier writes them.
const std::vector<Site> &Sites()
{
    static const std::vector<Site> sites = {
        {0x005ADA79, {0x83, 0xC4, 0x08, 0xE8, 0x3F, 0xD1, 0x33, 0x00}},
        {0x00579CFD, {0x83, 0xC4, 0x08, 0xE8, 0xD3, 0x0E, 0x37, 0x00}},
        {0x00576C66, {0x83, 0xC4, 0x08, 0xE8, 0x92, 0x3F, 0x37, 0x00}},
        {0x00599B99, {0xE8, 0x02, 0x10, 0x35, 0x00}},
        {0x0057AE31, {0xE9, 0x5A, 0xFE, 0x36, 0x00}},
        {0x00579F07, {0xE9, 0x9C, 0x0D, 0x37, 0x00}},
        {0x005A8E7C, {0xE9, 0x3F, 0x1E, 0x34, 0x00}},
        {0x00496B87, {0xE9, 0x4C, 0x41, 0x45, 0x00}},
        {0x005A3A34, {0xE9, 0xC7, 0x72, 0x34, 0x00}},
        {0x005A4E5C, {0x8D, 0x0C, 0x8D, 0x68, 0x0E, 0xFB, 0x06, 0x8B, 0x01, 0xE9, 0xB6, 0x5E, 0x34, 0x00}},
        {0x005A3135, {0xE8, 0x06, 0x7C, 0x34, 0x00}},
        {0x005A3252, {0xE8, 0xF9, 0x7A, 0x34, 0x00}},
        {0x005A441D, {0xE8, 0x2E, 0x69, 0x34, 0x00}},
        {0x005AD9D3, {0xE9, 0x90, 0xD3, 0x33, 0x00}},
    };
    return sites;
}

// Stand-in game bytes of a site: different at every site and from every hook.
Bytes GameBytes(const Site &s)
{
    Bytes b(s.hook.size());
    for (std::size_t i = 0; i < b.size(); ++i)
        b[i] = std::uint8_t(0x40 + (s.address >> 4 & 0x0F) + i);
    return b;
}

void PokeGameBytes(FakeGameMemory &memory)
{
    for (const Site &s : Sites())
        memory.poke(s.address, GameBytes(s));
}

void PokeHooks(FakeGameMemory &memory)
{
    for (const Site &s : Sites())
        memory.poke(s.address, s.hook);
}

bool IsSite(std::uint32_t a)
{
    return std::any_of(Sites().begin(), Sites().end(), [a](const Site &s) { return s.address == a; });
}

// The writes of a log at the hook sites, in order.
std::vector<WriteRecord> SiteWrites(const std::vector<WriteRecord> &log)
{
    std::vector<WriteRecord> out;
    std::copy_if(log.begin(), log.end(), std::back_inserter(out),
                 [](const WriteRecord &r) { return IsSite(r.address); });
    return out;
}

std::vector<WriteRecord> Expected(Bytes (*bytes)(const Site &))
{
    std::vector<WriteRecord> out;
    for (const Site &s : Sites())
        out.push_back({s.address, bytes(s)});
    return out;
}

Bytes HookBytes(const Site &s) { return s.hook; }

const char *const kUnknownLine = "攻击后再行动：[5ADA79 579CFD 576C66 599B99 57AE31 579F07 5A8E7C 496B87 5A3A34 5A4E5C "
                                 "5A3135 5A3252 5A441D 5AD9D3] 处仍有本程序在这次连接游戏之前写入的跳转，"
                                 "游戏原有的字节未知，未能还原；重新启动游戏后才会消失。";

class ActAgainHooks : public testsupport::TacticsPage {
protected:
    // One apply of the page with the box on or off; gives the writes at the sites.
    std::vector<WriteRecord> apply(bool on, FakeGameMemory *game = nullptr)
    {
        FakeGameMemory &m = game ? *game : *memory;
        form->CkBxHorseReaction.setChecked(on);
        m.clearLog();
        startApplyRecord();
        form->ApplyLogLines.clear();
        form->ApplySpecialEffectPage();
        EXPECT_TRUE(ui.messages.empty());
        return SiteWrites(m.log());
    }
    void expectGameBytes(FakeGameMemory &m)
    {
        for (const Site &s : Sites())
            EXPECT_EQ(m.peek(s.address, s.hook.size()), GameBytes(s)) << std::hex << s.address;
    }
};

TEST_F(ActAgainHooks, OnThenOffPutsBackTheGameBytesExactly)
{
    PokeGameBytes(*memory);
    EXPECT_EQ(apply(true), Expected(HookBytes));
    EXPECT_EQ(apply(false), Expected(GameBytes)) << "every site gets its own bytes back, in the order of the steps";
    expectGameBytes(*memory);
    EXPECT_FALSE(form->Game().writingEnded());
    EXPECT_TRUE(form->ApplyLogLines.empty());

    // Off again: the sites hold the game's bytes, nothing is written there.
    EXPECT_TRUE(apply(false).empty());
    // And on again after off: the same hooks, the same bytes kept.
    EXPECT_EQ(apply(true), Expected(HookBytes));
    EXPECT_EQ(apply(false), Expected(GameBytes));
}

// The second piece of the orders cave from a block file: written over the
// orders cave after it, then its hook after the piece while the box is on,
// the game's bytes back while it is off. A shorter file is padded with CC; a
// longer one is refused by name and nothing of the piece or its hook is
// written.
TEST_F(ActAgainHooks, PushedValuePieceFromABlockFile)
{
    const Bytes gameBytes = {0x51, 0x52, 0x53, 0x54, 0x55};
    const Bytes hook = {0xE9, 0x39, 0xE0, 0x33, 0x00};
    for (const std::size_t length : {std::size_t{32}, std::size_t{5}, std::size_t{33}}) {
        SCOPED_TRACE(std::to_string(length) + " bytes");
        TearDown();
        SetUp();
        PokeGameBytes(*memory);
        memory->poke(0x005ACD42, gameBytes);
        writeFile("blocks/008EAD80.bin", std::string(length, '\x90'));
        form->AppPath = dir.string();  // where the apply finds the "blocks" folder
        form->LoadBlockFiles();
        const bool taken = length <= 32;
        ASSERT_EQ(ui.messages.size(), taken ? 0u : 1u);
        if (!taken) {
            EXPECT_NE(ui.messages[0].find("blocks/008EAD80.bin"), std::string::npos) << ui.messages[0];
        }
        ui.messages.clear();

        EXPECT_EQ(apply(true), Expected(HookBytes)) << "the rest of the effect goes in either way";
        const auto &log = memory->log();
        auto at = [&log](std::uint32_t a) {
            return std::find_if(log.begin(), log.end(), [a](const WriteRecord &w) { return w.address == a; });
        };
        const auto orders = at(0x008EAD68), piece = at(0x008EAD80), jump = at(0x005ACD42);
        ASSERT_NE(orders, log.end());
        if (!taken) {
            EXPECT_EQ(piece, log.end());
            EXPECT_EQ(jump, log.end());
            EXPECT_EQ(memory->peek(0x005ACD42, 5), gameBytes);
            continue;
        }
        Bytes bytes(length, 0x90);
        bytes.resize(32, 0xCC);
        ASSERT_NE(piece, log.end());
        ASSERT_NE(jump, log.end());
        EXPECT_EQ(piece->bytes, bytes);
        EXPECT_EQ(jump->bytes, hook);
        EXPECT_LT(orders - log.begin(), piece - log.begin());
        EXPECT_LT(piece - log.begin(), jump - log.begin());
        EXPECT_EQ(memory->peek(0x008EAD80, 32), bytes) << "the piece stands in the orders cave";

        apply(false);
        EXPECT_EQ(memory->peek(0x005ACD42, 5), gameBytes);
    }
}

TEST_F(ActAgainHooks, OnTwiceKeepsTheBytesFoundFirst)
{
    PokeGameBytes(*memory);
    apply(true);
    EXPECT_EQ(apply(true), Expected(HookBytes)) << "the second apply finds our hooks and writes them again";
    for (const Site &s : Sites()) {
        const Bytes *kept = form->Game().keptGameBytes(s.address);
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(*kept, GameBytes(s)) << "our own hook is never kept as the game's bytes";
    }
    EXPECT_EQ(apply(false), Expected(GameBytes));
}

TEST_F(ActAgainHooks, OffFirstWritesNothingAtTheSites)
{
    PokeGameBytes(*memory);
    EXPECT_TRUE(apply(false).empty());
    expectGameBytes(*memory);
    EXPECT_TRUE(form->ApplyLogLines.empty());
    EXPECT_EQ(form->Game().keptGameBytes(Sites()[0].address), nullptr) << "nothing is read while off";
}

// A game that already holds our hooks (the program was restarted while it
// ran): its bytes are unknown; the hooks stay and the log names them.
TEST_F(ActAgainHooks, HooksWrittenBeforeThisAttachAreNamedInTheLog)
{
    PokeHooks(*memory);
    EXPECT_TRUE(apply(false).empty()) << "no guess is written over the hooks";
    EXPECT_EQ(form->ApplyLogLines, std::vector<std::string>{kUnknownLine});
    EXPECT_FALSE(form->Game().writingEnded());

    // Box on: the hooks go in again, and their own bytes are not kept.
    EXPECT_EQ(apply(true), Expected(HookBytes));
    for (const Site &s : Sites())
        EXPECT_EQ(form->Game().keptGameBytes(s.address), nullptr) << std::hex << s.address;
    EXPECT_TRUE(form->ApplyLogLines.empty());

    // Only one site held our hook at the attach: only it is named.
    form->Game().forgetGameBytes();
    PokeGameBytes(*memory);
    memory->poke(0x005ADA79, Sites()[0].hook);
    apply(true);
    EXPECT_EQ(apply(false).size(), 13u);
    EXPECT_EQ(memory->peek(0x005ADA79, 8), Sites()[0].hook);
    EXPECT_EQ(memory->peek(0x005A3A34, 5), GameBytes(Sites()[8]));
    EXPECT_EQ(form->ApplyLogLines,
              std::vector<std::string>{"攻击后再行动：[5ADA79] 处仍有本程序在这次连接游戏之前写入的跳转，"
                                       "游戏原有的字节未知，未能还原；重新启动游戏后才会消失。"});
}

TEST_F(ActAgainHooks, AFailedReadWritesNothingAtThatSite)
{
    // The read counts as a failed transfer, which ends the writing: the
    // sites before it get their hooks, that one and the later ones nothing.
    PokeGameBytes(*memory);
    memory->unreadable = {{0x005A3A34, 5}};
    EXPECT_EQ(apply(true), testsupport::WritesBefore(Expected(HookBytes), 0x005A3A34));
    EXPECT_TRUE(form->Game().writingEnded());
    EXPECT_EQ(memory->peek(0x005A3A34, 5), GameBytes(Sites()[8]));

    // Readable on, unreadable off: the sites before it get the game's bytes
    // back, that hook and the later ones stay.
    memory->unreadable.clear();
    apply(true);
    memory->unreadable = {{0x00599B99, 5}};
    EXPECT_EQ(apply(false), testsupport::WritesBefore(Expected(GameBytes), 0x00599B99));
    EXPECT_TRUE(form->Game().writingEnded());
    EXPECT_EQ(memory->peek(0x00599B99, 5), Sites()[3].hook);
    EXPECT_EQ(memory->peek(0x005A3A34, 5), Sites()[8].hook);
    EXPECT_TRUE(form->ApplyLogLines.empty()) << "a failed read is a failed transfer, not an unknown site";
}

// A block of the effect that fails to write ends the writing before any
// site: the hooks of an earlier apply stay, leading into the blocks that
// apply wrote, which the failed write left as they were.
TEST_F(ActAgainHooks, AFailedBlockEndsTheWritingBeforeTheSites)
{
    PokeGameBytes(*memory);
    apply(true);
    memory->unwritable = {0x008EAD00};
    EXPECT_TRUE(apply(true).empty());
    EXPECT_TRUE(form->Game().writingEnded());
    for (const Site &s : Sites())
        EXPECT_EQ(memory->peek(s.address, s.hook.size()), s.hook) << std::hex << s.address;
}

// The kept bytes belong to the process they were read from: a re-attach to
// the same process keeps them; another process, or the same number taken
// by a new process, forgets them.
TEST_F(ActAgainHooks, ANewProcessForgetsTheKeptBytes)
{
    testsupport::FakeProcessSystem processes;
    form->Processes = &processes;
    FakeGameMemory *game = &processes.addProcess(20, "MORAVPK.EXE");
    PokeGameBytes(*game);
    form->BtnAttachedClick();
    apply(true, game);
    form->BtnAttachedClick();  // a scan tick: the same process
    EXPECT_EQ(apply(false, game), Expected(GameBytes));
    apply(true, game);

    // The same number, taken by a new process (the old handle reads nothing).
    processes.removeProcess(20);
    FakeGameMemory *next = &processes.addProcess(20, "MORAVPK.EXE");
    PokeHooks(*next);  // our hooks, over game bytes this program never saw
    form->BtnAttachedClick();
    ASSERT_TRUE(form->GameConfirmed);
    EXPECT_TRUE(apply(false, next).empty()) << "the ended process's bytes are not written";
    EXPECT_EQ(form->ApplyLogLines, std::vector<std::string>{kUnknownLine});

    // Another number, while the first process still runs.
    PokeGameBytes(*next);
    apply(true, next);
    testsupport::FakeProcessSystem others;
    FakeGameMemory &third = others.addProcess(30, "MORAVPK.EXE");
    PokeHooks(third);
    form->Processes = &others;
    form->BtnAttachedClick();
    ASSERT_TRUE(form->GameConfirmed);
    EXPECT_TRUE(apply(false, &third).empty());
    EXPECT_EQ(form->ApplyLogLines, std::vector<std::string>{kUnknownLine});
}

// The spear hooks: a block whose write failed gets the game's bytes at its hook.
TEST_F(ActAgainHooks, SpearHooksOnlyIntoWrittenBlocks)
{
    struct Case {
        const char *name;
        forms::CheckBox rules::TTacticsPageControls::*box;
        std::uint32_t block, hook;
        Bytes on, game;
    };
    using F = app::TMainForm;
    const Case cases[] = {
        {"thrust smash",
         &F::CkBxQLevel3Chaos,
         0x008EADA0,
         0x0059449F,
         {0xE9, 0xFC, 0x68, 0x35, 0x00, 0x31, 0xC0},
         {0x8B, 0x7E, 0x5C, 0x8B, 0x5C, 0x24, 0x1C}},
        {"pierce",
         &F::CkBxQATactisDamage,
         0x008EAE18,
         0x005B14EF,
         {0xE9, 0x24, 0x99, 0x33, 0x00},
         {0x89, 0x46, 0x0C, 0xEB, 0x46}},
        {"tech-3 counter",
         &F::CkBxQATech3Status,
         0x008EB5B8,
         0x005864BA,
         {0x8B, 0xCC, 0xE8, 0xF7, 0x50, 0x36, 0x00},
         {0x8B, 0x84, 0x24, 0x28, 0x05, 0x00, 0x00}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (bool fails : {false, true}) {
            TearDown();
            SetUp();
            (form->*c.box).setChecked(true);
            if (fails)
                memory->unwritable = {c.block};
            form->ApplySpecialEffectPage();
            EXPECT_TRUE(ui.messages.empty());
            // A failed block ends the writing: its hook is not written.
            const bool hookWritten = std::ranges::any_of(memory->log(), [&](const WriteRecord &w) {
                return w.address == c.hook;
            });
            EXPECT_EQ(hookWritten, !fails);
            if (!fails) {
                EXPECT_EQ(memory->peek(c.hook, c.on.size()), c.on);
            }
            EXPECT_EQ(form->Game().writingEnded(), fails);
        }
    }
}

// A whole apply saves the log lines as "\log\ApplyRules<stamp>.log" with the
// log switch down, and only then.
TEST_F(ActAgainHooks, TheApplySavesItsLogWithTheLogSwitchDown)
{
    testsupport::FakeProcessSystem processes;
    form->Processes = &processes;
    form->AppPath = dir.string();
    FakeGameMemory &game = processes.addProcess(20, "MORAVPK.EXE");
    game.poke32(0x0720195C, 1);  // the game's data are loaded
    PokeHooks(game);
    installUiData();
    for (bool down : {false, true}) {
        SCOPED_TRACE(down ? "down" : "up");
        form->SpBtnLog.setDown(down);
        form->BtnApplyClick();
        EXPECT_EQ(form->ApplyLogLines, std::vector<std::string>{kUnknownLine});
        std::vector<std::filesystem::path> logs;
        if (std::filesystem::exists(dir / "log"))
            for (const auto &e : std::filesystem::directory_iterator(dir / "log"))
                logs.push_back(e.path().filename());
        ASSERT_EQ(logs.size(), down ? 1u : 0u);
        if (!down)
            continue;
        EXPECT_EQ(logs[0].string().rfind("ApplyRules", 0), 0u);
        EXPECT_EQ(common::GbkToUtf8(readFile("log/" + logs[0].string())), std::string(kUnknownLine) + "\r\n");
    }
}

// Through the apply command into a running process: every apply attaches
// anew, to the same process, so the bytes kept at the first apply come back.
TEST_F(ActAgainHooks, OnThenOffInTheStandInGame)
{
    form->AppPath = dir.string();
    installUiData();
    testsupport::StandInGame game;
    testsupport::OnlyProcesses view{game.pid()};
    form->Processes = &view;
    auto memory = game.openMemory();
    auto sites = [&] {
        std::vector<Bytes> out;
        for (const Site &s : Sites()) {
            Bytes b(s.hook.size());
            EXPECT_TRUE(memory->read(s.address, b.data(), b.size())) << std::hex << s.address;
            out.push_back(b);
        }
        return out;
    };
    const std::vector<Bytes> before = sites();

    form->CkBxHorseReaction.setChecked(true);
    form->BtnApplyClick();
    std::vector<Bytes> hooks;
    for (const Site &s : Sites())
        hooks.push_back(s.hook);
    EXPECT_EQ(sites(), hooks);

    form->CkBxHorseReaction.setChecked(false);
    form->BtnApplyClick();
    EXPECT_EQ(sites(), before);
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    EXPECT_TRUE(ui.errors.empty()) << ui.errors.front();
    EXPECT_TRUE(form->ApplyLogLines.empty());
    form->Processes = nullptr;
}

}  // namespace
