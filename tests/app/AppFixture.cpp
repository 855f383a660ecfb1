#include "tests/app/AppFixture.h"

#include "app/patches/BasePatches.h"
#include "blocks/app.h"
#include "blocks/rules.h"
#include "common/TextCodec.h"
#include "packages/SkillTable.h"
#include "rules/FieldRange.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace testsupport {

void AppFixture::SetUp()
{
    // A writable array, because mkdtemp replaces the six X characters in place.
    char pattern[] = "/tmp/varn-app-XXXXXX";
    dir = mkdtemp(pattern);
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    // The scripted Ui is in scope before the application is built and leaves after it is
    // destroyed, so construction and destruction both run under it.
    scope = std::make_unique<forms::ScopedUi>(ui);
    application = std::make_unique<app::Application>();
    // Not owned: the pointer dies with `application`, so a copy taken before reset() must not be
    // used after it.
    form = application->MainForm.get();
}

void AppFixture::TearDown()
{
    application.reset();
    scope.reset();
    // Leaves the folder before it is deleted, so the process does not stay in a directory that is
    // gone.
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(dir);
}

// Both calls are virtual, so a derived fixture's SetUp runs again too. `ui` itself is not rebuilt:
// its messages are cleared here, while its errors, queued answers and callbacks stay as the test
// left them.
void AppFixture::reset()
{
    TearDown();
    SetUp();
    ui.messages.clear();
}

std::uint32_t AppFixture::applyWithBadField(const BadField &bad, const std::string &message,
                                            FakeGameMemory *const &memory, const std::function<void()> &apply)
{
    // The function returns a value, so a fatal assertion cannot be used here. The failure is
    // recorded and 0 returned without running the apply.
    if (!bad.field) {
        ADD_FAILURE() << "no such field";
        return 0;
    }
    auto *edit = dynamic_cast<forms::Edit *>(bad.field);
    auto *list = dynamic_cast<forms::ValueListEditor *>(bad.field);
    auto text = [&] { return edit ? edit->text() : list ? list->value(bad.row) : bad.field->caption(); };
    auto setText = [&](const std::string &to) {
        if (edit)
            edit->setText(to);
        else if (list)
            list->setValue(bad.row, to);
        else
            bad.field->setCaption(to);
    };
    // Text and tick are read before the other overload changes them, since they are what is put
    // back at the end.
    const std::string kept = text();
    const bool ticked = bad.box && bad.box->checked();
    const std::uint32_t last = applyWithBadField(
        [&] {
            setText(bad.text);
            if (bad.box)
                bad.box->setChecked(true);
        },
        message, memory, apply);
    if (bad.box)
        bad.box->setChecked(ticked);
    setText(kept);
    return last;
}

// `memory` is a reference to the caller's pointer and is read again after `apply`, so a game that
// `apply` itself attaches is the one whose log counts. It may be null.
std::uint32_t AppFixture::applyWithBadField(const std::function<void()> &set, const std::string &message,
                                            FakeGameMemory *const &memory, const std::function<void()> &apply)
{
    set();
    if (memory)
        memory->clearLog();
    ui.messages.clear();
    // The gathered writes are looked at first for the result, so those of an earlier apply must
    // not remain.
    form->Game().forgetGathered();
    apply();
    // Within an apply the box goes on with what the refusal left out
    // (tests/app/RefusalTest.cpp).
    std::vector<std::string> fields;
    // Without a line break find gives npos and substr keeps the whole message.
    for (const std::string &shown : ui.messages)
        fields.push_back(shown.substr(0, shown.find('\n')));
    // Compares the whole list, so a missing message or a second one fails as well as a wrong text.
    EXPECT_EQ(fields, std::vector<std::string>{message});
    // An apply gathers its writes and then writes them by places: its last
    // write is the last one gathered.
    if (const auto &gathered = form->Game().gathered(); !gathered.empty())
        return gathered.back().address;
    return memory && !memory->log().empty() ? memory->log().back().address : 0;
}

void AppFixture::distinctiveEverything()
{
    // A field that holds no number (a text of its own kind) keeps it.
    auto other = [](const std::string &text, const rules::FieldRange &range) {
        int value = 0;
        if (std::sscanf(text.c_str(), "%d", &value) != 1)
            return text;
        // Steps up by one, or down at the top of the range: with a maximum of 100, 7 becomes 8 and
        // 100 becomes 99.
        return std::to_string(value + 1 <= range.max ? value + 1 : value - 1);
    };
    // Controls that fit no branch, such as an edit without a range, keep their value. A combo box
    // goes to the item after its default, not after its current one: default 2 of 3 items gives (2
    // + 1) % 3 = 0. A second call therefore leaves combo boxes alone but moves the numbers again.
    for (forms::Control *c : form->controls()) {
        if (auto *box = dynamic_cast<forms::CheckBox *>(c))
            box->setChecked(true);
        else if (auto *edit = dynamic_cast<rules::RangedEdit *>(c))
            edit->setText(other(edit->text(), edit->range()));
        else if (auto *list = dynamic_cast<rules::RangedValueList *>(c))
            for (int row = 1; row < list->rowCount(); ++row)
                list->setValue(row, other(list->value(row), list->range()));
        else if (auto *combo = dynamic_cast<forms::ComboBox *>(c); combo && combo->items().size() > 1)
            combo->setItemIndex((combo->defaultIndex() + 1) % static_cast<int>(combo->items().size()));
    }
    // Every troop status checked, with other attack and defence coefficients.
    for (int r = 0; r < form->LstVwStatus.count(); ++r) {
        form->LstVwStatus.setChecked(r, true);
        for (std::size_t k : {1, 2}) {
            std::string &factor = form->LstVwStatus.mutableItem(r).SubItems.at(k);
            // Adds to the present value, so repeated calls go on rising; text that is no number
            // makes stoi throw.
            factor = std::to_string(std::stoi(factor) + 5);
        }
    }
}

