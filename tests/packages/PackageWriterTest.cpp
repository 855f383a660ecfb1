// The writers into the game: value bytes of each parameter type, code
// entries, log lines, and the log file.
#include "packages/PackageWriter.h"
#include "common/Commonfunction.h"
#include "common/GameText.h"
#include "common/TextCodec.h"
#include "tests/packages/PagesFixture.h"

#include <fstream>
#include <cstdio>
#include <ctime>
#include <latch>
#include <thread>
#include <unistd.h>

using namespace packages;
using testsupport::WriteRecord;

namespace {

// Sets only what the byte and write tests depend on and leaves every other field at its default.
// The name P is the one the expected log lines carry, and passing two addresses makes one
// parameter produce two writes.
TCustomModifyParam makeParam(std::string type, int length, std::vector<std::string> addresses = {"500000"})
{
    TCustomModifyParam p;
    p.Name = "P";
    p.Type = std::move(type);
    p.Length = length;
    p.Addresses = std::move(addresses);
    return p;
}

std::vector<std::uint8_t> bytesOf(const TCustomModifyParam &p, bool convert = false)
{
    auto out = PrepareParamBytes(p, convert);
    // A refused parameter comes back as the single byte EE, which none of the expectations below
    // contains, so a refusal cannot pass for an empty value.
    return out ? out->bytes : std::vector<std::uint8_t>{0xEE};
}

}  // namespace

TEST(ParamBytes, EachTypeByLength)
{
    TCustomModifyParam n = makeParam("Number", 1);
    // The lower limit of -200 plays no part in the bytes: 200 goes out as C8, and -128 below as
    // 80, so a one-byte place takes a number in either its unsigned or its signed reading.
    n.Min = -200;
    n.Value = 200;
    EXPECT_EQ(bytesOf(n), (std::vector<std::uint8_t>{0xC8}));
    n.Value = -128;
    EXPECT_EQ(bytesOf(n), (std::vector<std::uint8_t>{0x80}));
    // In a place wider than a four-byte integer the extra bytes follow the sign: -2 is FE followed
    // by FF to the end, while 200 is C8 followed by zeros.
    n.Length = 6;
    n.Value = -2;
    EXPECT_EQ(bytesOf(n), (std::vector<std::uint8_t>{0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})) << "sign-extended";
    n.Value = 200;
    EXPECT_EQ(bytesOf(n), (std::vector<std::uint8_t>{0xC8, 0, 0, 0, 0, 0}));

    TCustomModifyParam f = makeParam("Float", 4);
    // The factor is applied before the value is encoded: 0.75 * 2 = 1.5, which is 3FC00000 as a
    // 32-bit float and is stored low byte first.
    f.FloatValue = 0.75f;
    f.Calc = "k";
    f.CalcK = 2;
    EXPECT_EQ(bytesOf(f), (std::vector<std::uint8_t>{0x00, 0x00, 0xC0, 0x3F})) << "1.5 after the transform";

    TCustomModifyParam s = makeParam("String", 8);
    s.StringValue = "abc";
    EXPECT_EQ(bytesOf(s), (std::vector<std::uint8_t>{'a', 'b', 'c', 0, 0, 0, 0, 0}));
    s.StringValue = "abcdefg";
    EXPECT_EQ(bytesOf(s), (std::vector<std::uint8_t>{'a', 'b', 'c', 'd', 'e', 'f', 'g', 0}))
        << "the zero fills the place";
    s.StringValue = "名";
    // The expected bytes come from the codec itself, so this checks that the conversion is applied
    // and that the zero follows the two bytes, not that the conversion table is right.
    std::string big5 = common::GbkToBig5(common::Utf8ToGbk("名"), true);
    auto converted = bytesOf(s, true);
    EXPECT_EQ(converted[0], static_cast<std::uint8_t>(big5[0]));
    EXPECT_EQ(converted[1], static_cast<std::uint8_t>(big5[1]));
    EXPECT_EQ(converted[2], 0);
    // GBK's euro sign: the one byte 80 in GBK, "?" in Big5; the log's value
    // is what went in.
    s.StringValue = "€名";
    EXPECT_EQ(bytesOf(s), (std::vector<std::uint8_t>{0x80, 0xC3, 0xFB, 0, 0, 0, 0, 0}));
    EXPECT_EQ(PrepareParamBytes(s, false)->logText, "€名");
    EXPECT_EQ(bytesOf(s, true), (std::vector<std::uint8_t>{'?', static_cast<std::uint8_t>(big5[0]),
                                                            static_cast<std::uint8_t>(big5[1]), 0, 0, 0, 0, 0}));
    EXPECT_EQ(PrepareParamBytes(s, true)->logText, "?名");

    TCustomModifyParam v = makeParam("ValueList", 4);
    v.ItemNames = {"a", "b", "c"};
    // The item values are hex text, and a lone digit is a byte of its own: "1 2" gives 01 02.
    // Commas, semicolons and the ideographic space U+3000 separate bytes just as a blank does, so
    // the third item gives 8B 4C 0A, and zeros fill the place up to its length.
    v.ItemValues = {"00", "1 2", "8b,4c\u3000;0A"};
    v.Value = 1;
    EXPECT_EQ(bytesOf(v), (std::vector<std::uint8_t>{0x01, 0x02, 0, 0}));
    v.Value = 2;
    EXPECT_EQ(bytesOf(v), (std::vector<std::uint8_t>{0x8B, 0x4C, 0x0A, 0}));
    v.Value = 3;
    EXPECT_FALSE(PrepareParamBytes(v, false)) << "an index outside the list gives no bytes";
    v.Value = -1;
    EXPECT_FALSE(PrepareParamBytes(v, false));

    TCustomModifyParam m = makeParam("MultiCheck", 1);
    // Entry i sets bit i, so entries 0 and 3 give 1 + 8 = 09. Entries 8 and 9 have no bit in a
    // one-byte place, which is allowed because both are "0".
    m.ItemValues = {"1", "0", "0", "1", "0", "0", "0", "0", "0", "0"};
    EXPECT_EQ(bytesOf(m), (std::vector<std::uint8_t>{0x09})) << "unset entries beyond the byte need no room";

    // Type names are matched with their case: "number" is not "Number" and gives no bytes.
    EXPECT_FALSE(PrepareParamBytes(makeParam("number", 4), false));
}

