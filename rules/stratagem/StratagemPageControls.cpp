#include "rules/stratagem/StratagemPageControls.h"

#include "rules/Terrain.h"

namespace rules {

TStratagemPageControls::TStratagemPageControls(forms::Form *f)
    : TSStratagem(f, "TSStratagem", "计略"),
      CkLstStraFBArea(f, "CkLstStraFBArea", terrainNames()),
      CkLstCalmStatus(f, "CkLstCalmStatus", {"混乱", "伪报", "----", "----", "----", "----", "----"})
{
}

}  // namespace rules
