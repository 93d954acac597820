// One running copy per data folder.
#include "app/instance_lock.h"

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "support/test_support.h"

namespace {

using heduo::app::InstanceLock;
using Status = InstanceLock::Status;

// Runs `body` in a child process and answers its exit status.
template <typename F>
int inChild(F&& body) {
  const pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(InstanceLock, ASecondHolderOfTheSameFolderIsRefusedUntilTheFirstLetsGo) {
  heduo::test::TempFolder folder;
  InstanceLock first, second, elsewhere;
  ASSERT_EQ(first.Acquire(folder.path()), Status::Acquired);
  EXPECT_TRUE(std::filesystem::exists(InstanceLock::LockFile(folder.path())));
  EXPECT_EQ(second.Acquire(folder.path()), Status::HeldElsewhere);
  EXPECT_FALSE(second.Held());
  // Another process is refused too.
  EXPECT_EQ(inChild([&] {
              InstanceLock child;
              return static_cast<int>(child.Acquire(folder.path()));
            }),
            static_cast<int>(Status::HeldElsewhere));
  // A different data folder is independent.
  heduo::test::TempFolder other;
  EXPECT_EQ(elsewhere.Acquire(other.path()), Status::Acquired);
  first.Release();
  EXPECT_EQ(second.Acquire(folder.path()), Status::Acquired);
}

TEST(InstanceLock, ALockDiesWithItsProcess) {
  heduo::test::TempFolder folder;
  // The child takes the lock and ends without releasing it.
  ASSERT_EQ(inChild([&] {
              auto* leaked = new InstanceLock;
              return leaked->Acquire(folder.path()) == Status::Acquired ? 0 : 1;
            }),
            0);
  InstanceLock after;
  EXPECT_EQ(after.Acquire(folder.path()), Status::Acquired);
}

TEST(InstanceLock, AFolderThatCannotHoldTheFileIsReported) {
  heduo::test::TempFolder folder;
  std::ofstream(folder.path() / "plain") << "x";
  InstanceLock lock;
  EXPECT_EQ(lock.Acquire(folder.path() / "plain"), Status::Unavailable);
  EXPECT_NE(lock.Error().find("heduo.lock"), std::string::npos) << lock.Error();
  EXPECT_FALSE(lock.Held());
}

}  // namespace
