// The terrain kinds of the terrain check lists, in game order.
#pragma once

#include <string>
#include <vector>

namespace rules {

inline std::vector<std::string> terrainNames()
{
    return {"草地", "土",   "砂地", "湿地", "毒泉", "森林", "川",   "河", "海", "荒地",
            "主径", "栈道", "渡所", "浅滩", "岸",   "崖",   "城市", "关", "港", "小径"};
}

}  // namespace rules
