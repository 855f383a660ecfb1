// The file dialog, the import and the export shared by the skill page's combination-skill
// files (*.vskl) and the skill-effect page's effect configuration files (*.veft).
#pragma once

#include "forms/Ui.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace packages {

// The kind of file the dialog shows first: its place in the filter.
enum class SeparateFile { Skills = 1, Effects = 2 };

// A file dialog in `folder` with both kinds of file and all files, `kind`
// chosen.
forms::FileDialogRequest SeparateFileDialog(const std::string &folder, SeparateFile kind);

// Asks for a file of `kind` to open in `folder` and gives its lines (text in
// GBK or UTF-8, the closing line end of the last line opening no empty one);
// nothing when none is chosen, or when the file cannot be read (reported).
// The chosen file's path goes into `chosen` when given.
std::optional<std::vector<std::string>> ImportSeparateFile(const std::string &folder, SeparateFile kind,
                                                           std::string *chosen = nullptr);

// Asks for a file of `kind` to save in `folder` and writes into it the lines
// that `lines` gives once one is chosen, as GBK text each ended by CR LF; a
// file that cannot be written is reported. When `lines` throws a
// std::runtime_error, its text is shown and nothing is written.
void ExportSeparateFile(const std::string &folder, SeparateFile kind,
                        const std::function<std::vector<std::string>()> &lines);

}  // namespace packages
