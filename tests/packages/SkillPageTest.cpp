// The skill page: the skill tables written into the game, the check of the
// rows, the combination-skill files and the default reset.
#include "packages/SkillPage.h"
#include "common/Commonfunction.h"
#include "common/GameText.h"
#include "common/TextCodec.h"
#include "forms/ScriptedUi.h"
#include "tests/support/FakeGameMemory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace packages;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Drives the skill page without a real game: rows go into the list directly or through an import,
// the apply writes them to a fake memory, and the tests read back bytes, the write log and the
// scripted dialogs. The form is at once window, host and page, and hands the page a writer over
// that memory. The fixture gives each test a fresh form and directory. Rows set directly skip the
// import's checks, which is how the apply's own checks are reached. An apply writes two whole
// tables first and then the single rows, so later expectations distinguish template bytes from row
// bytes.
class SkillForm : public forms::Form, public PackageHost, public TSkillPage {
public:
    SkillForm() : forms::Form("MainForm"), TSkillPage(this), writer([this] { return &memory; })
    {
        // The default lines are a member of the page base, already built when this body runs. The
        // list therefore starts with 101 rows: skills 0 to 99 and then 255.
        for (const std::string &line : LstBxInitSkill.items())
            LstVwSkill.add() = ReadSkillLine(line);
    }
    game::PatchWriter &Game() override { return writer; }
    void SetProgress(int n) override { progress.push_back(n); }
    std::string PackageAppPath() const override { return appPath; }
    bool PackageLogOn() const override { return false; }
    bool PackageConvertText() const override { return convertText; }
    bool PackageGameAttached() const override { return true; }
    std::vector<StatusRow> PackageStatusRows() const override { return {}; }
    int PackagePageHeight() const override { return 570; }
    std::string PackageWritingEnded() override { return {}; }  // no package writer runs here

    // The fill byte is not zero, so a byte the page left alone can be told from one it wrote as
    // zero. It must stay declared before the writer, which reaches it through the lambda.
    testsupport::FakeGameMemory memory{0xAA};
    game::PatchWriter writer;
    std::vector<int> progress;
    std::string appPath;
    // Read through PackageConvertText, so a test can flip it between two applies on the same form.
    bool convertText = false;
};

