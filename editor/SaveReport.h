// What a save did, and the message that tells the user.
#pragma once

#include <string>
#include <vector>

namespace editor {

struct SaveReport {
    std::vector<std::string> conflicts;  // records changed outside (in the game or the file) since they were read
    bool inFile = false;                 // a save into a file, not into the game's memory

    // A file save counts what it wrote into the file's bytes (the file is
    // then replaced whole).
    int written = 0;
    int failed = 0;  // records whose write failed (they stay changed)

    // The memory save names each changed record by what became of it in
    // the game; every record but those saved stays changed.
    std::vector<std::string> saved;       // went in whole
    std::vector<std::string> notWritten;  // a write failed: the game holds them as before
    std::vector<std::string> inPart;      // a write failed, and the game may hold part of it
    std::vector<std::string> notReached;  // the save stopped at them or before them
    bool stopped = false;                 // a check read failed: nothing more was written

    // "保存成功！" when everything was written, otherwise what was not.
    std::string message() const;
};

// "武将12(曹操)", or "武将12" for a record without a name.
std::string RecordLabel(const char *kind, int index, const std::string &name);

}  // namespace editor
