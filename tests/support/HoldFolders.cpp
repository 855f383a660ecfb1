/*
 * Redirects two environment variables to test folders and restores them on destruction. Both
 * constructors go through the same step, which records the old values before changing any. The
 * environment belongs to the whole process, so other threads see the change and objects that
 * overlap must end in reverse order.
 */
#include "tests/support/HoldFolders.h"

#include <cstdlib>
#include <stdexcept>

namespace testsupport {

namespace {

constexpr const char *kVariables[] = {"XDG_RUNTIME_DIR", "XDG_CACHE_HOME"};

}  // namespace

HoldFolders::HoldFolders()
{
    const char *tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp == '/' ? tmp : "/tmp") + "/varn-holds-XXXXXX";
    // Replaces the X's in the string itself, so the pattern holds the real folder name only after
    // this call.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("hold folders: cannot make " + pattern);
    own_ = pattern;
    use(own_ / "run", own_ / "cache");
}

HoldFolders::HoldFolders(const std::filesystem::path &runtime, const std::filesystem::path &cache)
{
    use(runtime, cache);
}

void HoldFolders::use(const std::filesystem::path &runtime, const std::filesystem::path &cache)
{
    for (const char *name : kVariables) {
        const char *value = std::getenv(name);
        // An unset variable is kept as nullopt, apart from one set to empty, so that the restore
        // can unset it again.
        previous_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    // A runtime folder is the user's alone, as the session's is.
    if (!runtime.empty()) {
        std::filesystem::create_directories(runtime);
        std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    } else {
        ::unsetenv("XDG_RUNTIME_DIR");
    }
    std::filesystem::create_directories(cache);
    ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
}

HoldFolders::~HoldFolders()
{
    for (const auto &[name, value] : previous_) {
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
    // Empty when the caller gave the folders, which are then left in place.
    if (!own_.empty()) {
        // Takes any removal error, as a destructor must not throw.
        std::error_code ignored;
        std::filesystem::remove_all(own_, ignored);
    }
}

}  // namespace testsupport
