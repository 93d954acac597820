#include "app/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "store/data_folder.h"

namespace heduo::app {
namespace {

// Why the lock file cannot be used, in words for the person at the screen.
std::string Reason(int err) {
  switch (err) {
    case ELOOP: return "它是一个符号链接";
    case EISDIR: return "它是一个文件夹";
    case EACCES:
    case EPERM: return "没有写入权限";
    case EROFS: return "所在的文件系统是只读的";
    case ENOTDIR:
    case ENOENT: return "数据文件夹无法建立";
    case ENOSPC:
    case EDQUOT: return "磁盘已满";
    default: return std::strerror(err);
  }
}

}  // namespace

InstanceLock::~InstanceLock() { Release(); }

std::filesystem::path InstanceLock::LockFile(const std::filesystem::path& dataFolder) {
  return store::DataSubfolder(dataFolder) / "heduo.lock";
}

InstanceLock::Status InstanceLock::Acquire(const std::filesystem::path& dataFolder) {
  Release();
  error_.clear();
  const auto file = LockFile(dataFolder);
  const auto unavailable = [&](const std::string& reason) {
    error_ = "无法锁定 " + file.string() + "（" + reason + "），不能确认没有另一个禾朵起名软件正在使用这个数据文件夹";
    return Status::Unavailable;
  };
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  // Never through a symbolic link (a shared or temporary folder may hold one
  // pointing at somebody's file), and never waiting on a pipe or a device.
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0644);
  if (fd < 0) return unavailable(Reason(errno));
  // Only a plain file with no other name is ours to lock and to rewrite.
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) {
    const bool plain = S_ISREG(st.st_mode);
    ::close(fd);
    return unavailable(plain ? "它还有别的文件名（硬链接）" : "它不是普通文件");
  }
  // flock locks belong to the open file description, so a second Acquire in
  // the same process is refused as well, just as another process would be.
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    const int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) return Status::HeldElsewhere;
    return unavailable(Reason(err));
  }
  fd_ = fd;
  // The holder's process id, for a person looking at the folder.
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd_, 0) == 0) {
    [[maybe_unused]] const ssize_t written = ::pwrite(fd_, pid.data(), pid.size(), 0);
  }
  return Status::Acquired;
}

void InstanceLock::Release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace heduo::app
