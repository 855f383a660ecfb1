/*
 * Builds by hand the memory writes that the page's three steps should make, and puts the form into
 * the state those writes are compared with. A test fills the controls with checkEverything(),
 * takes the matching state from the Everything functions, and passes it to the Expected functions,
 * which turn it into an ordered list of addresses and bytes. The form values and the states are
 * written out separately and nothing links them, so a change to one needs the same change in the
 * other. Order matters within a list, because some later writes land inside bytes written earlier.
 */
#include "tests/rules/others/OthersPageFixture.h"

#include "blocks/rules.h"

#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>

namespace testsupport {

// Copies a built block out of the rules' table by name. A missing name throws at once, so a test
// stops with the block's name instead of comparing against an empty write.
Bytes BlockBytes(const char *name)
{
    const blocks::Block *b = blocks::rules::find(name);
    if (!b)
        throw std::runtime_error(std::string("block not built: ") + name);
    return Bytes(b->bytes.begin(), b->bytes.end());
}

// Lists the writes of the random step. Both settings of a box produce a write, so switching a box
// off puts the off bytes back instead of leaving the address alone. That needs the two byte
// strings of a pair to have the same length, which holds for the pairs in all three lists.
Writes ExpectedRandom(const RandomState &s)
{
    Writes w;
    for (std::uint32_t a : {0x004C8E62u, 0x004CA3F0u, 0x006442A5u})
        w.u8(a, s.showRate ? 3 : 2);
    // The block is written whatever the boxes say; only the sites below depend on perfectRate.
    w.bytes(0x008EAFC0, BlockBytes("OthersShowResult"));
    w.bytes(0x0057AF8C, s.perfectRate ? Bytes{0xE9, 0x4F, 0x00, 0x37, 0x00} : Bytes{0xE8, 0xBF, 0x48, 0x03, 0x00});
    w.bytes(0x0057AB72, s.perfectRate ? Bytes{0xE9, 0x79, 0x04, 0x37, 0x00} : Bytes{0xE8, 0x09, 0x3E, 0x03, 0x00});
    w.bytes(0x0058B0D7, s.perfectRate ? Bytes{0xE9, 0x24, 0xFF, 0x35, 0x00} : Bytes{0xE8, 0x84, 0xFC, 0xFF, 0xFF});
    w.bytes(0x008EB010,
            {0xA1, 0x20, 0x03, 0xFE, 0x7F, 0x03, 0x05, 0x08, 0x00, 0xFE, 0x7F, 0x03, 0x05, 0x14, 0x00, 0xFE,
             0x7F, 0x25, 0xFF, 0xFF, 0x00, 0x00, 0x03, 0x05, 0x44, 0x5D, 0x8A, 0x00, 0xC3, 0xCC, 0xCC, 0xCC});
    // The two sites share their off bytes but not their on bytes, so the on values cannot be
    // folded into one constant.
    w.bytes(0x0047215E, s.realRandom ? Bytes{0xE8, 0xAD, 0x8E, 0x47, 0x00} : Bytes{0xA1, 0x44, 0x5D, 0x8A, 0x00});
    w.bytes(0x004721DB, s.realRandom ? Bytes{0xE8, 0x30, 0x8E, 0x47, 0x00} : Bytes{0xA1, 0x44, 0x5D, 0x8A, 0x00});
    // Fixed corrections (the two blocks whose inputs are not known are absent).
    w.u8(0x0059460C, 0x16);
    // From here to the end of the list nothing reads the state, so these writes are expected even
    // with every box off.
    w.u8(0x00595AE6, 0x16);
    w.bytes(0x005AE439, {0xF8, 0xB8, 0xD0, 0x59, 0x6A, 0x09});
    w.bytes(0x008A9CA8, {0x31, 0xDB, 0xB3, 0x64, 0x99, 0xF7, 0xE3, 0xF7, 0xF9, 0xC3, 0xCC, 0xCC});
    w.bytes(0x005097C3, {0xE8, 0xE0, 0x04, 0x3A, 0x00, 0x90});
    w.bytes(0x005097EB, {0xE8, 0xB8, 0x04, 0x3A, 0x00, 0x90});
    w.u8(0x0051DACE, 4);
    w.u32(0x0051DAD1, 256);
    // The cell-index correction, then its lead-in.
    w.bytes(0x008AA124, BlockBytes("OthersCellIndex"));
    // This comes after the block at 0x008AA124, so the block is in place before the code that
    // leads to it.
    w.bytes(0x0057EB88, {0x8D, 0x0C, 0x85, 0x68, 0x0E, 0xFB, 0x06, 0x8B, 0x41, 0x04,
                         0x66, 0x89, 0x74, 0x24, 0x1A, 0xE9, 0x88, 0xB5, 0x32, 0x00});
    w.bytes(0x005AB331, {0x81, 0xFE, 0xC8, 0x00, 0x00, 0x00, 0x0F, 0x83, 0x2C, 0x03, 0x00, 0x00,
                         0x81, 0xFF, 0xC8, 0x00, 0x00, 0x00, 0x0F, 0x83, 0x20, 0x03, 0x00, 0x00});
    w.bytes(0x005A44D1, {0x85, 0xD2, 0x74, 0xF9, 0x56, 0x8B, 0x74, 0x24, 0x0C, 0xEB, 0x90});
    w.bytes(0x005A4467, {0xE9, 0x65, 0x00, 0x00, 0x00});
    return w;
}

// Lists the writes of the mod step. An optional field stands for a box with a value: empty means
// off, and then value_or() supplies the number still written. Tests such as s.treasureIntro ? 99 :
// 49 ask whether a value is present, not whether it is nonzero, so a value of 0 still counts as
// on.
Writes ExpectedMod(const ModState &s)
{
    Writes w;
    // With the box off the bounds fall back to 700 and 799, the same numbers the form shows at
    // start.
    const int start = s.eventGenerals ? s.eventGenerals->first : 700;
    const int end = s.eventGenerals ? s.eventGenerals->second : 799;
    w.bytes(0x0058E42F, s.eventGenerals ? Bytes{0xEB, 0x49} : Bytes{0x8B, 0xCE});
    const std::pair<std::uint32_t, std::uint32_t> pairs[] = {{0x489CEC, 0x489CF3}, {0x48A15A, 0x48A161},
                                                             {0x48A3BC, 0x48A3C3}, {0x48AABD, 0x48AAC4},
                                                             {0x48AB08, 0x48AB0F}, {0x4CF670, 0x4CF678}};
    // In each pair the first address takes the start and the second takes the end, both inclusive.
    for (auto [a, b] : pairs) {
        w.u32(a, std::uint32_t(start));
        w.u32(b, std::uint32_t(end));
    }
    // These two take the bounds from outside the range: 750 to 760 gives 749 and 761, and the
    // defaults give 699 and 800.
    w.u32(0x495119, std::uint32_t(start - 1));
    w.u32(0x495120, std::uint32_t(end + 1));
    w.u8(0x49D6FB, s.ancient ? 0x32 : 0x20);
    w.u8(0x49D712, s.ancient ? 0xC0 : 0xC2);
    w.u8(0x43ABED, s.treasures ? 0xEB : 0x74);
    // Both numbers change together: off writes 699 with 10000, while on with 40000 writes 1000
    // with 40000.
    w.u32(0x48E891, s.generalIntro ? 1000 : 699);
    w.u32(0x48E899, std::uint32_t(s.generalIntro.value_or(10000)));
    w.u8(0x48F86B, s.treasureIntro ? 99 : 49);
    w.u32(0x48F86F, std::uint32_t(s.treasureIntro.value_or(11140)));
    w.bytes(0x8EA808, {0x3D, 0xBF, 0x00, 0x00, 0x00, 0x7F, 0x03, 0xC2, 0x04, 0x00, 0x2D, 0xEB,
                       0x00, 0x00, 0x00, 0xC2, 0x04, 0x00, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC});
    const bool p = s.photos;
    w.bytes(0x5CE75D, p ? Bytes{0xB8, 0x43, 0x01, 0x00, 0x00} : Bytes{0x05, 0xC5, 0x00, 0x00, 0x00});
    w.bytes(0x5CE77A, p ? Bytes{0x8D, 0x0D, 0x43, 0x01, 0x00, 0x00} : Bytes{0x8D, 0x88, 0xE0, 0x00, 0x00, 0x00});
    w.bytes(0x5D7C07, p ? Bytes{0x7C, 0x00, 0x8D, 0x05, 0x57, 0x00, 0x00, 0x00}
                        : Bytes{0x7C, 0x06, 0x8D, 0x86, 0xA1, 0x00, 0x00, 0x00});
    w.bytes(0x41446D, p ? Bytes{0x83, 0xFE, 0x57, 0x74, 0x27, 0x81, 0xFE, 0x43, 0x01, 0x00, 0x00, 0x74, 0x18, 0xEB,
                                0x21, 0x90, 0x90, 0x90, 0x90}
                        : Bytes{0x83, 0xFE, 0x76, 0x7E, 0x27, 0x81, 0xFE, 0xC1, 0x00, 0x00, 0x00, 0x7C, 0x08, 0x81,
                                0xFE, 0xC4, 0x00, 0x00, 0x00});
    w.bytes(0x480349, p ? Bytes{0xE9, 0xBA, 0xA4, 0x46, 0x00} : Bytes{0xC2, 0x04, 0x00, 0xCC, 0xCC});
    w.u8(0x480342, p ? 0xB6 : 0xBE);
    // Entries are 8 bytes apart and only one byte of each is touched, so the 31 writes run from
    // 0x7777A0 to 0x777890.
    for (int i = 0; i < 31; ++i)
        w.u8(0x7777A0 + 8 * i, p ? 115 : 124);
    // The off values of the second table, as hex text in entry order. They differ from entry to
    // entry, unlike the single 124 used for the table above.
    const char *table = "7C 7C 7C 7C 7E 7E 7E 7D 7D 7D 80 80 80 7F 7F 7F 7F 7F 7F 7D 7D 7D 7D 7D 7D 7D 7D 7D 7D 7D 7D "
                        "7E 7E 7E 7E 7D 7D 7E 7F 7D 80 7D 7D 7D 7D 7D 7D 80 7D 7D 7E 7D 7D 7D 7D 7D 7D 7D 7E 7E 7E 7D "
                        "7E 7E 7E 7D 7D 7D 7D 7D 7D 7D 7D 7D 7D 7D 7D 7D 7D 7D 7D 7D 7D 7E 7D 7D 7D 7D 80 7D 7D 80 80 "
                        "80 80 80 80 80 80 80 7D 7D 80 7D 7D 80 7E 7D 7F 7F 7E 7F 7F 7F 7F 7F 7F 7F 7D 7F 7F 7F 7D 7D "
                        "7D 7D 7F 7F 7F 7F";
    std::istringstream in(table);
    // One token is taken per entry even when photos is on, though it is parsed only when off: the
    // first, 7C, becomes 124 at 0x777AE8. The text must hold at least 130 tokens, because running
    // out leaves hex empty and std::stoul throws.
    for (int j = 0; j < 130; ++j) {
        std::string hex;
        in >> hex;
        w.u8(0x777AE8 + 8 * j, p ? 115 : std::stoul(hex, nullptr, 16));
    }
    const std::uint32_t c = std::uint32_t(s.pictureStart.value_or(2100));
    // The body carries the default 2100 as 34 08 00 00 in four places, which the loop over c
    // replaces further down.
    Bytes cave = {0x6A, 0x05, 0x05, 0x34, 0x08, 0x00, 0x00, 0x50, 0x6A, 0x02, 0xE9, 0x03, 0x96, 0xCE, 0xFF, 0xCC,
                  0xE8, 0xDB, 0x5D, 0xBA, 0xFF, 0x81, 0xC3, 0x34, 0x08, 0x00, 0x00, 0xE9, 0x3D, 0x1A, 0xD2, 0xFF,
                  0x81, 0xC3, 0x34, 0x08, 0x00, 0x00, 0x68, 0x08, 0x19, 0x00, 0x00, 0xE9, 0x02, 0xC5, 0xD3, 0xFF,
                  0xE8, 0x6B, 0xA4, 0xB9, 0xFF, 0x81, 0xC5, 0x34, 0x08, 0x00, 0x00, 0xE9, 0x78, 0x79, 0xD6, 0xFF};
    // The eight filler bytes bring the 64 above to 72, so the write ends exactly at 0x8EA808,
    // where the block listed earlier begins.
    for (int k = 0; k < 8; ++k)
        cave.push_back(0xCC);
    w.bytes(0x8EA7C0, cave);
    for (std::uint32_t a : {0x60C0FAu, 0x627019u, 0x652239u})
        w.u8(a, s.pictureStart ? 2 : 3);
    // These are the four places holding 2100 inside the bytes just written, at offsets 3, 23, 34
    // and 55. They must follow the whole body, which would otherwise put 2100 back. With 3000 each
    // becomes B8 0B 00 00.
    for (std::uint32_t a : {0x8EA7C3u, 0x8EA7D7u, 0x8EA7E2u, 0x8EA7F7u})
        w.u32(a, c);
    const bool t = bool(s.pictureStart);
    w.bytes(0x5D3DCD, t ? Bytes{0xE9, 0xEE, 0x69, 0x31, 0x00} : Bytes{0x6A, 0x05, 0x50, 0x6A, 0x03});
    w.bytes(0x60C218, t ? Bytes{0xE9, 0xB3, 0xE5, 0x2D, 0x00} : Bytes{0xE8, 0x93, 0x43, 0xE8, 0xFF});
    w.bytes(0x626CED, t ? Bytes{0xE9, 0xEE, 0x3A, 0x2C, 0x00} : Bytes{0x68, 0x08, 0x19, 0x00, 0x00});
    w.bytes(0x652173, t ? Bytes{0xE9, 0x78, 0x86, 0x29, 0x00} : Bytes{0xE8, 0xE8, 0x2A, 0xE3, 0xFF});
    w.u8(0x59E8FA, s.endless ? 0xEB : 0x7C);
    w.u8(0x59E4D4, s.availableYear ? 0x00 : 0xDB);
    // One box switches all the sites down to 0x59C92A together, and they do not share an off
    // value, so each group keeps its own.
    const bool r = s.removeSpecial;
    w.bytes(0x50C6E4, r ? Bytes{0xE9, 0xC3, 0x00, 0x00, 0x00, 0x90} : Bytes{0x0F, 0x8F, 0x9E, 0x00, 0x00, 0x00});
    w.bytes(0x507FE5, r ? Bytes{0xE9, 0xAF, 0x00, 0x00, 0x00, 0x90} : Bytes{0x0F, 0x8F, 0x88, 0x00, 0x00, 0x00});
    w.bytes(0x5080CB, r ? Bytes{0xEB, 0x25} : Bytes{0x7F, 0x15});
    w.bytes(0x506C7A, r ? Bytes{0xEB, 0x70} : Bytes{0x7F, 0x55});
    w.bytes(0x508694, r ? Bytes{0xEB, 0x5B} : Bytes{0x7F, 0x16});
    w.bytes(0x509CF6, r ? Bytes{0xEB, 0x61} : Bytes{0x74, 0x05});
    w.bytes(0x589D1C, r ? Bytes{0xEB, 0x35} : Bytes{0x7F, 0x1F});
    for (std::uint32_t a : {0x50B034u, 0x508D16u, 0x508D44u, 0x49D4C7u})
        w.u8(a, r ? 0xEB : 0x75);
    w.u8(0x59C92A, r ? 0x00 : 0x0D);
    w.u8(0x48A4E1, s.kidney ? 0xFF : 0x95);
    w.u8(0x48A4E5, s.kidney ? 0xFF : 0x95);
    // The two edited values sit at offsets 1 and 14 of this 32-byte write. It ends at 0x8EA5E8,
    // where the 24-byte write further down starts, so adding a byte here would run into it.
    w.bytes(0x8EA5C8, {0xB8,
                       std::uint8_t(s.editedA),
                       0x00,
                       0x00,
                       0x00,
                       0x50,
                       0x8B,
                       0x0C,
                       0x85,
                       0xCC,
                       0x7E,
                       0x8B,
                       0x00,
                       0x6A,
                       std::uint8_t(s.editedB),
                       0x51,
                       0x8B,
                       0xCB,
                       0xE8,
                       0x61,
                       0xD5,
                       0xBE,
                       0xFF,
                       0x58,
                       0xF7,
                       0xD8,
                       0xE9,
                       0xCE,
                       0xBD,
                       0xC5,
                       0xFF,
                       0xCC});
    w.bytes(0x5463B0, {0xE9, 0x13, 0x42, 0x3A, 0x00, 0x40});
    w.bytes(0x8EA5E8, {0x8B, 0xC8, 0x8B, 0x44, 0x24, 0x04, 0x8B, 0x40, 0x40, 0x83, 0xF8, 0x53,
                       0x76, 0x02, 0x8B, 0xC1, 0xC2, 0x04, 0x00, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC});
    w.bytes(0x4A0580, s.countryName ? Bytes{0xE9, 0x63, 0xA0, 0x44, 0x00} : Bytes{0xC2, 0x04, 0x00, 0xCC, 0xCC});
    w.u32(0x4A262B, s.meritBlood);
    w.u32(0x4A261D, s.meritOther);
    w.bytes(0x008EA628, BlockBytes("ModTurnChatter"));
    // The address lies 0x63 bytes past the start of the block written just before. Writing the
    // number second keeps the block's own bytes from replacing it.
    w.u32(0x8EA68B, std::uint32_t(s.chatterStart.value_or(20000)));
    w.bytes(0x6884B6, s.chatterStart ? Bytes{0xE9, 0x95, 0x21, 0x26, 0x00} : Bytes{0xE8, 0x95, 0xCF, 0xE6, 0xFF});
    return w;
}

// Lists the writes of the duel and AI step. The signed fields are cast to a byte, so a negative
// value is stored in two's complement: ref at -7 becomes 0xF9.
Writes ExpectedDuelAI(const DuelAIState &s)
{
    Writes w;
    w.u8(0x005092F7, s.capture);
    w.u8(0x00509220, s.deathMedium);
    w.u8(0x0050920B, s.deathHigh);
    w.u8(0x004D3946, std::uint8_t(s.win));
    w.u8(0x004D396A, std::uint8_t(s.lost));
    w.u8(0x0058B9A5, std::uint8_t(s.req));
    w.u8(0x0058B9C9, std::uint8_t(s.ref));
    w.u8(0x0052316A, s.showCard ? 0x9C : 0xD8);
    w.u8(0x00523995, s.showCard ? 0x9C : 0xD8);
    w.u8(0x0058CFA8, s.threshold);
    w.bytes(0x008A9AB4, {0x8B, 0x06, 0x8B, 0xCE, 0xFF, 0x50, 0x48, 0x85, 0xC0, 0x75, 0x04, 0x89,
                         0x44, 0x24, 0x04, 0xE9, 0x08, 0x87, 0xBC, 0xFF, 0xCC, 0xCC, 0xCC, 0xCC});
    w.bytes(0x0058CFE3, s.noRebellion ? Bytes{0xCD, 0xCA, 0x31, 0x00} : Bytes{0xE9, 0x51, 0xEE, 0xFF});
    w.bytes(0x004AF30C, s.army ? Bytes{0x31, 0xDB, 0x43} : Bytes{0x83, 0xC3, 0x03});
    // With the box off this is 1000, not the 8000 the form shows, because the edit's text counts
    // only when the box is on.
    w.u32(0x004AF314, s.army.value_or(1000));
    w.u8(0x0049D4FF, s.army ? 0x00 : 0x2C);
    // AI.
    w.u32(0x005EF767, s.campaign ? 0 : 2348);
    w.u32(0x005E3A19, s.campaign ? 0 : 234);
    w.u32(0x005F1A3A, s.campaign ? 0 : 1695);
    // The policy is used directly as an index, so it must be 0, 1 or 2; the combo box's unselected
    // value of -1 would read outside the arrays. Policy 2 gives 1000 for attack and 2000 for
    // defence, and the two writes after that take ten times as much, 10000 and 20000.
    const std::uint32_t attack[] = {2000, 1500, 1000}, defence[] = {1000, 1500, 2000};
    w.u32(0x005F6D87, attack[s.policy]);
    w.u32(0x005F6DC0, defence[s.policy]);
    w.u32(0x005F6E89, attack[s.policy] * 10);
    w.u32(0x005F6E98, defence[s.policy] * 10);
    for (std::uint32_t a : {0x005E07DDu, 0x005E0800u, 0x005F80F2u})
        w.u32(a, s.attackMinimum);
    for (std::uint32_t a : {0x005EE82Bu, 0x005EEFFAu, 0x005F80E7u})
        w.u32(a, s.defenceMinimum);
    w.u32(0x005F8111, 0);
    w.u32(0x005F824E, 0);
    w.u8(0x005EFCC3, std::uint8_t(s.attackFood));
    // The defence food (0x008EB6B0) goes only into a built army cave.
    w.bytes(0x008AA640,
            {0x8B, 0xBF, 0x0C, 0x01, 0x00, 0x00, 0x83, 0xE7, 0x03, 0xE9, 0xF7, 0x52, 0xD4, 0xFF, 0xCC, 0xCC});
    w.bytes(0x005EF93F, {0xE9, 0xFC, 0xAC, 0x2B, 0x00, 0x90});
    w.bytes(0x005E91B1, {0x3D, 0x57, 0x01, 0x00, 0x00});  // the leader cave is absent: always the game's bytes
    const bool sc = s.specialCity;
    w.bytes(0x005DC590, sc ? Bytes{0x31, 0xC0, 0xC3, 0x90} : Bytes{0x8B, 0x4C, 0x24, 0x04});
    w.bytes(0x005DC7ED, sc ? Bytes{0xE9, 0x7D, 0x00, 0x00, 0x00} : Bytes{0x2D, 0x6D, 0x01, 0x00, 0x00});
    w.bytes(0x005DC8C8, sc ? Bytes{0xEB, 0x33} : Bytes{0xEB, 0x06});
    // Parentheses are needed in Bytes(23, 0x01) to get 23 ones, since braces would make a list of
    // two bytes. The off list has 23 entries as well, with zeros at positions 0, 10, 12, 21 and
    // 22, and the filler added below makes 24 either way.
    Bytes ports =
        s.ports ? Bytes(23, 0x01) : Bytes{0x00, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x00, 0x01,
                                          0x00, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x00, 0x00};
    ports.push_back(0xCC);
    for (std::uint32_t a : {0x005F65ACu, 0x005F8F38u, 0x005F9268u})
        w.bytes(a, ports);
    w.bytes(0x008EB670, {0xE8, 0x0B, 0x23, 0xCC, 0xFF, 0x85, 0xC0, 0x0F, 0x85, 0x23, 0x90, 0xC8,
                         0xFF, 0xE9, 0x43, 0x90, 0xC8, 0xFF, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC});
    w.bytes(0x005746C0, s.actAgain ? Bytes{0xE9, 0xAB, 0x6F, 0x37, 0x00} : Bytes{0xE8, 0xBB, 0x92, 0x03, 0x00});
    w.u8(0x005DDD2C, s.actAgain ? 0xF1 : 0x48);
    // The two loops share the on value 0xEB but restore different off values, 0x74 here and 0x75
    // in the next, so the address lists must stay separate.
    for (std::uint32_t a : {0x005DC775u, 0x005DE8E4u, 0x005E8F93u})
        w.u8(a, s.notPlayer ? 0xEB : 0x74);
    for (std::uint32_t a : {0x005F799Du, 0x005F79AAu, 0x005F9745u, 0x005F9752u})
        w.u8(a, s.notPlayer ? 0xEB : 0x75);
    w.u8(0x005D5899, 100);
    w.bytes(0x005F41C6, {0x31, 0xC9});
    w.bytes(0x008EB6E8,
            {0x8B, 0xCF, 0x8B, 0x17, 0xFF, 0x52, 0x48, 0x8B, 0x4C, 0x24, 0x04, 0x0F, 0xAF, 0xC1, 0x89, 0x44,
             0x24, 0x04, 0xB9, 0x58, 0x19, 0x20, 0x07, 0xE9, 0x16, 0x96, 0xCD, 0xFF, 0xCC, 0xCC, 0xCC, 0xCC});
    w.bytes(0x005C4D15, {0xE9, 0xCE, 0x69, 0x32, 0x00});
    w.u32(0x005F285B, 0);
    w.u32(0x005F3F6A, 0);
    w.u8(0x005DE336, 4);
    w.bytes(0x005DE33F, {0xBF, 0x8D, 0x64, 0x24, 0x00});
    // The search and recruitment caves are absent: the hooks keep the game's bytes.
    w.bytes(0x005F2828, {0x53, 0xB9, 0x58, 0x19, 0x20, 0x07});
    w.bytes(0x005F29B0, {0x83, 0xEC, 0x30, 0x53, 0x56});
    w.u8(0x004AFEF3, s.captives ? 0xEB : 0x75);
    return w;
}

// The base runs first because its files are the ones removed here. The folder is then emptied
// before the shipped data goes in, so the two sets never mix.
void OthersPage::SetUp()
{
    GeneralPage::SetUp();
    std::filesystem::remove_all(dir / "ui-data");  // the general page's small files
    installUiData();
}

// Ticks the boxes, then gives the edits and lists values that differ from the form's defaults.
// Many sit on the edge of their range, such as 100 for the capture and 0 for the medium death
// rate, so the limits themselves are exercised. The Everything functions below state the same
// values as the writes need them, and must be changed along with these.
void OthersPage::checkEverything()
{
    auto &f = *form;
    for (forms::CheckBox *box : {&f.CkBxShowRate,
                                 &f.CkBxPerfectRate,
                                 &f.CkBxRealRandom,
                                 &f.CkBxDTCapture,
                                 &f.CkBxDTDeath,
                                 &f.CkBxDTMorale,
                                 &f.CkBxSZOption,
                                 &f.CkBxSZShowCard,
                                 &f.CkBxRebellionCond,
                                 &f.CkBxNoRebellion,
                                 &f.CkBxRebellionArmy,
                                 &f.CkBxRebellionType,
                                 &f.CkBxRebellionGeneral,
                                 &f.CkBxEventGeneral,
                                 &f.CkBxGeneralIntro,
                                 &f.CkBxExpandGeneral,
                                 &f.CkBxTreasureIntro,
                                 &f.CkBxExpandTreasure,
                                 &f.CkBxTreasureCGExpand,
                                 &f.CkBxSpecialPhotoExpand,
                                 &f.CkBxEndlessGame,
                                 &f.CkBxAvailableYear,
                                 &f.CkBxRemoveSpecial,
                                 &f.CkBxSpecialKidney,
                                 &f.CkBxUseEditedData,
                                 &f.CkBxUseDefaultCName,
                                 &f.CkBxNGContribution,
                                 &f.CkBxFamousRemark,
                                 &f.CkBxAIAtkAndTrans,
                                 &f.CkBxAIArmyPolicy,
                                 &f.CkBxAILimitSoldierAtk,
                                 &f.CkBxAILimitSoldierDef,
                                 &f.CkBxAIEatDayAtk,
                                 &f.CkBxAIEatDayDef,
                                 &f.CkBxLeaderAI,
                                 &f.CkBxAISpecialCity,
                                 &f.CkBxAIAbandonPort,
                                 &f.CkBxAIUseReactFeature,
                                 &f.CkBxAINotPointAtPlayer,
                                 &f.CkBxAISearchAndHire,
                                 &f.CkBxAINotReleaseCaptive})
        box->setChecked(true);
    f.EdDTCapture.setText("100");
    f.EdDTDeathMedium.setText("0");
    f.EdDTDeathHigh.setText("100");
    f.EdDTMoraleWin.setText("120");
    f.EdDTMoraleLost.setText("120");
    f.EdDTMoraleReq.setText("0");
    // Entered as a positive number, this loss is written negated: 7 here is -7 in
    // EverythingDuelAI(). The same holds for EdDTMoraleLost, whose upper limit of 120 still fits a
    // signed byte as -120.
    f.EdDTMoraleRef.setText("7");
    f.EdRebellionCond.setText("0");
    f.EdRebellionArmy.setText("50000");
    f.CbBxRebellionTL5.setItemIndex(5);
    f.EdRebellionGeneral1.setText("6");
    f.EdRebellionGeneral2.setText("16");
    // Both numbers lie strictly inside 700 to 799, so neither is clamped and neither can be
    // mistaken for a default.
    f.EdSpinEGStart.setText("750");
    f.EdSpinEGEnd.setText("760");
    f.EdGeneralIntro.setText("40000");
    f.EdTreasureIntro.setText("0");
    f.EdTreasureCGExpand.setText("3000");
    f.CbBxUseEditedData.setItemIndex(3);
    f.EdNGContribution1.setText("60000");
    f.EdNGContribution2.setText("0");
    f.EdFamousRemark.setText("0");
    f.CbBxAIArmyPolicy.setItemIndex(2);
    f.EdAILimitSoldierAtk.setText("20000");
    f.EdAILimitSoldierDef.setText("1");
    f.EdAIEatDayAtk.setText("1");
    f.EdAIEatDayDef.setText("100");
}

// The values follow the member order of RandomState: showRate, perfectRate, realRandom.
RandomState OthersPage::EverythingRandom() { return {true, true, true}; }

// Restates the mod part of checkEverything() in the units the writes use. The fields it takes from
// edits are plain copies, for example 3000 from EdTreasureCGExpand into pictureStart.
ModState OthersPage::EverythingMod()
{
    ModState s;
    s.eventGenerals = std::pair{750, 760};
    s.ancient = s.treasures = s.photos = s.endless = s.availableYear = s.removeSpecial = s.kidney = true;
    s.generalIntro = 40000;
    // Zero is assigned, not left empty, so the box counts as on and 0 is written where the default
    // would be 11140. chatterStart relies on the same distinction.
    s.treasureIntro = 0;
    s.pictureStart = 3000;
    // Item 3 of CbBxUseEditedData maps to this pair, whereas a default ModState holds 1 and 1.
    s.editedA = 1;  // 禁用无效
    s.editedB = 0;
    s.countryName = true;
    s.meritBlood = 60000;
    s.meritOther = 0;
    s.chatterStart = 0;
    return s;
}

// Restates the duel and AI part of checkEverything(), where several values are not plain copies of
// the edit: losses are negated, and the attack food is shifted.
DuelAIState OthersPage::EverythingDuelAI()
{
    DuelAIState s;
    s.capture = 100;
    s.deathMedium = 0;
    s.deathHigh = 100;
    s.win = 120;
    s.lost = -120;  // 0x88
    s.req = 0;
    s.ref = -7;
    s.showCard = true;
    s.threshold = 0;
    s.noRebellion = true;
    s.army = 50000;
    s.campaign = true;
    s.policy = 2;
    s.attackMinimum = 20000;
    s.defenceMinimum = 1;
    // The stored food is five less than the edit: 1 becomes -4 here, just as the form's default of
    // 20 matches the 15 in DuelAIState. Small entries therefore go negative, and the field has to
    // be signed.
    s.attackFood = -4;
    s.leader = s.specialCity = s.ports = s.actAgain = s.notPlayer = s.search = s.captives = true;
    return s;
}

}  // namespace testsupport
