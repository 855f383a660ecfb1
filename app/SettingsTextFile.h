// The settings text file "\ZIZUZUZEV.ini": a list of lines of fixed meaning.
//
// Line 0 game executable path, 1 last settings file, 2 "SCHN"/"TCHN",
// 3–5 folders remembered by the entity editor, 6 "LOGO"/"LOGC". Lines beyond
// 7 are carried along unchanged. On disk the text is GBK; a new file has CR LF
// line ends. An update changes the bytes of its own line only: every other
// line, and its own when it already holds the text, is written back byte for
// byte, and every line keeps its end (a last line without one stays without
// while it holds text; one that gets lines after it, or is emptied, takes the
// end of the line before it, CR LF when none has one: an empty last line
// without an end is no line). The one exception: an emptied line ending in
// LF right after a bare CR ends in CR, or the two ends would read as one
// CR LF.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace app {

inline constexpr const char *SettingsTextFileName = "\\ZIZUZUZEV.ini";

enum SettingsTextLine {
    LineGamePath = 0,
    LineLastSettings = 1,
    LineEdition = 2,
    LineEditFileFolder = 3,
    LineCreationFolder = 4,
    LineScenarioFolder = 5,
    LineLog = 6,
};

// The most of the file that is read: its lines are short. A larger file is
// read as the whole lines of its first SettingsTextLimit bytes and never
// rewritten.
inline constexpr std::size_t SettingsTextLimit = 1 << 20;

// Read protocol: the file's lines padded to at least 7; nullopt when it cannot be read.
std::optional<std::vector<std::string>> readSettingsText(const std::string &appPath);

// The start's one read of the file: its lines as readSettingsText gives them,
// and why this run never rewrites the file, for the start's message: it is
// there but cannot be read, or it is larger than SettingsTextLimit (empty
// when it may be rewritten).
struct SettingsTextAtStart {
    std::optional<std::vector<std::string>> lines;
    std::string notRewritten;
};
SettingsTextAtStart readSettingsTextAtStart(const std::string &appPath);

// How long an update waits while another instance's update holds the file.
inline constexpr std::chrono::seconds SettingsTextLockWait{5};

// Update protocol: load (a missing file gives an empty list), pad, replace one
// line, save whole, all under the file's update lock (platform::UpdateLock),
// which every instance's update takes: an update is made on the file as the
// last update left it, whichever instance made that one, and never undoes it.
// False when `text` holds a line break (CR or LF), is no valid UTF-8 text or
// holds a character that GBK lacks (it would be written as '?'), when the
// file is one this run never rewrites (see SettingsTextAtStart), when the
// file would grow beyond SettingsTextLimit, when another instance's update
// held the lock for all of SettingsTextLockWait or the lock file cannot be
// made, or when the save failed; the old file is then untouched, and
// `error`, when given, says why.
bool updateSettingsText(const std::string &appPath, int line, const std::string &text, std::string *error = nullptr);

}  // namespace app
