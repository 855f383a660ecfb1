// The Windows process system: Tool Help snapshots for the list, a process
// handle with all access for memory.
#ifdef _WIN32

#include "platform/ProcessSystem.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
// windows.h first: tlhelp32.h uses its types.
#include <windows.h>
#include <tlhelp32.h>

#include <cstdint>

namespace platform {

namespace {

// Converts in two calls: the first only measures, the second writes. With -1 as the input length,
// the count includes the terminating null.
std::string toUtf8(const wchar_t *text)
{
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    // 0 means the conversion failed and 1 means a bare terminator; both give an empty string.
    if (length <= 1)
        return {};
    std::string result(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), length, nullptr, nullptr);
    // Cuts off the terminator that the second call wrote: "a.exe" measures 6 and leaves 5
    // characters.
    result.resize(static_cast<std::size_t>(length - 1));
    return result;
}

// An opened process: owns its handle.
class WindowsProcessMemory final : public GameMemory {
public:
    // Takes over the handle, which the destructor closes; the caller must not close it too.
    explicit WindowsProcessMemory(HANDLE process) noexcept : process_(process) {}
    ~WindowsProcessMemory() override
    {
        if (process_)
            ::CloseHandle(process_);
    }
    // A copy would close the same handle a second time.
    WindowsProcessMemory(const WindowsProcessMemory &) = delete;
    WindowsProcessMemory &operator=(const WindowsProcessMemory &) = delete;

    // A process handle is that process: once it has ended nothing reads
    // through it.
    bool boundToItsProcess() const override { return true; }

    bool read(GameAddress address, void *buffer, std::size_t size) override
    {
        SIZE_T done = 0;
        const auto *at = reinterpret_cast<LPCVOID>(static_cast<std::uintptr_t>(address));
        // True only when the whole range was read; on false the contents of the buffer are not to
        // be relied on.
        return ::ReadProcessMemory(process_, at, buffer, size, &done) && done == size;
    }

    bool write(GameAddress address, const void *buffer, std::size_t size) override
    {
        SIZE_T done = 0;
        auto *at = reinterpret_cast<LPVOID>(static_cast<std::uintptr_t>(address));
        return ::WriteProcessMemory(process_, at, buffer, size, &done) && done == size;
    }

private:
    HANDLE process_;
};

class WindowsProcessSystem final : public ProcessSystem {
public:
    std::vector<ProcessEntry> listProcesses() override
    {
        std::vector<ProcessEntry> entries;
        HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
        // This call reports failure as INVALID_HANDLE_VALUE, not as null like OpenProcess below.
        // The caller then gets an empty list.
        if (snapshot == INVALID_HANDLE_VALUE)
            return entries;
        PROCESSENTRY32W entry{};
        // Process32FirstW fails unless the structure's size is set beforehand.
        entry.dwSize = sizeof entry;
        for (BOOL more = ::Process32FirstW(snapshot, &entry); more; more = ::Process32NextW(snapshot, &entry))
            entries.push_back({static_cast<long>(entry.th32ProcessID), toUtf8(entry.szExeFile)});
        ::CloseHandle(snapshot);
        return entries;
    }

    std::unique_ptr<GameMemory> openProcess(long pid, OpenResult &result) override
    {
        // FALSE keeps child processes from inheriting the handle.
        HANDLE process = ::OpenProcess(PROCESS_ALL_ACCESS, FALSE, static_cast<DWORD>(pid));
        if (!process) {
            // Read straight after the failed call, since a later API call may overwrite the error
            // code.
            switch (::GetLastError()) {
            case ERROR_ACCESS_DENIED:
                result = OpenResult::PermissionDenied;
                break;
            case ERROR_INVALID_PARAMETER:  // no process with that number
                result = OpenResult::NoSuchProcess;
                break;
            default:
                result = OpenResult::Failed;
                break;
            }
            return nullptr;
        }
        result = OpenResult::Ok;
        // From here the returned object owns the handle, and destroying it closes the process.
        return std::make_unique<WindowsProcessMemory>(process);
    }
};

}  // namespace

ProcessSystem &systemProcesses()
{
    // Built on the first call and shared by all callers, who get a reference and must not delete
    // it.
    static WindowsProcessSystem system;
    return system;
}

}  // namespace platform

#endif  // _WIN32
