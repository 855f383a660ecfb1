/*
 * Keeps one process-wide key; a set changes what later reads return.
 */
#include "common/CipherSettings.h"

namespace common {

namespace {
std::uint32_t outerKey = kDefaultPackageOuterKey;
}

std::uint32_t PackageOuterKey() { return outerKey; }

void SetPackageOuterKey(std::uint32_t key) { outerKey = key; }

}  // namespace common