// The framework builds a new object for each test, so list, log and dialog records start fresh.
// The ui is declared before the scope and the form and is therefore destroyed after them.
class SkillPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process number and the test name together keep tests that run at the same time out
        // of each other's files.
        dir =
            std::filesystem::temp_directory_path() / ("varn-skills-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A directory left under the same name by an earlier run is cleared, so a test does not
        // read old files.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        form.appPath = dir.string();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string path(const std::string &name) const { return (dir / name).string(); }
    // Reads in binary so that line ends and GBK bytes arrive unchanged. A file that cannot be
    // opened gives an empty string, the same as an empty file.
    std::string readFile(const std::string &name) const
    {
        std::ifstream in(dir / name, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void writeFile(const std::string &name, const std::string &bytes) const
    {
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }
    // Replaces the list with rows of these lines.
    void setRows(const std::vector<std::string> &lines)
    {
        // Rows keep the given order, repeated numbers and unfit fields, since they are parsed
        // straight into the list without the import's sorting or refusals.
        form.LstVwSkill.clear();
        for (const std::string &line : lines)
            form.LstVwSkill.add() = ReadSkillLine(line);
    }
    void apply() { form.ApplySkillTable(); }
    // Tells whether a write for a single row covered the address. The two table writes of 97200
    // and 30000 bytes cover whole ranges of skills, so writes of 1000 bytes or more are left out;
    // otherwise the template would count as a written row. The range is half open: 24 bytes at
    // address p cover p to p + 23.
    bool wroteAt(platform::GameAddress a) const
    {
        for (const auto &w : form.memory.log())
            if (w.address <= a && a < w.address + w.bytes.size() && w.bytes.size() < 1000)
                return true;
        return false;
    }

    std::filesystem::path dir;
    forms::ScriptedUi ui;
    forms::ScopedUi scope{ui};
    SkillForm form;
};

// Skills 0 to 99 live in the game's own table and later ones in the extended table, whose first
// record is skill 100; skill 255 is its record 155. In a record of 108 bytes the tests use the
// name at +4, the description at +28, the level at +96 and the category at +100.
platform::GameAddress record(int k)
{
    return k < 100 ? GameSkillTable + 108 * k : ExtendedSkillTable + 108 * (k - 100);
}
// One table serves both ranges of skills, so the number is not shifted here. A record is twelve
// effect slots of two bytes, then six flag bytes: 24 + 6 = 30.
platform::GameAddress combo(int k) { return SkillComboTable + 30 * k; }

// Builds the expected text field: the text in the game's encoding, filled with zeros up to the
// width. A width shorter than the text cuts it, so callers that want the whole text must give
// enough room.
Bytes gbk(const std::string &utf8, std::size_t width, bool convert = false)
{
    std::string s = common::GbkToBig5(common::Utf8ToGbk(utf8), convert);
    Bytes out(s.begin(), s.end());
    out.resize(width, 0);
    return out;
}

// Differs from the default line of skill 5, so a reset of this row is visible.
const std::string Line5 = "5,操舵,说明,攻击,3,12,,,,,,,,,,,,OXOXOX,";

}  // namespace

// Applies the untouched default list and checks the bulk tables first, then complete rows in both
// record tables, and last the rows that must be skipped.
TEST_F(SkillPageTest, DefaultDataWritesTheTwoTablesAndOnlyTheCompleteRows)
{
    apply();
    const auto &log = form.memory.log();
    ASSERT_GE(log.size(), 2u);
    // The order matters: the whole tables go first because they lay down templates that would wipe
    // out rows written before them.
    EXPECT_EQ(log[0].address, ExtendedSkillTable);
    // 900 records of 108 bytes, for skills 100 to 999.
    EXPECT_EQ(log[0].bytes.size(), 97200u);
    EXPECT_EQ(log[1].address, SkillComboTable);
    // 1000 records of 30 bytes, for skills 0 to 999.
    EXPECT_EQ(log[1].bytes.size(), 30000u);
    // Record 7 of the extended table is skill 107, which has no default row, so it shows the
    // template's first eight bytes.
    EXPECT_EQ(form.memory.peek(ExtendedSkillTable + 108 * 7, 8),
              (Bytes{0x0C, 0xC9, 0x79, 0x00, 0xB7, 0x73, 0xBC, 0x57}));
    // Skill 500 has no row either: its twelve slots are FFFF, meaning no effect, and its six flags
    // are zero.
    EXPECT_EQ(form.memory.peek(combo(500), 30), [] {
        Bytes b(24, 0xFF);
        b.resize(30, 0);
        return b;
    }());

    // Skill 0: its name, level, category, six effects and mask.
    EXPECT_EQ(form.memory.peek(record(0) + 4, 24), gbk("飞将", 24));
    EXPECT_EQ(form.memory.peek32(record(0) + 96), 4u);
    EXPECT_EQ(form.memory.peek32(record(0) + 100), 0u);
    // Effect 0 is a real effect and is stored as 0, which is why an unused slot has to be FFFF.
    // The fourteen bytes are the six effects of skill 0 and the first unused slot after them.
    EXPECT_EQ(form.memory.peek(combo(0), 14), (Bytes{0, 0, 1, 0, 35, 0, 36, 0, 37, 0, 38, 0, 0xFF, 0xFF}));
    // The mask OOOOXX becomes one byte per letter, 1 for O and 0 for X.
    EXPECT_EQ(form.memory.peek(combo(0) + 24, 6), (Bytes{1, 1, 1, 1, 0, 0}));
    EXPECT_EQ(form.memory.peek(record(0), 4), (Bytes{0xAA, 0xAA, 0xAA, 0xAA})) << "the head stays the game's";
    // An entry here is eight bytes: the skill number in four, low byte first, then the first four
    // bytes of the name.
    EXPECT_EQ(form.memory.peek(SkillNamePrefixTable, 8), (Bytes{0, 0, 0, 0, 0xB7, 0xC9, 0xBD, 0xAB}));
    EXPECT_EQ(form.memory.peek32(record(2) + 96), 3u);
    // The category is stored as its place among the nine, counted from zero, so the ninth is 8.
    EXPECT_EQ(form.memory.peek32(record(99) + 100), 8u);

    // The default lines 4-98 carry no effects: the game keeps those skills.
    for (int k : {4, 50, 98}) {
        EXPECT_FALSE(wroteAt(record(k) + 4)) << k;
        EXPECT_FALSE(wroteAt(SkillNamePrefixTable + 8 * k)) << k;
    }
    // Skill 255 in the extended table: four blanks, level 0, category 0.
    EXPECT_EQ(form.memory.peek(record(255), 13), (Bytes{0x0C, 0xC9, 0x79, 0x00, ' ', ' ', ' ', ' ', 0, 0, 0, 0, 0}));
    EXPECT_EQ(form.memory.peek32(record(255) + 96), 0u);
    EXPECT_FALSE(DefaultSkillsComplete(form.LstVwSkill.items()));
}

TEST_F(SkillPageTest, FieldsOfARowAsTheGameReceivesThem)
{
    struct Case {
        std::string line;
        int number;
        Bytes name;  // 9 bytes at +4
        std::uint32_t category;
        Bytes slots;  // first six bytes of the combination record
        Bytes flags;
    };
    // The first case shows the slots low byte first: 59999 is EA5F and is stored as 5F EA. The
    // second has an eight-byte name, the longest that fits, and small letters o, which set no
    // flag. The third shows that +5 is read as 5 and that a mask of two letters leaves the other
    // four flags at zero.
    const std::vector<Case> cases = {
        {"120,abcdefgh,d,关系,2,0,59999,1500,,,,,,,,,,OXOXOX,",
         120,
         gbk("abcdefgh", 9),
         8,
         {0, 0, 0x5F, 0xEA, 0xDC, 0x05},
         {1, 0, 1, 0, 1, 0}},
        {"121,将将将将,d,攻击,2,7,,,,,,,,,,,,oooooo,",
         121,
         gbk("将将将将", 9),
         1,
         {7, 0, 0xFF, 0xFF, 0xFF, 0xFF},
         {0, 0, 0, 0, 0, 0}},
        {"122,n,d,计略,2,+5,,,,,,,,,,,,OO,", 122, gbk("n", 9), 3, {5, 0, 0xFF, 0xFF, 0xFF, 0xFF}, {1, 1, 0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        setRows({c.line});
        form.memory.clearLog();
        apply();
        SCOPED_TRACE(c.line);
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_EQ(form.memory.peek(record(c.number) + 4, 9), c.name);
        // Together with the nine bytes above this covers the name field to its end: 4 + 9 = 13 and
        // 13 + 15 = 28, where the description starts.
        EXPECT_EQ(form.memory.peek(record(c.number) + 13, 15), Bytes(15, 0));
        EXPECT_EQ(form.memory.peek32(record(c.number) + 96), 2u);
        EXPECT_EQ(form.memory.peek32(record(c.number) + 100), c.category);
        EXPECT_EQ(form.memory.peek(combo(c.number), 6), c.slots);
        EXPECT_EQ(form.memory.peek(combo(c.number) + 24, 6), c.flags);
    }

    // A description of 66 bytes keeps zeros after it.
    setRows({"130,n," + std::string(66, 'x') + ",行军,1,1,,,,,,,,,,,,XXXXXX,"});
    apply();
    Bytes description(66, 'x');
    description.resize(68, 0);
    EXPECT_EQ(form.memory.peek(record(130) + 28, 68), description);
}

// A complete row with a field the game's tables cannot take as it stands
// (one that came in past the files' checks) is cut to nothing: it is left out
// as an incomplete row is, the game's own skill or the template stays, and
// the apply's box names the skill and the field with what would fit.
TEST_F(SkillPageTest, ARowWithAFieldThatDoesNotFitIsNotWrittenAndTheBoxSaysSo)
{
    struct Case {
        std::string line;
        std::string field;  // as the box names it
    };
    // Each line breaks one limit, mostly by the smallest step: 9 bytes against 8, 67 against 66.
    // 65537 matters because its low 16 bits are 1, so cutting it to a slot would name effect 1.
    // The last case uses skill 5 to reach the branch for the game's own table; the others are
    // above 99.
    const std::vector<Case> cases = {
        {"120,abcdefghi,d,关系,2,1,,,,,,,,,,,,OXOXOX,", "名称“abcdefghi”共9字节，超出8字节"},
        {"121,将将将将将,d,关系,2,1,,,,,,,,,,,,OXOXOX,", "名称“将将将将将”共10字节，超出8字节"},
        {"122,甲\u0E01,d,关系,2,1,,,,,,,,,,,,OXOXOX,", "名称“甲\u0E01”含有GBK编码没有的字符"},
        {"123,n," + std::string(67, 'x') + ",关系,2,1,,,,,,,,,,,,OXOXOX,",
         "说明“" + std::string(67, 'x') + "”共67字节，超出66字节"},
        {"124,n,d,无此类,2,1,,,,,,,,,,,,OXOXOX,",
         "类型“无此类”不是行军、攻击、防御、计略、补助、内政、收入、灾害、关系之一"},
        {"125,n,d,关系,2,1,-1,,,,,,,,,,,OXOXOX,", "组合2“-1”不是0～59999的特技效果编号"},
        {"126,n,d,关系,2,1,,,,,,,,,,,70000,OXOXOX,", "组合12“70000”不是0～59999的特技效果编号"},
        {"127,n,d,关系,2,x,5,,,,,,,,,,,OXOXOX,", "组合1“x”不是0～59999的特技效果编号"},
        {"5,n,d,关系,2,65537,,,,,,,,,,,,OXOXOX,", "组合1“65537”不是0～59999的特技效果编号"},
    };
    for (const Case &c : cases) {
        // The good row of skill 3 comes first, to show that one unfit row does not stop the rest.
        // The row under test is therefore item 1.
        setRows({"3,a,d,行军,2,1,,,,,,,,,,,,OXXXXX,", c.line});
        // stoi stops at the first comma, so it yields the skill number of the line.
        const int number = std::stoi(c.line);
        // The memory is kept between cases, but the log must hold this apply alone, since wroteAt
        // searches the whole log.
        form.memory.clearLog();
        ui.messages.clear();
        apply();
        SCOPED_TRACE(c.line);
        const std::string name = form.LstVwSkill.item(1).SubItems[0];
        EXPECT_EQ(ui.messages, std::vector<std::string>{
                                   "特技表中有1个特技的数据不合游戏的特技表，没有写入（0～99号特技保持游戏原有的"
                                   "数据，100号以后的特技为“新增”）：\n特技" +
                                   std::to_string(number) + "【" + name + "】的" + c.field});
        EXPECT_EQ(form.memory.peek(record(3) + 4, 2), gbk("a", 2)) << "the other rows go in";
        if (number < 100) {
            // Checked in the log because nothing lays a template over the game's own table; the
            // name and the prefix entry must both stay unwritten.
            EXPECT_FALSE(wroteAt(record(number) + 4));
            EXPECT_FALSE(wroteAt(SkillNamePrefixTable + 8 * number));
        } else {
            // The whole-table write puts the template back on each apply, so a skipped row shows
            // the template's eight bytes and then 100 zeros, to the end of the 108.
            EXPECT_EQ(form.memory.peek(record(number), 8), (Bytes{0x0C, 0xC9, 0x79, 0x00, 0xB7, 0x73, 0xBC, 0x57}));
            EXPECT_EQ(form.memory.peek(record(number) + 8, 100), Bytes(100, 0));
        }
        Bytes none(24, 0xFF);
        none.resize(30, 0);
        // The combination record is emptied for skill 5 too: its name and values stay the game's,
        // but this table is written whole for both ranges.
        EXPECT_EQ(form.memory.peek(combo(number), 30), none);
    }
    // Rows 0-99 count as complete for the extended skill code only when
    // they go in.
    std::vector<forms::ListItem> rows;
    for (int n = 0; n < 100; ++n)
        rows.push_back(ReadSkillLine(std::to_string(n) + ",n,d,行军,2,1,,,,,,,,,,,,OOOOOO,"));
    // One above the highest effect, 59999. The row has every field filled, so it fails on the
    // value alone, and one such row is enough to make the set incomplete.
    rows[42].SubItems[SkillItem::FirstEffect] = "60000";
    EXPECT_FALSE(DefaultSkillsComplete(rows));
}

TEST_F(SkillPageTest, TextConversionFollowsTheSwitch)
{
    setRows({"5,飞将,中国,攻击,3,1,,,,,,,,,,,,XXXXXX,"});
    // Both passes use the same form and row, so the second also shows that the switch is read at
    // each apply.
    for (bool convert : {false, true}) {
        form.convertText = convert;
        apply();
        EXPECT_EQ(form.memory.peek(record(5) + 4, 9), gbk("飞将", 9, convert)) << convert;
        EXPECT_EQ(form.memory.peek(record(5) + 28, 6), gbk("中国", 6, convert)) << convert;
        // Expected entry of skill 5, at 8 * 5 = 40: the number is never converted, while the four
        // name bytes follow the switch.
        Bytes prefix{5, 0, 0, 0};
        Bytes name = gbk("飞将", 4, convert);
        prefix.insert(prefix.end(), name.begin(), name.end());
        EXPECT_EQ(form.memory.peek(SkillNamePrefixTable + 40, 8), prefix) << convert;
    }
    // Guards the test itself: if both encodings gave the same bytes for this name, the loop above
    // would pass without a conversion.
    EXPECT_NE(gbk("飞将", 4, true), gbk("飞将", 4, false));
}

// Skill 12 stands twice with different names, levels and effects, so the values read back show
// which row was used. Row 50 guards against finding skill 5 by the start of the text.
TEST_F(SkillPageTest, RowsAreFoundByTheirExactNumberAndTheFirstOfARepeatedOneWins)
{
    setRows({"12,first,d,行军,2,1,,,,,,,,,,,,OXXXXX,", "12,second,d,行军,3,2,,,,,,,,,,,,XOXXXX,",
             "50,fifty,d,行军,4,3,,,,,,,,,,,,XXOXXX,"});
    apply();
    EXPECT_EQ(form.memory.peek(record(12) + 4, 9), gbk("first", 9));
    EXPECT_EQ(form.memory.peek32(record(12) + 96), 2u);
    EXPECT_FALSE(wroteAt(record(5) + 4)) << "row 50 is not the row of skill 5";
    EXPECT_EQ(form.memory.peek(combo(5), 2), (Bytes{0xFF, 0xFF}));
    EXPECT_EQ(form.memory.peek(record(50) + 4, 9), gbk("fifty", 9));
}

// A bad level is treated more strictly than the other unfit fields. Those leave out one row and
// let the rest go in; this one throws before the two whole tables are written, so the valid row of
// skill 3 does not reach the game either.
TEST_F(SkillPageTest, ALevelThatIsNoNumberRefusesTheTableBeforeAnyWrite)
{
    setRows({"3,a,d,行军,2,1,,,,,,,,,,,,OXXXXX,", "7,坏,d,行军,x,1,,,,,,,,,,,,OXXXXX,"});
    EXPECT_THROW(apply(), common::ValidationFailed);
    EXPECT_TRUE(form.memory.log().empty());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].find("特技7【坏】"), std::string::npos) << ui.messages[0];
}

TEST(SkillRows, CompleteRows)
{
    // The first line has effect 0 alone, which counts as an effect and not as blank. Skill 255
    // passes without category or effects, 1000 is beyond the range, and 04 fails because the
    // number must be written without a leading zero. The last line ends before its mask.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"0,飞将,d,行军,4,0,,,,,,,,,,,,OOOOXX,", true}, {"4,推进,,,,,,,,,,,,,,,,,", false},
        {"4,推进,d,,4,1,,,,,,,,,,,,OOOOXX,", false},     // no category
        {"4,推进,d,行军,4,,,,,,,,,,,,,OOOOXX,", false},  // no effect
        {"4,推进,d,行军,,1,,,,,,,,,,,,OOOOXX,", false},  // no level
        {"4,推进,d,行军,4,1,,,,,,,,,,,,,", false},       // no mask
        {"255,    ,d,,0,,,,,,,,,,,,,XXXXXX,", true},    {"1000,x,d,行军,4,1,,,,,,,,,,,,OOOOXX,", false},
        {"04,x,d,行军,4,1,,,,,,,,,,,,OOOOXX,", false},  {"4,x,d,行军,4,1,", false},
    };
    for (const auto &[line, complete] : cases)
        EXPECT_EQ(SkillRowComplete(ReadSkillLine(line)), complete) << line;
}

