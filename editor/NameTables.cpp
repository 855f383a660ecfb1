/*
 * Supplies fixed name lists in which an entry's position is its number. Each list is built on the
 * first call of its function and kept for the life of the program, so callers share one constant
 * object by reference. The three lists of generals' names go through standard(), which gives them
 * equal length, so one index can be used across them.
 */
#include "editor/NameTables.h"

#include "gamedata/GameTables.h"

namespace editor {

namespace {

constexpr int kStandardGenerals = gamedata::tables::kScenarioGeneralCount;  // 850

std::vector<std::string> standard(std::initializer_list<const char *> known, const char *unknown)
{
    // Starts with the filler in every place, then overwrites from the front. The known names must
    // not outnumber kStandardGenerals, as the index is not checked.
    std::vector<std::string> names(kStandardGenerals, unknown);
    std::size_t i = 0;
    for (const char *name : known)
        names[i++] = name;
    return names;
}

}  // namespace

const std::vector<std::string> &BuildingNames()
{
    // 87 names: 42 cities at 0 to 41, ten gates from 壶关 at 42, and 35 ports from 安平港 at 52 to 巫县港
    // at 86. Inserting a name would renumber those behind it.
    static const std::vector<std::string> names = {
        "襄平",   "北平",   "蓟",     "南皮",   "平原",   "晋阳",   "邺",     "临淄",   "彭城",   "小沛",   "寿春",
        "开封",   "陈留",   "许昌",   "汝南",   "洛阳",   "宛",     "长安",   "上庸",   "安定",   "陇西",   "武威",
        "金陵",   "吴",     "会稽",   "庐江",   "柴桑",   "江夏",   "新野",   "襄阳",   "江陵",   "长沙",   "武陵",
        "桂阳",   "零陵",   "永安",   "汉中",   "梓潼",   "江州",   "成都",   "建宁",   "云南",   "壶关",   "虎牢关",
        "潼关",   "函谷关", "武关",   "阳平关", "剑阁",   "葭萌关", "涪水关", "绵竹关", "安平港", "高唐港", "西河港",
        "白马港", "昌阳港", "临济港", "海陵港", "江都港", "濡须港", "顿丘港", "官渡港", "孟津港", "解县港", "新丰港",
        "夏阳港", "房陵港", "芜湖港", "虎林港", "曲阿港", "句章港", "皖口港", "九江港", "陆口港", "鄱阳港", "卢陵港",
        "夏口港", "湖阳港", "中庐港", "乌林港", "汉津港", "江津港", "罗县港", "洞庭港", "公安港", "巫县港",
    };
    return names;
}

const std::vector<std::string> &OfficialRankNames()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const char *title :
             {"丞相",     "司空",     "太尉",     "司徒",     "大都督",   "卫将军",   "骠骑将军", "车骑将军",
              "光禄勋",   "大司农",   "廷尉",     "卫尉",     "征东将军", "征南将军", "征西将军", "征北将军",
              "尚书令",   "太僕",     "太常",     "大鸿胪",   "镇东将军", "镇南将军", "镇西将军", "镇北将军",
              "中书令",   "御史中丞", "执金吾",   "少府",     "安东将军", "安南将军", "安西将军", "安北将军",
              "秘书令",   "侍中",     "留府长史", "太学博士", "左将军",   "右将军",   "前将军",   "後将军",
              "谒者僕射", "都尉",     "黄门侍郎", "太史令",   "军师将军", "安国将军", "破虏将军", "讨逆将军",
              "郎中",     "从事中郎", "长史",     "司马",     "平东将军", "平南将军", "平西将军", "平北将军",
              "太乐令",   "大仓令",   "武库令",   "卫士令",   "牙门将军", "护军",     "偏将军",   "裨将军",
              "主簿",     "谏议大夫", "侍郎",     "中郎",     "忠义校尉", "昭信校尉", "儒林校尉", "建议校尉",
              "左僕射",   "右僕射",   "典农校尉", "议郎",     "奋威校尉", "长水校尉", "破贼校尉", "武卫校尉",
              "无官职"})
            out.push_back(std::string(title) + "\t");
        return out;
    }();
    return names;
}

const std::vector<std::string> &StandardSurnames()
{
    static const std::vector<std::string> names = standard({"阿会", "韦"}, "");
    return names;
}

const std::vector<std::string> &StandardGivenNames()
{
    static const std::vector<std::string> names = standard({"喃", "昭"}, "");
    return names;
}

const std::vector<std::string> &StandardCourtesyNames()
{
    // The tab is part of the entry here too, in the filler as well as the names; the surname and
    // given name lists have none. Index 1 gives 韦, 昭 and 弘嗣 across the three.
    static const std::vector<std::string> names = standard({"\t", "弘嗣\t"}, "\t");
    return names;
}

}  // namespace editor
