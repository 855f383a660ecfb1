// Parameters of length 0 (a package may give `<Length>0</Length>`), with the
// parameter writer built under the undefined-behaviour sanitizer: every type
// gives no bytes and copies nothing into the empty buffer, and the write
// moves nothing and still logs its line.
#include "packages/PackageWriter.h"
#include "tests/support/FakeGameMemory.h"

#include <gtest/gtest.h>

using namespace packages;

TEST(ZeroLengthParam, EveryTypeGivesNoBytesAndWritesNothing)
{
    testsupport::FakeGameMemory memory;
    game::PatchWriter writer([&] { return &memory; });
    ApplyLog log;
    PackageWriteTarget target{writer, false, log};
    for (const char *type : {"Number", "Float", "String", "ValueList", "MultiCheck"}) {
        SCOPED_TRACE(type);
        TCustomModifyParam p;
        p.Name = "P";
        p.Type = type;
        p.Length = 0;
        p.Addresses = {"500000"};
        p.Value = 0;
        p.StringValue = "abc";
        p.ItemNames = {"a"};
        p.ItemValues = {"1"};
        const auto bytes = PrepareParamBytes(p, false);
        ASSERT_TRUE(bytes);
        EXPECT_TRUE(bytes->bytes.empty());
        WriteParam(target, p);
        EXPECT_EQ(log.lines().back().rfind("写入参数P[500000]", 0), 0u) << log.lines().back();
    }
    EXPECT_TRUE(memory.log().empty());
}
