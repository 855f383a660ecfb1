// The entity editor's port to the main window: what the editor uses of it
// (the attached game, the edition switch, four of its lists and the
// settings text file). The main window's adapter is app::MakeMainFormHost
// (app/MainFormHost.cpp); tests put their own.
#pragma once

#include "forms/Controls.h"
#include "platform/GameMemory.h"

#include <string>
#include <vector>

namespace editor {

class EditorHost {
public:
    virtual ~EditorHost() = default;

    // The attached game, when the attach confirmed its version and the
    // version still reads so now (it is read again on every call); null
    // otherwise. Reading and saving the game's memory go through it only.
    virtual platform::GameMemory *ConfirmedGame() = 0;
    // The process that ConfirmedGame() reaches. The memory read keeps it,
    // and a save writes only into that very process.
    virtual platform::ProcessMark GameMark() = 0;
    // Whether a game process is attached and still running now, whatever
    // its version.
    virtual bool GameRunning() = 0;
    // The Big5 flag of new records: the Down state of the edition switch.
    virtual bool BigFiveText() = 0;

    // The combination-skill list (caption: skill number, first sub-item:
    // name), the aptitude-level names, the troop-status list (row k names
    // status k + 1) and the troop-status choices of the army page (item k:
    // status k + 1, its name, or "- k+1 -" while the status is switched off).
    // Null while the main window has no such list.
    virtual const forms::ListView *SkillList() = 0;
    virtual const forms::ComboBox *LevelNames() = 0;
    virtual const forms::ListView *StatusList() = 0;
    virtual const forms::ComboBox *StatusChoices() = 0;

    // The settings text file's lines, padded to 7 (7 empty lines when it
    // cannot be read), loaded afresh on every call.
    virtual std::vector<std::string> SettingsText() = 0;
    // Loads the file afresh, replaces one line and saves it whole; false when
    // it could not be saved or would not hold the text, and `error`, when
    // given, says why.
    virtual bool UpdateSettingsText(int line, const std::string &text, std::string *error) = 0;
    // The program's own folder (where the 3D part pictures lie).
    virtual std::string ProgramFolder() { return "."; }
    // Whether a command of the main window (apply, settings load or save,
    // default settings, game launch) is running: reads and saves then do not
    // start.
    virtual bool MainCommandRunning() { return false; }
};

}  // namespace editor
