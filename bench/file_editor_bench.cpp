// SPDX-License-Identifier: GPL-2.0-or-later
// The File Editor's long operations against what the system does with the
// same file in the same run: opening (the copy to the working copy) against
// cp, search against memmem over a read-only mapping, the integrity check
// against memcmp over two mappings and cmp -l, fill against write. Before
// the benchmarks, the peak memory of a 1 GiB workspace opened, paged through
// and searched is set against an empty editor core.
//
// Files go to $QUORIX_BENCH_DIR (default: the system's temporary folder).
// QUORIX_BENCH_MB scales the 256 MiB files (default 256), QUORIX_BENCH_OPEN_MB
// the opened file (default 1024).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "FileByteSource.h"
#include "FileCompare.h"
#include "FileEditorSession.h"
#include "HexPage.h"
#include "PatternSearch.h"
#include "RangeTools.h"
#include "Workspace.h"

namespace quorix {

namespace {

namespace fs = std::filesystem;

// Turns a size in MiB from the environment into bytes. It falls back when the variable is unset or
// does not parse to a positive number. For example, QUORIX_BENCH_MB=64 gives 64 << 20 =
// 67,108,864, while an unset variable or "0" gives the fallback. Every result is a whole number of
// MiB, so the 1 MiB loops below always end exactly on the file's end.
std::uint64_t envMiB(const char* name, std::uint64_t fallback) {
  const char* text = std::getenv(name);
  return (text != nullptr && std::atoll(text) > 0 ? std::strtoull(text, nullptr, 10) : fallback)
         << 20;
}

fs::path benchFolder() {
  // Built once on first use and then reused, so every file and workspace of the run shares one
  // folder; the process id keeps two runs at once apart. main removes the folder at the end.
  static const fs::path folder = [] {
    const char* dir = std::getenv("QUORIX_BENCH_DIR");
    fs::path p = fs::path(dir != nullptr ? dir : fs::temp_directory_path().string()) /
                 ("quorix-fe-bench-" + std::to_string(::getpid()));
    fs::create_directories(p);
    return p;
  }();
  return folder;
}

// Random bytes (so that a 4-byte pattern occurs only where planted), written
// in 1 MiB blocks.
void writeRandomFile(const fs::path& path, std::uint64_t size, std::uint64_t seed) {
  FILE* out = std::fopen(path.c_str(), "wb");
  // 131,072 eight-byte words make one 1 MiB block, refilled for each block written.
  std::vector<std::uint64_t> block((1u << 20) / 8);
  for (std::uint64_t done = 0; done < size; done += 1u << 20) {
    for (auto& word : block) {
      // A xorshift step with shifts 13, 7 and 17. Each step yields one word, and the seed carries
      // on across blocks, so the file does not repeat from block to block.
      seed ^= seed << 13, seed ^= seed >> 7, seed ^= seed << 17;
      word = seed;
    }
    // The last block is cut to what remains, so the file is exactly size bytes long.
    std::fwrite(block.data(), 1, std::min<std::uint64_t>(1u << 20, size - done), out);
  }
  std::fclose(out);
}

void poke(const fs::path& path, std::uint64_t offset, const void* bytes, std::size_t count) {
  // Opened without O_TRUNC, so pwrite overwrites bytes in place and the file keeps its length. A
  // short write is reported but does not stop the setup.
  const int fd = ::open(path.c_str(), O_WRONLY);
  if (::pwrite(fd, bytes, count, static_cast<off_t>(offset)) != static_cast<ssize_t>(count))
    std::perror("pwrite");
  ::close(fd);
}

// Search and MemmemOverMapping look for its first 4 or 16 bytes. Its first four bytes are also the
// pattern reportMemory searches for.
const std::uint8_t kPattern16[16] = {0x51, 0x75, 0x6F, 0x72, 0x69, 0x78, 0x21, 0x7E,
                                     0x00, 0xFF, 0x13, 0x37, 0xC0, 0xDE, 0xFA, 0xCE};

struct Files {
  // data is the base file. copy and lastByte are the two files compared against it. open is the
  // large file that the open and memory runs use, and openCopy is the target cp writes to.
  fs::path data, copy, lastByte, open, openCopy;
  std::uint64_t dataSize = 0, openSize = 0;
};

Files& files() {
  // Everything is written on the first call, and main makes that call through reportMemory, so
  // file creation is never inside a timed loop.
  static Files f = [] {
    Files made;
    made.dataSize = envMiB("QUORIX_BENCH_MB", 256);
    made.openSize = envMiB("QUORIX_BENCH_OPEN_MB", 1024);
    made.data = benchFolder() / "data.bin";
    made.copy = benchFolder() / "copy.bin";
    made.lastByte = benchFolder() / "last-byte.bin";
    made.open = benchFolder() / "open.bin";
    made.openCopy = benchFolder() / "cp-target.bin";
    writeRandomFile(made.data, made.dataSize, 88172645463325252ull);
    // The pattern in a few places, one straddling a 1 MiB block boundary.
    for (std::uint64_t at : {std::uint64_t{12345}, (std::uint64_t{1} << 20) - 7,
                             made.dataSize / 2 + 3, made.dataSize - 100})
      poke(made.data, at, kPattern16, sizeof kPattern16);
    // The copy is taken after the pattern is planted, so both files hold it and differ only in the
    // bytes poked next.
    fs::copy_file(made.data, made.copy, fs::copy_options::overwrite_existing);
    // The copy differs in a few bytes.
    const std::uint8_t changed = 0xA5;
    // With the default 256 MiB these offsets are 777, 89,478,485 and 268,435,455; the last byte
    // makes a full scan count a difference at the very end.
    for (std::uint64_t at : {std::uint64_t{777}, made.dataSize / 3, made.dataSize - 1})
      poke(made.copy, at, &changed, 1);
    // Differs from data.bin only in its last byte: a scan for the first
    // difference reads both files to their ends.
    fs::copy_file(made.data, made.lastByte, fs::copy_options::overwrite_existing);
    poke(made.lastByte, made.dataSize - 1, &changed, 1);
    // The large file has a seed of its own, so its bytes do not repeat those of data.bin.
    writeRandomFile(made.open, made.openSize, 0x9E3779B97F4A7C15ull);
    return made;
  }();
  return f;
}

void bytesProcessed(benchmark::State& state, std::uint64_t size) {
  // Iterations times file size, so the time and throughput of each benchmark and its baseline
  // refer to the same amount of data.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

// --- opening ---

void OpenWorkspace(benchmark::State& state) {
  const Files& f = files();
  for (auto _ : state) {
    // A fresh workspace each iteration, so every pass pays the full copy to the working copy and
    // not just a reopen. reportMemory uses the same file name.
    Workspace workspace((benchFolder() / "quorix.TBF").string());
    if (!workspace.open(f.open.string()).ok()) state.SkipWithError("open failed");
  }
  bytesProcessed(state, f.openSize);
}

void CpCommand(benchmark::State& state) {
  const Files& f = files();
  // Built once, outside the timed loop, so only the cp itself is measured.
  const std::string command = "cp " + f.open.string() + " " + f.openCopy.string();
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError("cp failed");
  bytesProcessed(state, f.openSize);
}

// --- search ---

void Search(benchmark::State& state) {
  const Files& f = files();
  // The first range(0) bytes of the 16-byte pattern, that is 4 or 16.
  const std::vector<std::uint8_t> pattern(kPattern16, kPattern16 + state.range(0));
  FileByteSource source;
  source.openForReading(f.data.string());
  std::uint64_t matches = 0;
  for (auto _ : state)
    matches = findAll(source, pattern, [](std::uint64_t, std::string_view) {}).matches;
  state.counters["matches"] = static_cast<double>(matches);
  bytesProcessed(state, f.dataSize);
}

struct Mapping {
  // Maps the whole file read-only. The benchmarks build a mapping inside each iteration, so the
  // baselines pay for mapping and unmapping just as the editor pays for its own reads.
  explicit Mapping(const fs::path& path) {
    fd = ::open(path.c_str(), O_RDONLY);
    size = static_cast<std::size_t>(fs::file_size(path));
    data = static_cast<const std::uint8_t*>(::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0));
  }
  ~Mapping() {
    ::munmap(const_cast<std::uint8_t*>(data), size);
    ::close(fd);
  }
  int fd;
  std::size_t size;
  const std::uint8_t* data;
};

void MemmemOverMapping(benchmark::State& state) {
  const Files& f = files();
  const std::size_t m = static_cast<std::size_t>(state.range(0));
  std::uint64_t matches = 0;
  for (auto _ : state) {
    Mapping map(f.data);
    matches = 0;
    // Stops once fewer than m bytes are left to search.
    for (const std::uint8_t* at = map.data; at + m <= map.data + map.size;) {
      const void* hit =
          ::memmem(at, static_cast<std::size_t>(map.data + map.size - at), kPattern16, m);
      if (hit == nullptr) break;
      ++matches;
      // The next search starts one byte after the hit, so overlapping matches are counted as well.
      at = static_cast<const std::uint8_t*>(hit) + 1;
    }
  }
  state.counters["matches"] = static_cast<double>(matches);
  bytesProcessed(state, f.dataSize);
}

// --- integrity check ---

void IntegrityCheck(benchmark::State& state) {
  const Files& f = files();
  FileByteSource a, b;
  a.openForReading(f.data.string());
  b.openForReading(f.copy.string());
  std::uint64_t differences = 0;
  for (auto _ : state)
    differences = compareFiles(a, b, 0, f.dataSize, [](std::uint64_t, std::uint8_t, std::uint8_t) {
                  }).differences;
  state.counters["differences"] = static_cast<double>(differences);
  bytesProcessed(state, f.dataSize);
}

void MemcmpOverMappings(benchmark::State& state) {
  const Files& f = files();
  std::uint64_t differences = 0;
  for (auto _ : state) {
    Mapping a(f.data), b(f.copy);
    differences = 0;
    // Equal 4,096-byte runs are skipped by one memcmp each. Only a run that differs is walked byte
    // by byte to count its differences: of the 65,536 runs in 256 MiB, at most three are walked.
    constexpr std::size_t kRun = 4096;
    for (std::size_t at = 0; at < a.size; at += kRun) {
      const std::size_t n = std::min(kRun, a.size - at);
      if (std::memcmp(a.data + at, b.data + at, n) == 0) continue;
      for (std::size_t i = at; i < at + n; ++i) differences += a.data[i] != b.data[i];
    }
  }
  state.counters["differences"] = static_cast<double>(differences);
  bytesProcessed(state, f.dataSize);
}

void CmpCommand(benchmark::State& state) {
  const Files& f = files();
  // Into a file: with its output on /dev/null cmp stops at the first difference.
  const std::string command = "cmp -l " + f.data.string() + " " + f.copy.string() + " >" +
                              (benchFolder() / "cmp.txt").string();
  // The exit status is ignored, because cmp reports differing files with a nonzero status.
  for (auto _ : state) std::system(command.c_str());  // exit 1: the files differ
  bytesProcessed(state, f.dataSize);
}

// --- compare view ---

void NextDifference(benchmark::State& state) {
  const Files& f = files();
  FileByteSource a, b;
  a.openForReading(f.data.string());
  b.openForReading(f.lastByte.string());
  std::uint64_t at = 0;
  for (auto _ : state) {
    // Scans from offset 0. lastByte differs from data.bin only in its last byte, so the result
    // should be dataSize - 1, 268,435,455 by default. An error or an empty result skips the
    // benchmark.
    const auto found = nextDifference(a, b, 0);
    if (!found.ok() || !found.value())
      state.SkipWithError("no difference found");
    else
      at = *found.value();
  }
  state.counters["offset"] = static_cast<double>(at);
  bytesProcessed(state, f.dataSize);
}

void CmpFirstDifference(benchmark::State& state) {
  const Files& f = files();
  // Without -l cmp stops at the first difference, as the compare view does.
  const std::string command = "cmp " + f.data.string() + " " + f.lastByte.string() + " >/dev/null";
  for (auto _ : state) std::system(command.c_str());  // exit 1: the files differ
  bytesProcessed(state, f.dataSize);
}

// --- fill ---

void Fill(benchmark::State& state) {
  const Files& f = files();
  const fs::path target = benchFolder() / "fill.bin";
  // Fills a copy so that data.bin keeps its bytes for the other benchmarks. Every pass then
  // overwrites the same range with 0x5A.
  fs::copy_file(f.data, target, fs::copy_options::overwrite_existing);
  FileByteSource out;
  out.openForUpdate(target.string());
  for (auto _ : state)
    if (!fillBytes(out, 0, f.dataSize, 0x5A).status) state.SkipWithError("fill failed");
  bytesProcessed(state, f.dataSize);
}

void WriteCalls(benchmark::State& state) {
  const Files& f = files();
  const fs::path target = benchFolder() / "write.bin";
  fs::copy_file(f.data, target, fs::copy_options::overwrite_existing);
  const int fd = ::open(target.c_str(), O_WRONLY);
  std::vector<std::uint8_t> block(1u << 20, 0x5A);
  for (auto _ : state) {
    ::lseek(fd, 0, SEEK_SET);
    for (std::uint64_t done = 0; done < f.dataSize; done += block.size())
      if (::write(fd, block.data(), block.size()) != static_cast<ssize_t>(block.size()))
        state.SkipWithError("write failed");
  }
  ::close(fd);
  bytesProcessed(state, f.dataSize);
}

// MinTime, Iterations and UseRealTime all become part of the run name, for example
// "OpenWorkspace/min_time:2.000/real_time". printRatios looks runs up by these exact names, so
// changing an option here drops its ratio line without any warning.
BENCHMARK(OpenWorkspace)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(CpCommand)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(Search)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(MemmemOverMapping)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(IntegrityCheck)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(MemcmpOverMappings)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CmpCommand)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(NextDifference)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CmpFirstDifference)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Fill)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(WriteCalls)->Unit(benchmark::kMillisecond)->UseRealTime();

