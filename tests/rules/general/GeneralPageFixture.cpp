/*
 * Builds, from a small description of the page's state, the ordered lists of memory writes an
 * apply should make, and prepares the form and fake game they are compared against. ExpectedPage
 * and ExpectedGroups append to a Writes list, and FirstDifference compares such a list with a
 * recorded log position by position, so the order of the statements matters as much as their
 * values. Addresses and bytes are spelled out here, apart from the one block looked up by name.
 * The fixture's memory pointer stays null until attachFake, supplyBlockFile or useFakeProcesses
 * has run.
 */
#include "tests/rules/general/GeneralPageFixture.h"

#include "blocks/rules.h"

#include <algorithm>
#include <cstring>
#include <sstream>

namespace testsupport {

// Adds one record of four bytes, low byte first: 60000 becomes 60 EA 00 00. Four single-byte
// records would not compare equal to it.
void Writes::u32(std::uint32_t address, std::uint32_t v)
{
    bytes(address, {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)});
}

void Writes::f32(std::uint32_t address, float v)
{
    std::uint32_t bits = 0;
    // Takes the float's bit pattern unchanged; a cast to an integer would turn 0.01 into 0.
    std::memcpy(&bits, &v, 4);
    u32(address, bits);
}

// Each name takes three bytes: two of text and a closing zero. Level n therefore starts at byte 3
// * n; Ｓ, level 3, is at byte 9.
std::array<std::uint8_t, 48> DefaultLevelNameTable()
{
    // Ｃ Ｂ Ａ Ｓ S1 … S9 极 神 圣 in Big5.
    return {0xA2, 0xD1, 0,   0xA2, 0xD0, 0,   0xA2, 0xCF, 0,    0xA2, 0xE1, 0,    'S', '1',  0,    'S',
            '2',  0,    'S', '3',  0,    'S', '4',  0,    'S',  '5',  0,    'S',  '6', 0,    'S',  '7',
            0,    'S',  '8', 0,    'S',  '9', 0,    0xCC, 0xE5, 0,    0xAF, 0xAB, 0,   0xC9, 0x6F, 0};
}