TEST(SkillRows, ACompleteDefaultSetEnablesTheExtendedSkills)
{
    std::vector<forms::ListItem> rows;
    for (int n = 0; n < 100; ++n)
        rows.push_back(ReadSkillLine(std::to_string(n) + ",n,d,行军,2,1,,,,,,,,,,,,OOOOOO,"));
    EXPECT_TRUE(DefaultSkillsComplete(rows));
    // Index 4 is the first effect, after name, description, category and level. Without it row 42
    // has no effect left, and a single incomplete row makes the whole set incomplete.
    rows[42].SubItems[4].clear();
    EXPECT_FALSE(DefaultSkillsComplete(rows));
}

// Exports the list, empties it and imports the same file, then compares row by row. The added
// skill 300 goes after 255, so the list is already in the number order the import produces.
TEST_F(SkillPageTest, FilesExportAndImportExactly)
{
    form.LstVwSkill.mutableItem(4) = ReadSkillLine("4,推进,说明,攻击,2,9,,,,,,,,,,,,OOXXXX,");
    form.LstVwSkill.add() = ReadSkillLine("300,新,新说明,收入,1,3,4,,,,,,,,,,,XXXXXO,");
    const auto before = form.LstVwSkill.items();

    ui.fileAnswers.push_back(path("a.vskl"));
    form.SpBtnSkillExportClick();
    const std::string bytes = readFile("a.vskl");
    const std::string first = common::Utf8ToGbk(
        "0,飞将,於陆上时不考虑ＺＯＣ、对武力低的敌部队施展战法成功时会心一击,行军,4,0,1,35,36,37,38,,,,,,,OOOOXX,\r\n");
    EXPECT_EQ(bytes.substr(0, first.size()), first);
    // The 101 default rows and the added one, with a line end after each, the last included.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 102);
    EXPECT_EQ(ui.fileDialogs.back().filterIndex, 1);

    // Empties the list, so the rows compared below can only have come from the file.
    setRows({});
    ui.fileAnswers.push_back(path("a.vskl"));
    form.SpBtnSkillImportClick();
    // The import asks before replacing even when the list is empty and no line is refused.
    ASSERT_EQ(ui.confirmations.size(), 1u);
    std::vector<forms::ListItem> after = form.LstVwSkill.items();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].Caption, before[i].Caption);
        EXPECT_EQ(after[i].SubItems, before[i].SubItems);
    }
    EXPECT_TRUE(ui.messages.empty());
}

