#include "app/patches/BasePatches.h"
#include "blocks/app.h"
#include "common/Commonfunction.h"
#include "forms/Ui.h"
#include "tests/app/AppFixture.h"
#include "tests/support/BlockBranches.h"
#include "tests/support/FakeProcessSystem.h"
#include "tests/support/StandInGame.h"
#include "tests/support/WriteOrderCheck.h"

#include <cstring>

using testsupport::AppFixture;
using testsupport::FakeProcessSystem;

namespace {
constexpr platform::GameAddress Readiness = 0x0720195C;

std::vector<std::uint8_t> bytesOf(float f)
{
    std::vector<std::uint8_t> b(4);
    std::memcpy(b.data(), &f, 4);
    return b;
}
}  // namespace

class ApplyDriver : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        form->AppPath = dir.string();
        installUiData();
        form->Processes = &processes;
        memory = &processes.addProcess(20, "MORAVPK.EXE");
        memory->poke32(Readiness, 1);
    }
    // Inserts a step after the named one.
    void insertAfter(const std::string &name, std::function<void(app::TMainForm &)> run, int progress = -1)
    {
        auto &order = form->ApplyOrder;
        auto it = std::find_if(order.begin(), order.end(), [&](auto &s) { return name == s.name; });
        ASSERT_NE(it, order.end());
        order.insert(it + 1, {"test", run, progress});
    }
    FakeProcessSystem processes;
    testsupport::FakeGameMemory *memory = nullptr;
};

TEST_F(ApplyDriver, NoGameShowsMessageAndChangesNothing)
{
    FakeProcessSystem empty;
    form->Processes = &empty;
    form->BtnApplyClick();
    EXPECT_EQ(ui.messages, std::vector<std::string>{" 没有找到正运行的MORAVPK"});
    EXPECT_FALSE(form->ProgBar.visible());
    EXPECT_TRUE(form->TimerScan.enabled());
}

TEST_F(ApplyDriver, CompleteApplyWritesBaseAndDriverConstantsInOrder)
{
    form->BtnApplyClick();
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    EXPECT_TRUE(ui.errors.empty());
    EXPECT_EQ(form->PnlStatus.caption(), " 已打开MORAVPK进程");
    EXPECT_EQ(form->PnlStatus.color(), app::ColorAttached);
    EXPECT_TRUE(form->TimerScan.enabled());
    EXPECT_FALSE(form->ProgBar.visible());
    EXPECT_EQ(form->ProgBar.position(), 100);
    EXPECT_EQ(ui.sleeps.back(), 200);

    EXPECT_EQ(memory->peek(0x008E8020, 4), bytesOf(1.0f));
    EXPECT_EQ(memory->peek(0x008E8024, 4), bytesOf(0.5f));
    EXPECT_EQ(memory->peek(0x008A8028, 4), bytesOf(1.0f));
    EXPECT_EQ(memory->peek(0x008A802C, 4), bytesOf(0.5f));
    const std::vector<std::uint8_t> cell = {0x0F, 0xBF, 0x01, 0x0F, 0xBF, 0x49, 0x02, 0x69, 0xC0, 0xC8,
                                            0x00, 0x00, 0x00, 0x01, 0xC8, 0x8D, 0x04, 0x80, 0x8D, 0x04,
                                            0x85, 0x68, 0x0E, 0xFB, 0x06, 0xC3, 0xCC, 0xCC};
    EXPECT_EQ(memory->peek(0x008A9F74, 28), cell);

    // The driver's constants follow the base patches.
    const auto &log = memory->log();
    auto at = [&](platform::GameAddress a) {
        return std::find_if(log.begin(), log.end(), [a](auto &w) { return w.address == a; }) - log.begin();
    };
    EXPECT_LT(at(0x008E8020), at(0x008A8028));
    EXPECT_LT(at(0x008A8028), at(0x008A802C));
    EXPECT_LT(at(0x008A802C), at(0x008A9F74));
}

TEST_F(ApplyDriver, EveryHookOfTheApplyFollowsItsBlock)
{
    form->BtnApplyClick();
    testsupport::WriteOrderCheck check;
    check.caveAreas = testsupport::SystemCaveAreas();
    testsupport::AddBlockBranches(check, blocks::app::all());
    EXPECT_EQ(testsupport::Describe(check.run(memory->log())), "");
}

TEST_F(ApplyDriver, ReadinessZeroEndsTheWaitAtOnce)
{
    memory->poke32(Readiness, 0);
    form->BtnApplyClick();
    EXPECT_EQ(ui.sleeps, std::vector<int>{200}) << "only the closing pause";
}

TEST_F(ApplyDriver, NegativeReadinessPollsHundredTimesThenApplies)
{
    memory->poke32(Readiness, 0xFFFFFFFF);
    form->BtnApplyClick();
    EXPECT_EQ(std::count(ui.sleeps.begin(), ui.sleeps.end(), 600), 99);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(memory->peek(0x008A8028, 4), bytesOf(1.0f)) << "the apply goes on after the last poll";
}

TEST_F(ApplyDriver, ReadinessTurnsReadyDuringTheWait)
{
    memory->poke32(Readiness, 0xFFFFFFFF);
    int pumps = 0;
    ui.onProcessMessages = [&] {
        if (++pumps == 3)
            memory->poke32(Readiness, 5);
    };
    form->BtnApplyClick();
    EXPECT_EQ(std::count(ui.sleeps.begin(), ui.sleeps.end(), 600), 3);
}

TEST_F(ApplyDriver, FailedReadinessReadCountsAsNotReady)
{
    memory->unreadable = {{Readiness, 4}};
    form->BtnApplyClick();
    EXPECT_EQ(std::count(ui.sleeps.begin(), ui.sleeps.end(), 600), 99);
    EXPECT_EQ(memory->peek(0x008A8028, 4), bytesOf(1.0f));
}

