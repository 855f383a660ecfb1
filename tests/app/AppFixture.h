// A main window in a fresh program folder, with a scripted Ui.
#pragma once

#include "app/Application.h"
#include "app/patches/BlockFiles.h"
#include "forms/Controls.h"
#include "forms/ScriptedUi.h"
#include "tests/support/FakeGameMemory.h"
#include "tests/support/FakeProcessSystem.h"
#include "tests/support/StandInGame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// Notes the block at `address` as written in this apply, as its write does:
// with the length of the program's block there, or one byte for code of
// which the program holds no block.
void NoteBlockWritten(game::PatchWriter &writer, platform::GameAddress address);

class AppFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a file under the program folder (relative path with "/").
    void writeFile(const std::string &relative, const std::string &contents);
    std::string readFile(const std::string &relative) const;
    bool exists(const std::string &relative) const;
    // Copies the shipped effect packages into the program folder.
    void installEffectPackages();
    // Copies the shipped UI data files into the program folder.
    void installUiData();
    // The settings text file's lines as they are on disk (split at CR LF).
    std::vector<std::string> settingsLines() const;
    // The lines of the log "log/<name>" (GBK, each line ended by CR LF), in UTF-8.
    std::vector<std::string> logLines(const std::string &name) const;
    // Inserts a step named "test" into the apply's order after the step `name`.
    void insertAfter(std::string_view name, std::function<void(app::TMainForm &)> run, int progress = -1);
    // Puts a fresh fake game in the main window, confirmed as an attach
    // would, and gives it.
    FakeGameMemory &attachFakeGame();
    // Starts the record of an apply's written blocks afresh for a page
    // applied alone, with the base routines written, as every apply writes
    // them before its pages.
    void startApplyRecord();
    // Makes a ready game "MORAVPK.EXE" the only process of `processes` and
    // the main window's process list, with the UI data files in the program
    // folder, as an apply finds them; gives the game's memory.
    FakeGameMemory &addReadyGame(FakeProcessSystem &processes);
    // Every check box on, and every field, value-list row, combo box and
    // troop status coefficient at a valid value other than the one it holds,
    // so that the values written differ from the bytes the blocks hold.
    void distinctiveEverything();
    // Fills the skill page's list with complete rows 0-99 (and 255), with
    // which an apply writes the extended skill code's effect layer.
    void completeSkillRows();
    // Puts a form-valid file in the program's "blocks" folder for every row
    // of the block-file table that `which` takes (all when empty): the
    // block's whole length of no-operations, with the bytes another block's
    // hook replaces; removes the files of the other rows.
    void writeBlockFiles(const std::function<bool(const app::patches::BlockFileRow &)> &which = {});
    // The same for every row, each file also calling every routine outside
    // its block that its row names: a call (E8) to each, in no-operations
    // clear of its held bytes and slots, as a block a user supplies may hold
    // them.
    void writeBlockFilesThatCall();
    // Imports a skill file through the skill page's import command: 101
    // lines, skill n with effect n + 1 fitting every troop type, 255 as the
    // default line.
    void importCompleteSkills();
    // Runs the apply command with the stand-in game as the only process and
    // expects it to end cleanly: no message, no error, the progress bar gone.
    void applyToStandInGame(const StandInGame &game);
    // A field given a text its check refuses: an edit, a value list's row or
    // a colour panel's caption, and the check box that makes the page read
    // it (none where the page reads the field whatever the boxes).
    struct BadField {
        forms::CheckBox *box;
        forms::Control *field;
        int row;
        std::string text;
    };
    // A fresh window and program folder for the next case of a table.
    void reset();
    // Ticks the box and gives the field its text, runs `apply` over a
    // cleared write log and message list, expects `message` as the first
    // line of the apply's only message and puts the box and the text back
    // as they were. Gives
    // the address of the apply's last write (0: none; of a whole apply, the
    // last it gathered) in the game `memory` points to after the apply.
    std::uint32_t applyWithBadField(const BadField &bad, const std::string &message, FakeGameMemory *const &memory,
                                    const std::function<void()> &apply);
    // The same where `set` makes the field bad; nothing is put back.
    std::uint32_t applyWithBadField(const std::function<void()> &set, const std::string &message,
                                    FakeGameMemory *const &memory, const std::function<void()> &apply);

    std::filesystem::path dir;
    forms::ScriptedUi ui;
    std::unique_ptr<forms::ScopedUi> scope;
    std::unique_ptr<app::Application> application;
    app::TMainForm *form = nullptr;

private:
    std::filesystem::path previous_;
};

}  // namespace testsupport
