// The apply step right after the base patches: the layers of the extended
// skill code (only with complete default skill rows, each layer only with
// every block of it built) and the skill-name width. The game launch runs it
// too.
#include "app/MainUnit.h"
#include "app/patches/ExtendedSkillCode.h"
#include "blocks/app.h"
#include "packages/SkillTable.h"

namespace app {

void TMainForm::ApplySkillNameWidth()
{
    patches::WriteSkillNameWidth(
        Game(), packages::DefaultSkillsComplete(LstVwSkill.items()),
        [this] { ApplyUIDataFile(patches::SkillNameWidthFile); },
        [](std::string_view name) { return blocks::app::find(name); });
}

}  // namespace app
