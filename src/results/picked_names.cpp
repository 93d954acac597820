#include "results/picked_names.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>

#include <sqlite3.h>

#include "engine/char_tables.h"
#include "engine/text_ops.h"

namespace heduo::results {
namespace {

bool WriteAll(int fd, std::string_view bytes, int& error) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return false;
    }
    if (n == 0) {
      error = ENOSPC;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// A name for the new content beside the file, unique in this process.
std::filesystem::path ScratchName(const std::filesystem::path& file) {
  static std::atomic<unsigned> counter{0};
  const std::string name = "." + file.filename().string() + ".heduo-" + std::to_string(::getpid()) + "-" +
                           std::to_string(counter++);
  return file.has_parent_path() ? file.parent_path() / name : std::filesystem::path(name);
}

}  // namespace

namespace {

constexpr char kTable[] = "heduo_picked";

PickedLine LineOf(const engine::ScoredName& name, bool stored) {
  return PickedLine{name.Row(), name.score == 100 ? kPickedRed : kPickedBlue, 10, stored};
}

int NumberOf(const GbkText& field) {
  try {
    return std::stoi(field);
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace

bool PickedNames::Attach(store::LocalStore& store) {
  store::RecordSet records;
  records.BindRecords(store);
  if (!records.OpenRecords("SELECT name, surname_length, score FROM heduo_picked ORDER BY id",
                           store::SourceKind::Statement))
    return false;
  std::vector<engine::ScoredName> earlier = std::move(names_);
  names_.clear();
  lines_.clear();
  stored_.clear();
  const auto listed = [this](const GbkText& row) {
    return std::find(lines_.begin(), lines_.end(), row) != lines_.end();
  };
  for (records.MoveFirst(); !records.AtEnd(); records.MoveNext()) {
    engine::ScoredName name{records.ReadField(0), NumberOf(records.ReadField(1)), NumberOf(records.ReadField(2))};
    if (name.name.empty()) continue;
    GbkText row = name.Row();
    if (listed(row)) continue;
    seen_.Add(row);
    lines_.push_back(std::move(row));
    names_.push_back(std::move(name));
    stored_.push_back(true);
  }
  store_ = &store;
  for (engine::ScoredName& name : earlier) {
    GbkText row = name.Row();
    if (listed(row)) continue;
    stored_.push_back(Store(name));
    lines_.push_back(std::move(row));
    names_.push_back(std::move(name));
  }
  return true;
}

bool PickedNames::Store(const engine::ScoredName& name) {
  if (!store_ || !store_->IsOpen()) return false;
  store::RecordSet records;
  records.BindRecords(*store_);
  if (!records.OpenForAppend(kTable) || !records.AddRecord() || !records.WriteField(1, name.name) ||
      !records.WriteField(2, gbk::Number(name.surnameLength)) ||
      !records.WriteField(3, gbk::Number(name.score)) || !records.SaveRecord())
    return false;
  // Outside any open transaction the insert is committed and synced now.
  return sqlite3_get_autocommit(store_->Handle()) != 0;
}

std::optional<PickedLine> PickedNames::Pick(const engine::ScoredName& name) {
  GbkText row = name.Row();
  if (std::find(lines_.begin(), lines_.end(), row) != lines_.end()) return std::nullopt;
  seen_.Add(row);
  const bool stored = Store(name);
  lines_.push_back(std::move(row));
  names_.push_back(name);
  stored_.push_back(stored);
  return LineOf(name, stored);
}

bool PickedNames::Clear() {
  if (store_ && store_->IsOpen()) {
    store::RecordSet records;
    records.BindRecords(*store_);
    if (!records.OpenForAppend(kTable) || !records.DeleteAll()) return false;
  }
  names_.clear();
  lines_.clear();
  stored_.clear();
  return true;
}

std::vector<PickedLine> PickedNames::Shown() const {
  std::vector<PickedLine> out;
  out.reserve(names_.size());
  for (std::size_t i = 0; i < names_.size(); ++i) out.push_back(LineOf(names_[i], stored_[i]));
  return out;
}

GbkText PickedNames::Text() const {
  GbkText out;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (i) out += "\r\n";
    out += lines_[i];
  }
  return out;
}

std::optional<WriteFailure> WriteWholeFile(const std::filesystem::path& file, std::string_view bytes) {
  using Step = WriteFailure::Step;
  struct stat existing {};
  const bool exists = ::lstat(file.c_str(), &existing) == 0;

  if (exists && !S_ISREG(existing.st_mode)) {
    // A link or a device: write through it, in place.
    const int fd = ::open(file.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) return WriteFailure{Step::Open, errno, true};
    int error = 0;
    const bool written = WriteAll(fd, bytes, error);
    if (::close(fd) != 0 && written) return WriteFailure{Step::Write, errno};
    if (!written) return WriteFailure{Step::Write, error};
    return std::nullopt;
  }

  const std::filesystem::path scratch = ScratchName(file);
  const int fd = ::open(scratch.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return WriteFailure{Step::Open, errno, exists};
  const auto fail = [&](Step step, int error) {
    ::unlink(scratch.c_str());
    return WriteFailure{step, error, exists};
  };
  if (exists) ::fchmod(fd, existing.st_mode & 07777);  // the replaced file's permissions stay
  int error = 0;
  if (!WriteAll(fd, bytes, error)) {
    ::close(fd);
    return fail(Step::Write, error);
  }
  if (::fsync(fd) != 0) {
    error = errno;
    ::close(fd);
    return fail(Step::Sync, error);
  }
  if (::close(fd) != 0) return fail(Step::Write, errno);
  if (::rename(scratch.c_str(), file.c_str()) != 0) return fail(Step::Replace, errno);
  // Make the new name itself durable (best effort: some file systems refuse).
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return std::nullopt;
}

GbkText DescribeWriteFailure(const std::filesystem::path& file, const WriteFailure& failure) {
  GbkText reason;
  switch (failure.error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: reason = gbk::Lit("磁盘空间不足"); break;
    case EACCES:
    case EPERM: reason = gbk::Lit("没有写入这个位置的权限"); break;
    case EROFS: reason = gbk::Lit("这个位置是只读的"); break;
    case ENOENT:
    case ENOTDIR: reason = gbk::Lit("文件夹不存在"); break;
    case EISDIR: reason = gbk::Lit("这是一个文件夹，不是文件"); break;
    default: reason = gbk::Lit(std::strerror(failure.error)); break;
  }
  GbkText out = gbk::Lit("无法写入文件“") + gbk::Lit(file.string()) + gbk::Lit("”：") + reason + gbk::Lit("。");
  if (failure.earlierFileKept) out += gbk::Lit("原有的文件没有改动。");
  return out;
}

}  // namespace heduo::results
