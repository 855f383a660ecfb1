/*
 * Hands the form to the tab sheet alone; the other controls are default-constructed.
 */
#include "rules/castle/CastlePageControls.h"

namespace rules {

TCastlePageControls::TCastlePageControls(forms::Form *f) : TSCastle(f, "TSCastle", "城池") {}

}  // namespace rules
