// SPDX-License-Identifier: GPL-2.0-or-later
// Firmware jobs against the simulated receiver: what a full read and a
// one-area write cost in port accesses and bus transfers, and how the job's
// time compares with the bare port accesses it makes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "AreaTable.h"
#include "GuardCore.h"
#include "GuardHost.h"
#include "Jobs.h"
#include "Simulator.h"

namespace quorix {

namespace {

class SilentHost : public GuardHost {
public:
  void notify(GuardMessage& record) override { lastText = record.getText(); }
  void areaEvent(int, AreaEvent) override {}
  void guardEnded() override {}
  std::string lastText;
};

// One job run straight on the calling thread: no guard loop, no ticks.
struct JobBench {
  explicit JobBench(const std::string& folder, const std::string& simOptions = "")
      : sim(makeSimulator(simOptions)), core(host, caller, *sim, clock, folder + "/bench.LRF") {
    core.areaOffsets = table.offsets.data();
    core.areaModes = table.modes.data();
  }
  void run(JobFunction job) {
    job(core, GuardMessage{});
    GuardMessage m;
    while (core.replies.fetch(m) >= 0) {
    }
    core.link.breakFlag.store(0);
  }
  uint64_t portAccesses() const { return sim->portReads() + sim->portWrites(); }
  uint64_t transfers() { return sim->bus().readCount() + sim->bus().writeCount(); }

