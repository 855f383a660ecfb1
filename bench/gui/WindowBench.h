// What the window benchmarks share: the application (drawing off screen
// without a display) and a Ui whose message boxes do not wait for a click.
#pragma once

#include "gui/QtUi.h"
#include "tests/support/GeneratedPackages.h"

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace bench {

// The application, made at the first call.
inline QApplication &application()
{
    static int argc = 1;
    static char name[] = "gui_bench";
    static char *argv[] = {name, nullptr};
    if (!std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Never destroyed: the program's windows leave pictures and fonts whose
    // clean-up at the exit would come after the application's.
    static QApplication *qt = new QApplication(argc, argv);
    return *qt;
}

// A settings file with the values of effects 0 ... effects - 1, those of
// effect n + shift each (GeneratedData's values).
inline std::string EffectSettingsFile(int effects, int shift)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Config>\n  <SkillEffect>\n";
    for (int n = 0; n < effects; ++n) {
        text += "    <SkillEffect" + std::to_string(n);
        for (const auto &[name, value] : testsupport::GeneratedData::effectValues(n + shift))
            text += " " + name + "=\"" + value + "\"";
        text += " />\n";
    }
    return text + "  </SkillEffect>\n</Config>\n";
}

// Writes the effect packages of a program folder `dir`: the package of
// every number 0 ... effects - 1 as its original effect package
// (GeneratedData's), the other two without effects.
inline void WriteEveryNumberPackages(const std::filesystem::path &dir, int effects)
{
    std::filesystem::create_directories(dir / "effect-conf");
    std::ofstream(dir / "effect-conf" / "OriginalEffect.vcp", std::ios::binary)
        << testsupport::GeneratedData::everyNumberPackage(effects);
    for (const char *name : {"AdditionalEffect.vcp", "CustomizeEffect.vcp"})
        std::ofstream(dir / "effect-conf" / name, std::ios::binary) << "<SkillEffectPackage />";
}

// The window's Ui without blocking message boxes.
class QuietUi : public gui::QtUi {
public:
    void showMessage(const std::string &text) override { messages.push_back(text); }
    void showError(const std::string &text) override { messages.push_back(text); }
    std::vector<std::string> messages;
};

}  // namespace bench
