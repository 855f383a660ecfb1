#include "platform/Launch.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>

#ifdef _WIN32
#include <shellapi.h>
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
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
    const bool windowsPath =
        game.folder.size() >= 2 && std::isalpha(static_cast<unsigned char>(game.folder[0])) && game.folder[1] == ':';
    if (windowsPath) {
        const std::string prefix = winePrefix();
        std::string rest = game.folder.substr(2);
        for (char &c : rest)
            if (c == '\\')
                c = '/';
        const char drive = static_cast<char>(std::tolower(static_cast<unsigned char>(game.folder[0])));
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

bool startDetached(const std::string &program, const std::vector<std::string> &arguments, const std::string &workingDir)
{
    std::string parameters;
    for (const std::string &a : arguments)
        parameters += (parameters.empty() ? "\"" : " \"") + a + "\"";
    auto result = reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "open", program.c_str(),
                                                          parameters.empty() ? nullptr : parameters.c_str(),
                                                          workingDir.empty() ? nullptr : workingDir.c_str(), 5));
    return result > 32;
}

LaunchResult launchGame(const GamePath &game)
{
    return startDetached(game.file, {}, game.folder) ? LaunchResult::Started : LaunchResult::NoFile;
}

#else

namespace {

// Whether `path` is a regular file this process may run.
bool runnable(const std::string &path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The full path of `program` as startDetached runs it; empty when a name is in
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

bool startDetached(const std::string &program, const std::vector<std::string> &arguments, const std::string &workingDir)
{
    // Found from the folder this process is in, before the change of folder.
    const std::string path = programPath(program);
    if (path.empty())
        return false;
    // A name stays its own first argument, as a shell gives it; a path is
    // given in full, as it is no longer reached from the new folder.
    std::vector<std::string> words{program.find('/') == std::string::npos ? program : path};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char *> argv;
    for (std::string &w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);

    // The grandchild reports a failed chdir or exec through this pipe; it is
    // closed on a successful exec, so the parent reads end-of-file.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return false;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (child == 0) {
        ::close(report[0]);
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild != 0)
            ::_exit(grandchild < 0 ? 1 : 0);
        int error = 0;
        if (!workingDir.empty() && ::chdir(workingDir.c_str()) != 0)
            error = errno;
        if (error == 0) {
            const int null = ::open("/dev/null", O_RDWR);
            if (null >= 0) {
                ::dup2(null, 0);
                ::dup2(null, 1);
                ::dup2(null, 2);
                if (null > 2)
                    ::close(null);
            }
            // A path with a "/": execvp searches nothing, and still runs a
            // script without a "#!" line through the shell.
            ::execvp(path.c_str(), argv.data());
            error = errno;
        }
        [[maybe_unused]] auto n = ::write(report[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(report[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t n;
    while ((n = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && n == 0;
}

namespace {

std::string lowerCase(std::string text)
{
    for (char &c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

LaunchResult launchGame(const GamePath &game)
{
    if (game.file.empty())
        return LaunchResult::NoFile;
    // Windows names ignore case: "moravpk.exe" finds MORAVPK.EXE.
    const std::filesystem::path folder(game.hostFolder.empty() ? "." : game.hostFolder);
    std::error_code error;
    std::string file = game.file;
    if (!std::filesystem::is_regular_file(folder / file, error)) {
        file.clear();
        for (const auto &entry : std::filesystem::directory_iterator(folder, error))
            if (lowerCase(entry.path().filename().string()) == lowerCase(game.file) && entry.is_regular_file(error)) {
                file = entry.path().filename().string();
                break;
            }
        if (file.empty())
            return LaunchResult::NoFile;
    }
    const char *wine = std::getenv("VARN_WINE");
    return startDetached(wine && *wine ? wine : "wine", {file}, game.hostFolder) ? LaunchResult::Started
                                                                                 : LaunchResult::CannotStart;
}

#endif

}  // namespace platform
