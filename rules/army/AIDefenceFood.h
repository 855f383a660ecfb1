// The AI's defence food: a field of the other-options page whose value is a
// slot of the army page's second consumption block.
#pragma once

#include "forms/Control.h"

#include <cstdint>
#include <optional>

namespace rules::army {

// The page that holds the AI defence food field gives its value to the army
// page, which writes it into its block before the hook that leads there.
class AIDefenceFoodSource {
public:
    virtual ~AIDefenceFoodSource() = default;
    // The AI's defence food (ten-day periods): nullopt while its field fails
    // its check (the page that holds it then shows the message).
    virtual std::optional<std::uint32_t> AIDefenceFood() const = 0;
    // The check box of its rule, as the window shows it.
    virtual const forms::Control &AIDefenceFoodBox() const = 0;
};

}  // namespace rules::army
