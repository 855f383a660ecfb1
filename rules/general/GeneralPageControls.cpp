#include "rules/general/GeneralPageControls.h"

namespace rules {

namespace {
std::vector<std::pair<std::string, std::string>> levelExpRows()
{
    std::vector<std::pair<std::string, std::string>> rows;
    auto names = defaultLevelNames();
    for (std::size_t i = 1; i < names.size(); ++i)
        rows.emplace_back(names[i], "");
    return rows;
}
}  // namespace

TGeneralPageControls::TGeneralPageControls(forms::Form *f)
    : TSGeneral(f, "TSGeneral", "武将"),
      CbBxLvLimit(f, "CbBxLvLimit", defaultLevelNames(), -1),
      CbBxLvTrainLimitB(f, "CbBxLvTrainLimitB", defaultLevelNames(), -1),
      CbBxLvTrainLimitA(f, "CbBxLvTrainLimitA", defaultLevelNames(), -1),
      VLELvExp(f, "VLELvExp", "适性", "经验", levelExpRows()),
      BtnDefineLevelName(f, "BtnDefineLevelName", "适性名称")
{
}

}  // namespace rules
