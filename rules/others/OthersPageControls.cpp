#include "rules/others/OthersPageControls.h"

namespace rules {

TOthersPageControls::TOthersPageControls(forms::Form *f) : TSOthers(f, "TSOthers", "其它") {}

}  // namespace rules
