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

// What the apply tells of the complete rows the table writer left out
// since a field does not fit (SkillRowsLeftOut).
std::string SkillRowsLeftOutMessage(const std::vector<LeftOutSkillRow> &leftOut);

// Lines of a combination-skill file read into rows. A line is refused when
// its fields are not 17, a field does not fit (FirstUnfitSkillColumn), it
// holds text that a settings file could not hold (settings::Writable), or
// its number is on another line too; `refusedLines` names each as the
// import's messages do: its 1-based number and why, its first bad field by
// its column ("第5行（组合1“65537”不是0～59999的特技效果编号）", "第9行（编号
// “12”与第3行重复）"). `refusedSkills` holds the numbers 0-999 of refused
// lines, whose rows the import keeps. Empty lines are passed over.
struct SkillFileRows {
    std::vector<forms::ListItem> rows;
    std::vector<std::string> refusedLines;
    std::vector<int> refusedSkills;
};
SkillFileRows ReadSkillFileLines(const std::vector<std::string> &lines);

// The settings file's element SkillCombine.
settings::ElementList SkillSettingsElements();

// The skills a settings file lists, by number 0-999: whether it lists the
// number and the list takes its row, and the sub-items of its row.
struct ListedSkills {
    enum class State : unsigned char {
        NotListed,
        Taken,
        NotTaken,  // listed, but a field does not fit
    };
    std::vector<State> listed;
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
    // the tables is written; complete rows left out since a field does not
    // fit are told in a box after the tables went in.
    void ApplySkillTable();
    // Ascending skill number; captions that are no number after all numbers.
    int LstVwSkillCompare(const forms::ListItem &a, const forms::ListItem &b) const;

    void SpBtnSkillExportClick();
    // Replaces the list by the rows of a skill file (ReadSkillFileLines),
    // after a confirmation that names the lines refused; the skills of
    // refused lines keep their rows. A file with no line to take changes
    // nothing and says why.
    void SpBtnSkillImportClick();
    // Puts every selected row back to its default, after a confirmation;
    // rows whose number is not 0-999 are left as they are.
    void SpBtnSkillDefaultClick();
    // The pop-up menu of the list and its commands (SkillEditing.cpp).
    // Modify and delete are offered only while a row is selected.
    void PopMenuSkillPopup();
    // A new skill under the smallest free number, through the skill dialog.
    void NSkillCreateClick();
    // The selected row in the skill dialog (also on a double-click).
    void NSkillModifyClick();
    // Deletes every selected row after a confirmation; rows 0-99 stay.
    void NSkillDeleteClick();

    // The lines of the combination-skill file of the list (UTF-8, without
    // line ends).
    std::vector<std::string> SkillFileLines() const;
    // Makes the list hold the skills of a settings file: rows of the listed
    // numbers taken get their sub-items (a row is added where none has the
    // number), rows 100-999 not listed are deleted, rows 0-99, rows of a
    // number listed but not taken and rows that are no number stay; the list
    // is sorted. The sub-items are exchanged: `listed`
    // keeps the rows' former ones, for their room.
    void SetSkillRows(ListedSkills &listed);
    // The texts of the last settings file loaded that the rows could not take
    // as the file has them, each with its skill and column and what it was
    // loaded as; the window tells them (TMainForm::LoadSettingsFile).
    std::vector<std::string> SkillTextsNotKept;
    // The skills of the last settings file loaded whose rows the list did
    // not take, since a field does not fit, each with that field; the
    // window tells them.
    std::vector<std::string> SkillRowsNotTaken;

private:
    PackageHost &host() const { return dynamic_cast<PackageHost &>(*form_); }
    forms::Form *form_;
};

}  // namespace packages
