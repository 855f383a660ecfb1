/*
 * Compares and derives executable names: findProcesses here filters a full process listing through
 * sameExeName, while processNameFromProc builds a listed name from /proc text.
 */
#include "platform/ProcessSystem.h"

#include "platform/SystemText.h"

namespace platform {

// Blanks are trimmed from exeName only, so " A.EXE " matches "a.exe", but a name with outer blanks
// matches nothing.
bool sameExeName(std::string_view exeName, std::string_view name)
{
    const std::size_t first = exeName.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return name.empty();
    exeName = exeName.substr(first, exeName.find_last_not_of(' ') - first + 1);
    return SameIgnoringAsciiCase(exeName, name);
}

std::vector<ProcessEntry> ProcessSystem::findProcesses(std::string_view name)
{
    std::vector<ProcessEntry> entries = listProcesses();
    std::erase_if(entries, [name](const ProcessEntry &entry) { return !sameExeName(entry.exeName, name); });
    return entries;
}

std::string processNameFromProc(std::string_view cmdline, std::string_view comm)
{
    const std::string_view first = cmdline.substr(0, cmdline.find('\0'));
    const std::size_t cut = first.find_last_of("/\\");
    const std::string_view base = cut == std::string_view::npos ? first : first.substr(cut + 1);
    // Empty for an empty command line or a first word ending in a separator, such as "/opt/"; comm
    // then gives the name.
    if (!base.empty())
        return std::string(base);
    while (!comm.empty() && (comm.back() == '\n' || comm.back() == '\0'))
        comm.remove_suffix(1);
    return std::string(comm);
}

}  // namespace platform
