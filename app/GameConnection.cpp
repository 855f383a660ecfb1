// Finding, opening and checking the game process.
#include "app/MainUnit.h"

#include <algorithm>
#include <cctype>

namespace app {

namespace {

// The executable name as compared: blanks trimmed at both ends, upper-cased.
std::string normalisedName(const std::string &name)
{
    std::size_t first = name.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    std::size_t last = name.find_last_not_of(' ');
    std::string out = name.substr(first, last - first + 1);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::toupper(c); });
    return out;
}

}  // namespace

void TMainForm::BtnAttachedClick()
{
    platform::ProcessSystem &processes = Processes ? *Processes : platform::systemProcesses();
    for (const platform::ProcessEntry &entry : processes.listProcesses()) {
        if (normalisedName(entry.exeName) != GameProcessName)
            continue;

        // The first match only. The new handle replaces (and closes) the old one.
        // It reaches the same process when the old one had the same number and
        // can still be read: a handle of an ended process reads nothing, even
        // after its number went to another process.
        std::uint32_t id = 0;
        const bool sameProcess = GameConfirmed && hGameProcess && entry.pid == attachedPid_ &&
                                 hGameProcess->read(GameIdAddress, &id, sizeof id);
        platform::OpenResult result = platform::OpenResult::Failed;
        GameConfirmed = false;
        hGameProcess = processes.openProcess(entry.pid, result);
        attachedPid_ = entry.pid;

        bool readOk = hGameProcess && hGameProcess->read(GameIdAddress, &id, sizeof id);
        if (readOk && id == GameIdValue) {
            GameConfirmed = true;
            // What was kept of another process's bytes means nothing here.
            if (!sameProcess)
                writer_.forgetGameBytes();
            PnlStatus.setCaption(" 已打开MORAVPK进程");
            PnlStatus.setColor(ColorAttached);
            BtnApply.setEnabled(true);
            TimerScan.setInterval(10000);
        } else {
            if (result == platform::OpenResult::PermissionDenied)
                PnlStatus.setCaption(" 没有权限打开MORAVPK进程");
            else
                PnlStatus.setCaption(" MORAVPK版本不是PK1.1");
            PnlStatus.setColor(ColorWrongVersion);
            BtnApply.setEnabled(false);
            TimerScan.setInterval(3000);
        }
        return;
    }
    PnlStatus.setCaption(" 没有找到正运行的MORAVPK");
    PnlStatus.setColor(ColorNotFound);
    BtnApply.setEnabled(false);
    TimerScan.setInterval(3000);
}

}  // namespace app
