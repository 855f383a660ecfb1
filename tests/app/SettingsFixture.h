// A main window in a fresh program folder, for the tests of a page's settings
// elements: the written element lines and reading a run of elements.
#pragma once

#include "tests/app/AppFixture.h"

#include <sstream>
#include <string>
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
    // Reads elements as a settings file holding them; each element that
    // fails adds its message to the scripted Ui's messages.
    void read(const std::string &elements)
    {
        form->Settings.read("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Config>" + elements + "</Config>",
                            [&](const std::string &name) {
                                ui.messages.push_back("读取配置节点<" + name + ">出错，该配置节点使用默认值！");
                            });
    }
};

}  // namespace testsupport