// The import says which lines it refuses before it asks, a skill on two
// lines among them; the skills of refused lines keep their rows, and the
// game gets those rows and the lines taken.
TEST_F(SkillPageTest, ImportNamesRefusedLinesBeforeAskingAndTheirSkillsKeepTheirRows)
{
    writeFile("b.vskl", "\xEF\xBB\xBF"
                        "20,b,d,行军,2,1,,,,,,,,,,,,OXXXXX,\r\n"
                        "1000,x,d,行军,2,1,,,,,,,,,,,,OXXXXX,\r\n"
                        "7,abc\r\n"
                        "1,c,d,行军,高,1,,,,,,,,,,,,OXXXXX,\r\n"
                        "\r\n"
                        "3,a,d,行军,2,1,,,,,,,,,,,,OXXXXX,\r\n"
                        "2,first,d,行军,2,1,,,,,,,,,,,,OXXXXX,\r\n"
                        "2,second,d,行军,1,2,,,,,,,,,,,,XOXXXX,\r\n");
    const std::string question =
        "特技配置格式错误！文件 " + path("b.vskl") +
        " 中以下行不能导入：第2行（编号“1000”不是0～999的整数）、第3行（有1个字段，应有18个）、第4行（等级“高”不是整数）、"
        "第7行（编号“2”与第8行重复）、第8行（编号“2”与第7行重复）\n"
        "这些行的特技保持当前的配置；导入的特技配置将替换当前全部特技配置，确定要导入么？";
    const std::vector<forms::ListItem> before = form.LstVwSkill.items();
    // One scripted refusal serves the first import only. The second finds no scripted answer, and
    // its question is taken as a yes.
    ui.confirmAnswers.push_back(false);
    ui.fileAnswers.push_back(path("b.vskl"));
    form.SpBtnSkillImportClick();
    EXPECT_EQ(ui.confirmations, std::vector<std::string>{question});
    EXPECT_EQ(form.LstVwSkill.items(), before) << "cancelled: the list stays";

    ui.fileAnswers.push_back(path("b.vskl"));
    form.SpBtnSkillImportClick();
    EXPECT_EQ(ui.confirmations.size(), 2u);
    EXPECT_TRUE(ui.messages.empty()) << "told before the question, not after";
    const auto &lines = form.LstBxInitSkill.items();
    std::vector<std::string> rows;
    for (const forms::ListItem &row : form.LstVwSkill.items())
        rows.push_back(SkillLine(row));
    // Skills 1, 2 and 7 were on refused lines and keep their default rows; 3 and 20 come from the
    // file. Skill 1000 had no row to keep. The other default rows are gone, because the import
    // replaces the list, and the result is sorted by number.
    EXPECT_EQ(rows, (std::vector<std::string>{lines[1], lines[2], "3,a,d,行军,2,1,,,,,,,,,,,,OXXXXX,", lines[7],
                                              "20,b,d,行军,2,1,,,,,,,,,,,,OXXXXX,"}));

    // Skill 2 goes in as the list held it, neither of the file's lines.
    apply();
    // The values are those of the default line of skill 2: level 3 with effects 145 and 148. The
    // file's lines had level 2 with effect 1 and level 1 with effect 2, so either of them would
    // show.
    EXPECT_EQ(form.memory.peek(record(2) + 4, 9), gbk("强行", 9));
    EXPECT_EQ(form.memory.peek32(record(2) + 96), 3u);
    EXPECT_EQ(form.memory.peek(combo(2), 4), (Bytes{145, 0, 148, 0}));
    EXPECT_EQ(form.memory.peek(record(1) + 4, 9), gbk("遁走", 9));
    EXPECT_EQ(form.memory.peek(record(3) + 4, 9), gbk("a", 9));
    EXPECT_EQ(form.memory.peek(record(20) + 4, 9), gbk("b", 9));

    // A file that cannot be opened is reported as an error and leaves the five rows as they are.
    ui.fileAnswers.push_back(path("missing.vskl"));
    form.SpBtnSkillImportClick();
    EXPECT_EQ(form.LstVwSkill.count(), 5);
    EXPECT_EQ(ui.errors.size(), 1u);
}