  SilentHost host;
  InlineWindowCaller caller;
  InstantClock clock;
  FlashAreaTable table;
  std::unique_ptr<SimulatedPort> sim;
  GuardCore core;
};

std::string benchFolder() {
  const auto folder = std::filesystem::temp_directory_path() / "quorix-firmware-bench";
  std::filesystem::create_directories(folder);
  return folder.string();
}

// The same number of bare port reads and writes on a fresh simulator: reads
// of the status lines, writes of the data latch (neither moves the box).
double rawPortSeconds(uint64_t reads, uint64_t writes) {
  auto sim = makeSimulator("");
  const auto start = std::chrono::steady_clock::now();
  for (uint64_t i = 0; i < reads; ++i) benchmark::DoNotOptimize(sim->in(0x379));
  for (uint64_t i = 0; i < writes; ++i) sim->out(0x378, static_cast<uint8_t>(i));
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_FullFirmwareRead(benchmark::State& state) {
  const std::string folder = benchFolder();
  JobBench bench(folder);
  bench.core.files.setSecond(folder + "/read.bin");
  double jobSeconds = 0;
  uint64_t reads = 0, writes = 0;
  for (auto _ : state) {
    const uint64_t r0 = bench.sim->portReads(), w0 = bench.sim->portWrites();
    const auto start = std::chrono::steady_clock::now();
    bench.run(runReadFirmware);
    jobSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    reads += bench.sim->portReads() - r0;
    writes += bench.sim->portWrites() - w0;
  }
  if (bench.host.lastText != "Read Firmware function completed successful.")
    state.SkipWithError(("read failed: " + bench.host.lastText).c_str());

  const double words = static_cast<double>(kAreaStartOffsets[19] / 4) * state.iterations();
  const double rawSeconds = rawPortSeconds(reads, writes);
  state.counters["words_per_s"] = benchmark::Counter(words / jobSeconds);
  state.counters["port_accesses_per_word"] = static_cast<double>(reads + writes) / words;
  state.counters["raw_port_accesses_per_s"] =
      benchmark::Counter(static_cast<double>(reads + writes) / rawSeconds);
  state.counters["job_to_raw_port_time"] = jobSeconds / rawSeconds;
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_FullFirmwareRead)->Unit(benchmark::kMillisecond)->Iterations(3);

constexpr int kChangedArea = 5;  // 128 KiB

// A write right after a read: every area cached, one 128 KiB area changed.
void BM_WriteOneChangedArea(benchmark::State& state) {
  const std::string folder = benchFolder();
  uint64_t accesses = 0, transfers = 0, erases = 0;
  std::string outcome;
  for (auto _ : state) {
    state.PauseTiming();
    JobBench bench(folder);
    std::vector<uint8_t> image = bench.sim->flash().image();
    std::ofstream(folder + "/bench.LRF", std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()),
               static_cast<std::streamsize>(image.size()));
    for (uint32_t o = kAreaStartOffsets[kChangedArea]; o < kAreaStartOffsets[kChangedArea + 1]; ++o)
      image[o] = static_cast<uint8_t>(o * 7);
    std::ofstream(folder + "/program.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()),
               static_cast<std::streamsize>(image.size()));
    for (uint32_t& word : bench.table.modes) word |= AreaBits::Cached;
    bench.core.files.setFirst(folder + "/program.bin");
    const uint64_t a0 = bench.portAccesses(), t0 = bench.transfers();
    state.ResumeTiming();

    bench.run(runWriteFirmware);

    state.PauseTiming();
    accesses += bench.portAccesses() - a0;
    transfers += bench.transfers() - t0;
    erases += bench.sim->flash().eraseCount();
    outcome = bench.host.lastText;
    state.ResumeTiming();
  }
  if (outcome != "\"Write Firmware\" function completed successful.")
    state.SkipWithError(("write failed: " + outcome).c_str());

  // The least any write of this area can do: one sector erase (six command
  // cycles and a status read) and, per word, four command cycles and a read
  // that verifies it.
  const double areaWords =
      (kAreaStartOffsets[kChangedArea + 1] - kAreaStartOffsets[kChangedArea]) / 4.0;
  const double minimumTransfers = 7 + 5 * areaWords;
  const double n = static_cast<double>(state.iterations());
  state.counters["port_accesses"] = static_cast<double>(accesses) / n;
  state.counters["transfers"] = static_cast<double>(transfers) / n;
  state.counters["minimum_transfers"] = minimumTransfers;
  state.counters["transfers_to_minimum"] = static_cast<double>(transfers) / n / minimumTransfers;
  state.counters["port_accesses_per_transfer"] =
      static_cast<double>(accesses) / static_cast<double>(transfers);
  state.counters["erases"] = static_cast<double>(erases) / n;
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_WriteOneChangedArea)->Unit(benchmark::kMillisecond)->Iterations(3);

struct ProgramCost {
  uint64_t accesses = 0;
  uint64_t standardWords = 0, bypassWords = 0;  // the simulator's count of each path
  std::string outcome;
};

// One write of area kChangedArea, every word of it programmed (none erased),
// on a receiver whose chips take `polls` status reads per program.
ProgramCost writeChangedArea(const std::string& folder, int polls, bool fast) {
  JobBench bench(folder, "polls=" + std::to_string(polls));
  std::vector<uint8_t> image = bench.sim->flash().image();
  std::ofstream(folder + "/bench.LRF", std::ios::binary)
      .write(reinterpret_cast<const char*>(image.data()),
             static_cast<std::streamsize>(image.size()));
  for (uint32_t o = kAreaStartOffsets[kChangedArea]; o < kAreaStartOffsets[kChangedArea + 1]; ++o)
    image[o] = static_cast<uint8_t>(o * 7);  // never four 0xFF bytes in a row
  std::ofstream(folder + "/program.bin", std::ios::binary)
      .write(reinterpret_cast<const char*>(image.data()),
             static_cast<std::streamsize>(image.size()));
  for (uint32_t& word : bench.table.modes) word |= AreaBits::Cached;
  bench.core.files.setFirst(folder + "/program.bin");
  bench.core.fastProgramming.store(fast);
  const uint64_t a0 = bench.portAccesses();
  bench.run(runWriteFirmware);
  return {bench.portAccesses() - a0, bench.sim->flash().programCount(),
          bench.sim->flash().bypassProgramCount(), bench.host.lastText};
}

// Fast programming against the standard algorithm on the same area, in the
// same run: port accesses per programmed word of the whole job (link init,
// erase and, for the fast one, the signature read included), and what a full
// 2 MiB write would take at 1 microsecond per port access, as on a real
// parallel port. The argument is the chips' status reads per program: 0 is a
// chip done before the first read comes back, as on the real port.
void BM_FastProgrammingAgainstStandard(benchmark::State& state) {
  const std::string folder = benchFolder();
  const int polls = static_cast<int>(state.range(0));
  ProgramCost standard, fast;
  for (auto _ : state) {
    standard = writeChangedArea(folder, polls, false);
    fast = writeChangedArea(folder, polls, true);
  }
  const double areaWords =
      (kAreaStartOffsets[kChangedArea + 1] - kAreaStartOffsets[kChangedArea]) / 4.0;
  const std::string success = "\"Write Firmware\" function completed successful.";
  if (standard.outcome != success || fast.outcome != success)
    state.SkipWithError(("write failed: " + standard.outcome + " / " + fast.outcome).c_str());
  if (standard.standardWords != areaWords || fast.bypassWords != areaWords)
    state.SkipWithError("a word went the other path");

  constexpr double kFullFlashWords = 0x200000 / 4.0;
  constexpr double kSecondsPerAccess = 1e-6;
  const double standardPerWord = static_cast<double>(standard.accesses) / areaWords;
  const double fastPerWord = static_cast<double>(fast.accesses) / areaWords;
  state.counters["standard_accesses_per_word"] = standardPerWord;
  state.counters["fast_accesses_per_word"] = fastPerWord;
  state.counters["fast_to_standard"] = fastPerWord / standardPerWord;
  state.counters["full_write_s_standard"] = standardPerWord * kFullFlashWords * kSecondsPerAccess;
  state.counters["full_write_s_fast"] = fastPerWord * kFullFlashWords * kSecondsPerAccess;
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_FastProgrammingAgainstStandard)
    ->Arg(0)
    ->Arg(1)
    ->Arg(3)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

}  // namespace quorix

BENCHMARK_MAIN();
