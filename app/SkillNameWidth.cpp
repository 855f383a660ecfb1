// The apply step right after the base patches: the layers of the extended
// skill code (only with complete default skill rows, each layer only with
// every block of it built or supplied) and the skill-name width. The game
// launch runs it too.
#include "app/MainUnit.h"
#include "app/patches/ExtendedSkillCode.h"
#include "blocks/app.h"
#include "packages/SkillTable.h"
#include "rules/Page.h"

namespace app {

void TMainForm::ApplySkillNameWidth()
{
    // Blocks from files only in an apply, which read the folder just before
    // its first write; the launch's early pass writes what the build has.
    const bool complete = packages::DefaultSkillsComplete(LstVwSkill.items());
    if (applying_ && !complete)
        SuppliedBlocks.leaveOut("SkillNumberLayer", rules::LeftOutBecause::SkillRows());
    patches::WriteSkillNameWidth(
        Game(), complete, [this] { ApplyUIDataFile(patches::SkillNameWidthFile); },
        [this](std::string_view name) {
            const blocks::Block *built = blocks::app::find(name);
            return built || !applying_ ? built : SuppliedBlocks.find(name);
        });
}

}  // namespace app
