// Controls of the general page.
#pragma once

#include "forms/Controls.h"

#include <string>
#include <vector>

namespace rules {

// The names of the 16 aptitude levels, as the window starts.
inline std::vector<std::string> defaultLevelNames()
{
    return {"Ｃ", "Ｂ", "Ａ", "Ｓ", "S1", "S2", "S3", "S4", "S5", "S6", "S7", "S8", "S9", "极", "神", "圣"};
}

struct TGeneralPageControls {
    explicit TGeneralPageControls(forms::Form *f);

    forms::TabSheet TSGeneral;
    forms::ComboBox CbBxLvLimit;
    forms::ComboBox CbBxLvTrainLimitB;
    forms::ComboBox CbBxLvTrainLimitA;
    forms::ValueListEditor VLELvExp;
    forms::Button BtnDefineLevelName;
};

}  // namespace rules
