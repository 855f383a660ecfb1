// Controls of the skill page.
#pragma once

#include "forms/Controls.h"

#include <string>
#include <string_view>
#include <vector>

namespace packages {

// The 101 default combination-skill lines (number, name, description, category,
// level, twelve effect numbers, mask; each field followed by ",").
std::vector<std::string> defaultSkillLines();

// The columns of the skill list: the number, then one per sub-item of a row.
std::vector<forms::ListColumn> SkillColumns();

// The skill page's notice: what always applies, and what the skill data
// still lacks to take effect, only while it does (`rowsComplete`: skill rows
// 0-99 complete; `missingFiles`: the extended skills' block files still
// missing, names without extension, blank-separated).
std::string SkillNotice(bool rowsComplete, std::string_view missingFiles);

struct TSkillPageControls {
    explicit TSkillPageControls(forms::Form *f);

    forms::TabSheet TSSkill;
    forms::Label Label209;
    forms::Label LblSkillNotice;
    forms::SpeedButton SpBtnSkillExport;
    forms::SpeedButton SpBtnSkillImport;
    forms::SpeedButton SpBtnSkillDefault;
    // The pop-up menu PopMenuSkill of the list.
    forms::Button NSkillCreate, NSkillModify, NSkillDelete;
    forms::ListBox LstBxInitSkill;
    forms::ListView LstVwSkill;
};

}  // namespace packages
