// SPDX-License-Identifier: GPL-2.0-or-later
// The rules every ByteSource keeps, run against each implementation: code
// written against one (the jobs against files, the editors against buffers)
// must behave the same on the other.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include <unistd.h>

#include "FileByteSource.h"
#include "MemoryByteSource.h"

namespace quorix {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds a MemoryByteSource from the given bytes.
struct MemorySubject {
  std::unique_ptr<ByteSource> make(const Bytes& initial) {
    return std::make_unique<MemoryByteSource>(initial);
  }
};

// Writes the bytes to a temporary file named after the process id. It then opens that file for
// update so the source can be both read and written. The file is removed when the subject is
// destroyed.
struct FileSubject {
  std::filesystem::path path = std::filesystem::temp_directory_path() /
                               ("byte-source-" + std::to_string(::getpid()) + ".bin");
  ~FileSubject() { std::filesystem::remove(path); }

  std::unique_ptr<ByteSource> make(const Bytes& initial) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(initial.data()),
               static_cast<std::streamsize>(initial.size()));
    auto file = std::make_unique<FileByteSource>();
    const IoStatus opened = file->openForUpdate(path.string());
    // A failed open is recorded as a test failure together with the system's message.
    EXPECT_TRUE(opened) << opened.message();
    return file;
  }
};

// Typed fixture: each test runs once per Subject. source() replaces any earlier source, which the
// fixture owns.
template <typename Subject>
class ByteSourceConformance : public ::testing::Test {
protected:
  ByteSource& source(const Bytes& initial) {
    source_ = subject_.make(initial);
    return *source_;
  }

  // Sizes the buffer from size(), taking 0 when the size is unknown. It expects a single read of
  // that many bytes to complete.
  Bytes readAll(ByteSource& source) {
    Bytes bytes(static_cast<std::size_t>(source.size().value_or(0)));
    EXPECT_TRUE(source.readAt(0, bytes.data(), bytes.size()).complete());
    return bytes;
  }

private:
  Subject subject_;
  std::unique_ptr<ByteSource> source_;
};

using Implementations = ::testing::Types<MemorySubject, FileSubject>;
// Runs every test below once against memory and once against a file.
TYPED_TEST_SUITE(ByteSourceConformance, Implementations);

const Bytes kTen = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};

TYPED_TEST(ByteSourceConformance, ReadsBackWhatWasWrittenWhereverItWent) {
  ByteSource& source = this->source(kTen);
  const Bytes inside = {0xA1, 0xA2, 0xA3}, acrossTheEnd = {0xB1, 0xB2, 0xB3, 0xB4};
  EXPECT_TRUE(source.writeAt(2, inside.data(), inside.size()));
  // Four bytes written at offset 8 overwrite bytes 8 and 9 and grow the source from 10 to 12
  // bytes.
  EXPECT_TRUE(source.writeAt(8, acrossTheEnd.data(), acrossTheEnd.size()));
  EXPECT_EQ(source.size(), 12u);
  EXPECT_EQ(this->readAll(source),
            (Bytes{0, 1, 0xA1, 0xA2, 0xA3, 5, 6, 7, 0xB1, 0xB2, 0xB3, 0xB4}));
}

TYPED_TEST(ByteSourceConformance, AReadThatMeetsTheEndStopsThereAndSaysSo) {
  struct Case {
    std::uint64_t offset;
    std::size_t asked, got;
    TransferEnd end;
  };
  // For example, offset 6 asking 8 of ten bytes gets 4 (bytes 6..9) and ends EndOfSource. An
  // offset at or past the end gets 0. Asking for 0 bytes is Complete.
  const Case cases[] = {
      {0, 10, 10, TransferEnd::Complete},   {6, 8, 4, TransferEnd::EndOfSource},
      {10, 1, 0, TransferEnd::EndOfSource}, {1000, 3, 0, TransferEnd::EndOfSource},
      {4, 0, 0, TransferEnd::Complete},
  };
  ByteSource& source = this->source(kTen);
  for (const Case& c : cases) {
    // The loop below checks that a read never touches any byte past the count it returns.
    Bytes into(c.asked + 1, 0xEE);  // one guard byte past what is asked
    const Transfer transfer = source.readAt(c.offset, into.data(), c.asked);
    EXPECT_EQ(transfer.count, c.got) << c.offset;
    EXPECT_EQ(transfer.end, c.end) << c.offset;
    // A Transfer converts to true only when every asked byte arrived.
    EXPECT_EQ(static_cast<bool>(transfer), c.got == c.asked) << c.offset;
    for (std::size_t i = 0; i < into.size(); ++i)
      EXPECT_EQ(into[i], i < c.got ? kTen[c.offset + i] : 0xEE) << c.offset << " byte " << i;
  }
}

// Writing at 6 into a 3-byte source fills bytes 3..5 with zeros, giving 8 bytes.
TYPED_TEST(ByteSourceConformance, AWritePastTheEndLeavesZerosInTheGap) {
  ByteSource& source = this->source({1, 2, 3});
  const Bytes tail = {0xCC, 0xDD};
  EXPECT_TRUE(source.writeAt(6, tail.data(), tail.size()));
  EXPECT_EQ(this->readAll(source), (Bytes{1, 2, 3, 0, 0, 0, 0xCC, 0xDD}));
}

// An empty source reports EndOfSource with nothing read, not Failed.
TYPED_TEST(ByteSourceConformance, AnEmptySourceHasNothingToRead) {
  ByteSource& source = this->source({});
  EXPECT_EQ(source.size(), 0u);
  std::uint8_t byte = 0;
  const Transfer transfer = source.readAt(0, &byte, 1);
  EXPECT_EQ(transfer.end, TransferEnd::EndOfSource);
  EXPECT_EQ(transfer.count, 0u);
}

}  // namespace

}  // namespace quorix
