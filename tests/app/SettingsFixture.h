// A main window in a fresh program folder, for the tests of a page's settings
// elements: the written element lines and reading a run of elements.
#pragma once

#include "tests/app/AppFixture.h"

#include <algorithm>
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

    std::vector<std::string> failed;
};

}  // namespace testsupport
