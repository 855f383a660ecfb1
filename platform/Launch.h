// Starting the game: a program started apart from the tool, so that it keeps
// running when the tool ends, whose end and error output the tool follows.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

// A program that the tool started apart from itself (startProgram): in a
// session of its own, its standard input and output on the null device, so
// that it keeps running when the tool ends. Its standard error goes to the
// tool, which reads it on a thread of its own from the start to its end
// (the program's, or that of the last process that holds it), so that a
// program writing there never waits on the tool, and keeps the first
// OutputHead and the last OutputKept bytes of it while the object lives.
// The tool waits for its end apart from the window and tells how it ended;
// an ended program is reaped once the object is gone (until then its number
// stays its own, a zombie that no process list shows), and the tool never
// leaves it a zombie beyond that.
class StartedProgram {
public:
    static constexpr std::size_t OutputHead = 1024;
    static constexpr std::size_t OutputKept = 8192;

    StartedProgram(long pid, int errorOutput);
    ~StartedProgram();
    StartedProgram(const StartedProgram &) = delete;
    StartedProgram &operator=(const StartedProgram &) = delete;

    long pid() const { return pid_; }
    // Waits until the program has ended, at most `milliseconds`; true once it has.
    bool waitForEnd(int milliseconds);
    // How it ended, once waitForEnd said so: its exit status (-1: none, a
    // signal ended it), or the signal that ended it (0: none).
    int exitStatus() const;
    int endSignal() const;
    // What it wrote to its standard error until now: all of it, or its first
    // OutputHead and last OutputKept bytes, each cut to whole lines, when it
    // wrote more.
    std::string output();

    struct End {
        std::mutex lock;
        std::condition_variable changed;
        bool ended = false;
        int exitStatus = -1;
        int signal = 0;
        bool released = false;  // the object is gone: the program may be reaped
    };

private:
    // Its standard error, read by the thread and by output() under `lock`.
    struct Output {
        std::mutex lock;
        int fd = -1;         // the pipe's reading end, not blocking
        bool ended = true;   // its end was read (or it has none): nothing more comes
        std::string head, tail;
        bool cut = false;  // bytes between head and tail were dropped
        // Reads what the pipe holds now; false at its end (the pipe closed).
        bool readAvailable();
    };
    long pid_;
    std::shared_ptr<End> end_;
    std::shared_ptr<Output> output_;
};

// Why a program could not be started.
enum class StartFailure {
    None,
    NotFound,  // the program is in no folder of the PATH, or its path names nothing
    Folder,    // the working folder could not be entered
    Run,       // the program was found and could not be run
    System,    // the system refused a pipe or a new process
};

struct Start {
    StartFailure failure = StartFailure::None;
    int error = 0;     // the errno of the failure
    std::string path;  // the program's full path, when it was found
    std::unique_ptr<StartedProgram> program;
};

// Starts `program` with `arguments` in the folder `workingDir` (empty: the
// current one), as a StartedProgram. The program is found before the change
// of folder and run by its full path: a path from the current folder, a
// name (no "/") in the folders of the PATH that are full paths, in their
// order (an empty or relative entry would name a folder that changes with
// the working folder: it is passed over). `environment` holds entries
// ("NAME=value") that the program gets beside this process's own (in place
// of any of the same name).
Start startProgram(const std::string &program, const std::vector<std::string> &arguments,
                   const std::string &workingDir, const std::vector<std::string> &environment = {});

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
// variable VARN_WINE, else "wine", found as startProgram finds a program)
// with the file name as its argument and the game's folder as working
// directory; on Windows directly. NoFile: the folder holds no such file (in
// any letter case); NoWine: Wine was not found; CannotStart: the start
// failed otherwise (`start` says how).
enum class LaunchResult { Started, NoFile, NoWine, CannotStart };
struct Launch {
    LaunchResult result = LaunchResult::NoFile;
    std::string wine;  // the Wine command as given
    Start start;       // Started: the program (none on Windows); else the failure
    // An environment entry ("VARN_LAUNCH=<random hex>") that Wine, the game
    // it starts and every process they start carry, and no other process:
    // it tells the launch's game from any other (empty on Windows).
    std::string mark;
};
Launch launchGame(const GamePath &game);

}  // namespace platform
