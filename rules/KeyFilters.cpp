/*
 * Three filters share one helper and differ only in the extra character; the fourth does its own
 * silent test.
 */
#include "rules/KeyFilters.h"

#include "forms/Ui.h"

namespace rules {

namespace {

void Filter(char32_t &key, char32_t extra)
{
    // Without the nonzero test, DigitKeyFilter would pass a key of 0 without the message.
    if (key == 8 || (key >= U'0' && key <= U'9') || (extra != 0 && key == extra))
        return;
    forms::ui().showMessage(KeyRejectedMessage);
    key = 0;
}

}  // namespace

void DigitKeyFilter(char32_t &key) { Filter(key, 0); }

void SignedDigitKeyFilter(char32_t &key) { Filter(key, U'-'); }

void DecimalDigitKeyFilter(char32_t &key) { Filter(key, U'.'); }

void NumbersOnlyKeyFilter(char32_t &key)
{
    // Code 127 is not below 0x20, so it is dropped.
    if (key < 0x20 || (key >= U'0' && key <= U'9'))
        return;
    key = 0;
}

}  // namespace rules