// Both states of most options write to the same addresses, because switching an option off has to
// put the normal bytes back. The numbers in the comments name the steps; 8 comes before 7 on
// purpose.
Writes ExpectedPage(const PageState &s)
{
    Writes w;
    // 1-2. Name-text routines, the hooks into them, the layout file.
    const blocks::Block *nameText = blocks::rules::find("GeneralNameText");
    w.bytes(0x008EA6D8, Bytes(nameText->bytes.begin(), nameText->bytes.end()));
    w.bytes(0x0048E651, s.expanded ? Bytes{0xE9, 0x82, 0xC0, 0x45, 0x00} : Bytes{0x8B, 0x46, 0x08, 0x5E, 0xC3});
    w.bytes(0x0048E6A1, s.expanded ? Bytes{0xE9, 0x5A, 0xC0, 0x45, 0x00} : Bytes{0x8B, 0x46, 0x08, 0x5E, 0xC3});
    // Exactly one of the two layout files is applied. Their single records differ in address and
    // bytes, so picking the wrong file shows up as a difference.
    if (s.expanded)
        w.bytes(kEnableRecordAddress, {0x11, 0x22});
    else
        w.bytes(kDisableRecordAddress, {0x33});

    // 3. Name widths, the table read row by row.
    const std::uint32_t w1 = s.expanded ? 8 : 6, w2 = s.expanded ? 12 : 8, w3 = s.expanded ? 16 : 10;
    // Addresses are not in ascending order. The sequence itself is expected, so sorting this list
    // would make the comparison fail.
    const std::pair<std::uint32_t, std::uint32_t> widths[] = {
        {0x008AB76C, w2}, {0x008AB88C, w3}, {0x008AB81C, w2}, {0x008AB82C, w2}, {0x008AB84C, w2}, {0x008AB85C, w2},
        {0x008ABC0C, w2}, {0x008A6D84, w1}, {0x008A6DB4, w2}, {0x008A6DC4, w3}, {0x008A6F54, w2}, {0x008AB05C, w1},
        {0x008AB08C, w2}, {0x008AB10C, w3}, {0x008AB12C, w2}, {0x008A91A4, w2}, {0x008A91C4, w2}, {0x008A91D4, w2},
        {0x008A7C64, w3}, {0x008A7C84, w2}, {0x008A7CA4, w2}, {0x008AD18C, w3}, {0x008AD2CC, w1}, {0x008AD2DC, w3},
        {0x008AD2FC, w2}, {0x004CC6DB, w2}, {0x008AAF64, w2}, {0x008A7C0C, w2}, {0x004CB4CC, w2},
    };
    for (auto [address, value] : widths)
        w.u8(address, value);

    // 4. Ability maximum: operands, factor, then the operand that reads it.
    const std::uint8_t v = s.maximum ? std::uint8_t(s.maximum) : 0x64;
    const std::uint8_t second = s.maximum ? 0x72 : 0x7C;
    w.u8(0x0048A172, v);
    w.bytes(0x0048A2AB, {v, second});
    w.u8(0x0048A2B1, v);
    w.bytes(0x0048A439, {v, second});
    w.u8(0x0048A43F, v);
    w.u8(0x0048A7F2, v);
    w.u8(0x0048A7F6, v);
    // The factor is the reciprocal of the maximum, 1 / 200 = 0.005, or 0.01 when off. It is
    // written before the operand that points to it, so the game never reads an unfilled factor.
    w.f32(0x008E80B8, s.maximum ? float(1.0 / s.maximum) : 0.01f);
    w.u32(0x0063C44C, 0x008E80B8);

    // 5-6. Experience limits.
    for (std::uint32_t a : {0x0048A83Au, 0x0048A83Fu, 0x004A7155u, 0x004A715Cu, 0x004C8AC2u, 0x005D92ACu, 0x005D92B3u})
        w.u16(a, s.expLimit);
    // Both experience limits are written as two bytes, so they can't exceed 65535.
    w.u16(0x0049DCB0, s.trainExpLimit);

    // 8, then 7. The level-name table, then the lookups that read it.
    w.bytes(0x008E81D8, Bytes(s.levelNames.begin(), s.levelNames.end()));
    const Bytes scale = {0x8B, 0xD8, 0x6B, 0xDB, 0x03, 0x90};
    // The last four bytes are 0x008E81D8, low byte first: the address of the name table written
    // just above. The write at 0x0048ED20 ends with the same four. If the table moves, these have
    // to change with it.
    const Bytes address = {0x8D, 0x93, 0xD8, 0x81, 0x8E, 0x00};
    const Bytes skip = {0xEB, 0x0A, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90, 0x90};
    w.bytes(0x0048ED20,
            {0x83, 0xF8, 0x0F, 0x77, 0x18, 0x8B, 0xC8, 0x6B, 0xC9, 0x03, 0x8D, 0x81, 0xD8, 0x81, 0x8E, 0x00});
    w.bytes(0x0064297C, scale);
    w.bytes(0x00642991, address);
    w.bytes(0x006429F2, skip);
    w.bytes(0x00642B51, scale);
    w.bytes(0x00642B63, address);
    w.bytes(0x00642BC0, skip);

    // 9. Aptitude growth limit.
    for (std::uint32_t a : {0x004A6E0Du, 0x004A6E5Fu, 0x004A6E63u, 0x004A6E80u})
        w.u8(a, s.levelLimit);

    // 10. Level-experience table, then the operand that selects it.
    std::array<std::int32_t, 16> table = {150, 200, 250, 250, 250, 250, 250, 250,
                                          250, 250, 250, 250, 250, 250, 250, -1};
    // Fifteen custom values replace the entries 0 to 14; entry 15 keeps its -1. Entry i belongs to
    // level i + 1, as level 0 has no row on the form.
    if (s.levelExp)
        std::copy(s.levelExp->begin(), s.levelExp->end(), table.begin());
    Bytes tableBytes;
    // Going through an unsigned type makes the shift of -1 give FF four times. 150 becomes 96 00
    // 00 00.
    for (std::int32_t e : table)
        for (int k = 0; k < 4; ++k)
            tableBytes.push_back(std::uint8_t(std::uint32_t(e) >> (8 * k)));
    w.bytes(0x008E822C, tableBytes);
    // The table is written in both states; only this operand decides which table is used. It comes
    // last, so the table is complete before it is selected.
    w.u32(0x004A6E40, s.levelExp ? 0x008E822C : 0x007E81FC);

    // 11-12. Training records.
    for (std::uint32_t k = 0; k < 5; ++k) {
        // Records are 24 bytes apart and the three limits 8 apart, so record 1 starts at
        // 0x008A5EFC. They are written record by record, not limit by limit.
        w.u32(0x008A5EE4 + 24 * k, s.low);
        w.u32(0x008A5EEC + 24 * k, s.medium);
        w.u32(0x008A5EF4 + 24 * k, s.high);
    }
    for (std::uint32_t l = 0; l < 6; ++l) {
        // Only two limits here, so the records are 16 bytes apart.
        w.u32(0x008A5F5C + 16 * l, s.levelB);
        w.u32(0x008A5F64 + 16 * l, s.levelA);
    }

    // 13-15.
    w.u8(0x0049DCFB, s.crossLevel ? 0x9D : 0x94);
    for (std::uint32_t a : {0x005D9A27u, 0x005DA840u, 0x005DB067u})
        w.u8(a, s.period);
    for (std::uint32_t a : {0x0049F9E0u, 0x004AFFFAu, 0x004B00EAu, 0x00590935u})
        w.u8(a, s.cost);
    // A cost of 0 changes this byte too, not only the four amounts above.
    w.u8(0x0059093E, s.cost ? 0x7E : 0xEB);

    // 16. Captive escape code.
    w.bytes(0x00582CA8, {0xE8, 0x53, 0x5E, 0x36, 0x00});
    // These writes are the same for every page state.
    w.bytes(0x00582DDF, {0xE8, 0x1C, 0x5D, 0x36, 0x00});
    w.u8(0x00582DC2, 0xF8);
    w.u8(0x00582DE5, 0xD8);
    w.u8(0x00582DE6, 0x53);
    w.u8(0x00582E72, 0x53);

    // 17. Escape location.
    const Bytes pairs[4] = {{0xEB, 0x00}, {0x7E, 0x03}, {0x7F, 0x03}, {0xEB, 0x03}};
    // The combo's index picks the pair, so location has to be 0 to 3. The default 1 gives 7E 03,
    // and both places get the same pair.
    w.bytes(0x00582C9D, pairs[s.location]);
    w.bytes(0x00582DD4, pairs[s.location]);

    // 18-19. Escape-chance block with its coefficient in it.
    Bytes chance = {0x0F, 0xAF, 0xC0, 0x0F, 0xAF, 0xC2, 0x68, 0xE8, 0x03, 0x00, 0x00, 0xE8,
                    0x0B, 0x5B, 0x36, 0x00, 0x6A, 0x01, 0xE8, 0x04, 0x5B, 0x36, 0x00, 0xE9,
                    0x00, 0x00, 0x00, 0x00, 0x6A, 0x01, 0xE8, 0xB0, 0x5D, 0x36, 0x00};
    // Bytes 7 to 10 take the coefficient, low byte first: 60 gives 3C 00 00 00 and 10000 gives 10
    // 27 00 00. It has to be in place before the block is added, since the block is expected as a
    // single write.
    for (int k = 0; k < 4; ++k)
        chance[7 + k] = static_cast<std::uint8_t>(s.coefficient >> (8 * k));
    w.bytes(0x00582D0D, chance);

    // 20. Escape relation.
    w.u8(0x00582CD3, s.independent ? 0x00 : 0x73);
    w.u8(0x00582D07, s.independent ? 0x00 : 0x05);

    // 21. Fixed record fields.
    const Bytes p = {1, 0, 0, 0, 1, 1, 1, 1, 1, 1}, q = {3, 0, 0, 0, 3, 3, 3, 3, 3, 3},
                r = {4, 0, 0, 0, 4, 4, 4, 4, 4, 4};
    // Six rows 16 bytes apart; the last starts at 0x0084AA01, directly before the rows of the next
    // loop. Only ten bytes of each are written.
    for (std::uint32_t i = 0; i < 6; ++i)
        w.bytes(0x0084A9B1 + 16 * i, p);
    // Each turn covers three neighbouring rows of 16 bytes, hence the step of 48, in the order r,
    // q, p.
    for (std::uint32_t i = 0; i < 16; ++i) {
        w.bytes(0x0084AA11 + 48 * i, r);
        w.bytes(0x0084AA21 + 48 * i, q);
        w.bytes(0x0084AA31 + 48 * i, p);
    }
    return w;
}

