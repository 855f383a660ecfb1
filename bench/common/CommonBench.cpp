// Throughput of the game-text conversion and the package cipher over 1 MB,
// with a plain copy of the same buffer as the yardstick of memory bandwidth.

#include "common/CipherSettings.h"
#include "common/GameText.h"
#include "common/PackageCipher.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kSize = 1 << 20;

// 1 MB of GBK text: mostly double-byte characters of the GB2312 area with
// some ASCII, as names and descriptions are.
const std::string &GbkText()
{
    // The fixed seed gives the same bytes on every run, so results can be compared. The static is
    // built on the first call and shared afterwards; the benchmarks call this before their loops,
    // which keeps generation out of the timing.
    static const std::string text = [] {
        std::mt19937 random(42);
        std::string s;
        s.reserve(kSize);
        // The guard leaves room for a double-byte character, so none is cut at the end. The loop
        // can stop one byte short of kSize, and the padding below then adds a single space.
        while (s.size() + 2 <= kSize) {
            if (random() % 8 == 0) {
                s += static_cast<char>('a' + random() % 26);
            } else {
                // The lead byte falls in 0xB0 to 0xF7 and the trail byte in 0xA1 to 0xFE (0xA1 +
                // 93).
                s += static_cast<char>(0xB0 + random() % 0x48);
                s += static_cast<char>(0xA1 + random() % 0x5E);
            }
        }
        while (s.size() < kSize)
            s += ' ';
        return s;
    }();
    return text;
}

const std::string &Big5Text()
{
    static const std::string text = common::GbkToBig5(GbkText(), true);
    return text;
}

std::vector<std::uint8_t> Package()
{
    std::mt19937 random(7);
    std::vector<std::uint8_t> bytes(kSize);
    for (auto &b : bytes)
        b = static_cast<std::uint8_t>(random());
    return bytes;
}

void BM_MemoryCopy(benchmark::State &state)
{
    const std::string &source = GbkText();
    std::string target(source.size(), '\0');
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.size());
        // Without these two calls the compiler could drop the copy, since nothing reads target.
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.size()));
}
BENCHMARK(BM_MemoryCopy);

void BM_GbkToBig5(benchmark::State &state)
{
    const std::string &text = GbkText();
    for (auto _ : state)
        benchmark::DoNotOptimize(common::GbkToBig5(text, true));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_GbkToBig5);

void BM_Big5ToGbk(benchmark::State &state)
{
    // Fetched before the loop, because the first call runs a whole GbkToBig5 conversion that must
    // not be timed.
    const std::string &text = Big5Text();
    for (auto _ : state)
        benchmark::DoNotOptimize(common::Big5ToGbk(text, true));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_Big5ToGbk);

void BM_EncryptPackage(benchmark::State &state)
{
    const auto plain = Package();
    std::vector<std::uint8_t> out;
    for (auto _ : state) {
        // Both key arguments are evaluated in each iteration, so their cost is part of the
        // measured time. The output vector is reused across iterations.
        common::EncryptPackageStream(plain, out, common::PackageOuterKey(), common::InnerKeyFromPassword(12345678));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * plain.size()));
}
BENCHMARK(BM_EncryptPackage);

void BM_DecryptPackage(benchmark::State &state)
{
    std::vector<std::uint8_t> enciphered;
    // Enciphering happens once, ahead of the loop, so only deciphering is timed.
    common::EncryptPackageStream(Package(), enciphered, common::PackageOuterKey(),
                                 common::InnerKeyFromPassword(12345678));
    std::vector<std::uint8_t> out;
    for (auto _ : state) {
        common::DecryptPackageStream(enciphered, out, common::PackageOuterKey(), false, 0);
        benchmark::DoNotOptimize(out.data());
    }
    // Throughput here counts the enciphered input, not the plain bytes that come out.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * enciphered.size()));
}
BENCHMARK(BM_DecryptPackage);

}  // namespace
