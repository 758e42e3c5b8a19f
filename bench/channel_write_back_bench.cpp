// SPDX-License-Identifier: GPL-2.0-or-later
// Writing the channel list back into a full 2 MiB image (63,000 channels),
// against the floor of any write-back: copying the image in memory. Run both
// in one go and compare, e.g.
//   channel_write_back_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only
#include <benchmark/benchmark.h>

#include <cstring>

#include "ChannelEditor.h"
#include "ChannelWriteBack.h"
#include "FullTablesImage.h"
#include "ListChange.h"

namespace quorix {

namespace {

struct Loaded {
  Loaded() : image(bench::fullTablesImage(), NumberMode::Decimal) { editor.load(image.load()); }
  ChannelImage image;
  ChannelEditor editor;
};

const Loaded& fullImage() {
  static const Loaded loaded;
  return loaded;
}

void CopyImage(benchmark::State& state) {
  const std::vector<std::uint8_t>& bytes = fullImage().image.bytes();
  for (auto _ : state) {
    std::vector<std::uint8_t> copy(bytes.size());
    std::memcpy(copy.data(), bytes.data(), bytes.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}
BENCHMARK(CopyImage)->Unit(benchmark::kMillisecond);

// An unchanged list: every record is rebuilt from its row and comes out as read.
void WriteBackUnchanged(benchmark::State& state) {
  const Loaded& loaded = fullImage();
  for (auto _ : state) {
    Outcome<WrittenImage> result = loaded.image.writeBack(loaded.editor.channels.rows);
    benchmark::DoNotOptimize(result->image.data());
  }
  state.counters["channels"] = double(loaded.editor.channels.size());
  state.SetBytesProcessed(std::int64_t(state.iterations()) *
                          std::int64_t(loaded.image.bytes().size()));
}
BENCHMARK(WriteBackUnchanged)->Unit(benchmark::kMillisecond);

// The first row deleted: every record moves up one place.
void WriteBackAllMoved(benchmark::State& state) {
  Loaded loaded;
  loaded.editor.channels.selectOnly(0);
  loaded.editor.deleteSelected();
  int changed = 0;
  for (auto _ : state) {
    Outcome<WrittenImage> result = loaded.image.writeBack(loaded.editor.channels.rows);
    changed = result->changedRecords;
    benchmark::DoNotOptimize(result->image.data());
  }
  state.counters["changed"] = double(changed);
}
BENCHMARK(WriteBackAllMoved)->Unit(benchmark::kMillisecond);

// What an undoable command costs besides itself: the list copied before it
// and the change found after it (Clear all touches every row).
void UndoRecordOfClearAll(benchmark::State& state) {
  const Loaded& loaded = fullImage();
  ChannelEditor cleared = loaded.editor;
  for (ListRow& row : cleared.channels.rows) row.selected = true;
  cleared.clear();
  for (auto _ : state) {
    const std::vector<ListRow> before = loaded.editor.channels.rows;
    const ListChange change = listChange(before, cleared.channels.rows);
    benchmark::DoNotOptimize(change.after.data());
  }
}
BENCHMARK(UndoRecordOfClearAll)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace quorix

BENCHMARK_MAIN();
