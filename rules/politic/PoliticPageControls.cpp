#include "rules/politic/PoliticPageControls.h"

namespace rules {

TPoliticPageControls::TPoliticPageControls(forms::Form *f) : TSPolitic(f, "TSPolitic", "内政") {}

}  // namespace rules
