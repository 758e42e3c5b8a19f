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

namespace quorix {

namespace {

constexpr std::uint32_t kImageSize = 0x200000;
constexpr std::uint32_t kTransponderSection = 0x10000;
constexpr std::uint32_t kChannelSection = 0x30000;

void putTableHeader(std::vector<std::uint8_t>& image, std::uint32_t section, const char* marker,
                    std::uint32_t length) {
  std::memset(&image[section + 0x20], 0, 4);
  std::memcpy(&image[section + 0x20], marker, 3);
  writeLittleEndian32(&image[section + 0x40], length);
}

// Transponders fill their section; channels run from 0x30000 to the end of
// the image. The fields vary so that every column path is taken: blanks,
// "none" values, one- to five-digit numbers, empty slots.
std::vector<std::uint8_t> fullTablesImage() {
  std::vector<std::uint8_t> image(kImageSize, 0xFF);
  const std::uint32_t transponders = (0x10000 - 0x44) / 12;
  putTableHeader(image, kTransponderSection, "TPT", 4 + 12 * transponders);
  for (std::uint32_t i = 0; i < transponders; ++i) {
    std::uint8_t* r = &image[kTransponderSection + 0x44 + 12 * i];
    const std::uint32_t frequency = 950000 + 37 * i;
    writeBigEndian32(r, frequency);
    writeBigEndian16(r + 4, static_cast<std::uint16_t>(i));
    writeBigEndian16(r + 6, static_cast<std::uint16_t>(1 + i % 3));
    r[8] = static_cast<std::uint8_t>(i % 40), r[9] = 2, r[10] = 3,
    r[11] = static_cast<std::uint8_t>(i % 4);
  }
  putTableHeader(image, kChannelSection, "TCS", 0xFFFFFFFF);
  for (std::uint32_t at = kChannelSection + 0x44, i = 0; at + 30 <= kImageSize; at += 30, ++i) {
    std::uint8_t* r = &image[at];
    std::memset(r, 0, 16);
    const std::string name = "Channel " + std::to_string(i);
    std::memcpy(r + (i % 5 == 0 ? 2 : 0), name.data(), name.size());
    r[16] = static_cast<std::uint8_t>(i % 8);
    r[17] = i % 17 == 0 ? 255 : static_cast<std::uint8_t>(1 + i % 200);
    const std::uint32_t fields[6] = {i % 65536,        i % 3 ? 0x100 + i % 7000 : 0xFFFF,
                                     0x101 + i % 9000, i % 4 ? 0xFFFFu : 0x1FFEu,
                                     0xFFFF,           i % 11};
    for (int f = 0; f < 6; ++f)
      writeBigEndian16(r + 18 + 2 * f, static_cast<std::uint16_t>(fields[f]));
  }
  return image;
}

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
  const std::vector<std::uint8_t> image = fullTablesImage();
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
