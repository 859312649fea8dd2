#pragma once

// A test program's own folder in the temporary folder, named for the program and its process
// (ctest runs each test in a process of its own, several at once), made when first asked for
// and removed when the test program ends, whatever its tests left in it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace kolra::testing {

class ScratchFolder : public ::testing::Environment {
 public:
  explicit ScratchFolder(const std::string& name)
      : path_(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {}

  // The folder, made if it is not there.
  std::filesystem::path get() const {
    std::filesystem::create_directories(path_);
    return path_;
  }

  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

  // A folder for the whole test program, registered so that it goes when the program ends.
  static const ScratchFolder& registered(const std::string& name) {
    auto* folder = new ScratchFolder(name);  // gtest owns its environments
    ::testing::AddGlobalTestEnvironment(folder);
    return *folder;
  }

 private:
  std::filesystem::path path_;
};

}  // namespace kolra::testing