namespace {
void failingGroup(app::TMainForm &) { common::ValidatedInt("abc", 0, 10, "请正确填写测试值【0～10】!"); }
void failingPage(app::TMainForm &)
{
    try {
        common::ValidatedInt("99", 0, 10, "请正确填写页面值【0～10】!");
    } catch (const common::ValidationFailed &) {
    }
}
}  // namespace

TEST_F(ApplyDriver, FailedDriverGroupEndsApplyWithProgressStanding)
{
    insertAfter("ApplySkillNameWidth", failingGroup);
    form->BtnApplyClick();
    EXPECT_EQ(ui.messages, std::vector<std::string>{"请正确填写测试值【0～10】!"});
    EXPECT_TRUE(form->ProgBar.visible());
    EXPECT_EQ(form->ProgBar.position(), 1);
    EXPECT_TRUE(form->TimerScan.enabled());
    EXPECT_EQ(form->PnlStatus.caption(), " 已打开MORAVPK进程");
}

TEST_F(ApplyDriver, FailedPageApplierEndsOnlyItsPage)
{
    insertAfter("ApplySkillNameWidth", failingPage);
    form->BtnApplyClick();
    EXPECT_EQ(ui.messages, std::vector<std::string>{"请正确填写页面值【0～10】!"});
    EXPECT_FALSE(form->ProgBar.visible()) << "the apply went on to the end";
}

TEST_F(ApplyDriver, UncaughtErrorEndsApplyAndIsShown)
{
    insertAfter("ApplySkillNameWidth", [](app::TMainForm &) { throw std::runtime_error("bad hex"); });
    form->BtnApplyClick();
    EXPECT_EQ(ui.errors, std::vector<std::string>{"bad hex"});
    EXPECT_TRUE(form->ProgBar.visible());
    EXPECT_EQ(form->ProgBar.position(), 1);
}

TEST_F(ApplyDriver, MissingUiDataFileEndsApply)
{
    // A step that applies a UI data file the program folder does not have.
    std::filesystem::remove(dir / "ui-data" / "WidthOfSkillName-Enable.vui");
    insertAfter("ApplySkillNameWidth",
                [](app::TMainForm &f) { f.ApplyUIDataFile("\\ui-data\\WidthOfSkillName-Enable.vui"); });
    form->BtnApplyClick();
    EXPECT_EQ(ui.errors, std::vector<std::string>{"无法打开界面数据文件 " +
                                                  (dir / "ui-data" / "WidthOfSkillName-Enable.vui").string() +
                                                  "！应用修改已中止。"});
    EXPECT_FALSE(form->ProgBar.visible()) << "no bar left standing as if the apply still ran";
    EXPECT_EQ(form->PnlStatus.caption(), " 已打开MORAVPK进程");
}

TEST_F(ApplyDriver, FailedWritesAreReported)
{
    memory->failWrites = true;
    form->BtnApplyClick();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].find("写入MORAVPK内存失败"), std::string::npos);
}

TEST_F(ApplyDriver, SecondPressDuringApplyDoesNothing)
{
    insertAfter("ApplySkillNameWidth", [](app::TMainForm &f) { f.BtnApplyClick(); });
    form->BtnApplyClick();
    EXPECT_TRUE(ui.messages.empty());
    std::size_t cellWrites =
        std::count_if(memory->log().begin(), memory->log().end(), [](auto &w) { return w.address == 0x008A9F74; });
    EXPECT_EQ(cellWrites, 1u);
}

TEST_F(ApplyDriver, TimerTickInsideApplyReplacesHandleAndWritesGoOn)
{
    insertAfter("ApplySkillNameWidth", &app::TMainForm::BtnAttachedClick);
    form->BtnApplyClick();
    EXPECT_EQ(memory->peek(0x008A9F74, 1), std::vector<std::uint8_t>{0x0F});
    EXPECT_EQ(processes.openHandles(), 1);
}

TEST_F(ApplyDriver, EndToEndAgainstStandIn)
{
    testsupport::StandInGame game;
    testsupport::OnlyProcesses view{game.pid()};
    form->Processes = &view;
    form->BtnApplyClick();
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    EXPECT_FALSE(form->ProgBar.visible());
    auto mem = game.openMemory();
    auto read = [&](platform::GameAddress a, std::size_t n) {
        std::vector<std::uint8_t> b(n);
        EXPECT_TRUE(mem->read(a, b.data(), n));
        return b;
    };
    EXPECT_EQ(read(0x008E8020, 4), bytesOf(1.0f));
    EXPECT_EQ(read(0x008E8024, 4), bytesOf(0.5f));
    EXPECT_EQ(read(0x008A8028, 4), bytesOf(1.0f));
    EXPECT_EQ(read(0x008A802C, 4), bytesOf(0.5f));
    const blocks::Block *cell = blocks::app::find("DriverCellAddress");
    EXPECT_EQ(read(0x008A9F74, 28), std::vector<std::uint8_t>(cell->bytes.begin(), cell->bytes.end()));
    for (const auto &entry : app::patches::BaseBlocks()) {
        if (const blocks::Block *b = app::patches::BaseBlockBuilt(entry)) {
            EXPECT_EQ(read(b->address, b->size()), std::vector<std::uint8_t>(b->bytes.begin(), b->bytes.end()))
                << entry.name;
        }
    }
    std::uint32_t fixup = 0;
    mem->read(app::patches::kFixupValueAddress, &fixup, 4);
    EXPECT_EQ(fixup, app::patches::kFixupValue);
}