// A file of which no line can be taken, or of no lines, changes nothing:
// no question, a message that says why.
TEST_F(SkillPageTest, AnImportThatCanTakeNothingChangesNothing)
{
    // Both lines of skill 12 are refused, not just the later one, and "130,x" is too short, so no
    // line remains to take.
    writeFile("bad.vskl", "\xEF\xBB\xBF"
                          "12,first,d,行军,2,1,,,,,,,,,,,,OXXXXX,\r\n"
                          "130,x\r\n"
                          "12,second,d,行军,3,2,,,,,,,,,,,,XOXXXX,\r\n");
    // A single blank line is no skill line, so this file counts as empty and gets the other
    // message.
    writeFile("empty.vskl", "\r\n");
    const std::vector<forms::ListItem> before = form.LstVwSkill.items();
    for (const char *name : {"bad.vskl", "empty.vskl"}) {
        ui.fileAnswers.push_back(path(name));
        form.SpBtnSkillImportClick();
    }
    EXPECT_TRUE(ui.confirmations.empty());
    EXPECT_EQ(ui.messages,
              (std::vector<std::string>{
                  "特技配置格式错误！文件 " + path("bad.vskl") +
                      " 中以下行不能导入：第1行（编号“12”与第3行重复）、第2行（有1个字段，应有18个）、"
                      "第3行（编号“12”与第1行重复）\n文件中没有可以导入的特技，特技列表没有改变。",
                  "文件 " + path("empty.vskl") + " 中没有特技配置，特技列表没有改变。"}));
    EXPECT_EQ(form.LstVwSkill.items(), before);
}

