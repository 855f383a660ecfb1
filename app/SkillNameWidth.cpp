// The apply step right after the base patches and the skill tables (which
// the code reads, so they go in first): the layers of the extended
// skill code (only with complete default skill rows, each layer only with
// every block of it built or supplied) and the skill-name width. The game
// launch runs it too.
#include "app/MainUnit.h"
#include "app/patches/ExtendedSkillCode.h"
#include "blocks/app.h"
#include "packages/SkillTable.h"
#include "rules/Page.h"
#include "rules/RuleSteps.h"

namespace app {

void TMainForm::ApplySkillNameWidth()
{
    // Blocks from files only in an apply, which read the folder just before
    // its first write; the launch's early pass writes what the build has.
    // A file comes before the built block, as for every page.
    rules::ApplyContext context = applyContext();
    if (!applying_) {
        context.supplied = nullptr;
        context.leftOut = nullptr;
    }
    // The code and the name width are the rule of the skill list, as its
    // title names it (rules/RuleSteps.h): a failed write names it. Their
    // steps tell the launch which of them its early pass wrote.
    rules::RuleSteps steps(context, {{"code", {Label209}}, {"width", {Label209}}, {"values", {Label209}}});
    steps.enter("code");
    const bool complete = packages::DefaultSkillsComplete(LstVwSkill.items());
    if (!complete)
        context.leaveOut("SkillNumberLayer", rules::LeftOutBecause::SkillRows());
    patches::WriteSkillNameWidth(
        Game(), complete,
        [this, &steps] {
            steps.enter("width");
            ApplyUIDataFile(patches::SkillNameWidthFile);
            steps.enter("values");
        },
        [&context](std::string_view name) { return context.found(blocks::app::find(name), name); });
}

}  // namespace app
