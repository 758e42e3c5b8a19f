// SPDX-License-Identifier: GPL-2.0-or-later
// Single 32-bit transfers through the engine's link against the simulator:
// words per second, port accesses per read and per write word, and the time
// of the same number of bare port accesses on the same kind of simulator as
// the baseline, measured in the same run. The link runs on its own context,
// without a guard thread or a window.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "Boards.h"
#include "GuardClock.h"
#include "Link.h"
#include "LinkContext.h"
#include "Simulator.h"
#include "TargetSetup.h"

namespace quorix {

namespace {

struct LinkBench {
  LinkBench() : sim(makeSimulator("")), context(*sim, clock) {
    // The flash answers only after the memory interface is set up.
    Target(context, defaultBoard()).linkInit();
  }
  uint64_t accesses() const { return sim->portReads() + sim->portWrites(); }

  InstantClock clock;
  std::unique_ptr<SimulatedPort> sim;
  LinkContext context;
};

// Status reads and data-latch writes on a fresh simulator: neither moves the box.
double rawSeconds(uint64_t accesses) {
  auto sim = makeSimulator("");
  const auto start = std::chrono::steady_clock::now();
  for (uint64_t i = 0; i < accesses; i += 2) {
    benchmark::DoNotOptimize(sim->in(0x379));
    sim->out(0x378, static_cast<uint8_t>(i));
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

template <typename Transfer>
void measure(benchmark::State& state, Transfer transfer) {
  LinkBench bench;
  Link link(bench.context);
  const uint64_t before = bench.accesses();
  uint64_t words = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    transfer(link, words);
    ++words;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const uint64_t accesses = bench.accesses() - before;
  state.counters["words_per_s"] = benchmark::Counter(static_cast<double>(words) / seconds);
  state.counters["port_accesses_per_word"] =
      static_cast<double>(accesses) / static_cast<double>(words);
  state.counters["engine_to_raw_time"] = seconds / rawSeconds(accesses);
}

void BM_ReadWord(benchmark::State& state) {
  measure(state, [](Link& link, uint64_t i) {
    benchmark::DoNotOptimize(link.readWord(0x7FE00000 + static_cast<uint32_t>((i * 4) & 0x1FFFFC)));
  });
}
BENCHMARK(BM_ReadWord)->Iterations(200000);

// Writes go to the receiver's RAM so the flash is not disturbed.
void BM_WriteWord(benchmark::State& state) {
  measure(state, [](Link& link, uint64_t i) {
    link.writeWord(0x80000000 + static_cast<uint32_t>((i * 4) & 0xFFFC), static_cast<uint32_t>(i));
  });
}
BENCHMARK(BM_WriteWord)->Iterations(200000);

}  // namespace

}  // namespace quorix

BENCHMARK_MAIN();
