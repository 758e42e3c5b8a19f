// SPDX-License-Identifier: GPL-2.0-or-later
// The channel dump of a 2 MiB image with full tables against printing the
// same lines from memory, both in the same run: what the reader and the
// formatting add on top of the output itself.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "ByteOrder.h"
#include "ChannelDump.h"
#include "FullTablesImage.h"

namespace quorix {

namespace {

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Sends the standard output to /dev/null while it lives, as when the CLI's
// dump is redirected; the benchmark's own report comes after.
class QuietStandardOutput {
public:
  QuietStandardOutput() {
    std::cout.flush();
    std::fflush(stdout);
    saved_ = ::dup(1);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::close(null);
  }
  ~QuietStandardOutput() {
    std::cout.flush();
    std::fflush(stdout);
    ::dup2(saved_, 1);
    ::close(saved_);
  }

private:
  int saved_ = -1;
};

// range(0): hexadecimal numbers; range(1): the sink is std::cout, as the CLI
// prints, rather than a file stream of its own. Both the dump and the
// baseline print to the same sink in the same run.
void BM_ChannelDumpAgainstPrintingLines(benchmark::State& state) {
  const auto folder = std::filesystem::temp_directory_path() / "quorix-channel-bench";
  std::filesystem::create_directories(folder);
  const std::string imagePath = (folder / "full.bin").string();
  const std::vector<std::uint8_t> image = bench::fullTablesImage();
  std::ofstream(imagePath, std::ios::binary)
      .write(reinterpret_cast<const char*>(image.data()),
             static_cast<std::streamsize>(image.size()));
  const NumberMode mode = state.range(0) ? NumberMode::Hexadecimal : NumberMode::Decimal;

  std::ostringstream expected, warnings;
  if (dumpChannelTables(imagePath, mode, expected, warnings) != 0)
    state.SkipWithError(("dump failed: " + warnings.str()).c_str());
  const std::vector<std::string> lines = splitLines(expected.str());

  double dumpSeconds = 0, printSeconds = 0;
  {
    QuietStandardOutput quiet;
    std::ofstream file("/dev/null", std::ios::binary);
    std::ostream& sink = state.range(1) ? std::cout : file;
    for (auto _ : state) {
      auto start = std::chrono::steady_clock::now();
      std::ostringstream err;
      benchmark::DoNotOptimize(dumpChannelTables(imagePath, mode, sink, err));
      sink.flush();
      dumpSeconds +=
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

      start = std::chrono::steady_clock::now();
      for (const std::string& line : lines) sink << line << '\n';
      sink.flush();
      printSeconds +=
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["lines"] = static_cast<double>(lines.size());
  state.counters["dump_ms"] = 1000 * dumpSeconds / n;
  state.counters["print_lines_ms"] = 1000 * printSeconds / n;
  state.counters["dump_to_print"] = dumpSeconds / printSeconds;
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ChannelDumpAgainstPrintingLines)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"hex", "cout"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace quorix

BENCHMARK_MAIN();
