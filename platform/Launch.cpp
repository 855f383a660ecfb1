#include "platform/Launch.h"

#include "platform/SystemText.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string_view>
#include <thread>

#ifdef _WIN32
#include <shellapi.h>
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace platform {

#ifndef _WIN32
namespace {

std::string winePrefix()
{
    if (const char *p = std::getenv("WINEPREFIX"); p && *p)
        return p;
    if (const char *home = std::getenv("HOME"))
        return std::string(home) + "/.wine";
    return {};
}

}  // namespace
#endif

std::string wineDriveC()
{
#ifdef _WIN32
    return {};
#else
    return winePrefix() + "/drive_c";
#endif
}

GamePath splitGamePath(const std::string &path)
{
    GamePath game;
    const std::size_t cut = path.find_last_of("/\\");
    game.folder = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
    game.file = cut == std::string::npos ? path : path.substr(cut + 1);
    game.hostFolder = game.folder;
#ifndef _WIN32
    const bool windowsPath = game.folder.size() >= 2 && IsAsciiLetter(game.folder[0]) && game.folder[1] == ':';
    if (windowsPath) {
        const std::string prefix = winePrefix();
        std::string rest = game.folder.substr(2);
        for (char &c : rest)
            if (c == '\\')
                c = '/';
        const char drive = AsciiLower(game.folder[0]);
        game.hostFolder = prefix + "/dosdevices/" + drive + ":" + rest;
    } else {
        for (char &c : game.hostFolder)
            if (c == '\\')
                c = '/';
    }
#endif
    return game;
}

#ifdef _WIN32

Start startProgram(const std::string &program, const std::vector<std::string> &arguments,
                   const std::string &workingDir, const std::vector<std::string> &)
{
    std::string parameters;
    for (const std::string &a : arguments)
        parameters += (parameters.empty() ? "\"" : " \"") + a + "\"";
    auto result = reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "open", program.c_str(),
                                                          parameters.empty() ? nullptr : parameters.c_str(),
                                                          workingDir.empty() ? nullptr : workingDir.c_str(), 5));
    Start start;
    if (result <= 32)
        start.failure = result == ERROR_FILE_NOT_FOUND || result == ERROR_PATH_NOT_FOUND ? StartFailure::NotFound
                                                                                        : StartFailure::Run;
    return start;
}

Launch launchGame(const GamePath &game)
{
    Launch launch;
    launch.start = startProgram(game.file, {}, game.folder);
    launch.result = launch.start.failure == StartFailure::None ? LaunchResult::Started : LaunchResult::NoFile;
    return launch;
}

#else

namespace {

// Whether `path` is a regular file this process may run.
bool runnable(const std::string &path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The full path of `program` as startProgram runs it; empty when a name is in
// no folder of the PATH.
std::string programPath(const std::string &program)
{
    if (program.find('/') != std::string::npos) {
        std::error_code error;
        const std::filesystem::path full = std::filesystem::absolute(program, error);
        return error ? std::string() : full.string();
    }
    if (program.empty())
        return {};
    // Without a PATH, the folders execvp would search.
    const char *variable = std::getenv("PATH");
    const std::string folders = variable ? variable : "/bin:/usr/bin";
    for (std::size_t start = 0; start <= folders.size();) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        const std::string folder = folders.substr(start, end - start);
        start = end + 1;
        if (folder.empty() || folder.front() != '/')
            continue;
        const std::string candidate = folder + (folder.back() == '/' ? "" : "/") + program;
        if (runnable(candidate))
            return candidate;
    }
    return {};
}

}  // namespace

namespace {

// Takes how the program ended into `end`, from `info` of a waitid on it.
void takeEnd(StartedProgram::End &end, int got, const siginfo_t &info)
{
    end.ended = true;
    if (got == 0 && info.si_code == CLD_EXITED)
        end.exitStatus = info.si_status;
    else if (got == 0 && (info.si_code == CLD_KILLED || info.si_code == CLD_DUMPED))
        end.signal = info.si_status;
}

}  // namespace

