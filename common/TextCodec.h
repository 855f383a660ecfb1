#pragma once
// Conversion between our UTF-8 text and GBK (code page 936), the encoding of
// the game and of the program's own ANSI files. This is the one place that
// calls iconv.
//
// A pair that code page 936 leaves unmapped is read as GB18030 reads it: the
// GBK user-defined areas (AAA1-AFFE, F8A1-FEFE, A140-A7A0) become
// private-use characters (U+E000-U+E765) instead of a replacement mark, and
// such a character is written back as its pair.
//
// Nothing is ever dropped silently and nothing throws: a character that the
// target cannot hold, and a byte sequence that is not valid in the source
// encoding, each become one '?' and the conversion goes on with the next
// character (for invalid input: with the next byte). Text that must come back
// byte for byte (text read from the game or its files) therefore keeps the
// bytes it was read from; see gamedata/RecordText.h and app/SettingsTextFile.h.

#include <string>
#include <string_view>
#include <vector>

namespace common {

std::string Utf8ToGbk(std::string_view utf8);
std::string GbkToUtf8(std::string_view gbk);

// Whether GBK holds the whole of a UTF-8 text: it reads back from GBK as it
// was, none of its characters turned into "?".
bool GbkHolds(std::string_view utf8);

// The text of a file of the program's own lines: each line in GBK, ended by
// CR LF.
std::string GbkTextLines(const std::vector<std::string> &utf8Lines);

// A text file's bytes as UTF-8: GBK, or UTF-8, UTF-16LE or UTF-16BE when the
// file starts with that encoding's byte-order mark (which is dropped). The
// UTF-8 bytes are passed on as they are, and a UTF-16 unit that is half of a
// pair without its other half keeps its three-byte form, which is not UTF-8:
// readers that take in only UTF-8 then refuse that line rather than read a
// replacement mark into it.
std::string TextFileToUtf8(std::string_view bytes);

// Whether an XML document's bytes start with a declaration whose encoding is
// GBK by one of its names (GBK, GB2312, GB18030, CP936 and the like, in any
// letter case). Such a document is converted with DeclaredGbkToUtf8 before
// parsing.
bool DeclaresGbk(std::string_view xml);
// A document that DeclaresGbk as UTF-8: one that declares GB18030 is read as
// GB18030, its four-byte characters included; the others as GbkToUtf8 reads.
std::string DeclaredGbkToUtf8(std::string_view xml);

}  // namespace common
