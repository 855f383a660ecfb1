// Controls of the skill page.
#pragma once

#include "forms/Controls.h"

#include <string>
#include <vector>

namespace packages {

// The 101 default combination-skill lines (number, name, description, category,
// level, twelve effect numbers, mask; each field followed by ",").
std::vector<std::string> defaultSkillLines();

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
