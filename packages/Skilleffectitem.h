// Effect packages: skill effects keyed by their effect number, built from the
// same vocabulary of codes and parameters as custom packages.
#pragma once

#include "packages/Custommodifyitem.h"

namespace packages {

class TSkillEffectItem {
public:
    // Throws PackageError "Create SkillEffectItem Error".
    explicit TSkillEffectItem(const pugi::xml_node &node);

    std::int32_t SkillEffectIndex = 0;
    std::string SkillEffectName;
    std::string SkillEffectDescription;
    std::vector<std::unique_ptr<TCustomModifyCode>> Codes;
    std::vector<std::unique_ptr<TCustomModifyParam>> Params;
};

class TSkillEffectPackage {
public:
    // Builds the package from the document's root element; throws
    // PackageError "Create SkillEffectPackage Error". `progress`, when
    // given, is told how far the items have come and may stop them.
    explicit TSkillEffectPackage(const pugi::xml_node &root, const PackageBuildProgress &progress = {});

    std::string PackageName;
    std::string PackageAuthor;
    std::string PackageDiscription;
    std::vector<std::unique_ptr<TSkillEffectItem>> Items;
};

}  // namespace packages
