/*
 * Builds the memory writes that applying the politics page should produce, and brings the page
 * into the known states that tests start from. Two builders turn a plain state struct into a list
 * of addresses with their bytes, one for the groups and one for the page itself. Long code blocks
 * are fetched by name and short ones are spelled out. Order matters inside a builder: a cave is
 * written whole first, and the operands that lie inside it afterwards, or the cave would overwrite
 * them. The page methods work on the shared form instead.
 */
#include "tests/rules/politic/PoliticPageFixture.h"

#include "blocks/rules.h"
#include "packages/SkillTable.h"
#include "platform/PatchForms.h"

#include <algorithm>
#include <set>
#include <string>

namespace testsupport {

// Entry i is the normal gain expected at 0x0084A9BE + 16 * i, so position matters: inserting or
// dropping one value shifts all later ones. Entry 6, for example, is 30 and belongs at 0x0084AA1E.
const std::array<std::uint8_t, 93> kMilitaryNormalList = {
    10, 0,  10, 0,  1,  1, 30, 30, 0, 30, 30, 0, 30, 30, 0, 30, 30, 0,  20, 20, 0, 20, 20, 0,
    30, 30, 0,  20, 20, 0, 20, 20, 0, 30, 30, 0, 30, 30, 0, 30, 30, 0,  30, 30, 0, 30, 30, 0,
    20, 20, 0,  30, 30, 0, 20, 20, 0, 0,  0,  0, 20, 20, 0, 20, 20, 0,  0,  0,  0, 20, 20, 0,
    30, 30, 0,  20, 20, 0, 20, 20, 0, 5,  5,  5, 5,  5,  5, 10, 10, 10, 10, 10, 10};

namespace {

Bytes Of(const char *name)
{
    // Returns a copy, so callers can patch values into it without changing the block itself. The
    // name has to be one that the lookup knows, because the result is used directly.
    const blocks::Block *b = blocks::rules::find(name);
    return Bytes(b->bytes.begin(), b->bytes.end());
}

// A rel32 call (E8) or jump (E9) at `at` to `to`.
Bytes Rel32(std::uint8_t opcode, std::uint32_t at, std::uint32_t to)
{
    // The displacement counts from the end of the five-byte instruction. From 0x005C3902 to
    // 0x008EB310 it is 0x008EB310 - 0x005C3907 = 0x00327A09, stored lowest byte first as 09 7A 32
    // 00. For a target lower in memory the unsigned subtraction wraps to the two's complement form
    // the processor expects.
    const std::uint32_t d = to - (at + 5);
    return {opcode, std::uint8_t(d), std::uint8_t(d >> 8), std::uint8_t(d >> 16), std::uint8_t(d >> 24)};
}

}  // namespace

Writes ExpectedPoliticGroups(const PoliticGroupState &s)
{
    Writes w;
    // Construction: cave, percentage, jump; the time-limit branch.
    w.bytes(0x008A9DE8, {0xC1, 0xE9, 0x1F, 0x01, 0xD1, 0x69, 0xC3, 0x64, 0x00, 0x00, 0x00, 0xBB, 0x64, 0x00,
                         0x00, 0x00, 0x99, 0xF7, 0xFB, 0x8B, 0xD8, 0xE9, 0x66, 0x14, 0xD1, 0xFF, 0xCC, 0xCC});
    // The operand lies at offset 7 of the cave just written, where the cave already holds 100
    // (0x64). Without a speed in the state that 100 percent stays.
    if (s.developSpeed)
        w.u32(0x008A9DEF, *s.developSpeed);
    w.bytes(0x005BB263, {0xE9, 0x80, 0xEB, 0x2E, 0x00});
    // 0xEB is the unconditional short jump and 0x7E the jump on less or equal, so lifting the
    // limit makes the branch always taken.
    w.u8(0x005BB26A, s.noTimeLimit ? 0xEB : 0x7E);

    // Barracks: cave, table, jump.
    w.bytes(0x008A9D88, Of("PoliticBarracks"));
    w.u32(0x008A82C0, s.barracks[0]);
    w.u32(0x008A82C4, s.barracks[1]);
    w.bytes(0x005C3710, {0xE9, 0x73, 0x66, 0x2E, 0x00});
    // Production: cave, table, jump.
    w.bytes(0x008A9D48, Of("PoliticProduction"));
    // Four 32-bit entries in a row, the last at 0x008A817C.
    for (std::uint32_t i = 0; i < 4; ++i)
        w.u32(0x008A8170 + 4 * i, s.production[i]);
    w.bytes(0x005C64A7, {0xE9, 0x9C, 0x38, 0x2E, 0x00});

    // Production time and amount.
    w.bytes(0x005C6D80, {0x83, 0xFE, 0x01, 0x7D, 0x04, 0x31, 0xF6, 0x46, 0x90});
    w.u8(0x005C6E0F, 0x01);
    w.u8(0x005C6E11, 0x01);
    w.u8(0x005C6D7A, s.baseTime);
    w.u8(0x005C6E07, s.reducedTime);
    // The same amount goes to two places, which have to agree.
    w.u8(0x005C5F0C, s.amount);
    w.u8(0x005C6419, s.amount);

    // Training caves, their percentages, then their jumps.
    w.bytes(0x008A9DB8, {0x69, 0xC0, 0x64, 0x00, 0x00, 0x00, 0xB9, 0x64, 0x00, 0x00, 0x00, 0x99, 0xF7, 0xF9,
                         0x8B, 0xF0, 0x83, 0xC6, 0x03, 0xE9, 0x54, 0xA2, 0xD1, 0xFF, 0xCC, 0xCC, 0xCC, 0xCC});
    // Both caves compute value * percentage / 100 and keep the percentage at offset 2: 100 in the
    // first, 150 (0x96) in this one. The optional writes that follow hit exactly those operands,
    // at 0x008A9DBA and 0x008A9DD6.
    w.bytes(0x008A9DD4, {0x69, 0xC6, 0x96, 0x00, 0x00, 0x00, 0xB9, 0x64, 0x00, 0x00,
                         0x00, 0x99, 0xF7, 0xF9, 0xE9, 0x64, 0xA2, 0xD1, 0xFF, 0xCC});
    if (s.training)
        w.u32(0x008A9DBA, *s.training);
    if (s.trainingPlus)
        w.u32(0x008A9DD6, *s.trainingPlus);
    // The first cave jumps back to 0x005C4024, right behind this five-byte jump, so the three
    // bytes 8B 47 08 are the next instruction to run.
    w.bytes(0x005C401F, {0xE9, 0x94, 0x5D, 0x2E, 0x00, 0x8B, 0x47, 0x08});
    w.bytes(0x005C4046, {0xE9, 0x89, 0x5D, 0x2E, 0x00});

    // Recruiting fee.
    w.u32(0x005C397C, s.fee);
    w.u32(0x008A8220, s.fee);
    // The operand is the address 0x008A8220, lowest byte first, so this code reads the fee written
    // one line earlier.
    w.bytes(0x006049CB, {0x20, 0x82, 0x8A, 0x00});
    // The fee is stored negated in two's complement: 300 becomes 0xFFFFFED4.
    w.u32(0x005C3C88, 0u - s.fee);

    // Discount.
    w.bytes(0x005C63A1, {0x6B, 0xC6, s.discount, 0xB9, 0x64, 0x00, 0x00, 0x00, 0x99, 0xF7, 0xF9, 0xEB, 0x0F, 0x90});

    // Politics decides production.
    w.u8(0x005C6D07, s.politics ? 0x95 : 0x85);
    w.u8(0x005C6447, s.politics ? 0x55 : 0x45);
    for (std::uint32_t a : {0x005C66AFu, 0x005C5EDDu})
        w.u8(a, s.politics ? 0x03 : 0x02);
    for (std::uint32_t a : {0x0060847Fu, 0x00608500u, 0x006085CBu, 0x006086ABu, 0x008BCAA8u, 0x008BCAB4u, 0x008BCAC0u,
                            0x008BCACCu, 0x09A91C7Cu, 0x09A91CD4u, 0x09A91D2Cu, 0x09A91D84u, 0x005ED5FCu, 0x005ED66Au})
        w.u8(a, s.politics ? 0x47 : 0x46);

    // Patrol.
    const std::uint32_t p = s.patrol;
    // Computes value * p / 2800 (0x0AF0). The 32-bit p starts at offset 2, which is 0x005CBA85,
    // and is split by hand into four bytes, lowest first.
    w.bytes(0x005CBA83, {0x69,
                         0xC3,
                         std::uint8_t(p),
                         std::uint8_t(p >> 8),
                         std::uint8_t(p >> 16),
                         std::uint8_t(p >> 24),
                         0xB9,
                         0xF0,
                         0x0A,
                         0x00,
                         0x00,
                         0x99,
                         0xF7,
                         0xF9,
                         0x31,
                         0xD2,
                         0x8B,
                         0x4C,
                         0x24,
                         0x18,
                         0x90});
    // Public order.
    w.u8(0x0058D7EB, s.declineLimit);
    w.u8(0x0058D7EF, s.declineLimit);
    w.u8(0x0058D776, s.declineChance);
    // Ruse effects: the rumour's operand, the two ruse patches with theirs.
    w.u32(0x005D048F, s.rumour);
    const Bytes drive = game::leBytes(s.drive, 4), rivalry = game::leBytes(s.rivalry, 4);
    // Pushes the effect as a 32-bit operand and then calls 0x008E8828. The rivalry patch below
    // calls the same routine; its displacement differs only because it sits at another address.
    w.bytes(0x005B7A6B, {0x8B, 0xD3, 0x8B, 0xD8, 0x8B, 0xC2, 0x68, drive[0], drive[1], drive[2], drive[3], 0xE8, 0xAD,
                         0x0D, 0x33, 0x00, 0x8B, 0xCB});
    w.bytes(0x005BF719, {0x8B, 0xD5, 0x8B, 0xE8, 0x8B, 0xC2, 0x68, rivalry[0], rivalry[1], rivalry[2], rivalry[3], 0xE8,
                         0xFF, 0x90, 0x32, 0x00, 0x8B, 0xCD, 0x90});
    w.u32(0x005D04E4, s.rumourWithOffice);
    // Diplomacy: the patch with its reduction.
    w.u32(0x005758D7, s.cost);
    const Bytes reduction = game::leBytes(s.reduction, 4);
    w.bytes(0x005C325C, {0x2D, reduction[0], reduction[1], reduction[2], reduction[3]});
    w.u32(0x005C2FDB, s.cost);
    // Here the reduction is added as a negative number, while the patch above subtracts it: 500 is
    // stored as 0xFFFFFE0C there and as 500 in the patch.
    w.u32(0x005C2FD6, 0u - s.reduction);
    // Technique points: the patch with its divisor.
    const Bytes divisor = game::leBytes(s.divisor, 4);
    // Computes value * 100 / divisor and raises a result of 0 to 1. The divisor must not be 0,
    // since the division instruction would fault.
    w.bytes(0x004B646D, {0x6B, 0xC6, 0x64, 0xB9, divisor[0], divisor[1], divisor[2], divisor[3], 0x99, 0xF7, 0xF9, 0x85,
                         0xC0, 0x75, 0x02, 0xB0, 0x01});
    // These operands are 16 bits wide, so the limit has to stay within 65535; 60000 still fits.
    for (std::uint32_t a : {0x004B64B8u, 0x004B64BFu, 0x00481A97u, 0x00481A9Cu})
        w.u16(a, s.pointLimit);
    w.u8(0x00590CFE, s.emperor);
    w.u8(0x00590DD1, s.seal);
    w.u8(0x00590D5A, s.terrace);
    // Military gain.
    for (std::uint32_t i = 0; i < 93; ++i) {
        std::uint8_t v = kMilitaryNormalList[i];
        // Entries 81 to 86 keep their 5 in every mode. Entries 4 and 5 are 1, which integer
        // halving would turn into 0, so mode 1 leaves them alone; mode 2 does clear them.
        const bool fixed = (i >= 81 && i <= 86) || (s.militaryMode == 1 && (i == 4 || i == 5));
        if (!fixed && s.militaryMode == 1)
            v = v / 2;
        if (!fixed && s.militaryMode == 2)
            v = 0;
        w.u8(0x0084A9BE + 16 * i, v);
    }
    // The patched code yields edi * 50 plus this byte, which is 50, 25 or 0 for modes 0, 1 and 2.
    // A mode outside that range would give a meaningless byte.
    w.bytes(0x004BF156, {0x31, 0xC0, 0x40, 0x6B, 0xC0, std::uint8_t(50 - 25 * s.militaryMode), 0x6B, 0xFF, 0x32, 0x01,
                         0xF8, 0x8B, 0x7C, 0x24, 0x1C, 0x53});
    // Research: cave, jump, talent-office patch.
    w.bytes(0x008A9A9C, {0x6B, 0xC7, s.researchFactor,
                         0xB9, 0x28, 0x00,
                         0x00, 0x00, 0x99,
                         0xF7, 0xF9, 0x8B,
                         0xF8, 0xB9, 0xCC,
                         0xB3, 0x80, 0x07,
                         0xE9, 0x2B, 0xE4,
                         0xD2, 0xFF, 0xCC});
    // Leads into the cave above, which computes value * factor / 40 and returns right behind this
    // jump. A factor of 40 therefore changes nothing.
    w.bytes(0x005D7ED9, {0xE9, 0xBE, 0x1B, 0x2D, 0x00});
    w.bytes(0x005D7EE7, {0x90, 0x90, 0x90, 0x90, 0x83, 0xEF, s.talentAmount});
    return w;
}

Writes ExpectedPoliticPage(const PoliticPageState &s)
{
    Writes w;
    // 1. Absorb-merge.
    w.u8(0x005D684A, s.combine ? 0xEB : 0x77);
    // 2. Family table, upgrade cave and dispatch cave, the dispatch's table
    // operand.
    w.bytes(0x008EBBB0, Of("PoliticFacilityTable"));
    w.bytes(0x008EBC48, Of("PoliticFacilityUpgrade"));
    w.bytes(0x008EBD48, Of("PoliticFacilityDispatch"));
    // The operand is 0x008EBBF8, an address 0x48 bytes past the start of the family table.
    w.bytes(0x005BB570, {0xF8, 0xBB, 0x8E, 0x00});
    // 3. Upgrade hooks.
    w.bytes(0x005BC10F, s.directBuild ? Bytes{0xE9, 0xE4, 0xFB, 0x32, 0x00} : Bytes{0xBB, 0xFF, 0xFF, 0xFF, 0x7F});
    // With direct building on, the three hooks jump to 0x008EBCF8, 0x008EBD10 and 0x008EBD30, all
    // inside the upgrade cave. With it off a write is still expected, of the other bytes, while
    // the cave is written either way.
    w.bytes(0x005EC6D0, s.directBuild ? Bytes{0xE9, 0x3B, 0xF6, 0x2F, 0x00} : Bytes{0xE8, 0x1B, 0x7E, 0xFF, 0xFF});
    w.bytes(0x0059973E, s.directBuild ? Bytes{0xE9, 0xED, 0x25, 0x35, 0x00} : Bytes{0x8B, 0x46, 0x14, 0x85, 0xC0});
    // 4-5. Dispatch entries.
    w.u8(0x005BB6E3, s.dockAtPort ? 0x03 : 0x04);
    for (std::uint32_t a = 0x005BB6E6; a <= 0x005BB6EB; ++a)
        w.u8(a, s.plusBuilding ? 0x05 : 0x01);
    // 6-8. Market and farm tests.
    w.bytes(0x008EA588, Of("PoliticFacilityTest"));
    // Each test with its outcome: 05 lets both go on.
    const std::uint8_t market = s.bigMarket ? 0x05 : 0x46, farm = s.armyStore ? 0x05 : 0x46;
    // The conditional jump's distance is the choice. 5 is the length of the jump behind it, whose
    // own displacement is 0, so taken or not the code reaches the same place. With 0x46 the taken
    // branch leaves for an address further on.
    w.bytes(0x0049E63A, {0x0F, 0xB7, 0x9B, 0xC0, 0x00, 0x00,   0x00, 0x56, 0xE8, 0x41, 0xBF,
                         0x44, 0x00, 0x85, 0xC0, 0x74, market, 0xE9, 0x00, 0x00, 0x00, 0x00});
    w.bytes(0x0049E8CB, {0x0F, 0xB7, 0x9B, 0xC0, 0x00, 0x00, 0x00, 0x56, 0xE8, 0xD0, 0xBC,
                         0x44, 0x00, 0x85, 0xC0, 0x74, farm, 0xE9, 0x00, 0x00, 0x00, 0x00});
    w.bytes(0x0049E902, {0x8B, 0xD8, 0xEB, 0x1C});
    // 9-10.
    w.bytes(0x0049E659, s.allEco ? Bytes{0x8B, 0x4C, 0x24, 0x20, 0x6A, 0x26, 0x51, 0xE8, 0x4B, 0xF4, 0xFF, 0xFF}
                                 : Bytes{0x8B, 0x4C, 0x24, 0x18, 0x6A, 0x26, 0x50, 0xE8, 0x9B, 0xFE, 0xFF, 0xFF});
    // When checked, this site and the market's call 0x0049DAB0, otherwise 0x0049E500. Both
    // variants are twelve bytes long, so neither leaves a tail of the other behind.
    w.bytes(0x0049E8EA, s.allAgr ? Bytes{0x6A, 0x27, 0x8B, 0x4C, 0x24, 0x24, 0x51, 0xE8, 0xBA, 0xF1, 0xFF, 0xFF}
                                 : Bytes{0x6A, 0x27, 0x51, 0x8B, 0x4C, 0x24, 0x20, 0xE8, 0x0A, 0xFC, 0xFF, 0xFF});
    // 11-12. Merchant limit: cave, limit, hook.
    w.bytes(0x008EB630, Of("PoliticMerchantLimit"));
    if (s.soldLimit)
        w.u32(0x008EB652, *s.soldLimit);
    // The hook alone decides whether the limit works: the cave is expected in both cases, but only
    // this jump leads into it.
    w.bytes(0x005CA905, s.soldLimit ? Bytes{0xE9, 0x26, 0x0D, 0x32, 0x00} : Bytes{0xE8, 0xE6, 0xFC, 0xFF, 0xFF});
    // 14. The 符节台 bonus; 13. once the fields of 16 and 17 are checked
    // too, the recovery's computation, then the routine with its values and
    // the city limit (17).
    w.bytes(0x0059885C, {0x6B, 0xC0, s.buildingBonus, 0x01, 0xC6});
    w.bytes(0x008E9F00, Of("PoliticRecoveryCode"));
    Bytes recovery = Of("PoliticRecovery");
    const std::size_t places[] = {5, 15, 23, 101, 112, 116};
    for (std::size_t k = 0; k < std::size(places); ++k)
        recovery[places[k]] = s.recovery[k];
    // Spreads the limit over four bytes, lowest first: 12 becomes 12, 0, 0, 0 from offset 44. The
    // engine gets the same limit further down, and the two have to match.
    for (std::size_t k = 0; k < 4; ++k)
        recovery[0x2C + k] = static_cast<std::uint8_t>(s.cityLimit >> (8 * k));
    w.bytes(0x005986FC, recovery);
    // 15. The engine (with the call of the effect collection when the apply
    // wrote it), 16-17. the values written into it, then what leads into it.
    {
        Bytes engine = Of("PoliticActionPoints");
        // The call is patched into the local copy before the engine is written, so engine and call
        // form a single write. Without effects the slot keeps the block's own bytes.
        if (s.effects) {
            const std::uint32_t slot = blocks::rules::find("PoliticActionPoints")->addressOf("slot_effects");
            const Bytes call = Rel32(0xE8, slot, 0x0090A198);
            std::copy(call.begin(), call.end(), engine.begin() + (slot - 0x008EB030));
        }
        w.bytes(0x008EB030, engine);
        // Without costs in the state the engine keeps its base costs and its own surcharge. The
        // city limit below is written in either case.
        if (s.commandCosts) {
            for (std::uint32_t i = 0; i < 20; ++i)
                w.u8(0x008EB030 + i, (*s.commandCosts)[i]);
            w.u8(0x008EB0F7, s.surcharge);
        }
        w.u32(0x008EB0E8, s.cityLimit);
        w.bytes(0x00575471, {0xE9, 0x0A, 0x5E, 0x37, 0x00});
        w.bytes(0x005DD9BC, {0xE9, 0xD7, 0xD8, 0x30, 0x00});
        const std::pair<std::uint32_t, std::uint32_t> stubs[] = {
            {0x005BC155, 0x008EB2B0}, {0x005BC4BC, 0x008EB2C8}, {0x005D7251, 0x008EB2E0}, {0x005D7581, 0x008EB2F8},
            {0x005C3902, 0x008EB310}, {0x005C3CA1, 0x008EB328}, {0x005C72AB, 0x008EB340}, {0x005C67AE, 0x008EB358},
            {0x005C7120, 0x008EB370}, {0x005CBC52, 0x008EB388}, {0x005CBF90, 0x008EB3A0}, {0x005CAAE6, 0x008EB3B8},
            {0x005CAD16, 0x008EB3D0}, {0x005D8AA3, 0x008EB3E8}, {0x005D8F63, 0x008EB400}, {0x005CB526, 0x008EB418},
            {0x005CB85E, 0x008EB430}, {0x005D666F, 0x008EB448}, {0x005D6453, 0x008EB460}, {0x005B5C83, 0x008EB478},
            {0x005B5F7D, 0x008EB490}, {0x005CF500, 0x008EB4B0}, {0x005CF98C, 0x008EB4C8}, {0x005CEACB, 0x008EB4E0},
            {0x005CECEC, 0x008EB4F8}, {0x005BEA17, 0x008EB510}, {0x005BEB78, 0x008EB528}};
        // The hooks' lengths: 10 for the checks over two instructions, 6 for
        // the checks of commands 13, 14, 17 and 19.
        const std::set<std::uint32_t> ten = {0x005C3902, 0x005C72AB, 0x005CBC52, 0x005CAAE6,
                                             0x005D8AA3, 0x005CB526, 0x005D666F};
        const std::set<std::uint32_t> six = {0x005B5C83, 0x005CF500, 0x005CEACB, 0x005BEA17};
        for (auto [hook, stub] : stubs) {
            Bytes b = Rel32(0xE9, hook, stub);
            // The extra five bytes are a jump with displacement 0, which simply goes to the next
            // instruction. They replace the rest of the overwritten code, so that no half
            // instruction remains.
            if (ten.count(hook))
                b.insert(b.end(), {0xE9, 0x00, 0x00, 0x00, 0x00});
            if (six.count(hook))
                b.push_back(0x90);
            w.bytes(hook, b);
        }
        w.bytes(0x005C4080, Of("PoliticCostTraining"));
        // The call's target is 0x005C4080, the training routine written just before.
        w.bytes(0x005C43CD, {0xE8, 0xAE, 0xFC, 0xFF, 0xFF, 0x83, 0xC4, 0x04, 0xEB, 0x42});
        w.bytes(0x005DB840, Of("PoliticCostTransport"));
        // Each site needs a displacement of its own, though all four call the same transport
        // routine.
        for (std::uint32_t a : {0x005DB176u, 0x005DB183u, 0x005DB2CEu, 0x005DB34Cu})
            w.bytes(a, Rel32(0xE8, a, 0x005DB840));
        w.bytes(0x005D1F30, Of("PoliticCostSearch"));
        w.bytes(0x005DB0E0, Of("PoliticCostRecruit"));
        for (std::uint32_t a : {0x005C57BBu, 0x005C58D2u, 0x005C5B1Du, 0x005F2A13u, 0x005F3EFBu, 0x006068E8u, 0x0068415Fu})
            w.bytes(a, Rel32(0xE8, a, 0x005DB0E0));
        w.bytes(0x005BD040, Of("PoliticCostDiplomacy"));
        w.bytes(0x005BFF10, Of("PoliticCostRuse"));
        const std::uint32_t slots[] = {0x0084C13C, 0x0084CD90, 0x0084C5EC, 0x0084C64C, 0x0084C8F8, 0x0084C8B8, 0x0084C60C,
                                       0x0084C8D8, 0x0084CD68, 0x0084BD7C, 0x0084CD04, 0x0084CDC0, 0x0084CCE4, 0x0084C344};
        // The fourteen slots receive addresses eight bytes apart, from 0x008EB548 up to
        // 0x008EB5B0, so the order of the slot list decides which entry each one gets.
        for (std::uint32_t i = 0; i < 14; ++i)
            w.u32(slots[i], 0x008EB548 + 8 * i);
        w.bytes(0x005DB0D0, {0xA1, 0x9C, 0xCE, 0x84, 0x00, 0xC3, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC});
        // Two code addresses: 0x005DB0D0, the small routine written one line earlier, and
        // 0x005DB170.
        w.bytes(0x0084BF9C, {0xD0, 0xB0, 0x5D, 0x00, 0x70, 0xB1, 0x5D, 0x00});
        w.bytes(0x005DBC76, {0xE8, 0x65, 0xF4, 0xFF, 0xFF});
        w.bytes(0x005DBC83, {0xE8, 0x58, 0xF4, 0xFF, 0xFF});
        w.bytes(0x0084C630, {0x70, 0xBC, 0x5D, 0x00});
        w.bytes(0x005DB130, {0xA1, 0x0C, 0xCE, 0x84, 0x00, 0xC3, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC});
        for (std::uint32_t a : {0x0084CE40u, 0x0084CDF8u, 0x0084CE58u, 0x0084CE74u})
            w.u32(a, 0x005DB130);
        w.bytes(0x005E7B3B, {0xB8, 0x1E, 0x00, 0x00, 0x00});
        w.bytes(0x005EBC29, {0x8D, 0x1D, 0x14, 0x00, 0x00, 0x00});
        w.bytes(0x005ECDCE, {0xD4, 0xC5, 0x84, 0x00});
        w.bytes(0x008EBA00, Of("PoliticZeroCostGuards"));
        // This jump and the next three enter the guard block at 0x008EBA00, 0x008EBA18, 0x008EBA28
        // and 0x008EBA38. The last one has a one-byte filler in front, so its displacement counts
        // from 0x005FD659.
        w.bytes(0x005ECE2B, {0xE9, 0xD0, 0xEB, 0x2F, 0x00});
        w.bytes(0x005F0D8D, {0xE9, 0x86, 0xAC, 0x2F, 0x00});
        w.bytes(0x005F1278, {0xE9, 0xAB, 0xA7, 0x2F, 0x00});
        w.bytes(0x005FD653, {0x90, 0xE9, 0xDF, 0xE3, 0x2E, 0x00});
    }
    // 18-19. Local search.
    w.bytes(0x008EB688,
            {0x8B, 0x44, 0x24, 0x10, 0x8B, 0x80, 0x98, 0x00, 0x00, 0x00, 0x50, 0xB9, 0x58, 0x19, 0x20, 0x07,
             0xE8, 0x63, 0x56, 0xBA, 0xFF, 0xE9, 0x6C, 0x67, 0xCE, 0xFF, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC});
    // Jumps to the cave at 0x008EB688, which returns to 0x005D1E0E right behind this instruction.
    w.bytes(0x005D1E09, s.localSearch ? Bytes{0xE9, 0x7A, 0x98, 0x31, 0x00} : Bytes{0xE8, 0xB2, 0xA6, 0xEA, 0xFF});
    // 20-21. Multi-search: its cave is not built, the thirteen sites keep
    // the game's bytes.
    w.bytes(0x0060E265, {0xE8, 0x86, 0xFD, 0xFF, 0xFF});
    // No field of the state is read for these sites, so the list does not suit an apply that has a
    // multi-search cave supplied.
    w.bytes(0x0060E465, {0x8B, 0xCE, 0x89, 0x9E, 0x90, 0x01, 0x00, 0x00});
    w.bytes(0x0060DE73, {0x50, 0x8D, 0x8C, 0x24, 0x48, 0x05, 0x00, 0x00, 0xE8, 0xE0, 0x61, 0x04, 0x00});
    w.bytes(0x0060DF10, {0x8B, 0x10, 0x89, 0x96, 0x90, 0x01, 0x00, 0x00});
    w.bytes(0x0060DC9D, {0xE8, 0x1E, 0xB8, 0xEC, 0xFF});
    w.bytes(0x005757EE, {0x8D, 0x4C, 0x24, 0x10, 0x51, 0xB9, 0x90, 0x15, 0x77, 0x09, 0xFF, 0x52, 0x2C});
    w.bytes(0x0060DC39, {0x8B, 0x86, 0x90, 0x01, 0x00, 0x00});
    w.bytes(0x0060DC6C, {0x8B, 0x86, 0x90, 0x01, 0x00, 0x00});
    w.bytes(0x0060DB5A, {0x8B, 0x87, 0x90, 0x01, 0x00, 0x00});
    w.bytes(0x0060DC59, {0x8B, 0x96, 0x90, 0x01, 0x00, 0x00});
    w.bytes(0x0060DE5A, {0x8B, 0x96, 0x90, 0x01, 0x00, 0x00});
    w.bytes(0x0060DE03, {0xC7, 0x84, 0x24, 0x18, 0x04, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00});
    w.bytes(0x0060DEBA, {0x89, 0x9E, 0x90, 0x01, 0x00, 0x00});
    // 22. Adviser.
    const std::pair<std::uint32_t, std::uint8_t> adviser[] = {{0x005FE421, 0x5D}, {0x006023AD, 0x74},
                                                              {0x006065A5, 0x17}, {0x0060D679, 0x55},
                                                              {0x0060E3BD, 0x11}, {0x0068E4CF, 0x08}};
    // Lifting the limit writes 0 everywhere, but turning it back on needs a different byte at each
    // address, hence the pairs.
    for (auto [a, v] : adviser)
        w.u8(a, s.adviseNoLimit ? 0x00 : v);
    // 23. Commission.
    w.u8(0x0057441A, s.commission ? 0x40 : 0x44);
    w.u8(0x00574425, s.commission ? 0x40 : 0x44);
    w.u8(0x00617787, s.commission ? 0x9D : 0x94);
    w.u8(0x006177D4, s.commission ? 0x7C : 0x75);
    w.u8(0x0061783D, s.commission ? 0x7C : 0x75);
    // 24. Delegated-corps cave with its two displacements; 25. the engine's
    // call into it (only into an engine written in this apply).
    Bytes corps = Of("PoliticDelegatedCorps");
    // Offset 18 belongs to the general option and offset 30 to the building option. Each is
    // cleared on its own, and an option that is off leaves the block's byte, 0x0A at offset 18.
    if (s.keepGeneral)
        corps[18] = 0x00;
    if (s.keepBuilding)
        corps[30] = 0x00;
    w.bytes(0x008EBA58, corps);
    // Has to come after the engine, because it overwrites five bytes inside it at offset 0x274.
    // The call leads to 0x008EBA58, the cave written just before.
    w.bytes(0x008EB2A4, {0xE8, 0xAF, 0x07, 0x00, 0x00});
    return w;
}

void PoliticPage::completeSkillRows()
{
    // Fills the skill list with a hundred numbered rows and the closing row 255, replacing what
    // was loaded, so that the apply finds a complete table and adds the effect layer.
    form->LstVwSkill.clear();
    for (int n = 0; n < 100; ++n)
        form->LstVwSkill.add() = packages::ReadSkillLine(std::to_string(n) + ",技" + std::to_string(n) + ",说明,行军,2," +
                                                         std::to_string(n + 1) + ",,,,,,,,,,,,OOOOOO,");
    form->LstVwSkill.add() = packages::ReadSkillLine("255,    ,无特技,,0,,,,,,,,,,,,,XXXXXX,");
    // A failure here ends only this helper, not the calling test, as fatal gtest assertions return
    // from the current function.
    ASSERT_TRUE(packages::DefaultSkillsComplete(form->LstVwSkill.items()));
}

void PoliticPage::resetPage()
{
    auto &f = *form;
    // Clears each check box and puts each ranged field back to its form default, found by type so
    // that new controls are covered without a change here. Combo boxes are not touched.
    for (forms::Control *c : f.controls()) {
        if (auto *box = dynamic_cast<forms::CheckBox *>(c))
            box->setChecked(false);
        if (auto *edit = dynamic_cast<rules::RangedEdit *>(c))
            edit->setText(std::to_string(edit->formDefault()));
    }
    f.RdBtnMilitarySPGainNrml.setChecked(true);
    for (int row = 1; row <= 20; ++row)
        f.VLEAdminCost.setValue(row, std::to_string(f.VLEAdminCost.formDefault(row)));
    // Comes last, so messages raised while resetting do not count in a test that checks for them
    // afterwards.
    ui.messages.clear();
}

void PoliticPage::checkEverything()
{
    auto &f = *form;
    // Ticks all boxes, then fills the fields with values that differ from the defaults, many at a
    // range's end, such as 500 for patrol, 60000 for the point limit and 42 cities.
    for (forms::Control *c : f.controls())
        if (auto *box = dynamic_cast<forms::CheckBox *>(c))
            box->setChecked(true);
    f.EdDevelopSpeed.setText("250");
    f.EdBarracksBC.setText("150");
    f.EdBarracksNC.setText("0");
    f.EdSmithSpecial.setText("300");
    f.EdSmithNoneSpec.setText("120");
    f.EdHorseSpecial.setText("500");
    f.EdHorseNoneSpec.setText("80");
    f.EdMachDockBase.setText("20");
    f.EdMachDockPlus.setText("5");
    f.EdMachDockProd.setText("10");
    f.EdTraining.setText("200");
    f.EdTrainingPlus.setText("0");
    f.EdRecruitFee.setText("5000");
    f.EdSpecialOff.setText("100");
    f.EdPatrolEffi.setText("500");
    f.EdPeaceDownLimit.setText("20");
    f.EdPeaceDownProb.setText("100");
    f.EdRumor.setText("30");
    f.EdRebell.setText("40");
    f.EdFaction.setText("50");
    f.EdRumorPlus.setText("5");
    f.EdAmicableCost.setText("2000");
    // One below the cost of 2000, so a cost of 1 remains.
    f.EdAmicableCostReduce.setText("1999");
    f.EdSPGain.setText("3");
    f.EdSPLimit.setText("60000");
    f.EdHDSkill.setText("100");
    f.EdYXSkill.setText("0");
    f.EdTQSkill.setText("7");
    f.RdBtnMilitarySPGainHalf.setChecked(true);
    f.EdResearchDuration.setText("299");
    f.EdRapidResearch.setText("50");
    f.EdSoldLimit.setText("1000000");
    f.EdAdminRecoverBase.setText("200");
    f.EdAdminRecoverLeaderRate.setText("200");
    f.EdAdminRecoverAdvisorThd.setText("100");
    f.EdAdminRecoverAdvisorRate.setText("0");
    f.EdAdminBuilding.setText("50");
    // Every row gets a different cost, so swapped rows would show. The largest, 20 * 12 = 240,
    // still fits the single byte each cost has in the engine.
    for (int row = 1; row <= 20; ++row)
        f.VLEAdminCost.setValue(row, std::to_string(row * 12));
    f.EdAdminCostPunish.setText("50");
    f.EdAdminCityLimit.setText("42");
}

}  // namespace testsupport
