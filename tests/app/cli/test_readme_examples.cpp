// SPDX-License-Identifier: GPL-2.0-or-later
// The quorix-cli examples of the README, run line by line as a user would
// type them, in an empty folder with quorix-cli on the PATH.
#include <fstream>
#include <string>
#include <vector>

#include "CliProgramFixture.h"

namespace quorix {

namespace {

// The lines of the first sh block after the line that begins with "Examples".
std::vector<std::string> readmeExamples() {
  std::ifstream readme(QUORIX_README_PATH);
  std::vector<std::string> lines;
  bool afterHeading = false, inBlock = false;
  for (std::string line; std::getline(readme, line);) {
    if (!afterHeading) {
      afterHeading = line.rfind("Examples", 0) == 0;
    } else if (!inBlock) {
      inBlock = line == "```sh";
    } else if (line == "```") {
      break;
    } else if (!line.empty()) {
      lines.push_back(line);
    }
  }
  return lines;
}

TEST_F(CliProgram, EveryReadmeExampleRunsAsShown) {
  const std::vector<std::string> examples = readmeExamples();
  ASSERT_GE(examples.size(), 10u) << "the README's example block was not found";
  // A copy of the program keeps its own files (the temporary image) in its
  // folder, away from the other tests.
  fs::create_directories(dir / "bin");
  fs::copy_file(QUORIX_CLI_PATH, dir / "bin" / "quorix-cli");
  for (const std::string& example : examples) {
    writeFile(dir / "example.sh", example + "\n");
    const std::string command = "cd '" + dir.string() + "' && PATH='" + (dir / "bin").string() +
                                "':\"$PATH\" bash example.sh >out.txt 2>&1 </dev/null";
    const int status = std::system(command.c_str());
    // A line that is meant to fail says so in its comment.
    const int expected = example.find("exit 1") != std::string::npos ? 1 : 0;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == expected) << example << "\n"
                                                                      << readFile(dir / "out.txt");
  }
}

}  // namespace

}  // namespace quorix
