// The outcome of one record reader or writer.
//
// Every transfer between a record and its source is checked. A reader that
// could not read its record leaves the record as it was; a writer that could
// not write keeps `Changed` set. Either way the result says what went wrong,
// in a text the entity editor can show.
#pragma once

#include <string>
#include <utility>

namespace gamedata {

enum class TransferStatus {
    Done,              // the record was transferred
    NotHeld,           // the source does not hold this record number: nothing was done
    ShortFile,         // the file is shorter than its tables: nothing was done
    ReadFailed,        // a read from the game or the file failed
    WriteFailed,       // a write into the game or the file failed
    ChangedSinceRead,  // the record's bytes in the file are no longer those it was read from: nothing was written
};

struct [[nodiscard]] TransferResult {
    TransferStatus status = TransferStatus::Done;
    std::string message;  // empty unless something went wrong

    // Done and NotHeld are no errors: a caller may offer any record number.
    bool ok() const { return status == TransferStatus::Done || status == TransferStatus::NotHeld; }
    explicit operator bool() const { return ok(); }

    static TransferResult done() { return {}; }
    static TransferResult notHeld() { return {TransferStatus::NotHeld, {}}; }
    static TransferResult failure(TransferStatus status, std::string message) { return {status, std::move(message)}; }
};

}  // namespace gamedata