TEST(PackageWriter, CodesAndParamsWithTheirLogLines)
{
    testsupport::FakeGameMemory memory;
    // The writer reaches the game through this function, which refers to the local fake, so the
    // fake is declared first and outlives the writer.
    game::PatchWriter writer([&] { return &memory; });
    ApplyLog log;
    PackageWriteTarget target{writer, false, log};

    TCustomModifyCode code;
    code.Description = "补丁";
    // The empty address in the middle is passed over: it gives neither a write nor a log line, and
    // the address after it is still written.
    code.Addresses = {"ABCDEF", "", "ABCE00"};
    WriteCodeEntry(target, code, "90 EB");
    WriteCodeEntry(target, code, "1 2\t3\r\n4");  // every byte of it
    WriteCodeEntry(target, code, " \r\n");        // gives no byte
    EXPECT_THROW(WriteCodeEntry(target, code, "90 EB 909"), common::HexFormatError) << "not even its whole bytes";

    TCustomModifyParam p = makeParam("Number", 2, {"500000", "500010"});
    p.Value = 0x1234;
    WriteParam(target, p);
    // A length of 0 writes nothing to memory, yet it still gets its log line, with 0 bytes.
    TCustomModifyParam zero = makeParam("Number", 0);
    WriteParam(target, zero);
    // The list has no items, so index 5 selects nothing. This is not an exception: the reason goes
    // into the log line and into the target's unwritten list, and the caller can go on.
    TCustomModifyParam list = makeParam("ValueList", 1);
    list.Value = 5;
    WriteParam(target, list);

    // The records are compared in order, each entry address by address. No third pair of 90 EB
    // appears, so the malformed code threw before its first write.
    EXPECT_EQ(memory.log(), (std::vector<WriteRecord>{{0xABCDEF, {0x90, 0xEB}},
                                                      {0xABCE00, {0x90, 0xEB}},
                                                      {0xABCDEF, {0x01, 0x02, 0x03, 0x04}},
                                                      {0xABCE00, {0x01, 0x02, 0x03, 0x04}},
                                                      {0x500000, {0x34, 0x12}},
                                                      {0x500010, {0x34, 0x12}}}));
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "写入补丁[ABCDEF] - 90 EB (2字节)",
                               "写入补丁[ABCE00] - 90 EB (2字节)",
                               "写入补丁[ABCDEF] - 01 02 03 04 (4字节)",
                               "写入补丁[ABCE00] - 01 02 03 04 (4字节)",
                               "写入参数P[500000] - 4660 (2字节)",
                               "写入参数P[500010] - 4660 (2字节)",
                               "写入参数P[500000] - 0 (0字节)",
                               "未写入参数P[500000] - 参数P的值5不是其选项的序号（共0项）",
                           }));
    EXPECT_EQ(target.unwritten, std::vector<std::string>{"参数P的值5不是其选项的序号（共0项）"});

    // The address is parsed even though the type Unknown would give no bytes, so a bad address is
    // reported whatever the type.
    TCustomModifyParam bad = makeParam("Unknown", 4, {"12G"});
    EXPECT_THROW(WriteParam(target, bad), common::HexFormatError) << "checked for every type";

    // The first failed write ends the writing: the lines after it say that
    // their bytes were not tried.
    memory.failWrites = true;
    // This step comes last because the failure ends the writing for this writer: ABCDEF fails, and
    // ABCE00 is then logged as not tried.
    WriteCodeEntry(target, code, "C3");
    EXPECT_EQ(log.lines()[log.lines().size() - 2], "写入补丁[ABCDEF] - C3 (1字节) - 写入失败！");
    EXPECT_EQ(log.lines().back(), "写入补丁[ABCE00] - C3 (1字节) - 未写入（此前一处写入失败，写入已中止）");
    EXPECT_TRUE(writer.writingEnded());
}