// A line is refused by the rule of what a row's fields hold, as the skill
// dialog keeps it, naming its field and what would fit: an effect beyond the
// effects 0-59999, a category that is none of the nine, a name or a
// description that the game's fields cannot hold as it stands. Nothing of
// such a line reaches the game's tables. An empty category is the
// placeholder row's and is taken.
TEST_F(SkillPageTest, ImportRefusesFieldsTheTablesCannotHold)
{
    struct Case {
        std::string line;
        std::string refused;  // the field as the message names it; empty when taken
    };
    // 65535 is refused because as FFFF it would read as an unused slot. The category with a blank
    // after it shows that fields are not trimmed before they are compared. Six characters of two
    // bytes make 12, over the limit of 8. The last two lines are taken, and are given out of
    // number order on purpose.
    const std::vector<Case> cases = {
        {"120,a,d,行军,2,65537,,,,,,,,,,,,OXXXXX,", "组合1“65537”不是0～59999的特技效果编号"},
        {"121,b,d,行军,2,3,60000,,,,,,,,,,,OXXXXX,", "组合2“60000”不是0～59999的特技效果编号"},
        {"122,c,d,行军,2,3,4,,,,,,,,,,-1,OXXXXX,", "组合12“-1”不是0～59999的特技效果编号"},
        {"123,e,d,未知,2,3,,,,,,,,,,,,OXXXXX,",
         "类型“未知”不是行军、攻击、防御、计略、补助、内政、收入、灾害、关系之一"},
        {"124,f,d,行军 ,2,3,,,,,,,,,,,,OXXXXX,",
         "类型“行军 ”不是行军、攻击、防御、计略、补助、内政、收入、灾害、关系之一"},
        {"126,一二三四五六,d,行军,2,3,,,,,,,,,,,,OXXXXX,", "名称“一二三四五六”共12字节，超出8字节"},
        {"127,甲\u0E01,d,行军,2,3,,,,,,,,,,,,OXXXXX,", "名称“甲\u0E01”含有GBK编码没有的字符"},
        {"128,g," + std::string(67, 'd') + ",行军,2,3,,,,,,,,,,,,OXXXXX,",
         "说明“" + std::string(67, 'd') + "”共67字节，超出66字节"},
        {"129,h,d,行军,2,3,65535,,,,,,,,,,,OXXXXX,", "组合2“65535”不是0～59999的特技效果编号"},
        {"255,    ,d,,0,,,,,,,,,,,,,XXXXXX,", ""},
        {"125,g,d,关系,2,59999,0,1000,,,,,,,,,,OOXXXX,", ""},
    };
    // The file and the expected message are built from the same cases, so the line numbers follow
    // the table: case i is line i + 1, and the entries are joined in file order.
    std::string file, message;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        file += cases[i].line + "\r\n";
        if (!cases[i].refused.empty())
            message +=
                (message.empty() ? "" : "、") + ("第" + std::to_string(i + 1) + "行（" + cases[i].refused + "）");
    }
    writeFile("c.vskl", "\xEF\xBB\xBF" + file);
    ui.fileAnswers.push_back(path("c.vskl"));
    form.SpBtnSkillImportClick();
    EXPECT_EQ(ui.confirmations,
              std::vector<std::string>{"特技配置格式错误！文件 " + path("c.vskl") + " 中以下行不能导入：" + message +
                                       "\n这些行的特技保持当前的配置；导入的特技配置将替换当前全部特技配置，确定要导入么？"});
    ASSERT_EQ(form.LstVwSkill.count(), 2);
    // Sorted by number, skill 125 from the last case comes before skill 255 from the one above it.
    EXPECT_EQ(SkillLine(form.LstVwSkill.item(0)), cases[10].line);
    EXPECT_EQ(SkillLine(form.LstVwSkill.item(1)), cases[9].line);

    // The refused numbers keep the template and no effect; the taken rows go
    // in as they stand.
    ui.messages.clear();
    apply();
    EXPECT_TRUE(ui.messages.empty());
    // None of these numbers is in the default list, so a refused line had no row to fall back on
    // and the template must show. 125 was taken and is checked below.
    for (int k = 120; k <= 129; ++k) {
        if (k == 125)
            continue;
        SCOPED_TRACE(k);
        EXPECT_EQ(form.memory.peek(record(k), 8), (Bytes{0x0C, 0xC9, 0x79, 0x00, 0xB7, 0x73, 0xBC, 0x57}));
        EXPECT_EQ(form.memory.peek(record(k) + 8, 100), Bytes(100, 0));
        Bytes none(24, 0xFF);
        none.resize(30, 0);
        EXPECT_EQ(form.memory.peek(combo(k), 30), none);
    }
    // Effects 59999, 0 and 1000 in the order of the line, then the first unused slot. The 0 in the
    // middle must not be mistaken for the end.
    EXPECT_EQ(form.memory.peek(combo(125), 8), (Bytes{0x5F, 0xEA, 0x00, 0x00, 0xE8, 0x03, 0xFF, 0xFF}));
    EXPECT_EQ(form.memory.peek32(record(255) + 100), 0u) << "an empty category is the first";
}

