// The Windows file readers (platform/Paths.cpp), run under Wine by
// tests/platform/WineFileReadTest.cpp.
//
//   FileReadCheck.exe <an empty folder, as Windows names it>
//
// Reads a file of more than one read's worth whole, from its start with
// limits around its size, and at offsets, and refuses a missing file and a
// folder. A file rewritten in place during its read is read again whole, and
// one rewritten at every read is refused, saying why. Prints one line per
// check ("ok …" or "FAILED …") and exits with 0 only when every check passed.
#include "platform/Paths.h"
#include "tests/platform/windows/CheckLines.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

using checklines::check;
using checklines::failures;

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::printf("FAILED usage: FileReadCheck.exe <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    const std::string file = folder + "\\file.bin";
    std::string bytes(200000, 'x');
    for (std::size_t i = 0; i < bytes.size(); i += 997)
        bytes[i] = static_cast<char>(i / 997);
    bytes += "end";
    {
        std::ofstream out(file, std::ios::binary);
        out << bytes;
    }

    std::string contents, why;
    check(platform::readWholeFile(file, contents, &why) && contents == bytes, "a file is read whole");
    const std::size_t size = bytes.size();
    for (const std::size_t limit : {std::size_t{0}, std::size_t{3}, size - 1, size, size + 1}) {
        bool more = false;
        const bool read = platform::readFileStart(file, limit, contents, more, &why);
        check(read && contents == bytes.substr(0, limit) && more == (limit < size),
              "the start of a file up to " + std::to_string(limit) + " bytes");
    }

    for (const std::string &path : {folder + "\\missing.bin", folder}) {
        contents = "kept";
        why.clear();
        bool more = false;
        check(!platform::readWholeFile(path, contents, &why) && !why.empty() && contents == "kept",
              path + " is not read whole");
        check(!platform::readFileStart(path, 4, contents, more) && contents == "kept",
              path + " is not read from its start");
        check(platform::RegularFile::open(path) == nullptr, path + " is not opened for reads at offsets");
    }

    const auto opened = platform::RegularFile::open(file, &why);
    char end[3] = {};
    check(opened && opened->size() == size, "a file opened for reads at offsets has its size");
    check(opened && opened->readAt(size - 3, end, 3) && std::string(end, 3) == "end", "its last bytes are read");
    check(opened && !opened->readAt(size - 2, end, 3), "a read past its end fails");

    // Rewritten in place (the same size, not cut short) after the first
    // piece of a read: once, then at every read.
    const std::string other(bytes.size(), 'y');
    const auto rewrite = [&](const std::string &with) {
        std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
        out.write(with.data(), static_cast<std::streamsize>(with.size()));
    };
    platform::FileReadTiming &timing = platform::fileReadTiming();
    timing.piece = 4096;
    timing.patience = std::chrono::seconds(1);
    int rewrites = 0;
    bool always = false;
    timing.afterPiece = [&](const std::string &, std::uint64_t read) {
        if (read == 4096 && (always || rewrites == 0))
            rewrite(++rewrites % 2 ? other : bytes);
    };
    contents.clear();
    why.clear();
    const bool readAgain = platform::readWholeFile(file, contents, &why) && rewrites == 1 && contents == other;
    check(readAgain, "a file rewritten in place during its read is read again whole " + why);
    always = true;
    contents = "kept";
    const bool refused = !platform::readWholeFile(file, contents, &why) && contents == "kept" &&
                         why == "在读取期间一直在改动（等了 1 秒）" && rewrites > 2;
    check(refused, "a file rewritten at every read is refused: " + why);
    timing.afterPiece = nullptr;

    std::printf("%s every file read was checked\n", failures == 0 ? "ok" : "FAILED");
    return failures == 0 ? 0 : 1;
}