long peakResidentKiB() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  // The peak resident size so far, which on Linux is given in kilobytes. A peak never falls, so
  // after minus before shows only how far the peak rose.
  return usage.ru_maxrss;
}

// Peak memory, measured before any benchmark maps a file: an empty core,
// then a workspace on the large file opened, paged through to its end and
// searched.
void reportMemory() {
  const Files& f = files();
  Workspace empty((benchFolder() / "empty.TBF").string());
  // The empty core is refreshed once before the baseline is read, so the fixed cost of a workspace
  // and page is not counted as growth.
  HexPage emptyPage(empty);
  emptyPage.refresh();
  const long before = peakResidentKiB();
  // The clock starts before the workspace opens, so the pages-per-second figure includes the open.
  const auto started = std::chrono::steady_clock::now();
  Workspace workspace((benchFolder() / "quorix.TBF").string());
  HexPage page(workspace);
  // A failed open is only printed; the paging and search still run and their numbers are printed.
  if (!workspace.open(f.open.string()).ok()) std::fprintf(stderr, "open failed\n");
  page.workspaceOpened();
  std::uint64_t pages = 0;
  // One PageDown per step until the scroll position reaches the range's end; pages counts the key
  // presses.
  while (page.scrollPosition() < workspace.scrollRange()) {
    page.pressKey(GridKey::PageDown);
    ++pages;
  }
  const double pagingSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  const std::uint8_t rare[4] = {0x51, 0x75, 0x6F, 0x72};
  // A search over the whole working copy with a no-op callback, for its effect on the peak memory
  // only.
  findAll(workspace.workingCopy(), {rare, rare + 4}, [](std::uint64_t, std::string_view) {});
  const long after = peakResidentKiB();
  std::printf(
      "memory: peak RSS %.1f MB with an empty core; %.1f MB after opening %llu MiB, paging "
      "through %llu pages (%.0f pages/s, open included) and searching it: %.1f MB more\n",
      before / 1024.0, after / 1024.0, static_cast<unsigned long long>(f.openSize >> 20),
      static_cast<unsigned long long>(pages), pages / pagingSeconds, (after - before) / 1024.0);
}

