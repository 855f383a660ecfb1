#include "platform/ProcessSystem.h"

namespace platform {

std::string processNameFromProc(std::string_view cmdline, std::string_view comm)
{
    const std::string_view first = cmdline.substr(0, cmdline.find('\0'));
    const std::size_t cut = first.find_last_of("/\\");
    const std::string_view base = cut == std::string_view::npos ? first : first.substr(cut + 1);
    if (!base.empty())
        return std::string(base);
    while (!comm.empty() && (comm.back() == '\n' || comm.back() == '\0'))
        comm.remove_suffix(1);
    return std::string(comm);
}

}  // namespace platform
