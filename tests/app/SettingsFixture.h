// A main window in a fresh program folder, for the tests of a page's settings
// elements: the written element lines and reading a run of elements.
#pragma once

#include "rules/FieldRange.h"
#include "tests/app/AppFixture.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

class SettingsFixture : public AppFixture {
protected:
    // The element lines of the written document (without the indent).
    std::vector<std::string> elementLines()
    {
        std::istringstream in(form->Settings.write());
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            if (line.rfind("  <", 0) == 0)
                lines.push_back(line.substr(2));
        return lines;
    }
    // The element lines from element `first` to element `last`, both
    // included (to the end of the document when `last` is empty); none when
    // `first` is not written.
    std::vector<std::string> elementLines(std::string_view first, std::string_view last = {})
    {
        const std::vector<std::string> lines = elementLines();
        auto named = [](std::string_view name) {
            return [name](const std::string &line) {
                return line.size() > name.size() + 1 && line.compare(1, name.size(), name) == 0 &&
                       std::string_view(" />").find(line[name.size() + 1]) != std::string_view::npos;
            };
        };
        const auto from = std::find_if(lines.begin(), lines.end(), named(first));
        auto to = last.empty() ? lines.end() : std::find_if(from, lines.end(), named(last));
        if (to != lines.end())
            ++to;
        return std::vector<std::string>(from, to);
    }
    // Reads elements as a settings file holding them; each element that
    // fails adds its name to `failed` and its message to the scripted Ui's
    // messages.
    void read(const std::string &elements)
    {
        form->Settings.read("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Config>" + elements + "</Config>",
                            [&](const std::string &name) {
                                failed.push_back(name);
                                ui.messages.push_back("读取配置节点<" + name + ">出错，该配置节点使用默认值！");
                            });
    }

    // A fresh program whose window has read `document`, each element of it
    // without fault.
    static std::unique_ptr<app::Application> readByAFreshProgram(const std::string &document)
    {
        auto other = std::make_unique<app::Application>();
        other->MainForm->Settings.read(document, [](const std::string &name) { ADD_FAILURE() << name; });
        return other;
    }
    // The start of a change step for the round trip: ticks every check box
    // of the window whose name starts with "CkBx" and appends a 7 to the
    // text of every ranged edit, so that each of them holds a value other
    // than its form default.
    static void tickEveryBoxAndLengthenEveryEdit(app::TMainForm &f)
    {
        for (forms::Control *c : f.controls())
            if (auto *box = dynamic_cast<forms::CheckBox *>(c); box && c->name().rfind("CkBx", 0) == 0)
                box->setChecked(true);
        for (forms::Control *c : f.controls())
            if (auto *edit = dynamic_cast<rules::RangedEdit *>(c))
                edit->setText(edit->text() + "7");
    }
    // Write -> read -> write, from the form defaults and again after `change`
    // has given the page's controls other values: a fresh program reads the
    // written settings without fault and writes the same bytes again.
    // `check` sees the window that read the changed values.
    void expectSameBytesAfterReadingBack(const std::function<void(app::TMainForm &)> &change,
                                         const std::function<void(const app::TMainForm &)> &check)
    {
        for (bool changed : {false, true}) {
            if (changed)
                change(*form);
            const std::string first = form->Settings.write();
            const auto other = readByAFreshProgram(first);
            EXPECT_EQ(other->MainForm->Settings.write(), first) << (changed ? "every value changed" : "form defaults");
            if (changed)
                check(*other->MainForm);
        }
    }

    std::vector<std::string> failed;
};

}  // namespace testsupport