// Effects are numbered as the effect list numbers them: rows naming effects
// 0-59999 (of a loaded effect package) go out and come back whole; the import
// replaces the list, so a row it refused would be lost.
TEST_F(SkillPageTest, RowsWithEveryEffectNumberComeBackWhole)
{
    setRows({"100,a,d,行军,2,0,999,1000,1500,59999,,,,,,,,OXXXXX,", "101,b,d,攻击,1,1500,,,,,,,,,,,,XOXXXX,",
             "102,c,d,防御,3,59999,,,,,,,,,,,,XXOXXX,"});
    // A copy, not a reference, because the list is emptied before the comparison.
    const std::vector<forms::ListItem> before = form.LstVwSkill.items();
    ui.fileAnswers.push_back(path("e.vskl"));
    form.SpBtnSkillExportClick();
    setRows({});
    ui.fileAnswers.push_back(path("e.vskl"));
    form.SpBtnSkillImportClick();
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    ASSERT_EQ(form.LstVwSkill.count(), 3);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(SkillLine(form.LstVwSkill.item(r)), SkillLine(before[static_cast<std::size_t>(r)]));
}

TEST_F(SkillPageTest, DefaultResetOfTheSelectedRows)
{
    // Selects nothing; the default list is still loaded, so only the missing selection can stop
    // the reset.
    form.LstVwSkill.select(-1);
    form.SpBtnSkillDefaultClick();
    EXPECT_TRUE(ui.confirmations.empty()) << "no selection: nothing asked";

    // One row for each source of a reset value: skill 5 has its own default line, 120 has none and
    // gets the placeholder for new skills, and 255 has the default line after those of 0 to 99, at
    // index 100.
    setRows({Line5, "120,x,d,行军,3,1,,,,,,,,,,,,OOOOOO,", "255,y,d,行军,3,1,,,,,,,,,,,,OOOOOO,"});
    form.LstVwSkill.select(0);
    ui.confirmAnswers.push_back(false);
    form.SpBtnSkillDefaultClick();
    EXPECT_EQ(SkillLine(form.LstVwSkill.item(0)), Line5) << "cancelled";

    form.SpBtnSkillDefaultClick();
    EXPECT_EQ(SkillLine(form.LstVwSkill.item(0)), form.LstBxInitSkill.items()[5]);
    form.LstVwSkill.select(1);
    form.SpBtnSkillDefaultClick();
    EXPECT_EQ(SkillLine(form.LstVwSkill.item(1)), "120,新增,新增,,1,,,,,,,,,,,,,XXXXXX,");
    form.LstVwSkill.select(2);
    form.SpBtnSkillDefaultClick();
    EXPECT_EQ(SkillLine(form.LstVwSkill.item(2)), form.LstBxInitSkill.items()[100]);
    // One question for the cancelled reset and one for each of the three that went through; the
    // click without a selection adds none.
    EXPECT_EQ(ui.confirmations, std::vector<std::string>(4, "选中特技当前的配置将丢失，确定要初始化选中特技么？"));
}

