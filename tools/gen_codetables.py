#!/usr/bin/env python3
"""Generate the two game-text code tables in data/codetables/.

gbk2big5.bin  126 rows (lead 0x81-0xFE) x 190 columns (trail 0x40-0x7E, then
              0x80-0xFE): the Big5 code of each GBK character. A character
              that Big5 holds maps to its own code, a simplified character
              that Big5 lacks maps to its traditional form (for a GB2312
              character without one: to a semantic variant that Big5 holds),
              every other cell to A1 40 (Big5 ideographic space).
big52gbk.bin  94 rows (lead 0xA1-0xFE) x 157 columns (trail 0x40-0x7E, then
              0xA1-0xFE): the GBK code of each Big5 character. A character of
              the GB2312 set maps to itself, a traditional character maps to
              its simplified form, any other character that GBK holds maps to
              itself, every other cell to A1 A1 (GBK ideographic space).

Each entry is a 16-bit little-endian value holding the target character's two
bytes, lead byte in the high half. The program embeds both files at build time.

Sources: the Unicode variant data (Unihan_Variants.txt of Debian's
unicode-data package) and Python's "gbk" (code page 936), "gb2312" and
"cp950" (code page 950, Big5 as Windows has it) codecs.

Usage: tools/gen_codetables.py [--unihan PATH] [--out DIR]
"""
import argparse
import bz2
import os
import struct
import sys

GBK_UNMAPPED = 0xA140   # value of an unmapped GBK-to-Big5 entry (Big5 code)
BIG5_UNMAPPED = 0xA1A1  # value of an unmapped Big5-to-GBK entry (GBK code)

GBK_LEADS = range(0x81, 0xFF)
GBK_TRAILS = list(range(0x40, 0x7F)) + list(range(0x80, 0xFF))
BIG5_LEADS = range(0xA1, 0xFF)
BIG5_TRAILS = list(range(0x40, 0x7F)) + list(range(0xA1, 0xFF))

DEFAULT_UNIHAN = [
    '/usr/share/unicode/Unihan_Variants.txt',
    '/usr/share/unicode/Unihan_Variants.txt.bz2',
]


def open_text(path):
    if path.endswith('.bz2'):
        return bz2.open(path, 'rt', encoding='utf-8')
    return open(path, 'rt', encoding='utf-8')


def read_variants(path):
    """kTraditionalVariant, kSimplifiedVariant and kSemanticVariant as {char: [chars]}."""
    traditional, simplified, semantic = {}, {}, {}
    tables = {'kTraditionalVariant': traditional, 'kSimplifiedVariant': simplified,
              'kSemanticVariant': semantic}
    with open_text(path) as f:
        for line in f:
            if line.startswith('#') or not line.strip():
                continue
            code, key, value = line.rstrip('\n').split('\t')
            if key not in tables:
                continue
            ch = chr(int(code[2:], 16))
            targets = [chr(int(v.split('<')[0][2:], 16)) for v in value.split()]
            tables[key][ch] = targets
    return traditional, simplified, semantic


def code_of(ch, codec):
    """The two-byte code of ch in codec as an integer, or None."""
    try:
        b = ch.encode(codec)
    except UnicodeEncodeError:
        return None
    return (b[0] << 8) | b[1] if len(b) == 2 else None


def char_of(lead, trail, codec):
    try:
        s = bytes([lead, trail]).decode(codec)
    except UnicodeDecodeError:
        return None
    return s if len(s) == 1 else None


def gbk_to_big5_entry(ch, traditional, semantic):
    if ch is None:
        return GBK_UNMAPPED
    own = code_of(ch, 'cp950')
    if own is not None:
        return own
    variants = traditional.get(ch, [])
    if code_of(ch, 'gb2312') is not None:
        variants = variants + semantic.get(ch, [])
    for t in variants:
        if t != ch:
            code = code_of(t, 'cp950')
            if code is not None:
                return code
    return GBK_UNMAPPED


def big5_to_gbk_entry(ch, simplified):
    if ch is None:
        return BIG5_UNMAPPED
    if code_of(ch, 'gb2312') is not None:
        return code_of(ch, 'gbk')
    candidates = [s for s in simplified.get(ch, []) if s != ch and code_of(s, 'gbk') is not None]
    preferred = [s for s in candidates if code_of(s, 'gb2312') is not None]
    if preferred or candidates:
        return code_of((preferred or candidates)[0], 'gbk')
    own = code_of(ch, 'gbk')
    return own if own is not None else BIG5_UNMAPPED


def build(unihan):
    traditional, simplified, semantic = read_variants(unihan)
    gbk2big5 = [gbk_to_big5_entry(char_of(l, t, 'gbk'), traditional, semantic)
                for l in GBK_LEADS for t in GBK_TRAILS]
    big52gbk = [big5_to_gbk_entry(char_of(l, t, 'cp950'), simplified)
                for l in BIG5_LEADS for t in BIG5_TRAILS]
    return gbk2big5, big52gbk


def check(gbk2big5, big52gbk):
    """The entries the program relies on."""
    def fwd(code):
        return gbk2big5[((code >> 8) - 0x81) * 190 + GBK_TRAILS.index(code & 0xFF)]

    def back(code):
        return big52gbk[((code >> 8) - 0xA1) * 157 + BIG5_TRAILS.index(code & 0xFF)]

    expected_fwd = {0xD6D0: 0xA4A4, 0xB0AE: 0xB752, 0xB1A6: 0xC45F, 0x8140: 0xA140,
                    0xB9FA: 0xB0EA}
    expected_back = {0xB752: 0xB0AE, 0xB0EA: 0xB9FA, 0xADCC: 0xC3C7, 0xABE1: 0xE1E1,
                     0xA4A4: 0xD6D0}
    ok = True
    for src, dst in expected_fwd.items():
        if fwd(src) != dst:
            print(f'GBK {src:04X} -> {fwd(src):04X}, expected {dst:04X}', file=sys.stderr)
            ok = False
    for src, dst in expected_back.items():
        if back(src) != dst:
            print(f'Big5 {src:04X} -> {back(src):04X}, expected {dst:04X}', file=sys.stderr)
            ok = False
    for value in gbk2big5 + big52gbk:
        if (value >> 8) < 0x81 or (value & 0xFF) < 0x40:
            print(f'entry {value:04X} is no double-byte code', file=sys.stderr)
            ok = False
            break
    return ok


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--unihan', help='path of Unihan_Variants.txt (.bz2 allowed)')
    parser.add_argument('--out', default=os.path.join(here, '..', 'data', 'codetables'))
    args = parser.parse_args()

    unihan = args.unihan or next((p for p in DEFAULT_UNIHAN if os.path.exists(p)), None)
    if unihan is None:
        sys.exit('Unihan_Variants.txt not found; install unicode-data or pass --unihan')

    gbk2big5, big52gbk = build(unihan)
    assert len(gbk2big5) == 23940 and len(big52gbk) == 14758
    if not check(gbk2big5, big52gbk):
        sys.exit('code tables fail their checks')

    os.makedirs(args.out, exist_ok=True)
    for name, table in (('gbk2big5.bin', gbk2big5), ('big52gbk.bin', big52gbk)):
        with open(os.path.join(args.out, name), 'wb') as f:
            f.write(struct.pack(f'<{len(table)}H', *table))

    print(f'gbk2big5.bin: {len(gbk2big5)} entries, {gbk2big5.count(GBK_UNMAPPED)} hold A1 40')
    print(f'big52gbk.bin: {len(big52gbk)} entries, {big52gbk.count(BIG5_UNMAPPED)} hold A1 A1')


if __name__ == '__main__':
    main()
