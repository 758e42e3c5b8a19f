// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "IniFile.h"

namespace quorix {

namespace {

namespace fs = std::filesystem;

// Reads the file in binary mode so that CR bytes and a byte order mark are compared exactly as the
// code under test wrote them.
std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Binary mode keeps "\n" as one byte. The temporary stream is closed and flushed at the end of
// this statement, so the file is complete before the test reads or loads it.
void writeAll(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Gives each test its own folder under /tmp and deletes it, with everything inside, when the test
// ends.
class TempFolder {
public:
  TempFolder() {
    // mkdtemp replaces the six X characters in place, so the pattern has to be a writable array
    // rather than a pointer to a literal.
    char pattern[] = "/tmp/quorix-ini-XXXXXX";
    path_ = ::mkdtemp(pattern);
  }
  ~TempFolder() {
    std::error_code ignored;
    // Gives the owner full rights on the folder before removing it. Errors go into the ignored
    // code, so the destructor never throws.
    fs::permissions(path_, fs::perms::owner_all, ignored);
    fs::remove_all(path_, ignored);
  }
  // Lets a test write folder / "name" for a path inside the folder.
  fs::path operator/(const char* name) const { return path_ / name; }
  const fs::path& path() const { return path_; }

private:
  fs::path path_;
};

}  // namespace

// Section and key names match whatever their case. A missing key and a missing section both give
// nullopt, and valueOr falls back to the given default only in that case.
TEST(IniDocument, FindsSectionsAndKeysWithoutRegardToCase) {
  const IniDocument ini = IniDocument::parse("[config]\nTIMEOUTCONTROL=0\n[Areas]\narea05=1\n");
  EXPECT_EQ(ini.value("Config", "TimeoutControl"), "0");
  EXPECT_EQ(ini.value("AREAS", "Area05"), "1");
  EXPECT_EQ(ini.value("Areas", "Area06"), std::nullopt);
  EXPECT_EQ(ini.value("Nowhere", "Area05"), std::nullopt);
  EXPECT_EQ(ini.valueOr("Areas", "Area06", "2"), "2");
}

// Spaces and tabs are trimmed from both ends of the key and the value. Nothing else is
// interpreted: no escapes, no quote removal and no inline comments.
TEST(IniDocument, ValuesAreTakenVerbatimBetweenTheBlanks) {
  const struct {
    const char* line;
    const char* value;
  } cases[] = {
      {"Path=C:\\Tools\\fw.bin", "C:\\Tools\\fw.bin"},  // backslashes are not escapes
      {"Path = \"quoted\" ", "\"quoted\""},             // quotes stay
      {"Path=a=b;c # d", "a=b;c # d"},                  // only the first = splits
      {"\tPath\t=\t/home/me/R&D/x.bin\t", "/home/me/R&D/x.bin"},
      {"Path=", ""},
  };
  // Each case gets its own document under section S. Streaming the line names the failing case.
  for (const auto& c : cases) {
    const IniDocument ini = IniDocument::parse(std::string("[S]\n") + c.line + "\n");
    EXPECT_EQ(ini.value("S", "Path"), c.value) << c.line;
  }
}

// "[s]" names the same section as "[S]", but only the first section counts. The second one is not
// merged in, so L, which appears only there, is not found.
TEST(IniDocument, TheFirstOfTwoSectionsOrKeysCounts) {
  const IniDocument ini = IniDocument::parse("[S]\nK=first\nK=second\n[s]\nK=third\nL=only\n");
  EXPECT_EQ(ini.value("S", "K"), "first");
  EXPECT_EQ(ini.value("S", "L"), std::nullopt);
}

// A key before any header belongs to no section. Lines starting with ";" or "#", lines without "="
// and lines with an empty key are ignored. The unclosed "[Broken" does not start a section, so the
// last K still counts as part of S.
TEST(IniDocument, CommentsAndStrayLinesNeverMatch) {
  const IniDocument ini = IniDocument::parse(
      "K=before any section\n[S]\n;K=commented\n#K=hashed\nno equals here\n=no key\n[Broken\n"
      "K=in S\n");
  EXPECT_EQ(ini.value("S", "K"), "in S");
  EXPECT_EQ(ini.value("S", ";K"), std::nullopt);
  EXPECT_EQ(ini.value("Broken", "K"), std::nullopt);
}

// Only the matched line is rewritten, as "Key=value" with no blanks. The key takes the spelling
// passed to setValue ("Area05"), while the header keeps its own case ("[areas]").
TEST(IniDocument, WritingKeepsEveryOtherLineByteForByte) {
  const std::string before =
      "; my notes\n[Mine]\nweird  =  spacing \n\n[areas]\narea05=00801001\n  ; trailing comment\n";
  IniDocument ini = IniDocument::parse(before);
  ini.setValue("Areas", "Area05", "00800001");
  EXPECT_EQ(ini.text(),
            "; my notes\n[Mine]\nweird  =  spacing \n\n[areas]\nArea05=00800001\n"
            "  ; trailing comment\n");
}

// A new key goes right after the section's last key, ahead of the blank line and the comment that
// lead into the next section. A new section is added after a blank line, and the unterminated
// "x=y" first gets its line break. A new section in an empty document gets no blank line before
// it.
TEST(IniDocument, NewKeysFollowTheSectionsLastKeyAndNewSectionsGoAtTheEnd) {
  IniDocument ini = IniDocument::parse("[Config]\nA=1\n\n; about Mine\n[Mine]\nx=y");
  ini.setValue("config", "B", "2");
  ini.setValue("Areas", "Area00", "00000002");
  EXPECT_EQ(ini.text(),
            "[Config]\nA=1\nB=2\n\n; about Mine\n[Mine]\nx=y\n\n[Areas]\nArea00=00000002\n");
  IniDocument empty;
  empty.setValue("Config", "A", "1");
  EXPECT_EQ(empty.text(), "[Config]\nA=1\n");
}

// The byte order mark stays in place and does not hide the first header. An added line takes the
// CRLF ending of the lines already there.
TEST(IniDocument, KeepsCrLfLinesAndTheByteOrderMark) {
  IniDocument ini = IniDocument::parse("\xEF\xBB\xBF[Config]\r\nA=1\r\n");
  EXPECT_EQ(ini.value("Config", "A"), "1");
  ini.setValue("Config", "B", "2");
  EXPECT_EQ(ini.text(), "\xEF\xBB\xBF[Config]\r\nA=1\r\nB=2\r\n");
}

// The document still has exactly two lines, the header and the key, so the line breaks inside the
// value never start an [Areas] section.
TEST(IniDocument, AValueCannotAddALine) {
  IniDocument ini;
  ini.setValue("Config", "AutoReadFirmware", "/tmp/a\n[Areas]\r\nArea00=0");
  EXPECT_EQ(ini.lines().size(), 2u);
  EXPECT_EQ(ini.value("Areas", "Area00"), std::nullopt);
}

// The string is 12 bytes long, including an embedded NUL. Reparsing the output must give the same
// text, so text() is a fixed point for any input. Empty input gives no lines at all.
TEST(IniDocument, AnyBytesAreADocument) {
  const std::string garbage("\0\xFF[\x01]\n=\r\r\n\xEF\xBB", 12);
  const IniDocument ini = IniDocument::parse(garbage);
  EXPECT_EQ(IniDocument::parse(ini.text()).text(), ini.text());
  EXPECT_TRUE(IniDocument::parse("").lines().empty());
}

// Missing means there is no file. Failed covers a folder, a file larger than kMaxIniFileBytes and
// a file that cannot be read.
TEST(IniFile, LoadTellsMissingFromUnreadable) {
  TempFolder folder;
  EXPECT_EQ(loadIniFile(folder / "none.INI").status, IniLoad::Missing);
  EXPECT_EQ(loadIniFile(folder.path()).status, IniLoad::Failed);  // a folder
  // One byte over the limit.
  writeAll(folder / "big.INI", std::string(kMaxIniFileBytes + 1, 'x'));
  EXPECT_EQ(loadIniFile(folder / "big.INI").status, IniLoad::Failed);
  writeAll(folder / "ok.INI", "[S]\nK=V\n");
  const IniLoad ok = loadIniFile(folder / "ok.INI");
  ASSERT_EQ(ok.status, IniLoad::Loaded);
  EXPECT_EQ(ok.document.value("S", "K"), "V");
  // The denied case runs only for other users, because root is not stopped by permission bits. The
  // error holds the system's wording for the errno.
  if (::geteuid() != 0) {  // root reads everything
    fs::permissions(folder / "ok.INI", fs::perms::none);
    const IniLoad denied = loadIniFile(folder / "ok.INI");
    EXPECT_EQ(denied.status, IniLoad::Failed);
    EXPECT_EQ(denied.error, "Permission denied");
  }
}

TEST(IniFile, SaveReplacesTheFileWholeAndLeavesNothingBehind) {
  TempFolder folder;
  const fs::path path = folder / "quorix.INI";
  writeAll(path, "old");
  // Group read is an unusual mode, so a save that created a fresh file with default permissions
  // would fail the check below.
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  IniDocument ini;
  ini.setValue("Config", "A", "1");
  std::string error;
  ASSERT_TRUE(saveIniFile(path, ini, error)) << error;
  EXPECT_EQ(readAll(path), "[Config]\nA=1\n");
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // After the save the folder holds exactly one entry, so the save leaves no temporary file
  // behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

// Saving through a symbolic link writes the target file and leaves the link itself a link.
TEST(IniFile, SaveFollowsALinkAndKeepsIt) {
  TempFolder folder;
  writeAll(folder / "real.INI", "old");
  fs::create_symlink(folder / "real.INI", folder / "quorix.INI");
  IniDocument ini;
  ini.setValue("S", "K", "V");
  std::string error;
  ASSERT_TRUE(saveIniFile(folder / "quorix.INI", ini, error)) << error;
  EXPECT_TRUE(fs::is_symlink(folder / "quorix.INI"));
  EXPECT_EQ(readAll(folder / "real.INI"), "[S]\nK=V\n");
}

TEST(IniFile, SaveFailsWithTheReasonAndKeepsTheOldFile) {
  TempFolder folder;
  IniDocument ini;
  ini.setValue("S", "K", "V");
  std::string error;
  EXPECT_FALSE(saveIniFile(folder / "no-such-folder/quorix.INI", ini, error));
  EXPECT_EQ(error, "No such file or directory");
  // Also as root, for whom access() calls every file writable.
  const fs::path path = folder / "quorix.INI";
  writeAll(path, "keep me");
  // The file is made read-only for its owner. The check below confirms that the failed save left
  // its contents untouched.
  fs::permissions(path, fs::perms::owner_read);
  EXPECT_FALSE(saveIniFile(path, ini, error));
  EXPECT_EQ(error, "Permission denied");
  EXPECT_EQ(readAll(path), "keep me");
}

}  // namespace quorix