void AppFixture::writeFile(const std::string &relative, const std::string &contents)
{
    auto path = dir / relative;
    std::filesystem::create_directories(path.parent_path());
    // Binary mode keeps CR LF as given, and the temporary stream closes at the end of the
    // statement, so the file is complete for the next one.
    std::ofstream(path, std::ios::binary) << contents;
}

// A file that cannot be opened gives an empty string, just as an empty file does; use exists() to
// tell them apart.
std::string AppFixture::readFile(const std::string &relative) const
{
    std::ifstream in(dir / relative, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool AppFixture::exists(const std::string &relative) const { return std::filesystem::exists(dir / relative); }

void AppFixture::installEffectPackages()
{
    std::filesystem::create_directories(dir / "effect-conf");
    for (const char *name : {"OriginalEffect.vcp", "AdditionalEffect.vcp", "CustomizeEffect.vcp"})
        std::filesystem::copy_file(std::filesystem::path(VARN_SOURCE_DIR) / "data/effect-conf" / name,
                                   dir / "effect-conf" / name);
}

// Existing files are not overwritten but make the copy throw, so call it once per folder;
// addReadyGame already calls it.
void AppFixture::installUiData()
{
    std::filesystem::copy(std::filesystem::path(VARN_SOURCE_DIR) / "data/ui-data", dir / "ui-data",
                          std::filesystem::copy_options::recursive);
}

namespace {

// The lines of `text`, split at CR LF.
std::vector<std::string> CrLfLines(const std::string &text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    // "a\r\n\r\nb\r\n" gives "a", "" and "b": blank lines are kept, but the final CR LF adds no
    // empty line. A lone LF stays inside its line.
    while (start < text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

}  // namespace

std::vector<std::string> AppFixture::settingsLines() const { return CrLfLines(readFile("ZIZUZUZEV.ini")); }

std::vector<std::string> AppFixture::logLines(const std::string &name) const
{
    return CrLfLines(common::GbkToUtf8(readFile("log/" + name)));
}

void AppFixture::insertAfter(std::string_view name, std::function<void(app::TMainForm &)> run, int progress)
{
    auto &order = form->ApplyOrder;
    const auto at = std::ranges::find(order, name, &app::TMainForm::ApplyStep::name);
    // On an unknown name this leaves only this function: the test goes on without the step.
    ASSERT_NE(at, order.end()) << name;
    // Goes directly behind the named step, so of two steps inserted after the same name the later
    // insertion runs first.
    order.insert(at + 1, {"test", std::move(run), progress});
}

FakeGameMemory &AppFixture::attachFakeGame()
{
    auto fake = std::make_unique<FakeGameMemory>();
    // Taken before the move below, which hands the fake to the window and leaves `fake` empty.
    FakeGameMemory &game = *fake;
    game.poke32(app::GameIdAddress, app::GameIdValue);  // what the attach confirmed
    form->hGameProcess = std::move(fake);
    form->GameConfirmed = true;
    startApplyRecord();
    return game;
}

// Only a block's exact start address matches; an address inside a block counts as one byte of
// other code.
void NoteBlockWritten(game::PatchWriter &writer, platform::GameAddress address)
{
    for (const auto all : {blocks::app::all(), blocks::rules::all()})
        for (const blocks::Block &b : all)
            if (b.address == address) {
                writer.noteBlockWritten(address, b.size());
                return;
            }
    writer.noteBlockWritten(address, 1);
}

void AppFixture::startApplyRecord()
{
    form->Game().startApplyRecord();
    // Notes the base blocks without writing their bytes, and passes over those that are not built.
    for (const app::patches::BaseBlock &base : app::patches::BaseBlocks())
        if (app::patches::BaseBlockBuilt(base))
            form->Game().noteBlockWritten(base.address, base.length);
}

FakeGameMemory &AppFixture::addReadyGame(FakeProcessSystem &processes)
{
    form->AppPath = dir.string();
    installUiData();
    // The window keeps a pointer, so `processes` must outlive its use there.
    form->Processes = &processes;
    FakeGameMemory &memory = processes.addProcess(20, "MORAVPK.EXE");
    // A value that is not negative ends the apply's readiness wait; with 0xFFFFFFFF it would keep
    // polling.
    memory.poke32(0x0720195C, 1);  // the game's readiness
    return memory;
}

void AppFixture::completeSkillRows()
{
    form->LstVwSkill.clear();
    for (int n = 0; n < 100; ++n)
        form->LstVwSkill.add() =
            packages::ReadSkillLine(std::to_string(n) + ",技" + std::to_string(n) + ",说明,行军,2," +
                                    std::to_string(n + 1) + ",,,,,,,,,,,,OOOOOO,");
    form->LstVwSkill.add() = packages::ReadSkillLine("255,    ,无特技,,0,,,,,,,,,,,,,XXXXXX,");
    ASSERT_TRUE(packages::DefaultSkillsComplete(form->LstVwSkill.items()));
}

void AppFixture::writeBlockFiles(const std::function<bool(const app::patches::BlockFileRow &)> &which)
{
    for (const app::patches::BlockFileRow &row : app::patches::BlockFileRows()) {
        const std::string name = "blocks/" + app::patches::BlockFileStem(row) + ".bin";
        if (which && !which(row)) {
            // Removes what an earlier call may have written, so the folder holds just the chosen
            // rows; a file that is not there is no error.
            std::filesystem::remove(dir / name);
            continue;
        }
        std::string bytes(row.length, '\x90');
        std::copy(row.holds.begin(), row.holds.end(), bytes.begin() + row.holdsAt);
        writeFile(name, bytes);
    }
}

void AppFixture::writeBlockFilesThatCall()
{
    for (const app::patches::BlockFileRow &row : app::patches::BlockFileRows()) {
        std::string bytes(row.length, '\x90');
        std::copy(row.holds.begin(), row.holds.end(), bytes.begin() + row.holdsAt);
        // The bytes a call may not cover: the held bytes and the slots (a
        // label's slot taken as 4 bytes).
        std::vector<bool> kept(row.length, false);
        // Marks are cut off at the block's end, so a slot reaching past it does not write outside
        // `kept`.
        const auto keep = [&](std::uint32_t offset, std::size_t width) {
            for (std::size_t k = offset; k < offset + width && k < row.length; ++k)
                kept[k] = true;
        };
        keep(row.holdsAt, row.holds.size());
        for (const blocks::Label &label : row.labels)
            keep(label.offset, 4);
        for (const app::patches::BlockSlot &slot : row.addressSlots)
            keep(slot.offset, slot.width);
        // Moves only forward, past each call placed, so the calls cannot overlap.
        std::uint32_t at = 0;
        for (const std::uint32_t target : row.calls) {
            // Targets inside the row's own block get no call. The first comparison keeps the
            // unsigned subtraction from wrapping.
            if (target >= row.address && target - row.address < row.length)
                continue;
            // Looks for five bytes in a row that are free: with bytes 3 to 7 kept, a search from 0
            // stops at 8.
            while (at + 5 <= row.length &&
                   std::any_of(kept.begin() + at, kept.begin() + at + 5, [](bool k) { return k; }))
                ++at;
            ASSERT_LE(at + 5, row.length) << row.name << " has no room for its calls";
            // A call's operand counts from the byte after its five: from 0x1003 to 0x2000 it is
            // 0x2000 - 0x1008 = 0xFF8, stored low byte first as F8 0F 00 00. A target further down
            // wraps to the negative distance the processor expects.
            const std::uint32_t rel = target - (row.address + at + 5);
            bytes[at] = '\xE8';
            for (int k = 0; k < 4; ++k)
                bytes[at + 1 + k] = static_cast<char>(rel >> (8 * k));
            at += 5;
        }
        writeFile("blocks/" + app::patches::BlockFileStem(row) + ".bin", bytes);
    }
}

void AppFixture::importCompleteSkills()
{
    // The UTF-8 byte order mark, ahead of the first line.
    std::string text = "\xEF\xBB\xBF";
    for (int n = 0; n < 100; ++n)
        text += std::to_string(n) + ",技" + std::to_string(n) + ",说明,攻击,3," + std::to_string(n + 1) +
                ",,,,,,,,,,,,OOOOOO,\r\n";
    text += "255,    ,无特技,,0,,,,,,,,,,,,,XXXXXX,\r\n";
    writeFile("complete.vskl", text);
    // The answers are queued before the click, because the import command asks for the file and
    // the confirmation while it runs.
    ui.fileAnswers.push_back((dir / "complete.vskl").string());
    ui.confirmAnswers.push_back(true);
    form->SpBtnSkillImportClick();
    ASSERT_EQ(form->LstVwSkill.count(), 101);
    ASSERT_TRUE(packages::DefaultSkillsComplete(form->LstVwSkill.items()));
}

void AppFixture::applyToStandInGame(const StandInGame &game)
{
    OnlyProcesses view{game.pid()};
    form->Processes = &view;
    form->BtnApplyClick();
    // `view` is local, so the window must let go of it before this function returns.
    form->Processes = nullptr;
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    EXPECT_TRUE(ui.errors.empty()) << ui.errors.front();
    EXPECT_FALSE(form->ProgBar.visible());
}

}  // namespace testsupport