// Unlike on the page, some options here write nothing extra when off, so the length of the list
// depends on the state.
Writes ExpectedGroups(const GroupState &s)
{
    Writes w;
    // 1. Experience gain. The experience cave is not built, so its hooks
    // keep the game's own bytes whatever the check boxes say.
    w.bytes(0x008A82D4, Bytes(s.gains.begin(), s.gains.end()));
    w.bytes(0x004A7134, {0x8B, 0xAC, 0x24, 0x84, 0x04, 0x00, 0x00});
    w.bytes(0x004A6E1D, {0x8B, 0x8C, 0x24, 0x10, 0x05, 0x00, 0x00});

    // 2. Merit gain.
    w.bytes(0x008A9E20, {0x8B, 0x44, 0x24, 0x0C, 0x69, 0xC0, 0x64, 0x00, 0x00, 0x00, 0xB9, 0x64, 0x00, 0x00,
                         0x00, 0x99, 0xF7, 0xF9, 0x56, 0xE9, 0x2F, 0xCF, 0xBF, 0xFF, 0xCC, 0xCC, 0xCC, 0xCC});
    // Off, the block above keeps its own value, 0x64 or 100, at offset 6. On, a separate write
    // puts the percentage over those four bytes; it must not be merged into the block, or the
    // lists would differ.
    if (s.meritPercent)
        w.u32(0x008A9E26, *s.meritPercent);
    // Comes after the routine and its percentage, so the routine is complete before this is
    // written.
    w.bytes(0x004A6D62, {0xE9, 0xB9, 0x30, 0x40, 0x00});

    // 3-4. Merit limit, merit per rank.
    for (std::uint32_t a : {0x004A6D8Au, 0x004A6D8Fu, 0x0048A7B7u, 0x0048A7BCu})
        w.u16(a, s.meritLimit);
    // Four bytes here, against two for the limit above; the width is part of what is compared.
    for (std::uint32_t a : {0x0048B10Du, 0x004CB6F9u, 0x005B3BBDu, 0x005B3C05u})
        w.u32(a, s.perRank);

    // 5. Appointment.
    w.bytes(0x005FB07E, {0x0F, 0xB6, 0xDB, 0x0F, 0xB6, 0xE8, 0x8B, 0xCE, 0x01, 0xDD, 0x90});
    w.bytes(0x005FB097, {0x0F, 0xB6, 0xDB, 0x0F, 0xB6, 0xC8, 0x01, 0xD9, 0x90});
    if (s.appoint) {
        // Indexed by the combo's item. A single ability is paired with itself, so the code below
        // needs no special case for it.
        const std::pair<int, int> pairs[15] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {0, 1}, {0, 2}, {0, 3},
                                               {0, 4}, {1, 2}, {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}};
        // Rows come in twos: the even one holds the operands for the first ability of a pair, the
        // odd one for the second. Within a row, values rise by 0x10 from one ability to the next.
        const struct {
            std::uint32_t address;
            std::uint16_t values[5];
        } rows[12] = {
            {0x005FB03A, {0xE032, 0xE042, 0xE052, 0xE062, 0xE072}},
            {0x005FB044, {0xE028, 0xE038, 0xE048, 0xE058, 0xE068}},
            {0x005FAFAA, {0xE0C2, 0xE0D2, 0xE0E2, 0xE0F2, 0xE102}},
            {0x005FAFB3, {0xE0B9, 0xE0C9, 0xE0D9, 0xE0E9, 0xE0F9}},
            {0x005FB08A, {0xDFE2, 0xDFF2, 0xE002, 0xE012, 0xE022}},
            {0x005FB093, {0xDFD9, 0xDFE9, 0xDFF9, 0xE009, 0xE019}},
            {0x005FAFE8, {0xE084, 0xE094, 0xE0A4, 0xE0B4, 0xE0C4}},
            {0x005FAFF1, {0xE07B, 0xE08B, 0xE09B, 0xE0AB, 0xE0BB}},
            {0x005FB01C, {0xE050, 0xE060, 0xE070, 0xE080, 0xE090}},
            {0x005FB026, {0xE046, 0xE056, 0xE066, 0xE076, 0xE086}},
            {0x005FB071, {0xDFFB, 0xE00B, 0xE01B, 0xE02B, 0xE03B}},
            {0x005FB07A, {0xDFF2, 0xE002, 0xE012, 0xE022, 0xE032}},
        };
        // The first post uses rows 0 to 1, the second 2 to 5 and the third 6 to 11, which makes 2,
        // 4 and 6 writes. Each range starts on an even row, as the row % 2 test below requires.
        const int firstRow[3] = {0, 2, 6}, lastRow[3] = {1, 5, 11};
        for (int post = 0; post < 3; ++post) {
            // With item 6 for the first post the pair is {0, 2}: row 0 gives 0xE032 and row 1
            // gives 0xE048.
            auto [first, second] = pairs[(*s.appoint)[post]];
            for (int row = firstRow[post]; row <= lastRow[post]; ++row)
                w.u16(rows[row].address, rows[row].values[row % 2 == 0 ? first : second]);
        }
    }

    // 6. Loyalty: the loyalty blocks are not built (and no block file supplies
    // them here), so the game keeps its whole loyalty code and nothing is
    // written.
    return w;
}