// Several selected rows: the delete and the reset act on each that they
// can, ask only about those and say how many stay; with none, they refuse
// without asking.
TEST_F(SkillPageTest, DeleteAndResetActOnEverySelectedRowAndAskOnlyWhatCanBeDone)
{
    const std::string line120 = "120,x,d,行军,3,1,,,,,,,,,,,,OOOOOO,", line130 = "130,y,d,攻击,2,3,,,,,,,,,,,,XOOOOO,";
    // Sets the mark of every row, so a new call also clears the rows selected before.
    const auto select = [this](std::vector<std::string> captions) {
        for (forms::ListItem &row : form.LstVwSkill.mutableItems())
            row.Selected = std::find(captions.begin(), captions.end(), row.Caption) != captions.end();
    };
    const auto has = [this](const std::string &caption) {
        const auto &items = form.LstVwSkill.items();
        return std::any_of(items.begin(), items.end(), [&](const forms::ListItem &r) { return r.Caption == caption; });
    };
    // The row abc could not come from an import; it is set directly to show how the two commands
    // treat a number they cannot read.
    setRows({Line5, "6,z,d,行军,3,1,,,,,,,,,,,,OOOOOO,", line120, line130, "abc,w,d,行军,3,1,,,,,,,,,,,,OOOOOO,"});

    // Only rows 0-99 selected: refused, nothing asked.
    select({"5", "6"});
    form.NSkillDeleteClick();
    EXPECT_TRUE(ui.confirmations.empty());
    EXPECT_EQ(ui.messages, std::vector<std::string>{"不能删除100号以前的原始特技！"});
    EXPECT_EQ(form.LstVwSkill.count(), 5);

    // Only a row that is no number: the reset refuses it without asking.
    select({"abc"});
    form.SpBtnSkillDefaultClick();
    EXPECT_TRUE(ui.confirmations.empty());
    EXPECT_EQ(ui.messages.back(), "选中特技的编号不是0～999的整数，无法初始化！");

    // The reset of 5, 120 and abc resets 5 and 120 and says that abc stays.
    select({"5", "120", "abc"});
    form.SpBtnSkillDefaultClick();
    EXPECT_EQ(ui.confirmations, std::vector<std::string>{"选中的特技中有1个的编号不是0～999的整数，无法初始化，将保持原样。\n"
                                                         "选中特技当前的配置将丢失，确定要初始化选中特技么？"});
    EXPECT_EQ(SkillLine(form.LstVwSkill.item(0)), form.LstBxInitSkill.items()[5]);
    EXPECT_EQ(SkillLine(form.LstVwSkill.item(2)), "120,新增,新增,,1,,,,,,,,,,,,,XXXXXX,");
    EXPECT_EQ(SkillLine(form.LstVwSkill.item(3)), line130) << "not selected";
    // Its old name shows that the row was passed over, not reset to the placeholder.
    EXPECT_EQ(form.LstVwSkill.item(4).SubItems[SkillItem::Name], "w");

    // The delete of 5, 6, 120, 130 and abc: cancelled, then the three go.
    setRows({Line5, "6,z,d,行军,3,1,,,,,,,,,,,,OOOOOO,", line120, line130, "abc,w,d,行军,3,1,,,,,,,,,,,,OOOOOO,"});
    select({"5", "6", "120", "130", "abc"});
    ui.confirmations.clear();
    ui.confirmAnswers.push_back(false);
    form.NSkillDeleteClick();
    EXPECT_EQ(form.LstVwSkill.count(), 5) << "cancelled";
    form.NSkillDeleteClick();
    // Only 5 and 6 are counted as staying. The row abc is not one of skills 0 to 99, so it can be
    // deleted although it cannot be reset. The same text appears twice, for the cancelled and the
    // confirmed click.
    EXPECT_EQ(ui.confirmations,
              std::vector<std::string>(2, "选中的特技中有2个是100号以前的原始特技，不能删除，将保留。\n"
                                          "删除后无法恢复，确定要删除选中特技么？"));
    EXPECT_TRUE(has("5") && has("6"));
    EXPECT_FALSE(has("120") || has("130") || has("abc"));
    EXPECT_EQ(form.LstVwSkill.count(), 2);

    // The game gets the rows as they are now: 120 and 130 are gone.
    apply();
    // Deleted skills above 99 fall back to the template and to empty slots, because the apply
    // writes from the list as it stands.
    EXPECT_EQ(form.memory.peek(record(120), 8), (Bytes{0x0C, 0xC9, 0x79, 0x00, 0xB7, 0x73, 0xBC, 0x57}));
    EXPECT_EQ(form.memory.peek(combo(130), 2), (Bytes{0xFF, 0xFF}));
    EXPECT_EQ(form.memory.peek(record(5) + 4, 9), gbk("操舵", 9));
}

TEST_F(SkillPageTest, DeleteAsksFirstAndKeepsTheGameSkills)
{
    // Added after the default rows, so it is the last row and 255 the one before it.
    form.LstVwSkill.add() = ReadSkillLine("120,x,d,行军,3,1,,,,,,,,,,,,OOOOOO,");
    const int rows = form.LstVwSkill.count();
    form.LstVwSkill.select(-1);
    form.NSkillDeleteClick();
    EXPECT_TRUE(ui.confirmations.empty()) << "no selection: nothing asked";

    // In the default list the index equals the number up to 99, so this is skill 5.
    form.LstVwSkill.select(5);
    form.NSkillDeleteClick();
    EXPECT_TRUE(ui.confirmations.empty()) << "refused without a question";
    EXPECT_EQ(ui.messages, std::vector<std::string>{"不能删除100号以前的原始特技！"});
    EXPECT_EQ(form.LstVwSkill.count(), rows);

    form.LstVwSkill.select(rows - 1);
    ui.confirmAnswers.push_back(false);
    form.NSkillDeleteClick();
    EXPECT_EQ(form.LstVwSkill.count(), rows) << "cancelled";
    form.NSkillDeleteClick();
    // No line about rows that stay comes before the question, since the only selected row can be
    // deleted.
    EXPECT_EQ(ui.confirmations, std::vector<std::string>(2, "删除后无法恢复，确定要删除选中特技么？"));
    EXPECT_EQ(form.LstVwSkill.count(), rows - 1);
    // With one row fewer, rows - 2 is now the last index, so finding 255 there shows that the
    // selected row went and not its neighbour.
    EXPECT_EQ(form.LstVwSkill.item(rows - 2).Caption, "255");
}
