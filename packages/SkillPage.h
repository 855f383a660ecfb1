// The skill page: the combination-skill list, its files and defaults, and the
// writer of the game's skill tables. What it needs of the main window it asks
// of its form, which must be a PackageHost.
#pragma once

#include "packages/PackagePages.h"
#include "packages/SkillPageControls.h"
#include "packages/SkillTable.h"
#include "rules/Page.h"
#include "settings/Elements.h"

#include <string>
#include <vector>

namespace packages {

// The rows of the default reset for a number without a default line.
forms::ListItem DefaultSkillRow(int number);

// Lines of a combination-skill file read into rows. Bad lines (a number
// outside 0-999, not 17 fields, a category that is none of the nine and not
// empty, a level that is no whole number, an effect slot that is neither
// empty nor an effect 0-999, text that a settings file could not hold:
// settings::Writable) are not taken; badLines names each as the import's
// message does: its 1-based number and its first bad field, by its column
// ("第5行（组合1“65537”）"). Empty lines are passed over.
struct SkillFileRows {
    std::vector<forms::ListItem> rows;
    std::vector<std::string> badLines;
};
SkillFileRows ReadSkillFileLines(const std::vector<std::string> &lines);

// The settings file's element SkillCombine.
settings::ElementList SkillSettingsElements();

// The skills a settings file lists, by number 0-999: whether it lists the
// number, and the sub-items of its row.
struct ListedSkills {
    std::vector<char> listed;
    std::vector<std::vector<std::string>> subItems;
};

class TSkillPage : public TSkillPageControls {
public:
    explicit TSkillPage(forms::Form *f);

    std::vector<forms::TabSheet *> sheets() { return {&TSSkill}; }
    static std::vector<rules::ApplyEntry<TSkillPage>> applyEntries()
    {
        return {{"ApplySkillTable", &TSkillPage::ApplySkillTable}};
    }

    // Writes the list into the game's skill tables (see SkillTable.h). Rows
    // that fail the check stop the apply with a message before anything of
    // the tables is written.
    void ApplySkillTable();
    // Ascending skill number; captions that are no number after all numbers.
    int LstVwSkillCompare(const forms::ListItem &a, const forms::ListItem &b) const;

    void SpBtnSkillExportClick();
    void SpBtnSkillImportClick();
    void SpBtnSkillDefaultClick();
    // The pop-up menu of the list and its commands (SkillEditing.cpp).
    // Modify and delete are offered only while a row is selected.
    void PopMenuSkillPopup();
    // A new skill under the smallest free number, through the skill dialog.
    void NSkillCreateClick();
    // The selected row in the skill dialog (also on a double-click).
    void NSkillModifyClick();
    // Deletes the selected row after a confirmation; rows 0-99 are refused.
    void NSkillDeleteClick();

    // The lines of the combination-skill file of the list (UTF-8, without
    // line ends).
    std::vector<std::string> SkillFileLines() const;
    // Makes the list hold the skills of a settings file: rows of the listed
    // numbers get their sub-items (a row is added where none has the number),
    // rows 100-999 not listed are deleted, rows 0-99 and rows that are no
    // number stay; the list is sorted. The sub-items are exchanged: `listed`
    // keeps the rows' former ones, for their room.
    void SetSkillRows(ListedSkills &listed);
    // The texts of the last settings file loaded that the rows could not take
    // as the file has them, each with its skill and column and what it was
    // loaded as; the window tells them (TMainForm::LoadSettingsFile).
    std::vector<std::string> SkillTextsNotKept;

private:
    PackageHost &host() const { return dynamic_cast<PackageHost &>(*form_); }
    forms::Form *form_;
};

}  // namespace packages
