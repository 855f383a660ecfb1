// A measured piece of work next to its bare yardstick, both timed in every
// iteration one right after the other (the order alternating), so that a
// shared, busy machine slows both alike. Reports the medians and their ratio
// as counters: "ms" (the work), "bare_ms" and "ratio".
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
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

}  // namespace bench
