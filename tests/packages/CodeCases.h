// Code entries for the tests of each path a package's code takes into the
// game, and the ones that fail their package at load with what the
// loader's message says of them after the item's name.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

// A Code element named 补丁.
inline std::string CodeEntry(const std::string &address, const std::string &enable, const std::string &disable = "")
{
    return "<Code><Description>补丁</Description><Address>" + address + "</Address><EnableCode>" + enable +
           "</EnableCode><DisableCode>" + disable + "</DisableCode></Code>";
}

struct BadCode {
    std::string code;  // the Code element
    bool enabled;      // its item is on (off: its DisableCode is the one written)
    std::string message;
};

// Code entries at `address` that the writers could not write whole: codes
// that are not whole bytes and address entries that are no hex number.
inline std::vector<BadCode> BadCodes(const std::string &address)
{
    const std::string rule = "，不是以空白、逗号或分号分开的成对十六进制数字。";
    const std::string notAddress = "”不是十六进制的32位地址。";
    return {
        {CodeEntry(address, "909"), true, "代码“补丁”的启用代码含有“909”" + rule},
        {CodeEntry(address, "90G0"), true, "代码“补丁”的启用代码含有“90G0”" + rule},
        {CodeEntry(address, "0x90"), true, "代码“补丁”的启用代码含有“0x90”" + rule},
        {CodeEntry(address, "90，\uFF19\uFF10"), true, "代码“补丁”的启用代码含有“\uFF19\uFF10”" + rule},
        {CodeEntry(address, "90", "74 050"), false, "代码“补丁”的禁用代码含有“050”" + rule},
        {CodeEntry(address + ";8B07G0", "90"), true, "代码“补丁”的地址“8B07G0" + notAddress},
        {CodeEntry("0x8B0700", "90"), true, "代码“补丁”的地址“0x8B0700" + notAddress},
        {CodeEntry("8B 0700", "90"), true, "代码“补丁”的地址“8B 0700" + notAddress},
        {CodeEntry("18B070000", "90"), true, "代码“补丁”的地址“18B070000" + notAddress},
    };
}

}  // namespace testsupport
