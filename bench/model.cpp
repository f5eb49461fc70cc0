// SPDX-FileCopyrightText: 2026 The Segmira developers
//
// SPDX-License-Identifier: MIT

// The model alone: the time of each operation, and proof that none of them
// allocates (every allocation in this program is counted).

#include "segment_code.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> allocations{0};
}

// GCC takes the replaced operators' malloc and free for a mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void *operator new(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void *memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}
void *operator new[](std::size_t size) { return operator new(size); }
void operator delete(void *memory) noexcept { std::free(memory); }
void operator delete(void *memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void *memory) noexcept { std::free(memory); }
void operator delete[](void *memory, std::size_t) noexcept { std::free(memory); }

namespace {

// Runs an operation many times between two readings of the counter.
template <typename Operation>
void countAllocations(benchmark::State &state, Operation operation)
{
    TSegmentCode code;
    code.Reset();
    long during = 0;
    int step = 0;
    for (auto _ : state) {
        const long before = allocations.load(std::memory_order_relaxed);
        operation(code, step++);
        during += allocations.load(std::memory_order_relaxed) - before;
        benchmark::DoNotOptimize(code);
    }
    state.counters["allocations"] = double(during);
}

void ToggleSegment(benchmark::State &state)
{
    countAllocations(state, [](TSegmentCode &code, int step) {
        benchmark::DoNotOptimize(code.ToggleSegment(static_cast<Segment>(step & 7), BitOrder::Normal,
                                                    CommonPin::Cathode));
    });
}

void Remap(benchmark::State &state)
{
    countAllocations(state, [](TSegmentCode &code, int step) {
        benchmark::DoNotOptimize(code.Remap(static_cast<BitOrder>(step & 1)));
    });
}

void InvertAll(benchmark::State &state)
{
    countAllocations(state, [](TSegmentCode &code, int) { code.InvertAll(BitOrder::Normal); });
}

} // namespace

// The benchmark library registers each benchmark through a static object.
BENCHMARK(ToggleSegment); // clazy:exclude=non-pod-global-static
BENCHMARK(Remap);         // clazy:exclude=non-pod-global-static
BENCHMARK(InvertAll);     // clazy:exclude=non-pod-global-static
BENCHMARK_MAIN();
