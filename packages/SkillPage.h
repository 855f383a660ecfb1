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

// A field that does not fit (SkillFieldFits) as the messages name it: its
// column (0 the number, 1 + j sub-item j), its text and what would fit
// ("组合1“65537”不是0～59999的特技效果编号").
std::string SkillFieldMisfit(std::size_t column, const std::string &text);
// What the apply tells of the complete rows the table writer left out
// since a field does not fit (MisfitSkillRows).
std::string MisfitSkillRowsText(const std::vector<SkillMisfit> &misfits);

// Lines of a combination-skill file read into rows. Bad lines (not 17
// fields, a field that does not fit: SkillRowMisfit, text that a settings
// file could not hold: settings::Writable) are not taken; badLines names each
// as the import's message does: its 1-based number and its first bad field,
// by its column ("第5行（组合1“65537”不是0～59999的特技效果编号）"). Empty
// lines are passed over.
struct SkillFileRows {
    std::vector<forms::ListItem> rows;
    std::vector<std::string> badLines;
};
SkillFileRows ReadSkillFileLines(const std::vector<std::string> &lines);

// The settings file's element SkillCombine.
settings::ElementList SkillSettingsElements();

// The skills a settings file lists, by number 0-999: whether it lists the
// number and the list takes its row (NotTaken: a field does not fit), and
// the sub-items of its row.
struct ListedSkills {
    static constexpr char NotListed = 0, Taken = 1, NotTaken = 2;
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
    // the tables is written; complete rows left out since a field does not
    // fit are told in a box after the tables went in.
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
