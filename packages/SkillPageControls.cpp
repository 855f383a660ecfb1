#include "packages/SkillPageControls.h"

#include "forms/TextLines.h"

extern const char InitSkillLines[];

namespace packages {

std::vector<std::string> defaultSkillLines()
{
    return forms::SplitLines(InitSkillLines);
}

TSkillPageControls::TSkillPageControls(forms::Form *f)
    : TSSkill(f, "TSSkill", "特技"),
      LstBxInitSkill(f, "LstBxInitSkill", defaultSkillLines()),
      LstVwSkill(f, "LstVwSkill",
                 {{"编号", 40}, {"名称", 60}, {"说明", 240}, {"类别", 40}, {"等级", 40}})
{
    LstBxInitSkill.setVisible(false);
}

}  // namespace packages
