// SPDX-License-Identifier: GPL-2.0-or-later
#include "ChannelDump.h"

#include <algorithm>
#include <array>

#include "ChannelTables.h"
#include "FileByteSource.h"
#include "HexText.h"

namespace quorix {

namespace {

// Lines go into one buffer as the reader hands them over and leave it in
// large writes: a full image has some 70,000 of them, and a stream
// operation per piece of a line cost more than reading the whole image.
class DumpPrinter : public TableRowSink {
public:
  explicit DumpPrinter(std::ostream& out) : out_(out) {}
  ~DumpPrinter() override { flush(); }

  void channelRow(std::uint32_t tag, std::string_view line) override { print(tag, line); }
  void transponderRow(std::uint32_t tag, std::string_view line) override { print(tag, line); }

  void flush() {
    out_.write(buffer_.data(), static_cast<std::streamsize>(used_));
    used_ = 0;
  }

private:
  static constexpr std::size_t kTagWidth = 9;  // eight digits and a blank

  void print(std::uint32_t tag, std::string_view line) {
    if (buffer_.size() - used_ < kTagWidth + line.size() + 1) flush();
    char* at = buffer_.data() + used_;
    putHexDigits(at, tag, 8);
    at[8] = ' ';
    at = std::copy(line.begin(), line.end(), at + kTagWidth);
    *at++ = '\n';
    used_ = static_cast<std::size_t>(at - buffer_.data());
  }

  std::ostream& out_;
  std::array<char, 64 * 1024> buffer_;
  std::size_t used_ = 0;
};

}  // namespace

int dumpChannelTables(const std::string& imagePath, NumberMode mode, std::ostream& out,
                      std::ostream& err) {
  // A file that is not there or cannot be read is a wrong argument, as for
  // the other file tools; an image without tables is a failed dump.
  if (const std::string why = unreadableFileReason(imagePath); !why.empty()) {
    err << "quorix-cli: " << imagePath << ": " << why << '\n';
    return 2;
  }
  TableLoadReport report;
  {
    DumpPrinter printer(out);
    report = readChannelTables(imagePath, mode, printer);
  }
  out.flush();
  for (const std::string& warning : report.warnings) err << "Warning: " << warning << '\n';
  if (!report.ok()) err << "Error: " << report.error << '\n';
  return report.ok() ? 0 : 1;
}

}  // namespace quorix
