// Writing code entries and parameters of skill effects and custom items into
// the game, with the apply log of each call.
#pragma once

#include "packages/Custommodifyitem.h"
#include "platform/PatchForms.h"

#include <optional>
#include <string>
#include <vector>

namespace packages {

// The lines of one writer call, saved as "\log\<prefix><mmddhhnnsszzz>.log"
// when the log switch is down.
class ApplyLog {
public:
    void add(std::string line) { lines_.push_back(std::move(line)); }
    const std::vector<std::string> &lines() const { return lines_; }
    // Writes the lines as GBK text, each ended by CR LF, into the folder "log"
    // of the program folder (created when missing). A name another file has
    // (a log saved within the same millisecond) is left to it: the log takes
    // the next free one, "<prefix><stamp>_2.log" and so on. Returns the file's
    // path, or nothing when it could not be written; `error`, when given,
    // then names the folder and says why.
    std::optional<std::string> save(const std::string &appPath, const std::string &prefix,
                                    std::string *error = nullptr) const;
    // A line for a write that an apply gathered (its transfer `transfer`,
    // game::PatchWriter::gathered): whether it went in is known only once
    // the apply wrote its places.
    void addGathered(std::string line, std::size_t transfer);
    // Tells at each gathered line what became of its write: nothing more
    // when it went in, " - 写入失败！" when its place failed,
    // " - 未写入（此前一处写入失败，写入已中止）" when it was not tried,
    // " - 未写入（这次没有写入任何修改）" when the apply wrote none of what
    // it gathered, " - 未写入（一页的检查未通过，此处保持游戏原样）" when
    // its place stayed out with a refused page's places. True when every
    // one went in.
    bool settle(const game::PatchWriter &writer);

private:
    std::vector<std::string> lines_;
    std::vector<std::pair<std::size_t, std::size_t>> gathered_;  // line, transfer
};

// What one writer call writes through.
struct PackageWriteTarget {
    game::PatchWriter &game;
    bool convertText;  // the simplified-Chinese edition switch is down
    ApplyLog &log;
    // Why each parameter that did not fit its place was not written, in
    // the order met.
    std::vector<std::string> unwritten = {};
    // What the user is told of each text parameter written that the game
    // gets other than typed (common::GameTextTold), in the order met.
    std::vector<std::string> told = {};
};

// The bytes a parameter writes at each of its addresses and the value text of
// its log line, the value as written (after the transform). A Number fills
// every byte of its place, sign-extended; another value shorter than its
// place is followed by zero bytes. Nothing for a Type
// that is none of the five names, and for a value that does not fit its place
// (ValueMisfit).
struct ParamBytes {
    std::vector<std::uint8_t> bytes;
    std::string logText;
};
std::optional<ParamBytes> PrepareParamBytes(const TCustomModifyParam &param, bool convertText);

// Writes the code text's bytes (common::CodeBytes) at every address of the
// code entry, each write followed by its log line. A text that gives no
// bytes writes nothing; one that is not whole bytes throws
// common::HexFormatError before any write. An address text that is no
// hexadecimal number throws common::HexFormatError; an empty address entry
// is passed over. The loaders refuse both, so a loaded package never throws.
void WriteCodeEntry(PackageWriteTarget &target, const TCustomModifyCode &code, const std::string &codeText);

// Writes the parameter's value at every address, each write followed by its
// log line. A value that does not fit its place is written nowhere: each
// address gets the line "未写入参数…" with why, and the why goes into
// `target.unwritten`. May throw common::HexFormatError.
void WriteParam(PackageWriteTarget &target, const TCustomModifyParam &param);

}  // namespace packages
