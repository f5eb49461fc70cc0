// SPDX-FileCopyrightText: 2026 The Segmira developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

// What the start-up benchmarks share: the clock they time by, and one table
// row and one JSON record for a measure of the program against the window
// it is compared with, run in pairs.

inline long long MonotonicNanos()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

inline void ReportPairs(const char *label, const char *against, const char *measure, const char *unit,
                        const std::vector<double> &program, const std::vector<double> &baseline,
                        const std::vector<double> &ratios)
{
    const auto [programMin, programMax] = std::minmax_element(program.begin(), program.end());
    const auto [baseMin, baseMax] = std::minmax_element(baseline.begin(), baseline.end());
    std::printf("| %s, %s | %.2f %s (%.2f–%.2f) | %.2f %s (%.2f–%.2f) | %.3f |\n", measure, label, Median(program),
                unit, *programMin, *programMax, Median(baseline), unit, *baseMin, *baseMax, Median(ratios));
    std::fprintf(stderr,
                 "{\"measure\": \"%s\", \"platform\": \"%s\", \"against\": \"%s\", \"unit\": \"%s\", "
                 "\"segmira\": %.3f, \"baseline\": %.3f, \"ratio\": %.4f, \"pairs\": %zu}\n",
                 measure, label, against, unit, Median(program), Median(baseline), Median(ratios), program.size());
}
