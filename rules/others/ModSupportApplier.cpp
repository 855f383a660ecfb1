// The extension-support applier (TMainForm::ApplyModSupportPage): event
// generals, expansions, biography and picture numbering, and the scenario and
// turn options below the group's divider.
//
// Every number is validated just before it is needed; a failed check
// refuses the field (rules/Page.h), and the apply goes on with the driver's
// duel group (what a refusal leaves out of the apply:
// docs/deliberate-behaviours.md, the page appliers' row). Every address is
// written at every apply. Blocks and their parameters are written before
// the hooks that lead into them.
#include "blocks/rules.h"
#include "platform/BlockWrites.h"
#include "rules/others/OthersPage.h"

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace rules::others {

namespace {

using platform::GameAddress;
using Bytes = std::vector<std::uint8_t>;

// One place with two interchangeable byte strings, written whole in either direction. In the
// tables below both strings of an entry have equal length, and a new entry must keep that: a
// shorter form would leave the tail of the longer one in the game.
struct SwitchBytes {
    GameAddress at;
    // Jumps in here are relative, so their displacement holds only for this entry's address.
    // Moving the address means computing the displacement again.
    Bytes on;
    Bytes game;
};

// 1. Event-general range.
constexpr GameAddress kEventGeneralJump = 0x0058E42F;
// The displacement counts from the end of the two-byte jump: 0x0058E431 + 0x49 = 0x0058E47A.
const Bytes kEventGeneralOn = {0xEB, 0x49};    // jmp short
const Bytes kEventGeneralGame = {0x8B, 0xCE};  // mov ecx, esi
// Holds the addresses of two four-byte numbers, not the numbers themselves. The addresses of a
// pair lie 7 or 8 bytes apart, so the two writes do not overlap.
struct RangePair {
    GameAddress start, end;
};
constexpr RangePair kEventGeneralPairs[] = {
    {0x00489CEC, 0x00489CF3}, {0x0048A15A, 0x0048A161}, {0x0048A3BC, 0x0048A3C3},
    {0x0048AABD, 0x0048AAC4}, {0x0048AB08, 0x0048AB0F}, {0x004CF670, 0x004CF678},
};
// This place and the next take exclusive bounds, where the pairs above take inclusive ones. A
// range of 700 to 749 is stored here as 699 and 750, and all of them have to change together.
constexpr GameAddress kEventGeneralBefore = 0x00495119;  // start - 1
constexpr GameAddress kEventGeneralAfter = 0x00495120;   // end + 1

// 2-3. Ancient generals and scenario treasures.
constexpr GameAddress kAncientCount = 0x0049D6FB;
// Both counts are written as a single byte, so a larger replacement must still fit in one.
constexpr std::uint32_t kAncientCountOn = 50, kAncientCountGame = 32;
constexpr GameAddress kAncientByte = 0x0049D712;
constexpr std::uint32_t kAncientByteOn = 0xC0, kAncientByteGame = 0xC2;
constexpr GameAddress kScenarioTreasures = 0x0043ABED;
// Only the opcode byte is swapped. The displacement byte after it stays as the game has it, so the
// branch keeps its target and merely stops depending on the condition.
constexpr std::uint32_t kJmpShort = 0xEB, kJeShort = 0x74;

// 4-5. Biographies.
constexpr GameAddress kGeneralIntroCount = 0x0048E891;
// 1000 does not fit in a byte. This count is therefore written four bytes wide, unlike the
// treasure count below, which is one byte.
constexpr std::uint32_t kGeneralIntroCountOn = 1000, kGeneralIntroCountGame = 699;
constexpr GameAddress kGeneralIntroStart = 0x0048E899;
constexpr GameAddress kTreasureIntroCount = 0x0048F86B;
constexpr std::uint32_t kTreasureIntroCountOn = 99, kTreasureIntroCountGame = 49;
constexpr GameAddress kTreasureIntroStart = 0x0048F86F;

// 7. Critical-hit pictures.
const SwitchBytes kCriticalPictures[] = {
    {0x005CE75D, {0xB8, 0x43, 0x01, 0x00, 0x00}, {0x05, 0xC5, 0x00, 0x00, 0x00}},
    {0x005CE77A, {0x8D, 0x0D, 0x43, 0x01, 0x00, 0x00}, {0x8D, 0x88, 0xE0, 0x00, 0x00, 0x00}},
    {0x005D7C07, {0x7C, 0x00, 0x8D, 0x05, 0x57, 0x00, 0x00, 0x00}, {0x7C, 0x06, 0x8D, 0x86, 0xA1, 0x00, 0x00, 0x00}},
    {0x0041446D,
     {0x83, 0xFE, 0x57, 0x74, 0x27, 0x81, 0xFE, 0x43, 0x01, 0x00, 0x00, 0x74, 0x18, 0xEB, 0x21, 0x90, 0x90, 0x90, 0x90},
     {0x83, 0xFE, 0x76, 0x7E, 0x27, 0x81, 0xFE, 0xC1, 0x00, 0x00, 0x00, 0x7C, 0x08, 0x81, 0xFE, 0xC4, 0x00, 0x00,
      0x00}},
};
constexpr GameAddress kCriticalPictureHook = 0x00480349;
const Bytes kCriticalPictureHookOn = {0xE9, 0xBA, 0xA4, 0x46, 0x00};    // jmp 0x008EA808
// The ret takes three bytes and the two int3 bytes behind it are padding, which gives the
// five-byte jump room without touching the next function.
const Bytes kCriticalPictureHookGame = {0xC2, 0x04, 0x00, 0xCC, 0xCC};  // ret 4
constexpr GameAddress kCriticalPictureByte = 0x00480342;
constexpr std::uint32_t kCriticalPictureByteOn = 0xB6, kCriticalPictureByteGame = 0xBE;
constexpr GameAddress kPictureBytesFirst = 0x007777A0;
// With a stride of 8, the 31 bytes run from 0x007777A0 to 0x00777890. They share a single off
// value, so they need no table.
constexpr int kPictureBytesFirstCount = 31;
constexpr std::uint32_t kPictureByteFirstGame = 0x7C;
constexpr GameAddress kPictureBytesSecond = 0x00777AE8;
constexpr GameAddress kPictureByteStride = 8;
constexpr std::uint32_t kPictureByteOn = 0x73;
// The off values of the second run, in address order: entry j belongs to kPictureBytesSecond + 8 *
// j. Entry 4 (0x7E), for example, goes to 0x00777B08. The array size also drives the write loop,
// and an initializer left out would become 0 and be written as such when the box is off.
constexpr std::uint8_t kPictureBytesSecondGame[130] = {
    0x7C, 0x7C, 0x7C, 0x7C, 0x7E, 0x7E, 0x7E, 0x7D, 0x7D, 0x7D, 0x80, 0x80, 0x80, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F,
    0x7D, 0x7D, 0x7D, 0x7D, 0x7D, 0x7D, 0x7D, 0x7D, 0x7D, 0x7D, 0x7D, 0x7D, 0x7E, 0x7E, 0x7E, 0x7E, 0x7D, 0x7D, 0x7E,
    0x7F, 0x7D, 0x80, 0x7D, 0x7D, 0x7D, 0x7D, 0x7D, 0x7D, 0x80, 0x7D, 0x7D, 0x7E, 0x7D, 0x7D, 0x7D, 0x7D, 0x7D, 0x7D,
    0x7D, 0x7E, 0x7E, 0x7E, 0x7D, 0x7E, 0x7E, 0x7E, 0x7D, 0x7D, 0x7D, 0x7D, 0x7D, 0x7D, 0x7D, 0x7D, 0x7D, 0x7D, 0x7D,
    0x7D, 0x7D, 0x7D, 0x7D, 0x7D, 0x7D, 0x7D, 0x7E, 0x7D, 0x7D, 0x7D, 0x7D, 0x80, 0x7D, 0x7D, 0x80, 0x80, 0x80, 0x80,
    0x80, 0x80, 0x80, 0x80, 0x80, 0x7D, 0x7D, 0x80, 0x7D, 0x7D, 0x80, 0x7E, 0x7D, 0x7F, 0x7F, 0x7E, 0x7F, 0x7F, 0x7F,
    0x7F, 0x7F, 0x7F, 0x7F, 0x7D, 0x7F, 0x7F, 0x7F, 0x7D, 0x7D, 0x7D, 0x7D, 0x7F, 0x7F, 0x7F, 0x7F,
};

// 9. Treasure pictures.
constexpr GameAddress kTreasurePictureCountPlaces[] = {0x0060C0FA, 0x00627019, 0x00652239};
constexpr std::uint32_t kTreasurePictureCountOn = 2, kTreasurePictureCountGame = 3;
// The four jumps land 16 bytes apart in the cave, at 0x008EA7C0, 0x008EA7D0, 0x008EA7E0 and
// 0x008EA7F0. The first works out as 0x005D3DD2 + 0x003169EE. If the block moves or its stubs
// change size, these displacements have to be computed again.
const SwitchBytes kTreasurePictureHooks[] = {
    {0x005D3DCD, {0xE9, 0xEE, 0x69, 0x31, 0x00}, {0x6A, 0x05, 0x50, 0x6A, 0x03}},
    {0x0060C218, {0xE9, 0xB3, 0xE5, 0x2D, 0x00}, {0xE8, 0x93, 0x43, 0xE8, 0xFF}},
    {0x00626CED, {0xE9, 0xEE, 0x3A, 0x2C, 0x00}, {0x68, 0x08, 0x19, 0x00, 0x00}},
    {0x00652173, {0xE9, 0x78, 0x86, 0x29, 0x00}, {0xE8, 0xE8, 0x2A, 0xE3, 0xFF}},
};
// Labels inside the ModTreasurePicture block. They must match the block's own labels, because the
// addresses are looked up by these strings.
const char *const kTreasurePictureSlots[] = {"slot_start1", "slot_start2", "slot_start3", "slot_start4"};

// 10-13. Scenario options.
constexpr GameAddress kEndlessGame = 0x0059E8FA;
constexpr std::uint32_t kJlShort = 0x7C;
constexpr GameAddress kAvailableYear = 0x0059E4D4;
constexpr std::uint32_t kAvailableYearOn = 0x00, kAvailableYearGame = 0xDB;
// Conditional branches become unconditional ones. The six-byte jg turns into a five-byte jmp and a
// nop. Where two or more bytes are given, the target changes too: the first entry goes to
// 0x0050C7AC instead of 0x0050C788. The 0xEB/0x75 entries replace the opcode alone and keep the
// game's target.
const SwitchBytes kRemoveSpecial[] = {
    {0x0050C6E4, {0xE9, 0xC3, 0x00, 0x00, 0x00, 0x90}, {0x0F, 0x8F, 0x9E, 0x00, 0x00, 0x00}},
    {0x00507FE5, {0xE9, 0xAF, 0x00, 0x00, 0x00, 0x90}, {0x0F, 0x8F, 0x88, 0x00, 0x00, 0x00}},
    {0x005080CB, {0xEB, 0x25}, {0x7F, 0x15}},
    {0x00506C7A, {0xEB, 0x70}, {0x7F, 0x55}},
    {0x00508694, {0xEB, 0x5B}, {0x7F, 0x16}},
    {0x00509CF6, {0xEB, 0x61}, {0x74, 0x05}},
    {0x00589D1C, {0xEB, 0x35}, {0x7F, 0x1F}},
    {0x0050B034, {0xEB}, {0x75}},
    {0x00508D16, {0xEB}, {0x75}},
    {0x00508D44, {0xEB}, {0x75}},
    {0x0049D4C7, {0xEB}, {0x75}},
    {0x0059C92A, {0x00}, {0x0D}},
};
constexpr GameAddress kSpecialKidneyPlaces[] = {0x0048A4E1, 0x0048A4E5};
constexpr std::uint32_t kSpecialKidneyOn = 0xFF, kSpecialKidneyGame = 0x95;

// 14. Edited data: (A, B) by item of CbBxUseEditedData.
struct EditedData {
    std::uint8_t a, b;
};
// The order is that of the combo box items, so reordering the items means reordering this table.
// Item 1 gives a = 0 and b = 1.
constexpr EditedData kEditedData[] = {{1, 1}, {0, 1}, {0, 0}, {1, 0}};
constexpr GameAddress kEditedDataHook = 0x005463B0;
// The trailing inc eax lies behind the jump, so it runs only when something jumps to 0x005463B5.
const Bytes kEditedDataHookBytes = {0xE9, 0x13, 0x42, 0x3A, 0x00, 0x40};  // jmp 0x008EA5C8; inc eax

// 15. Preset country name.
constexpr GameAddress kCountryNameHook = 0x004A0580;
const Bytes kCountryNameHookOn = {0xE9, 0x63, 0xA0, 0x44, 0x00};    // jmp 0x008EA5E8
const Bytes kCountryNameHookGame = {0xC2, 0x04, 0x00, 0xCC, 0xCC};  // ret 4

// 16. Merit of new generals.
constexpr GameAddress kMeritBlood = 0x004A262B;
constexpr GameAddress kMeritOther = 0x004A261D;

// 17. Turn chatter.
constexpr GameAddress kChatterHook = 0x006884B6;
// Both forms are five-byte relative transfers counted from 0x006884BB: adding 0x00262195 reaches
// the cave at 0x008EA650. The on form is a jmp and pushes no return address, whereas the game's
// call does.
const Bytes kChatterHookOn = {0xE9, 0x95, 0x21, 0x26, 0x00};    // jmp 0x008EA650
const Bytes kChatterHookGame = {0xE8, 0x95, 0xCF, 0xE6, 0xFF};  // call 0x004F5450

// The result can be null, so callers test it before they use the block's own members. The shared
// block and hook writers receive the pointer as it is.
const blocks::Block *Usable(const ApplyContext &context, const char *name)
{
    return context.usable(blocks::rules::find(name));
}

// Returns a reference into the image, so a caller can patch a one-byte parameter before the image
// is written. It is valid only while the vector is not resized.
std::uint8_t &Slot(Bytes &image, const blocks::Block &block, const char *label)
{
    const auto offset = block.offsetOf(label);
    // An offset equal to the size is refused as well, since the slot needs one byte inside the
    // image. The exception signals a mismatch between code and block, not bad input, and the
    // handler in ApplyModSupportPage does not catch it.
    if (!offset || *offset >= image.size())
        throw std::logic_error(std::string(block.name) + " has no slot " + label);
    return image[*offset];
}

// Runs the steps in a straight line. A refused field leaves by exception: the steps before it have
// already handed their writes to the writer, and the ones after it do not run. Within a step, a
// number read ahead of the writes keeps a refusal from splitting them.
void Apply(const TOthersPageControls &c, const ApplyContext &context)
{
    game::PatchWriter &writer = context.game;

    EnterStep(context, "eventGeneral");
    // 1. Event-general range.
    const bool eventGeneral = c.CkBxEventGeneral.checked();
    // With the box off, the fields' limits are used and value() is not called, so whatever stands
    // in the edit boxes has no influence. Both ends are read before the first write, which keeps
    // the places below in agreement.
    const int start = eventGeneral ? c.EdSpinEGStart.value() : c.EdSpinEGStart.minValue;
    const int end = eventGeneral ? c.EdSpinEGEnd.value() : c.EdSpinEGEnd.maxValue;
    writer.switchPatch(kEventGeneralJump, eventGeneral, kEventGeneralOn, kEventGeneralGame);
    for (const RangePair &pair : kEventGeneralPairs) {
        writer.value(pair.start, static_cast<std::uint32_t>(start), 4);
        writer.value(pair.end, static_cast<std::uint32_t>(end), 4);
    }
    writer.value(kEventGeneralBefore, static_cast<std::uint32_t>(start - 1), 4);
    writer.value(kEventGeneralAfter, static_cast<std::uint32_t>(end + 1), 4);

    EnterStep(context, "ancient");
    // 2. Ancient generals.
    const bool ancient = c.CkBxExpandGeneral.checked();
    writer.value(kAncientCount, ancient ? kAncientCountOn : kAncientCountGame, 1);
    writer.value(kAncientByte, ancient ? kAncientByteOn : kAncientByteGame, 1);

    EnterStep(context, "scenarioTreasures");
    // 3. Scenario treasures.
    writer.value(kScenarioTreasures, c.CkBxExpandTreasure.checked() ? kJmpShort : kJeShort, 1);

    EnterStep(context, "generalIntro");
    // 4. General biographies.
    const int generalIntro = context.valueOr(c.CkBxGeneralIntro, c.EdGeneralIntro);
    writer.value(kGeneralIntroCount, c.CkBxGeneralIntro.checked() ? kGeneralIntroCountOn : kGeneralIntroCountGame, 4);
    writer.value(kGeneralIntroStart, static_cast<std::uint32_t>(generalIntro), 4);

    EnterStep(context, "treasureIntro");
    // 5. Treasure biographies.
    const int treasureIntro = context.valueOr(c.CkBxTreasureIntro, c.EdTreasureIntro);
    writer.value(kTreasureIntroCount, c.CkBxTreasureIntro.checked() ? kTreasureIntroCountOn : kTreasureIntroCountGame,
                 1);
    writer.value(kTreasureIntroStart, static_cast<std::uint32_t>(treasureIntro), 4);

    EnterStep(context, "criticalPictures");
    // 6-7. Critical-hit pictures: the cave, then the places that lead into it.
    const bool photos = c.CkBxSpecialPhotoExpand.checked();
    const blocks::Block *criticalPicture = Usable(context, "ModCriticalPicture");
    // The cave goes in whether the box is on or off. Only the hook further down decides if the
    // game reaches it.
    game::WriteBlock(writer, criticalPicture);
    for (const SwitchBytes &place : kCriticalPictures)
        writer.switchPatch(place.at, photos, place.on, place.game);
    game::WriteSwitchHook(writer, criticalPicture, kCriticalPictureHook, photos, kCriticalPictureHookOn,
                          kCriticalPictureHookGame);
    writer.value(kCriticalPictureByte, photos ? kCriticalPictureByteOn : kCriticalPictureByteGame, 1);
    for (int i = 0; i < kPictureBytesFirstCount; ++i)
        writer.value(kPictureBytesFirst + kPictureByteStride * static_cast<GameAddress>(i),
                     photos ? kPictureByteOn : kPictureByteFirstGame, 1);
    // Unlike the run above, each byte has its own off value, so switching off restores them one by
    // one from the table.
    for (std::size_t j = 0; j < std::size(kPictureBytesSecondGame); ++j)
        writer.value(kPictureBytesSecond + kPictureByteStride * static_cast<GameAddress>(j),
                     photos ? kPictureByteOn : kPictureBytesSecondGame[j], 1);

    EnterStep(context, "treasurePictures");
    // 8-9. Treasure pictures. The start number is checked before any write of
    // the step; it goes into the cave's four stubs before the hooks into them.
    const bool treasurePictures = c.CkBxTreasureCGExpand.checked();
    const blocks::Block *treasurePicture = Usable(context, "ModTreasurePicture");
    game::WriteBlock(writer, treasurePicture);
    const int pictureStart = context.valueOr(c.CkBxTreasureCGExpand, c.EdTreasureCGExpand);
    for (GameAddress a : kTreasurePictureCountPlaces)
        writer.value(a, treasurePictures ? kTreasurePictureCountOn : kTreasurePictureCountGame, 1);
    // The slots lie inside the block's own bytes, so this has to follow WriteBlock, which would
    // otherwise overwrite the numbers. Each of the four stubs carries its own copy of the same
    // start number. Without a block there is no address to ask for.
    if (treasurePicture)
        for (const char *slot : kTreasurePictureSlots)
            writer.caveParam(treasurePicture->addressOf(slot), static_cast<std::uint32_t>(pictureStart), 4);
    for (const SwitchBytes &hook : kTreasurePictureHooks)
        game::WriteSwitchHook(writer, treasurePicture, hook.at, treasurePictures, hook.on, hook.game);

    EnterStep(context, "endless");
    // 10-13. Scenario options.
    writer.value(kEndlessGame, c.CkBxEndlessGame.checked() ? kJmpShort : kJlShort, 1);
    EnterStep(context, "availableYear");
    writer.value(kAvailableYear, c.CkBxAvailableYear.checked() ? kAvailableYearOn : kAvailableYearGame, 1);
    EnterStep(context, "removeSpecial");
    for (const SwitchBytes &place : kRemoveSpecial)
        writer.switchPatch(place.at, c.CkBxRemoveSpecial.checked(), place.on, place.game);
    EnterStep(context, "specialKidney");
    for (GameAddress a : kSpecialKidneyPlaces)
        writer.value(a, c.CkBxSpecialKidney.checked() ? kSpecialKidneyOn : kSpecialKidneyGame, 1);

    EnterStep(context, "editedData");
    // 14. Edited data: the cave with its two parameters, then its hook (which
    // has no off form: an unchecked box behaves like "默认有效").
    if (const blocks::Block *editedData = Usable(context, "ModEditedData")) {
        // The table size is passed along as the number of items, tying the choice to the entries
        // of kEditedData. Item 2, for example, puts 0 in both slots.
        const EditedData chosen =
            kEditedData[context.itemOr(c.CkBxUseEditedData, c.CbBxUseEditedData, std::size(kEditedData))];
        Bytes image(editedData->bytes.begin(), editedData->bytes.end());
        Slot(image, *editedData, "slot_a") = chosen.a;
        Slot(image, *editedData, "slot_b") = chosen.b;
        writer.cave(editedData->address, image, editedData);
        game::WriteFixedHook(writer, editedData, kEditedDataHook, kEditedDataHookBytes);
    }

    EnterStep(context, "countryName");
    // 15. Preset country name.
    const blocks::Block *countryName = Usable(context, "ModCountryName");
    game::WriteBlock(writer, countryName);
    game::WriteSwitchHook(writer, countryName, kCountryNameHook, c.CkBxUseDefaultCName.checked(), kCountryNameHookOn,
                          kCountryNameHookGame);

    EnterStep(context, "merit");
    // 16. Merit of new generals: both checked before either is written.
    const int meritBlood = context.valueOr(c.CkBxNGContribution, c.EdNGContribution1);
    const int meritOther = context.valueOr(c.CkBxNGContribution, c.EdNGContribution2);
    writer.value(kMeritBlood, static_cast<std::uint32_t>(meritBlood), 4);
    writer.value(kMeritOther, static_cast<std::uint32_t>(meritOther), 4);

    EnterStep(context, "chatter");
    // 17. Turn chatter: the cave, its start number, then the hook.
    const blocks::Block *chatter = Usable(context, "ModTurnChatter");
    // Must precede the slot write, because the block's bytes include slot_start and would replace
    // the number. The hook comes last, so the jump is not placed before the cave holds its start
    // number.
    game::WriteBlock(writer, chatter);
    const int chatterStart = context.valueOr(c.CkBxFamousRemark, c.EdFamousRemark);
    if (chatter)
        writer.caveParam(chatter->addressOf("slot_start"), static_cast<std::uint32_t>(chatterStart), 4);
    game::WriteSwitchHook(writer, chatter, kChatterHook, c.CkBxFamousRemark.checked(), kChatterHookOn,
                          kChatterHookGame);
}

}  // namespace

void ApplyModSupportPage(const TOthersPageControls &c, const ApplyContext &context)
{
    // The steps of Apply as the window's rules.
    RuleSteps steps(context, {
                                 {"eventGeneral", {c.CkBxEventGeneral}},
                                 {"ancient", {c.CkBxExpandGeneral}},
                                 {"scenarioTreasures", {c.CkBxExpandTreasure}},
                                 {"generalIntro", {c.CkBxGeneralIntro}},
                                 {"treasureIntro", {c.CkBxTreasureIntro}},
                                 {"criticalPictures", {c.CkBxSpecialPhotoExpand}},
                                 {"treasurePictures", {c.CkBxTreasureCGExpand}},
                                 {"endless", {c.CkBxEndlessGame}},
                                 {"availableYear", {c.CkBxAvailableYear}},
                                 {"removeSpecial", {c.CkBxRemoveSpecial}},
                                 {"specialKidney", {c.CkBxSpecialKidney}},
                                 {"editedData", {c.CkBxUseEditedData}},
                                 {"countryName", {c.CkBxUseDefaultCName}},
                                 {"merit", {c.CkBxNGContribution}},
                                 {"chatter", {c.CkBxFamousRemark}},
                             });
    try {
        Apply(c, context);
    } catch (const common::ValidationFailed &) {
        // The field's message is shown; the rest of the applier is not written.
    }
}

}  // namespace rules::others