// A fill over the whole 256 MiB file journaled (its old bytes go to the
// journal file), then undone and redone: the time of each against the fill
// alone, and the peak memory, which must not grow with the range.
void reportUndo() {
  const Files& f = files();
  FileEditorSession session((benchFolder() / "undo.TBF").string());
  if (!session.open(f.data.string()).ok()) std::fprintf(stderr, "open failed\n");
  const long before = peakResidentKiB();
  // Times any callable with the steady clock and returns the wall time in seconds.
  auto seconds = [](auto&& work) {
    const auto started = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  };
  // The plain fill runs first, so the journaled fill that follows replaces 0x5A with 0xA5 and
  // changes every byte it records.
  const double plain = seconds([&] { (void)session.fill(0, f.dataSize, 0x5A, Journaling::Skip); });
  const double journaled =
      seconds([&] { (void)session.fill(0, f.dataSize, 0xA5, Journaling::Keep); });
  const double undo = seconds([&] {
    if (!session.undo().ok()) std::fprintf(stderr, "undo failed\n");
  });
  const double redo = seconds([&] {
    if (!session.redo().ok()) std::fprintf(stderr, "redo failed\n");
  });
  const long after = peakResidentKiB();
  std::printf(
      "undo: %llu MiB fill %.2f s without the journal, %.2f s journaled; undo %.2f s, redo %.2f "
      "s; peak RSS %.1f MB before, %.1f MB after (%.1f MB more)\n",
      static_cast<unsigned long long>(f.dataSize >> 20), plain, journaled, undo, redo,
      before / 1024.0, after / 1024.0, (after - before) / 1024.0);
}

