#pragma once
// The outer key of the package cipher. It is a setting: the package tool and
// both package loaders read it from here. Its default is the built-in key
// 0x6B4E2D3, which every enciphered package made so far uses; whoever reads
// the user's configuration at start-up may replace it with
// SetPackageOuterKey. Changing it makes packages enciphered under another
// key unreadable (the loaders then see broken XML).

#include <cstdint>

namespace common {

inline constexpr std::uint32_t kDefaultPackageOuterKey = 0x6B4E2D3;

// The outer key in force (kDefaultPackageOuterKey until set otherwise).
std::uint32_t PackageOuterKey();

void SetPackageOuterKey(std::uint32_t key);

}  // namespace common
