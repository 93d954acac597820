// One running copy per data folder: the first copy holds an exclusive lock
// on a file in the folder's "data" subfolder for as long as it runs. The
// operating system drops the lock when the process ends, however it ends,
// so a crash never leaves a stale lock behind.
#pragma once

#include <filesystem>
#include <string>

namespace heduo::app {

class InstanceLock {
 public:
  enum class Status {
    Acquired,     // this copy is the only one
    HeldElsewhere,// another copy holds the folder
    Unavailable,  // no lock can be taken (see Error()): whether another copy
                  // runs on the folder is unknown, so do not start on it
  };

  InstanceLock() = default;
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  ~InstanceLock();

  // Tries to take the lock of the data folder without waiting. The lock is a
  // plain file of its own: a symbolic link, a folder, a pipe or a file with a
  // second name in its place is refused and left untouched.
  Status Acquire(const std::filesystem::path& dataFolder);
  void Release();
  bool Held() const { return fd_ >= 0; }
  // A sentence (UTF-8, for the person at the screen) about the last
  // Unavailable answer: the lock file and why it cannot be used.
  const std::string& Error() const { return error_; }

  static std::filesystem::path LockFile(const std::filesystem::path& dataFolder);

 private:
  int fd_ = -1;
  std::string error_;
};

}  // namespace heduo::app