void GeneralPage::SetUp()
{
    // Must come first, as the lines below already use the form and the test folder.
    AppFixture::SetUp();
    form->AppPath = dir.string();
    installUiData();  // the later pages' files, as shipped
    // Small layout files whose one record each shows which one was applied.
    writeFile("ui-data/WidthOfGeneralName-Enable.vui", "0:11 22\r\n");
    // Written after installUiData, since the shipped files of the same names would otherwise
    // replace these two.
    writeFile("ui-data/WidthOfGeneralName-Disable.vui", "1:33\r\n");
}

FakeGameMemory &GeneralPage::attachFake()
{
    // Points memory at the game just attached; a reference kept from an earlier call does not
    // follow.
    memory = &attachFakeGame();
    return *memory;
}

void GeneralPage::supplyBlockFile(const std::string &name, const std::string &contents)
{
    writeFile("blocks/" + name, contents);
    attachFake();
    // Drops whatever was reported up to the attach, so that only messages from reading the folder
    // remain for the test.
    ui.messages.clear();
    form->LoadBlockFiles();
}

void GeneralPage::useFakeProcesses()
{
    form->Processes = &processes;
    // From here on, memory is the fake process's own memory and not that of a game set by
    // attachFake.
    memory = &processes.addProcess(20, "MORAVPK.EXE");
    memory->poke32(0x0720195C, 1);
}

