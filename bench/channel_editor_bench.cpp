// SPDX-License-Identifier: GPL-2.0-or-later
// The Channel List Editor on big lists: loading a 2 MiB image with full
// tables into the lists the window's models serve, and the commands that
// touch every row (Replace, Delete, Expand all) on 10,000 channels. A frame
// is 16 ms. The models hand out the core's rows by index and a reset costs
// the same for any row count, so the core's lists are what is timed here
// (and the benchmark stays free of the toolkit, as bench/ is).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "ChannelEditor.h"
#include "FullTablesImage.h"

namespace quorix {

namespace {

// The image in a file of its own, removed at the end of the run.
class ImageFile {
public:
  ImageFile()
      : path_(std::filesystem::temp_directory_path() /
              ("quorix-channel-bench-" + std::to_string(getpid()) + ".bin")) {
    const std::vector<std::uint8_t> bytes = bench::fullTablesImage();
    std::ofstream out(path_, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  ~ImageFile() { std::filesystem::remove(path_); }
  std::string path() const { return path_.string(); }

private:
  std::filesystem::path path_;
};

// What opening the editor does before the first paint: read both tables from
// the file and keep them as the editor's lists.
void LoadFullImage(benchmark::State& state) {
  static const ImageFile image;
  ChannelEditor editor;
  for (auto _ : state) {
    editor.load(loadChannelTables(image.path(), NumberMode::Decimal));
    benchmark::DoNotOptimize(editor.channels.rows.data());
  }
  state.counters["channels"] = double(editor.channels.size());
  state.counters["transponders"] = double(editor.transponders.size());
}
BENCHMARK(LoadFullImage)->Unit(benchmark::kMillisecond);

// 10,000 channels on 200 transponders, the first 9,000 rows as the full
// image has them: every 17th an empty slot.
ChannelEditor tenThousandChannels() {
  const ChannelTables tables = loadChannelTables(bench::fullTablesImage(), NumberMode::Decimal);
  ChannelEditor editor;
  ChannelTables cut;
  cut.channels.assign(tables.channels.begin(), tables.channels.begin() + 10000);
  cut.transponders.assign(tables.transponders.begin(), tables.transponders.begin() + 200);
  cut.transponders.push_back(tables.transponders.back());
  editor.load(cut);
  editor.channels.pageRows = editor.transponders.pageRows = 40;
  return editor;
}

// A clipboard of 2,000 rows replaced from row 4,000: about 1,900 real channels
// move to the end.
void Replace2000Of10000(benchmark::State& state) {
  const ChannelEditor start = tenThousandChannels();
  ChannelEditor source = start;
  for (int i = 0; i < 2000; ++i) source.channels.rows[i].selected = true;
  source.copy();
  for (auto _ : state) {
    state.PauseTiming();
    ChannelEditor editor = start;
    editor.clipboard = source.clipboard;
    editor.channels.current = 4000;
    state.ResumeTiming();
    benchmark::DoNotOptimize(editor.replace());
  }
}
BENCHMARK(Replace2000Of10000)->Unit(benchmark::kMillisecond);

// Every third row selected and deleted.
void DeleteEveryThirdOf10000(benchmark::State& state) {
  ChannelEditor start = tenThousandChannels();
  for (int i = 0; i < start.channels.size(); i += 3) start.channels.rows[i].selected = true;
  for (auto _ : state) {
    state.PauseTiming();
    ChannelEditor editor = start;
    state.ResumeTiming();
    editor.deleteSelected();
    benchmark::DoNotOptimize(editor.channels.size());
  }
}
BENCHMARK(DeleteEveryThirdOf10000)->Unit(benchmark::kMillisecond);

// All 200 transponders unfolded under 10,000 channels (from an already
// unfolded list, so the collapse is part of it).
void ExpandAllOver10000(benchmark::State& state) {
  ChannelEditor editor = tenThousandChannels();
  for (auto _ : state) {
    editor.expandAll();
    benchmark::DoNotOptimize(editor.transponders.size());
  }
  state.counters["rows"] = double(editor.transponders.size());
}
BENCHMARK(ExpandAllOver10000)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace quorix

BENCHMARK_MAIN();
