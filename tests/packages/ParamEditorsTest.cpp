#include "tests/packages/PagesFixture.h"