void GeneralPage::addLaterStepAfter(std::string_view step)
{
    auto &order = form->ApplyOrder;
    const auto at = std::find_if(order.begin(), order.end(), [&](const auto &s) { return s.name == step; });
    // Inserting behind end() would be invalid, so an unknown step name stops here. The assertion
    // leaves only this helper, and the calling test carries on.
    ASSERT_NE(at, order.end()) << step;
    order.insert(at + 1, {"later", [this](app::TMainForm &) { laterStepRan = true; }, -1});
}

void GeneralPage::checkEverything()
{
    auto &f = *form;
    // Walks all controls instead of a list of names, so a check box added to the form later is
    // switched on without a change here.
    for (forms::Control *c : f.controls())
        if (auto *box = dynamic_cast<forms::CheckBox *>(c))
            box->setChecked(true);
    f.EdABMaximum.setText("200");
    f.EdABExpLimit.setText("100");
    f.EdABTrainExpLimit.setText("50");
    f.CbBxLvLimit.setItemIndex(15);
    // Row r gets 10 * r, so each row has its own value and swapped rows are noticed.
    for (int row = 1; row <= 15; ++row)
        f.VLELvExp.setValue(row, std::to_string(10 * row));
    // A mix of signs and a zero. The arrays start at 0 but the rows at 1, hence row - 1.
    const char *abilityGains[5] = {"-10", "10", "0", "5", "-3"};
    for (int row = 1; row <= 5; ++row)
        f.VLEABExpGain.setValue(row, abilityGains[row - 1]);
    const char *aptitudeGains[6] = {"1", "-1", "2", "-2", "7", "-8"};
    for (int row = 1; row <= 6; ++row)
        f.VLELvExpGain.setValue(row, aptitudeGains[row - 1]);
    f.EdABTrainLimitL.setText("60");
    f.EdABTrainLimitM.setText("120");
    f.EdABTrainLimitH.setText("250");
    f.CbBxLvTrainLimitB.setItemIndex(4);
    f.CbBxLvTrainLimitA.setItemIndex(9);
    f.EdTrainPeriod.setText("7");
    f.EdContribGain.setText("250");
    f.EdContribLimit.setText("30000");
    f.EdPerOfficialRank.setText("6000");
    // The three cases of the pairs table: 4 and 0 are single abilities, and 14 is the last pair.
    f.CbBxAppointGao.setItemIndex(4);
    f.CbBxAppointWen.setItemIndex(14);
    f.CbBxAppointWu.setItemIndex(0);
    f.EdLoyaltyDownLimit.setText("10");
    f.EdLoyaltyDownPlus.setText("5");
    f.EdLoyaltyDownProb.setText("0");
    // Zero is the value that selects the other byte at 0x0059093E, so this state covers the branch
    // the default of 50 doesn't reach.
    f.EdCaptiveCost.setText("0");
    f.CbBxEscapeLocation.setItemIndex(3);
    f.EdEscapeRatio.setText("10000");
}

