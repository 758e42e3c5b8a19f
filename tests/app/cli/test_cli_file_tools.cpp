// SPDX-License-Identifier: GPL-2.0-or-later
// quorix-cli's File Editor tools: search and integrity check on files.
#include "CliProgramFixture.h"

namespace quorix {

// The pattern 41 41 matches the three-byte file at offsets 0 and 1, so overlapping matches are
// both listed; each line gives two eight-digit hex columns and the text around the match, and the
// summary counts them.
TEST_F(CliProgram, FindHexListsOverlappingMatchesAndFindTextExitsOneWithoutMatch) {
  writeFile(dir / "F", "AAA");
  const Result found = run("--find-hex '41 41' F");
  EXPECT_EQ(found.exitCode, 0) << found.err;
  EXPECT_EQ(found.out,
            " 00000000   00000000   AAA\n"
            " 00000001   00000001   AAA\n"
            "COMPLETED OK - Found 2 matches.\n");

  // With --base 80000 the first column adds the base to the offset: the match at offset 1 shows as
  // 00080001, while the second column keeps 00000001.
  const Result based = run("--base 80000 --find-text AA F");
  EXPECT_EQ(based.exitCode, 0);
  EXPECT_NE(based.out.find(" 00080001   00000001   AAA"), std::string::npos) << based.out;

  // No match still prints the completion line but exits 1; a missing input file exits 2.
  const Result none = run("--find-text nothing F");
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_EQ(none.out, "COMPLETED OK - Found 0 matches.\n");
  EXPECT_EQ(run("--find-text x missing.bin").exitCode, 2);
}

// The files differ only at byte 4500 (0x1194), listed as its offset in both columns with the two
// values 33 and 00; any difference makes the exit code 1.
TEST_F(CliProgram, CompareListsDifferencesOfTheLastPartialStep) {
  std::string a(5000, '\x33'), b = a;
  b[4500] = 0;
  writeFile(dir / "A", a);
  writeFile(dir / "B", b);
  const Result same = run("--compare A B");
  EXPECT_EQ(same.out, " 00001194   00001194   33 00\nIntegrity Check Done\n");
  EXPECT_EQ(same.exitCode, 1);  // one difference

  writeFile(dir / "B", b.substr(0, 4999));
  const Result shorter = run("--compare A B");
  // Read Error 904 903 fits a last partial step after 4096 bytes: 5000 − 4096 = 904 from A and
  // 4999 − 4096 = 903 from B.
  EXPECT_EQ(shorter.out, " 00001194   00001194   33 00\nRead Error 904 903\n");
  EXPECT_EQ(shorter.exitCode, 1);

  writeFile(dir / "C", a);
  EXPECT_EQ(run("--compare A C").exitCode, 0);
  EXPECT_EQ(run("--compare A C --from 12G").exitCode, 2);
}

}  // namespace quorix
