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
        if (ChildText(node, "SkillEffectDescription", SkillEffectDescription) == TextState::Unreadable)
            throw PackageError(message);
        ReadCodesAndParams(node, Codes, Params);
    } catch (const std::exception &) {
        throw PackageError(message);
    }
}

TSkillEffectPackage::TSkillEffectPackage(const pugi::xml_node &root)
{
    constexpr const char *message = "Create SkillEffectPackage Error";
    try {
        for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element)
                continue;
            std::string_view name = child.name();
            if (name == "PackageName" || name == "PackageAuthor" || name == "PackageDiscription") {
                std::string &member = name == "PackageName" ? PackageName
                                      : name == "PackageAuthor" ? PackageAuthor
                                                                : PackageDiscription;
                if (!OwnText(child, member))
                    throw PackageError(message);
            } else if (name == "SkillEffectItems") {
                for (pugi::xml_node item = child.first_child(); item; item = item.next_sibling())
                    if (item.type() == pugi::node_element && std::string_view(item.name()) == "SkillEffectItem")
                        Items.push_back(std::make_unique<TSkillEffectItem>(item));
            }
        }
    } catch (const std::exception &) {
        throw PackageError(message);
    }
}

}  // namespace packages
