#include "rules/shelter/ShelterPageControls.h"

namespace rules {

TShelterPageControls::TShelterPageControls(forms::Form *f) : TSShelter(f, "TSShelter", "工事") {}

}  // namespace rules
