// What a save did, and the message that tells the user.
#pragma once

#include <string>
#include <vector>

namespace editor {

struct SaveReport {
    int written = 0;
    int failed = 0;                      // records whose write failed (they stay changed)
    std::vector<std::string> conflicts;  // records changed outside (in the game or the file) since they were read
    bool stopped = false;                // a check read failed: nothing more was written
    bool inFile = false;                 // a save into a file, not into the game's memory

    // "保存成功！" when everything was written, otherwise what was not.
    std::string message() const;
};

// "武将12(曹操)", or "武将12" for a record without a name.
std::string RecordLabel(const char *kind, int index, const std::string &name);

}  // namespace editor