// Collects each benchmark's real time so the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // With --benchmark_repetitions the median stands for the benchmark.
    for (const Run& run : runs) {
      // Only the first iteration run of a name is kept, so later repetitions do not overwrite it.
      // A median aggregate, which comes after the repetitions, then replaces it.
      if (run.run_type == Run::RT_Iteration && run.iterations > 0 &&
          !seconds.count(run.run_name.str()))
        seconds[run.run_name.str()] = run.GetAdjustedRealTime();
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
        seconds[run.run_name.str()] = run.GetAdjustedRealTime();
    }
    // The runs still go to the normal console output.
    ConsoleReporter::ReportRuns(runs);
  }
  void printRatios() {
    auto ratio = [this](const char* label, const char* ours, const char* baseline, bool speed) {
      // A ratio whose benchmark did not run, for example one left out by --benchmark_filter,
      // prints no line.
      if (!seconds.count(ours) || !seconds.count(baseline)) return;
      // Both times are in the same unit, because every benchmark here uses milliseconds, so the
      // unit cancels out. For a speed ratio the value is inverted, so above 1 means faster than
      // the baseline. Example: Search at 50 ms against memmem at 40 ms gives r = 1.25, which
      // prints as 0.80.
      const double r = seconds[ours] / seconds[baseline];
      std::printf("%-44s %.2f\n", label, speed ? 1.0 / r : r);
    };
    std::printf("\nratios (same run, same files):\n");
    ratio("open / cp (time, goal <= 1.2)", "OpenWorkspace/min_time:2.000/real_time",
          "CpCommand/min_time:2.000/real_time", false);
    ratio("search 4 B / memmem (speed, goal >= 0.8)", "Search/4/real_time",
          "MemmemOverMapping/4/real_time", true);
    ratio("search 16 B / memmem (speed, goal >= 0.8)", "Search/16/real_time",
          "MemmemOverMapping/16/real_time", true);
    ratio("integrity / memcmp (speed, goal >= 0.8)", "IntegrityCheck/real_time",
          "MemcmpOverMappings/real_time", true);
    ratio("integrity / cmp -l (speed)", "IntegrityCheck/real_time",
          "CmpCommand/iterations:3/real_time", true);
    ratio("next difference / cmp (speed, goal >= 0.8)", "NextDifference/real_time",
          "CmpFirstDifference/real_time", true);
    ratio("fill / write (speed, goal >= 0.8)", "Fill/real_time", "WriteCalls/real_time", true);
  }
  // Real time per run name, in the unit of each benchmark.
  std::map<std::string, double> seconds;
};

}  // namespace

}  // namespace quorix

int main(int argc, char** argv) {
  // Takes the benchmark library's own flags out of argv before anything runs.
  benchmark::Initialize(&argc, argv);
  // Runs before any benchmark maps a file, so the measured peak comes from the editor core alone.
  quorix::reportMemory();
  quorix::reportUndo();
  quorix::RatioReporter reporter;
  // The reporter gathers the times that the ratios are computed from.
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printRatios();
  std::error_code ignored;
  // The error_code overload, so a removal that fails does not throw on the way out.
  std::filesystem::remove_all(quorix::benchFolder(), ignored);
  benchmark::Shutdown();
  return 0;
}
