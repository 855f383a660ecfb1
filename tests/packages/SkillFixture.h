// The skill page on a form of its own, with a short list of loaded skill
// effects (0, 3, 35 and 40), over a write-recording fake game.
#pragma once

#include "packages/SkillPage.h"
#include "tests/support/FakeGameMemory.h"

#include <string>
#include <utility>
#include <vector>

namespace testsupport {

class SkillWindow : public forms::Form, public packages::PackageHost, public packages::TSkillPage {
public:
    SkillWindow() : forms::Form("MainForm"), packages::TSkillPage(this), writer([this] { return &memory; })
    {
        for (const std::string &line : LstBxInitSkill.items())
            LstVwSkill.add() = packages::ReadSkillLine(line);
        // The loaded effects, in the effect list's order.
        const std::pair<const char *, const char *> effects[] = {
            {"0", "零"}, {"3", "三"}, {"35", "三五"}, {"40", "四十"}};
        for (const auto &[number, name] : effects) {
            forms::ListItem &row = LstVwSkillEffect.add();
            row.Caption = number;
            row.SubItems = {name, "说明"};
        }
    }
    game::PatchWriter &Game() override { return writer; }
    void SetProgress(int n) override { progress.push_back(n); }
    std::string PackageAppPath() const override { return {}; }
    bool PackageLogOn() const override { return false; }
    bool PackageConvertText() const override { return convertText; }
    bool PackageGameAttached() const override { return true; }
    std::vector<packages::StatusRow> PackageStatusRows() const override { return {}; }
    int PackagePageHeight() const override { return 570; }
    bool PackageCommandRunning() const override { return running; }
    std::string PackageWritingEnded() override { return {}; }  // no package writer runs here

    forms::ListView LstVwSkillEffect{this, "LstVwSkillEffect"};
    testsupport::FakeGameMemory memory;
    game::PatchWriter writer;
    bool running = false;
    bool convertText = false;
    std::vector<int> progress;
};

}  // namespace testsupport
