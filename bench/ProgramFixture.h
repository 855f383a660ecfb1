// The program in a folder of its own, an apply with everything on (every
// check box, complete skill rows 0-99 and 255, a file for every block a file
// may supply), and an apply recorded against a fake game.
#pragma once

#include "app/Application.h"
#include "app/patches/BlockFiles.h"
#include "forms/ScriptedUi.h"
#include "packages/SkillTable.h"
#include "tests/support/FakeProcessSystem.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// The program with a scripted Ui, started in a fresh folder that holds the
// UI data files as they ship (the appliers read them) and is the current
// folder; the folder is removed when it ends.
struct Program {
    Program()
    {
        char pattern[] = "/tmp/varn-bench-XXXXXX";
        dir = mkdtemp(pattern);
        std::filesystem::copy(std::filesystem::path(VARN_SOURCE_DIR) / "data/ui-data",
                              std::filesystem::path(dir) / "ui-data", std::filesystem::copy_options::recursive);
        std::filesystem::current_path(dir);
        scope = std::make_unique<forms::ScopedUi>(ui);
        application = std::make_unique<app::Application>();
        application->MainForm->AppPath = dir;
    }
    ~Program()
    {
        application.reset();
        std::filesystem::remove_all(dir);
    }
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;

    std::string dir;
    forms::ScriptedUi ui;
    std::unique_ptr<forms::ScopedUi> scope;
    std::unique_ptr<app::Application> application;
};

// A "blocks" folder in the program folder `programDir` with a form-valid file
// for every block a file may supply (no-operations, with the bytes another
// block's hook replaces), removed again when it ends.
class EveryBlockFile {
public:
    explicit EveryBlockFile(const std::filesystem::path &programDir) : folder_(programDir / "blocks")
    {
        std::filesystem::create_directories(folder_);
        for (const app::patches::BlockFileRow &row : app::patches::BlockFileRows()) {
            std::string bytes(row.length, '\x90');
            std::copy(row.holds.begin(), row.holds.end(), bytes.begin() + row.holdsAt);
            std::ofstream(folder_ / (app::patches::BlockFileStem(row) + ".bin"), std::ios::binary) << bytes;
        }
    }
    ~EveryBlockFile() { std::filesystem::remove_all(folder_); }
    EveryBlockFile(const EveryBlockFile &) = delete;
    EveryBlockFile &operator=(const EveryBlockFile &) = delete;
    const std::filesystem::path &folder() const { return folder_; }

private:
    std::filesystem::path folder_;
};

// Every check box of `form` on, complete skill rows 0-99 and 255, and a file
// for every block, while it lives; every box and the rows as they were
// afterwards (a box's handler may change other boxes).
class Everything {
public:
    Everything(app::TMainForm &form, const std::filesystem::path &programDir)
        : form_(form), rows_(form_.LstVwSkill.items()), files_(programDir)
    {
        for (forms::Control *c : form_.controls())
            if (auto *box = dynamic_cast<forms::CheckBox *>(c))
                boxes_.emplace_back(box, box->checked());
        for (const auto &[box, checked] : boxes_)
            box->setChecked(true);
        form_.LstVwSkill.clear();
        for (int n = 0; n < 100; ++n)
            form_.LstVwSkill.add() = packages::ReadSkillLine(std::to_string(n) + ",技" + std::to_string(n) +
                                                             ",说明,行军,2," + std::to_string(n + 1) +
                                                             ",,,,,,,,,,,,OOOOOO,");
        form_.LstVwSkill.add() = packages::ReadSkillLine("255,    ,无特技,,0,,,,,,,,,,,,,XXXXXX,");
    }
    ~Everything()
    {
        for (const auto &[box, checked] : boxes_)
            box->setChecked(checked);
        form_.LstVwSkill.clear();
        for (const forms::ListItem &row : rows_)
            form_.LstVwSkill.add() = row;
    }
    Everything(const Everything &) = delete;
    Everything &operator=(const Everything &) = delete;

private:
    app::TMainForm &form_;
    std::vector<forms::ListItem> rows_;
    std::vector<std::pair<forms::CheckBox *, bool>> boxes_;
    EveryBlockFile files_;
};

// The apply command of `form` run against a fake game, ready and the only
// process, with the form's process list as it was afterwards: the game's
// write log (the writer keeps what the apply gathered).
inline std::vector<testsupport::WriteRecord> ApplyToFakeGame(app::TMainForm &form)
{
    testsupport::FakeProcessSystem fake;
    testsupport::FakeGameMemory &memory = fake.addProcess(1, "MORAVPK.EXE");
    memory.poke32(0x0720195C, 1);  // the game's data are loaded
    platform::ProcessSystem *const processes = form.Processes;
    form.Processes = &fake;
    form.BtnApplyClick();
    form.Processes = processes;
    return memory.log();
}

}  // namespace bench
