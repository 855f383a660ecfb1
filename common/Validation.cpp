/*
 * Parses a number within a range and turns either failure, malformed or out of range, into one
 * message and ValidationFailed.
 */
#include "common/Commonfunction.h"

#include "forms/Ui.h"

namespace common {

int ValidatedInt(std::string_view text, int min, int max, const std::string &message)
{
    try {
        return StrToIntRange(text, min, max);
    } catch (const ConvertError &) {
    } catch (const RangeError &) {
    }
    forms::ui().showMessage(message);
    throw ValidationFailed();
}

}  // namespace common
