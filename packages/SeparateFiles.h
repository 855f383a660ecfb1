// The file dialog shared by the skill page's combination-skill files (*.vskl)
// and the skill-effect page's effect configuration files (*.veft).
#pragma once

#include "forms/Ui.h"

#include <string>

namespace packages {

// The kind of file the dialog shows first: its place in the filter.
enum class SeparateFile { Skills = 1, Effects = 2 };

// A file dialog in `folder` with both kinds of file and all files, `kind`
// chosen.
forms::FileDialogRequest SeparateFileDialog(const std::string &folder, SeparateFile kind);

}  // namespace packages
