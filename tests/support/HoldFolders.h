// The folders in which the program holds a game against other instances
// (its hold files, platform::ProcessSystem::holdProcess), the test's own:
// while an object lives, XDG_RUNTIME_DIR and XDG_CACHE_HOME name the folders
// it was given, and they are set back as they were when it goes. A test that
// attaches a real process meets no hold of another test or of the user's
// own instances, and no state of the user's folders.
//
//   testsupport::HoldFolders holds;                      // folders of its own, removed at its end
//   testsupport::HoldFolders holds(dir, dir / "cache");  // these (an empty runtime: none)
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

class HoldFolders {
public:
    // A runtime and a cache folder of its own, in a new temporary folder.
    HoldFolders();
    // `runtime` (unset when empty) and `cache`; both made when missing.
    HoldFolders(const std::filesystem::path &runtime, const std::filesystem::path &cache);
    ~HoldFolders();
    HoldFolders(const HoldFolders &) = delete;
    HoldFolders &operator=(const HoldFolders &) = delete;

private:
    void use(const std::filesystem::path &runtime, const std::filesystem::path &cache);

    std::vector<std::pair<std::string, std::optional<std::string>>> previous_;
    std::filesystem::path own_;
};

}  // namespace testsupport
