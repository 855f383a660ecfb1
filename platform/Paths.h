// Files of the program's own folder.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The program folder + a relative path written with "\" separators (as the
// system names its files, e.g. "\effect-conf\OriginalEffect.vcp"). On Linux the
// separators become "/".
std::string appFile(const std::string &appPath, std::string_view relative);

// The current directory, without a trailing separator.
std::string currentDirectory();

// Reads a whole file; false when it cannot be opened or read.
bool readWholeFile(const std::string &path, std::string &contents);

// Writes a whole file through a temporary file in the same folder (the file's
// name + ".tmp~"), flushed and renamed into place, so a failed save never
// destroys the old file. A symbolic link is written through: its target is
// replaced and the link stays. A file without write permission is not
// replaced. The temporary file is removed on every failure, and one left by
// an earlier save that was killed is removed first. False on any failure;
// `error`, when given, then says why (for a message).
bool writeWholeFile(const std::string &path, std::string_view contents, std::string *error = nullptr);

// Names of the entries of a folder (not "." and ".."), in the order the file
// system returns them; empty when the folder is missing.
std::vector<std::string> folderEntries(const std::string &folder);

}  // namespace platform
