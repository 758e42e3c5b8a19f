// SPDX-License-Identifier: GPL-2.0-or-later
// Seeded random damage to realistic settings files: whatever the bytes, the
// settings come out without a crash, ours round-trip and no foreign line is
// lost. The same checks back the fuzz target; this test runs on every build.
#include <gtest/gtest.h>

#include <random>

#include "IniInvariants.h"

namespace quorix {

namespace {

const std::vector<std::string>& seeds() {
  static const std::vector<std::string> files = {
      "[Config]\r\nAutoReadFirmware=C:\\Tools\\fw.bin\r\nTimeoutControl=1\r\nStopOnError=0\r\n"
      "\r\n[LastFiles]\r\nLastReadFirmwarePath=C:\\Tools\\fw.bin\r\n\r\n[Areas]\r\n"
      "Area00=00000002\r\nArea05=00800001\r\nArea07=ZZ\r\n",
      "\xEF\xBB\xBF; written by hand\n[areas]\narea05=00801001\n[Mine]\nkey = value \n"
      "[config]\ntimeoutcontrol=yes\n[Config]\nStopOnError=1\n",
      "Area01=3\n[Areas\n]Areas[\n[ Areas ]\nArea01 = 0000000G\n=\n==\n[]\n[Areas]x\nArea02=1",
  };
  return files;
}

// Damage where the reader decides: brackets, equals signs, line breaks.
void mutate(std::string& text, std::mt19937& random) {
  static const char interesting[] = {'[', ']', '=', '\n', '\r', ';', ' ', '\0', '\xEF', 'A'};
  const int edits = std::uniform_int_distribution<int>(1, 10)(random);
  for (int i = 0; i < edits; ++i) {
    const std::size_t at = text.empty() ? 0 : random() % (text.size() + 1);
    switch (random() % 5) {
      case 0: text.insert(at, 1, interesting[random() % sizeof interesting]); break;
      case 1:
        if (at < text.size()) text[at] = static_cast<char>(random());
        break;
      case 2:
        if (at < text.size()) text.erase(at, 1 + random() % 8);
        break;
      case 3: text.insert(at, text.substr(random() % (text.size() + 1), random() % 24)); break;
      case 4:
        if (at < text.size()) text.resize(at);
        break;
    }
  }
}

}  // namespace

TEST(IniMutation, DamagedSettingsFilesReadAndRoundTrip) {
  std::mt19937 random(20240917);
  int withAreas = 0;
  for (int round = 0; round < 6000; ++round) {
    std::string text = seeds()[round % seeds().size()];
    mutate(text, random);
    ASSERT_EQ(iniInvariantViolation(text, round), "") << "round " << round << ": " << text;
    withAreas += IniDocument::parse(text).value("Areas", "Area05").has_value();
  }
  // The damage must leave many files our reader still finds keys in, or
  // the test proves little.
  EXPECT_GT(withAreas, 1000);
}

TEST(IniMutation, RandomBytesNeverBreakTheReader) {
  std::mt19937 random(7);
  for (int round = 0; round < 2000; ++round) {
    std::string bytes(random() % 600, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    ASSERT_EQ(iniInvariantViolation(bytes, round), "") << "round " << round;
  }
}

}  // namespace quorix
