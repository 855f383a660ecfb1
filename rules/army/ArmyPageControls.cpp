#include "rules/army/ArmyPageControls.h"

#include "rules/Terrain.h"

namespace rules {

TArmyPageControls::TArmyPageControls(forms::Form *f)
    : TSArmy(f, "TSArmy", "部队"), CkLstMoraleDecArea(f, "CkLstMoraleDecArea", terrainNames())
{
}

}  // namespace rules
