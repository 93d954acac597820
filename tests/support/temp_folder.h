// A throw-away folder for a test (no test framework needed: the window
// tests use it too).
#pragma once

#include <filesystem>
#include <random>
#include <string>

namespace heduo::test {

// A fresh, empty folder below the system's temporary folder, removed at the
// end of the test.
class TempFolder {
 public:
  TempFolder() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() / ("heduo-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace heduo::test