StartedProgram::StartedProgram(long pid, int errorOutput)
    : pid_(pid), end_(std::make_shared<End>()), output_(std::make_shared<Output>())
{
    // Its end is taken apart from the window, at once. An ended program
    // stays a zombie while this object lives (its number and start can
    // still be read, and no other process takes its number); then, or when
    // it ends later, it is reaped.
    std::thread([pid, end = end_] {
        siginfo_t info{};
        int got;
        while ((got = ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT)) < 0 && errno == EINTR) {
        }
        std::unique_lock<std::mutex> hold(end->lock);
        if (!end->ended)
            takeEnd(*end, got, info);
        end->changed.notify_all();
        end->changed.wait(hold, [&end] { return end->released; });
        hold.unlock();
        while (::waitpid(static_cast<pid_t>(pid), nullptr, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    if (errorOutput < 0)
        return;
    output_->fd = errorOutput;
    output_->ended = false;
    // Its error output is read as it comes, to its end, whatever the tool
    // does meanwhile (and after this object is gone).
    // Only this thread closes the pipe.
    std::thread([output = output_, fd = errorOutput] {
        for (;;) {
            pollfd wait{fd, POLLIN, 0};
            if (::poll(&wait, 1, -1) < 0 && errno != EINTR)
                break;
            const std::lock_guard<std::mutex> hold(output->lock);
            if (!output->readAvailable())
                break;
        }
        const std::lock_guard<std::mutex> hold(output->lock);
        output->ended = true;
        ::close(fd);
    }).detach();
}

bool StartedProgram::Output::readAvailable()
{
    char buffer[4096];
    while (!ended) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN)
            return true;
        if (n <= 0) {
            ended = true;
            return false;
        }
        std::string_view got(buffer, static_cast<std::size_t>(n));
        const std::size_t toHead = std::min(got.size(), OutputHead - head.size());
        head.append(got.substr(0, toHead));
        tail.append(got.substr(toHead));
        if (tail.size() > OutputKept) {
            tail.erase(0, tail.size() - OutputKept);
            cut = true;
        }
    }
    return false;
}

StartedProgram::~StartedProgram()
{
    {
        const std::lock_guard<std::mutex> hold(end_->lock);
        end_->released = true;
    }
    end_->changed.notify_all();
}

bool StartedProgram::waitForEnd(int milliseconds)
{
    std::unique_lock<std::mutex> hold(end_->lock);
    // An end that has come is taken now, not when the thread that waits for
    // it next runs: it is not reaped while this object lives.
    if (!end_->ended) {
        siginfo_t info{};
        if (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid != 0)
            takeEnd(*end_, 0, info);
    }
    return end_->changed.wait_for(hold, std::chrono::milliseconds(milliseconds), [this] { return end_->ended; });
}

int StartedProgram::exitStatus() const
{
    const std::lock_guard<std::mutex> hold(end_->lock);
    return end_->exitStatus;
}

int StartedProgram::endSignal() const
{
    const std::lock_guard<std::mutex> hold(end_->lock);
    return end_->signal;
}

std::string StartedProgram::output()
{
    const std::lock_guard<std::mutex> hold(output_->lock);
    // What the pipe holds now is taken too: all it wrote before this call.
    output_->readAvailable();
    if (!output_->cut)
        return output_->head + output_->tail;
    // The lines around the gap are cut to whole ones.
    const std::string &head = output_->head, &tail = output_->tail;
    const std::size_t headEnd = head.rfind('\n');
    const std::size_t tailStart = tail.find('\n');
    return (headEnd == std::string::npos ? std::string() : head.substr(0, headEnd + 1)) +
           (tailStart == std::string::npos ? std::string() : tail.substr(tailStart + 1));
}

Start startProgram(const std::string &program, const std::vector<std::string> &arguments,
                   const std::string &workingDir, const std::vector<std::string> &environment)
{
    Start start;
    // Found from the folder this process is in, before the change of folder.
    start.path = programPath(program);
    if (start.path.empty() || ::access(start.path.c_str(), F_OK) != 0) {
        start.failure = StartFailure::NotFound;
        start.error = ENOENT;
        start.path.clear();
        return start;
    }
    // A name stays its own first argument, as a shell gives it; a path is
    // given in full, as it is no longer reached from the new folder.
    std::vector<std::string> words{program.find('/') == std::string::npos ? program : start.path};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char *> argv;
    for (std::string &w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    // This process's environment, with the entries given in place of those
    // of the same names; made before the fork.
    std::vector<std::string> entries;
    for (char **entry = environ; *entry; ++entry) {
        const std::string_view text(*entry);
        const std::string_view name = text.substr(0, text.find('='));
        if (std::ranges::none_of(environment, [&](const std::string &given) {
                return std::string_view(given).substr(0, given.find('=')) == name;
            }))
            entries.emplace_back(text);
    }
    entries.insert(entries.end(), environment.begin(), environment.end());
    std::vector<char *> envp;
    for (std::string &e : entries)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const char *path = start.path.c_str();
    const char *folder = workingDir.empty() ? nullptr : workingDir.c_str();

    // The child reports a failed chdir or exec through `report` (the stage,
    // then errno); it is closed on a successful exec, so the parent reads
    // end-of-file. `errors` takes the program's standard error.
    int report[2], errors[2];
    const auto failed = [&start](StartFailure failure, int error) {
        start.failure = failure;
        start.error = error;
        return std::move(start);
    };
    if (::pipe2(report, O_CLOEXEC) != 0)
        return failed(StartFailure::System, errno);
    if (::pipe2(errors, O_CLOEXEC) != 0) {
        const int error = errno;
        ::close(report[0]);
        ::close(report[1]);
        return failed(StartFailure::System, error);
    }
    const pid_t child = ::fork();
    if (child < 0) {
        const int error = errno;
        for (int fd : {report[0], report[1], errors[0], errors[1]})
            ::close(fd);
        return failed(StartFailure::System, error);
    }
    if (child == 0) {
        ::setsid();
        int what[2] = {static_cast<int>(StartFailure::Folder), 0};
        if (folder && ::chdir(folder) != 0) {
            what[1] = errno;
        } else {
            what[0] = static_cast<int>(StartFailure::Run);
            const int null = ::open("/dev/null", O_RDWR);
            if (null >= 0) {
                ::dup2(null, 0);
                ::dup2(null, 1);
                if (null > 2)
                    ::close(null);
            }
            ::dup2(errors[1], 2);
            // A path with a "/": execvpe searches nothing, and still runs a
            // script without a "#!" line through the shell.
            ::execvpe(path, argv.data(), envp.data());
            what[1] = errno;
        }
        [[maybe_unused]] auto n = ::write(report[1], what, sizeof what);
        ::_exit(127);
    }
    ::close(report[1]);
    ::close(errors[1]);
    int what[2] = {0, 0};
    ssize_t n;
    while ((n = ::read(report[0], what, sizeof what)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    if (n != 0) {
        ::close(errors[0]);
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        return failed(n == sizeof what ? static_cast<StartFailure>(what[0]) : StartFailure::System,
                      n == sizeof what ? what[1] : EIO);
    }
    ::fcntl(errors[0], F_SETFL, O_NONBLOCK);
    start.program = std::make_unique<StartedProgram>(child, errors[0]);
    return start;
}

namespace {

// 128 random bits as hex: no two launches, of this instance or another, share them.
std::string launchMark()
{
    std::random_device random;
    std::string text;
    for (int i = 0; i < 4; ++i) {
        char word[9];
        std::snprintf(word, sizeof word, "%08x", static_cast<unsigned>(random()));
        text += word;
    }
    return text;
}

}  // namespace

Launch launchGame(const GamePath &game)
{
    Launch launch;
    if (game.file.empty())
        return launch;
    // Windows names ignore case: "moravpk.exe" finds MORAVPK.EXE.
    const std::filesystem::path folder(game.hostFolder.empty() ? "." : game.hostFolder);
    std::error_code error;
    std::string file = game.file;
    if (!std::filesystem::is_regular_file(folder / file, error)) {
        file.clear();
        for (const auto &entry : std::filesystem::directory_iterator(folder, error))
            if (SameIgnoringAsciiCase(entry.path().filename().string(), game.file) && entry.is_regular_file(error)) {
                file = entry.path().filename().string();
                break;
            }
        if (file.empty())
            return launch;
    }
    const char *wine = std::getenv("VARN_WINE");
    launch.wine = wine && *wine ? wine : "wine";
    launch.mark = "VARN_LAUNCH=" + launchMark();
    launch.start = startProgram(launch.wine, {file}, game.hostFolder, {launch.mark});
    switch (launch.start.failure) {
    case StartFailure::None:
        launch.result = LaunchResult::Started;
        break;
    case StartFailure::NotFound:
        launch.result = LaunchResult::NoWine;
        break;
    default:
        launch.result = LaunchResult::CannotStart;
        break;
    }
    return launch;
}

#endif

}  // namespace platform
