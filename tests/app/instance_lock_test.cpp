// One running copy per data folder.
#include "app/instance_lock.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

#include "support/test_support.h"

namespace {

using heduo::app::InstanceLock;
using Status = InstanceLock::Status;

// Runs `body` in a child process and answers its exit status.
template <typename F>
int InChild(F&& body) {
  const pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(InstanceLock, ASecondHolderOfTheSameFolderIsRefusedUntilTheFirstLetsGo) {
  heduo::test::TempFolder folder;
  InstanceLock first, second, elsewhere;
  ASSERT_EQ(first.Acquire(folder.Path()), Status::Acquired);
  EXPECT_TRUE(std::filesystem::exists(InstanceLock::LockFile(folder.Path())));
  EXPECT_EQ(second.Acquire(folder.Path()), Status::HeldElsewhere);
  EXPECT_FALSE(second.Held());
  // Another process is refused too.
  EXPECT_EQ(InChild([&] {
              InstanceLock child;
              return static_cast<int>(child.Acquire(folder.Path()));
            }),
            static_cast<int>(Status::HeldElsewhere));
  // A different data folder is independent.
  heduo::test::TempFolder other;
  EXPECT_EQ(elsewhere.Acquire(other.Path()), Status::Acquired);
  first.Release();
  EXPECT_EQ(second.Acquire(folder.Path()), Status::Acquired);
}

TEST(InstanceLock, ALockDiesWithItsProcess) {
  heduo::test::TempFolder folder;
  // The child takes the lock and ends without releasing it.
  ASSERT_EQ(InChild([&] {
              auto* leaked = new InstanceLock;
              return leaked->Acquire(folder.Path()) == Status::Acquired ? 0 : 1;
            }),
            0);
  InstanceLock after;
  EXPECT_EQ(after.Acquire(folder.Path()), Status::Acquired);
}

TEST(InstanceLock, AFolderThatCannotHoldTheFileIsReported) {
  heduo::test::TempFolder folder;
  std::ofstream(folder.Path() / "plain") << "x";
  InstanceLock lock;
  EXPECT_EQ(lock.Acquire(folder.Path() / "plain"), Status::Unavailable);
  EXPECT_NE(lock.Error().find("heduo.lock"), std::string::npos) << lock.Error();
  EXPECT_FALSE(lock.Held());
}

// Whatever stands at the lock's place other than a plain file of its own is
// refused, and left exactly as it was: a symbolic link (to a file, or to
// nothing yet), a folder, a pipe, or a second name of another file.
TEST(InstanceLock, ALockPathThatIsNotAPlainFileOfItsOwnIsRefusedAndLeftAlone) {
  enum class Put { LinkToFile, LinkToNothing, Folder, Pipe, HardLink };
  const Put cases[] = {Put::LinkToFile, Put::LinkToNothing, Put::Folder, Put::Pipe, Put::HardLink};
  for (const Put put : cases) {
    heduo::test::TempFolder folder;
    const auto lock = InstanceLock::LockFile(folder.Path());
    std::filesystem::create_directories(lock.parent_path());
    const auto victim = folder.Path() / "precious.txt";
    std::ofstream(victim) << "keep me\n";
    switch (put) {
      case Put::LinkToFile: std::filesystem::create_symlink(victim, lock); break;
      case Put::LinkToNothing: std::filesystem::create_symlink(folder.Path() / "made-by-lock", lock); break;
      case Put::Folder: std::filesystem::create_directory(lock); break;
      case Put::Pipe: ASSERT_EQ(mkfifo(lock.c_str(), 0600), 0); break;
      case Put::HardLink: std::filesystem::create_hard_link(victim, lock); break;
    }
    InstanceLock l;
    EXPECT_EQ(l.Acquire(folder.Path()), Status::Unavailable) << static_cast<int>(put);
    EXPECT_FALSE(l.Held());
    EXPECT_NE(l.Error().find(lock.string()), std::string::npos) << l.Error();
    std::ifstream in(victim);
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "keep me\n") << static_cast<int>(put);
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "made-by-lock")) << static_cast<int>(put);
  }
}

// A lock file left by an earlier run is taken over and holds the new
// holder's process id.
TEST(InstanceLock, AnOldLockFileIsReused) {
  heduo::test::TempFolder folder;
  const auto lock = InstanceLock::LockFile(folder.Path());
  std::filesystem::create_directories(lock.parent_path());
  std::ofstream(lock) << "123456789 from an earlier run\n";
  InstanceLock l;
  ASSERT_EQ(l.Acquire(folder.Path()), Status::Acquired) << l.Error();
  std::ifstream in(lock);
  std::string pid;
  std::getline(in, pid);
  EXPECT_EQ(pid, std::to_string(getpid()));
}

// A data folder the program may not write to cannot hold the lock.
TEST(InstanceLock, AReadOnlyFolderIsReported) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  heduo::test::TempFolder folder;
  std::filesystem::create_directories(folder.Path() / "data");
  std::filesystem::permissions(folder.Path() / "data", std::filesystem::perms::owner_read |
                                                           std::filesystem::perms::owner_exec);
  InstanceLock l;
  EXPECT_EQ(l.Acquire(folder.Path()), Status::Unavailable);
  EXPECT_NE(l.Error().find("heduo.lock"), std::string::npos) << l.Error();
}

}  // namespace
