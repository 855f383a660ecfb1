#pragma once

#include "blocks/Block.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace testsupport {

// The block of that name in a block library (its `find`), or an exception
// naming it: a test of a block the build lacks fails instead of reading null.
template <const blocks::Block *(*Find)(std::string_view)> const blocks::Block &BuiltIn(std::string_view name)
{
    const blocks::Block *b = Find(name);
    if (!b)
        throw std::runtime_error("block not built: " + std::string(name));
    return *b;
}

}  // namespace testsupport
