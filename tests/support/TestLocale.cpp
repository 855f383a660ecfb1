/*
 * Puts the process into a named locale taken from the test's own locale folder, and takes it out
 * again when the object goes. The environment is saved first, then changed, since setlocale looks
 * there; a failed switch restores it at once and records why.
 */
#include "tests/support/TestLocale.h"

#include <clocale>
#include <cstdlib>
#include <filesystem>

namespace testsupport {

namespace {

std::optional<std::string> environment(const char *name)
{
    const char *value = std::getenv(name);
    // No value means unset, which restore() keeps apart from set but empty.
    return value ? std::optional<std::string>(value) : std::nullopt;
}

void restore(const char *name, const std::optional<std::string> &value)
{
    if (value)
        setenv(name, value->c_str(), 1);
    else
        unsetenv(name);
}

}  // namespace

InLocale::InLocale(const std::string &name) : locPath_(environment("LOCPATH")), language_(environment("LANGUAGE"))
{
    const std::filesystem::path folder = VARN_TEST_LOCALES;
    setenv("LOCPATH", folder.c_str(), 1);
    // A set LANGUAGE would take precedence over the locale's own language in gettext look-ups.
    unsetenv("LANGUAGE");
    if (std::setlocale(LC_ALL, name.c_str()))
        return;
    // de_DE.UTF-8: the source de_DE and the character map UTF-8.
    const std::string language = name.substr(0, name.find('.'));
    // A name without a dot, such as de_DE, is checked against UTF-8.
    const std::string charmap = name.find('.') == std::string::npos ? "UTF-8" : name.substr(name.find('.') + 1);
    impossible_ = !std::filesystem::exists("/usr/share/i18n/locales/" + language) ||
                  !std::filesystem::exists("/usr/share/i18n/charmaps/" + charmap + ".gz");
    why_ = impossible_ ? "the locale " + name + " cannot be made here: this system has no source for it"
                       : "the locale " + name + " is not in " + folder.string() +
                             ": run scripts/setup.sh (or scripts/test-locales.sh), which generates it";
    // A failed setlocale leaves the locale as it was, so only the variables need putting back.
    restore("LOCPATH", locPath_);
    restore("LANGUAGE", language_);
}

InLocale::~InLocale()
{
    if (!entered())
        return;
    std::setlocale(LC_ALL, "C");
    restore("LOCPATH", locPath_);
    restore("LANGUAGE", language_);
}

}  // namespace testsupport
