// The fixed name lists of the entity browser window: the names of the 87
// buildings, the 81 official ranks, and the standard names of generals
// 0-849 that the edit file, which holds no names, is listed with.
#pragma once

#include <string>
#include <vector>

namespace editor {

// Building k: cities 0-41, gates 42-51, ports 52-86.
const std::vector<std::string> &BuildingNames();
// Official rank k (0-80), each followed by a tab character as the lists keep it.
const std::vector<std::string> &OfficialRankNames();
// 850 items each: surname, given name and courtesy name of the standard
// general of that number. Only the names of the first standard generals are
// known to this program; the other items are empty, and such a general is
// listed under its number. A courtesy name item ends with a tab character
// (a tab alone for a general without one).
const std::vector<std::string> &StandardSurnames();
const std::vector<std::string> &StandardGivenNames();
const std::vector<std::string> &StandardCourtesyNames();

}  // namespace editor
