/*
 * Answers the entity editor's requests from the main window's current state: its game handle,
 * lists, settings text and running command. The adapter keeps no copy of its own, so two calls can
 * differ when an attach or a command comes between them.
 */
#include "app/MainFormHost.h"

#include "app/MainUnit.h"
#include "app/SettingsTextFile.h"

namespace app {

namespace {

class MainFormHost : public editor::EditorHost {
public:
    explicit MainFormHost(TMainForm &main) : main_(main) {}

    platform::GameMemory *ConfirmedGame() override
    {
        // A handle alone is not enough: an attach can hold one for a game it did not confirm.
        if (!main_.GameConfirmed || !main_.hGameProcess)
            return nullptr;
        std::uint32_t id = 0;
        // Read anew on each call, since the game can end between two scan ticks while
        // GameConfirmed stays true.
        if (!main_.hGameProcess->read(GameIdAddress, &id, sizeof id) || id != GameIdValue)
            return nullptr;
        // The window keeps ownership; a later attach that replaces the handle leaves this pointer
        // dangling.
        return main_.hGameProcess.get();
    }
    platform::ProcessMark GameMark() override { return main_.AttachedProcess(); }
    bool GameRunning() override
    {
        std::uint32_t id = 0;
        // Any readable value counts, even 0 or another version's, unlike in ConfirmedGame.
        return main_.hGameProcess && main_.hGameProcess->read(GameIdAddress, &id, sizeof id);
    }
    bool BigFiveText() override { return main_.SpBtnSChn.down(); }
    // Found by name, so the lists serve as soon as their pages have them.
    const forms::ListView *SkillList() override { return main_.find<forms::ListView>("LstVwSkill"); }
    const forms::ComboBox *LevelNames() override { return main_.find<forms::ComboBox>("CbBxLvLimit"); }
    const forms::ListView *StatusList() override { return main_.find<forms::ListView>("LstVwStatus"); }
    const forms::ComboBox *StatusChoices() override { return main_.find<forms::ComboBox>("CbBxStraFBStat"); }
    std::vector<std::string> SettingsText() override
    {
        // Text that cannot be had becomes seven empty lines, so indexes 0 to 6 stay valid.
        return readSettingsText(main_.AppPath).value_or(std::vector<std::string>(7));
    }
    bool UpdateSettingsText(int line, const std::string &text, std::string *error) override
    {
        return updateSettingsText(main_.AppPath, line, text, error);
    }
    std::string ProgramFolder() override { return main_.AppPath; }
    bool MainCommandRunning() override { return main_.CommandRunning(); }

private:
    TMainForm &main_;
};

}  // namespace

std::unique_ptr<editor::EditorHost> MakeMainFormHost(TMainForm &main) { return std::make_unique<MainFormHost>(main); }

}  // namespace app
