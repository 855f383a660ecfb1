/*
 * Builds skill effects, and the package that holds them, from parsed XML. The package constructor
 * hands ReadPackage its tag names and the fields to fill, and each constructor turns a failure on
 * the way into its own fixed message.
 */
#include "packages/Skilleffectitem.h"

#include "common/Commonfunction.h"

namespace packages {

TSkillEffectItem::TSkillEffectItem(const pugi::xml_node &node)
{
    constexpr const char *message = "Create SkillEffectItem Error";
    try {
        std::string text;
        if (ChildText(node, "SkillEffectIndex", text) != TextState::Readable)
            throw PackageError(message);
        SkillEffectIndex = common::StrToInt(text);
        if (ChildText(node, "SkillEffectName", SkillEffectName) != TextState::Readable)
            throw PackageError(message);
        // Only Unreadable is refused, so a description may be in a state that would fail the index
        // or the name.
        if (ChildText(node, "SkillEffectDescription", SkillEffectDescription) == TextState::Unreadable)
            throw PackageError(message);
        ReadCodesAndParams(node, Codes, Params);
    } catch (const std::exception &) {
        RethrowAs(message);
    }
}

TSkillEffectPackage::TSkillEffectPackage(const pugi::xml_node &root, const PackageBuildProgress &progress)
{
    try {
        ReadPackage(root, PackageName, PackageAuthor, PackageDiscription, "SkillEffectItems", "SkillEffectItem", Items,
                    progress);
    } catch (const std::exception &) {
        RethrowAs("Create SkillEffectPackage Error");
    }
}

}  // namespace packages
