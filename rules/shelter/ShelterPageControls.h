// Controls of the field-building and aura page.
#pragma once

#include "forms/Controls.h"

namespace rules {

// The speed buttons' text colours (0x00BBGGRR): the one down is black.
inline constexpr std::uint32_t ToggleDownColor = 0x00000000;
inline constexpr std::uint32_t ToggleUpColor = 0x00808080;

struct TShelterPageControls {
    explicit TShelterPageControls(forms::Form *f);

    forms::TabSheet TSShelter;

    // The morale/command pair of the sixth extra aura (group 1, exactly one
    // down): what that aura restores. SpBtnCommand is enabled while the army
    // page's CkBxMoraleAndCommand is checked (the window starts with it
    // enabled). The one down has black text, the other grey.
    forms::SpeedButton SpBtnMorale;
    forms::SpeedButton SpBtnCommand;
};

}  // namespace rules