// Keeps the order and any repeated addresses, so a test can check sequence as well as presence.
std::vector<std::uint32_t> GeneralPage::addresses(const std::vector<WriteRecord> &log) const
{
    std::vector<std::uint32_t> out;
    for (const auto &w : log)
        out.push_back(w.address);
    return out;
}

// An empty result means the lists are equal, which lets a test compare it with "" and get a
// readable message on failure.
std::string FirstDifference(const std::vector<WriteRecord> &actual, const std::vector<WriteRecord> &expected)
{
    auto hex = [](std::uint32_t v) {
        std::ostringstream s;
        s << "0x" << std::hex << std::uppercase << v;
        return s.str();
    };
    auto bytes = [](const Bytes &b) {
        std::ostringstream s;
        s << std::hex << std::uppercase;
        // The cast to int is needed because a byte would be printed as a character; values below
        // 16 get a leading zero, so 10 becomes 0A.
        for (auto x : b)
            s << (x < 16 ? "0" : "") << int(x) << ' ';
        return s.str();
    };
    for (std::size_t i = 0; i < std::min(actual.size(), expected.size()); ++i)
        if (!(actual[i] == expected[i]))
            return "write #" + std::to_string(i) + ": got " + hex(actual[i].address) + ": " + bytes(actual[i].bytes) +
                   "; expected " + hex(expected[i].address) + ": " + bytes(expected[i].bytes);
    // Reached only when the shared part is equal, so a message about counts means writes are
    // lacking or left over at the end.
    if (actual.size() != expected.size())
        return std::to_string(actual.size()) + " writes, expected " + std::to_string(expected.size());
    return "";
}

}  // namespace testsupport
