// Starting the game: a program started apart from the tool, so that it keeps
// running when the tool ends and the tool never waits for it.
#pragma once

#include <string>
#include <vector>

namespace platform {

// Starts `program` with `arguments` in the folder `workingDir` (empty: the
// current one), detached from this process, its standard streams on the null
// device. The program is found before the change of folder and run by its
// full path: a path from the current folder, a name (no "/") in the folders
// of the PATH that are full paths, in their order (an empty or relative entry
// would name a folder that changes with the working folder: it is passed
// over). True when the program was started; false when the folder or the
// program cannot be used.
bool startDetached(const std::string &program, const std::vector<std::string> &arguments,
                   const std::string &workingDir);

// The game executable of a path held in the settings text file: the folder (up
// to and including the last "/" or "\", empty when there is none) and the file
// name after it. A Windows folder ("D:\Games\") is turned into the Linux
// folder of Wine's drive (under $WINEPREFIX or ~/.wine, "dosdevices/d:/Games/").
struct GamePath {
    std::string folder;  // as held in the text
    std::string file;
    std::string hostFolder;  // the folder as this system opens it
};
GamePath splitGamePath(const std::string &path);

// Wine's drive C as this system opens it ($WINEPREFIX or ~/.wine, then
// "drive_c"); empty on Windows.
std::string wineDriveC();

// Starts the game: on Linux through Wine (the command in the environment
// variable VARN_WINE, else "wine", found as startDetached finds a program)
// with the file name as its argument and the game's folder as working
// directory; on Windows directly.
enum class LaunchResult { Started, NoFile, CannotStart };
LaunchResult launchGame(const GamePath &game);

}  // namespace platform
