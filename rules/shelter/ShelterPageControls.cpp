#include "rules/shelter/ShelterPageControls.h"

namespace rules {

TShelterPageControls::TShelterPageControls(forms::Form *f)
    : TSShelter(f, "TSShelter", "工事"),
      SpBtnMorale(f, "SpBtnMorale", 1, false, true),
      SpBtnCommand(f, "SpBtnCommand", 1, false, false)
{
    SpBtnMorale.setCaption("士气");
    SpBtnCommand.setCaption("战力");
    SpBtnMorale.setFontColor(ToggleDownColor);
    SpBtnCommand.setFontColor(ToggleUpColor);
}

}  // namespace rules
