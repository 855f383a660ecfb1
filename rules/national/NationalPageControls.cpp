#include "rules/national/NationalPageControls.h"

namespace rules {

TNationalPageControls::TNationalPageControls(forms::Form *f) : TSNational(f, "TSNational", "人口") {}

}  // namespace rules
