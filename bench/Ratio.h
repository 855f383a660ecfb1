// A measured piece of work next to its bare yardstick, both timed in every
// iteration one right after the other (the order alternating), so that a
// shared, busy machine slows both alike. Reports the medians and their ratio
// as counters: "ms" (the work), "bare_ms" and "ratio".
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace bench {

inline double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

template <class Work, class Bare> void MeasureRatio(benchmark::State &state, Work &&work, Bare &&bare)
{
    using Clock = std::chrono::steady_clock;
    std::vector<double> worked, bared;
    bool workFirst = true;
    for (auto _ : state) {
        for (int k = 0; k < 2; ++k) {
            const bool doWork = (k == 0) == workFirst;
            const auto start = Clock::now();
            if (doWork)
                work();
            else
                bare();
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            (doWork ? worked : bared).push_back(ms);
        }
        workFirst = !workFirst;
    }
    const double ms = Median(worked), bareMs = Median(bared);
    state.counters["ms"] = ms;
    state.counters["bare_ms"] = bareMs;
    state.counters["ratio"] = bareMs > 0 ? ms / bareMs : 0;
}

// Several pieces of work timed in every iteration one right after the other,
// the order turning round by one at each iteration; the medians in ms, in
// the order given.
inline std::vector<double> MeasureMedians(benchmark::State &state, const std::vector<std::function<void()>> &works)
{
    using Clock = std::chrono::steady_clock;
    std::vector<std::vector<double>> times(works.size());
    std::size_t first = 0;
    for (auto _ : state) {
        for (std::size_t k = 0; k < works.size(); ++k) {
            const std::size_t w = (first + k) % works.size();
            const auto start = Clock::now();
            works[w]();
            times[w].push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        first = (first + 1) % works.size();
    }
    std::vector<double> medians;
    for (std::vector<double> &t : times)
        medians.push_back(Median(std::move(t)));
    return medians;
}

}  // namespace bench
