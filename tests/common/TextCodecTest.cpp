#include "common/TextCodec.h"

#include <gtest/gtest.h>

using namespace common;

namespace {

TEST(TextCodec, RoundTripOfChineseAndAscii) {
  const std::string utf8 = "请正确填写能力上限【1～250】! 國們";
  const std::string gbk = Utf8ToGbk(utf8);
  EXPECT_EQ(gbk.substr(0, 4), "\xC7\xEB\xD5\xFD"); // 请正
  EXPECT_EQ(GbkToUtf8(gbk), utf8);
  EXPECT_EQ(Utf8ToGbk("abc"), "abc");
  EXPECT_EQ(Utf8ToGbk(""), "");
  EXPECT_EQ(GbkToUtf8(""), "");
  EXPECT_EQ(Utf8ToGbk("中国"), "\xD6\xD0\xB9\xFA");
}

TEST(TextCodec, UnconvertibleAndInvalidBecomeQuestionMarks) {
  // Characters that GBK cannot hold: one '?' each, the rest kept.
  EXPECT_EQ(Utf8ToGbk("a\xF0\x9F\x98\x80" "b"), "a?b"); // U+1F600
  EXPECT_EQ(Utf8ToGbk("\xEA\xB0\x80" "中"), "?\xD6\xD0"); // U+AC00 (Hangul)
  // Malformed UTF-8: one '?' per bad byte.
  EXPECT_EQ(Utf8ToGbk("a\xFF" "b"), "a?b");
  EXPECT_EQ(Utf8ToGbk("a\xE4\xB8"), "a??"); // cut-off sequence at the end
  // Malformed GBK: a lone lead byte or a pair outside the code page.
  EXPECT_EQ(GbkToUtf8("a\xD6"), "a?");
  EXPECT_EQ(GbkToUtf8("\xD6\xD0\xFF" "x"), "中?x");
  // Long text crosses the output buffer's growth.
  std::string many;
  for (int i = 0; i < 5000; ++i) many += "國";
  EXPECT_EQ(GbkToUtf8(Utf8ToGbk(many)), many);
}

} // namespace