TEST(ApplyLogFile, CreatesItsFolderAndWritesGbkLines)
{
    // The process id keeps test runs going on at the same time out of each other's folder. Only
    // the program folder is created here; the log folder inside it is left for save to make.
    auto dir = std::filesystem::temp_directory_path() / ("varn-log-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    ApplyLog log;
    log.add("开始写入特技效果...");
    log.add("写入特技效果成功！");
    auto path = log.save(dir.string(), "ApplySkillEffect");
    ASSERT_TRUE(path);
    std::string name = std::filesystem::path(*path).filename().string();
    EXPECT_EQ(name.rfind("ApplySkillEffect", 0), 0u);
    // The stamp has 13 digits, two each for month, day, hour, minute and second and three for the
    // milliseconds; ".log" adds the other 4.
    EXPECT_EQ(name.size(), std::string("ApplySkillEffect").size() + 13 + 4);
    // Binary mode keeps the CR LF line ends as they stand in the file.
    std::ifstream in(*path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, common::Utf8ToGbk("开始写入特技效果...\r\n写入特技效果成功！\r\n"));
    std::filesystem::remove_all(dir);
}

TEST(ApplyLogFile, ALogNeverReplacesAnotherOfTheSameStamp)
{
    auto dir = std::filesystem::temp_directory_path() / ("varn-logs-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "log");
    // Every name the next few seconds can stamp is taken already, as by a
    // log saved within the same millisecond.
    std::time_t now = std::time(nullptr);
    // Three seconds of 1000 milliseconds each make 3000 taken names, starting from the current
    // second.
    for (std::time_t t = now; t < now + 3; ++t) {
        std::tm local{};
        localtime_r(&t, &local);
        for (int ms = 0; ms < 1000; ++ms) {
            char name[64];
            std::snprintf(name, sizeof name, "ApplyCMP%02d%02d%02d%02d%02d%03d.log", local.tm_mon + 1, local.tm_mday,
                          local.tm_hour, local.tm_min, local.tm_sec, ms);
            // The temporary stream is closed at the end of the statement, so the contents are on
            // disk before either log is saved.
            std::ofstream(dir / "log" / name) << "earlier";
        }
    }
    // Two logs saved at the same moment (two instances of the program) race
    // for the same free names: each keeps its own.
    ApplyLog logs[2];
    logs[0].add("later");
    logs[1].add("at once");
    std::optional<std::string> paths[2];
    // Each thread waits until both have arrived, so the two calls to save start as close together
    // as possible.
    std::latch start(2);
    {
        // The inner block makes the jthread join at its closing brace, so paths[1] is set before
        // it is read below.
        std::jthread other([&] {
            start.arrive_and_wait();
            paths[1] = logs[1].save(dir.string(), "ApplyCMP");
        });
        start.arrive_and_wait();
        paths[0] = logs[0].save(dir.string(), "ApplyCMP");
    }
    ASSERT_TRUE(paths[0] && paths[1]);
    EXPECT_NE(*paths[0], *paths[1]);
    // Counting by content as well as by number shows both kinds of loss: an overwritten log would
    // lower the 3000, and a leftover file would raise the total above 3000 + 2.
    std::size_t earlier = 0, files = 0;
    for (const auto &entry : std::filesystem::directory_iterator(dir / "log")) {
        std::ifstream in(entry.path());
        std::string text((std::istreambuf_iterator<char>(in)), {});
        earlier += text == "earlier";
        ++files;
    }
    EXPECT_EQ(earlier, 3000u);
    EXPECT_EQ(files, 3002u);  // no temporary file left
    // Each returned path must hold the line of its own log, which would fail if the two instances
    // had mixed up their names or contents.
    for (int n : {0, 1}) {
        std::ifstream in(*paths[n]);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(text, logs[n].lines()[0] + "\r\n");
    }
    std::filesystem::remove_all(dir);
}
