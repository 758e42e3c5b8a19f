// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Runs the quorix-cli binary as a user would, in a private folder per test.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace quorix {

namespace fs = std::filesystem;

struct Result {
  int exitCode;
  std::string out;
  std::string err;
};

inline std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void writeFile(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

inline std::string randomBytes(size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(gen() & 0xFF);
  return s;
}

class CliProgram : public ::testing::Test {
protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("quorix-cli-test-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs in the test's folder, which is also the files folder unless the
  // arguments name their own.
  Result run(const std::string& arguments, bool filesInTestFolder = true) {
    const std::string filesDir = filesInTestFolder ? " --files-dir '" + dir.string() + "'" : "";
    const std::string command = "cd '" + dir.string() + "' && '" QUORIX_CLI_PATH "'" + filesDir +
                                " " + arguments + " >out.txt 2>err.txt </dev/null";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(dir / "out.txt"),
            readFile(dir / "err.txt")};
  }

  fs::path dir;
};

}  // namespace quorix
