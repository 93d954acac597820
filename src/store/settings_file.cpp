#include "store/settings_file.h"
#include "engine/ascii.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <string>
#include <system_error>
#include <vector>

namespace heduo::store {
namespace {

bool IsLead(char c) { return static_cast<unsigned char>(c) >= 0x80; }

// Compares two GBK names with ASCII letter case ignored; the second byte of
// a double-byte character is compared exactly (it may look like a letter).
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (IsLead(a[i])) {
      if (a[i] != b[i] || i + 1 >= a.size() || a[i + 1] != b[i + 1]) return false;
      ++i;
    } else if (engine::LowerAscii(a[i]) != engine::LowerAscii(b[i])) {
      return false;
    }
  }
  return true;
}

// Byte offset of the first single-byte `c` outside double-byte characters.
std::size_t FindChar(std::string_view s, char c) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (IsLead(s[i])) {
      ++i;
    } else if (s[i] == c) {
      return i;
    }
  }
  return std::string_view::npos;
}

enum class Kind { Other, Section, Entry };

struct Parsed {
  Kind kind = Kind::Other;
  std::string_view name;   // section or key name
  std::string_view value;  // entries only
};

Parsed Parse(std::string_view raw) {
  const std::string_view line = engine::TrimBlanks(raw);
  if (line.empty() || line.front() == ';') return {};
  if (line.front() == '[') {
    const std::size_t close = FindChar(line.substr(1), ']');
    if (close == std::string_view::npos) return {};
    return {Kind::Section, engine::TrimBlanks(line.substr(1, close)), {}};
  }
  const std::size_t eq = FindChar(line, '=');
  if (eq == std::string_view::npos) return {};
  std::string_view value = engine::TrimBlanks(line.substr(eq + 1));
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return {Kind::Entry, engine::TrimBlanks(line.substr(0, eq)), value};
}

// A size in megabytes with one decimal, rounded up (so a file just over the
// limit never reads as being at it).
std::string Megabytes(std::uintmax_t bytes) {
  const std::uintmax_t tenths = (bytes * 10 + 1024 * 1024 - 1) / (1024 * 1024);
  return std::to_string(tenths / 10) + (tenths % 10 ? "." + std::to_string(tenths % 10) : "") + " MB";
}

std::int64_t ModifiedNs(const struct stat& st) {
  return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// Writes all of `bytes` to fd.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool HasLineBreak(std::string_view s) { return s.find('\n') != s.npos || s.find('\r') != s.npos; }

// The value cut to the read buffer, never in the middle of a character.
GbkText Clip(std::string_view value) {
  const std::size_t limit = SettingsFile::kValueCapacity - 1;
  if (value.size() <= limit) return GbkText(value);
  std::size_t i = 0;
  while (i < limit) {
    const std::size_t len = IsLead(value[i]) ? 2 : 1;
    if (i + len > limit) break;
    i += len;
  }
  return GbkText(value.substr(0, i));
}

}  // namespace

const std::string& SettingsFile::Problem() const { return problem_; }

void SettingsFile::Refresh() const {
  struct stat st {};
  if (::stat(file_.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) {
      // No file (yet): an empty one, which a write may create.
      if (!snapshot_.loaded || snapshot_.exists || !snapshot_.usable) {
        snapshot_ = Snapshot{};
        snapshot_.loaded = true;
        problem_.clear();
      }
      return;
    }
    snapshot_ = Snapshot{};
    snapshot_.loaded = true;
    snapshot_.usable = false;
    problem_ = "无法读取设置文件 " + file_.string() + "（" + std::strerror(errno) + "）";
    return;
  }
  if (snapshot_.loaded && snapshot_.exists && snapshot_.device == st.st_dev && snapshot_.inode == st.st_ino &&
      snapshot_.size == static_cast<std::uintmax_t>(st.st_size) && snapshot_.modified == ModifiedNs(st))
    return;
  Load();
}

void SettingsFile::Load() const {
  snapshot_ = Snapshot{};
  snapshot_.loaded = true;
  problem_.clear();
  const auto refuse = [&](const std::string& why) {
    snapshot_.lines.clear();
    snapshot_.usable = false;
    problem_ = why;
  };
  const int fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT) return;
    return refuse("无法读取设置文件 " + file_.string() + "（" + std::strerror(errno) + "）");
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return refuse("无法读取设置文件 " + file_.string() + "（它不是普通文件）");
  }
  snapshot_.exists = true;
  snapshot_.device = st.st_dev;
  snapshot_.inode = st.st_ino;
  snapshot_.size = static_cast<std::uintmax_t>(st.st_size);
  snapshot_.modified = ModifiedNs(st);
  const std::string tooLarge = "设置文件 " + file_.string() + " 有 " + Megabytes(snapshot_.size) +
                               "，超过 " + Megabytes(SettingsFile::kMaxFileBytes) +
                               " 的上限，程序没有读它，也不会改写它，各项设置暂用默认值；请删去或改小这个文件";
  if (snapshot_.size > kMaxFileBytes) {
    ::close(fd);
    return refuse(tooLarge);
  }
  // Read to the end but never past the limit: a file that grew since the
  // size was taken is refused as well.
  std::string all;
  all.reserve(static_cast<std::size_t>(snapshot_.size));
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int err = errno;
      ::close(fd);
      return refuse("无法读取设置文件 " + file_.string() + "（" + std::strerror(err) + "）");
    }
    if (n == 0) break;
    all.append(chunk, static_cast<std::size_t>(n));
    if (all.size() > kMaxFileBytes) {
      ::close(fd);
      return refuse(tooLarge);
    }
  }
  ::close(fd);
  std::size_t start = 0;
  while (start < all.size()) {
    const std::size_t newline = all.find('\n', start);
    Line line;
    if (newline == std::string::npos) {
      line.text = all.substr(start);
      start = all.size();
    } else {
      line.text = all.substr(start, newline - start);
      line.end = "\n";
      if (!line.text.empty() && line.text.back() == '\r') {
        line.text.pop_back();
        line.end = "\r\n";
      }
      start = newline + 1;
    }
    snapshot_.lines.push_back(std::move(line));
  }
}

GbkText SettingsFile::Read(std::string_view section, std::string_view key) const {
  return Find(section, key).value_or(GbkText());
}

std::optional<GbkText> SettingsFile::Find(std::string_view section, std::string_view key) const {
  Refresh();
  const std::string_view wantedSection = engine::TrimBlanks(section), wantedKey = engine::TrimBlanks(key);
  bool inSection = false;
  for (const auto& line : snapshot_.lines) {
    const Parsed p = Parse(line.text);
    if (p.kind == Kind::Section) {
      inSection = SameName(p.name, wantedSection);
    } else if (p.kind == Kind::Entry && inSection && SameName(p.name, wantedKey)) {
      return Clip(p.value);
    }
  }
  return std::nullopt;
}

bool SettingsFile::Write(std::string_view section, std::string_view key, std::string_view value) const {
  return Write(std::vector<Entry>{{std::string(section), std::string(key), GbkText(value)}});
}

bool SettingsFile::Write(const std::vector<Entry>& entries) const {
  Refresh();
  if (!snapshot_.usable) return false;  // never replace what could not be read
  std::vector<Line> lines = snapshot_.lines;
  for (const auto& e : entries)
    if (!Apply(lines, e.section, e.key, e.value)) return false;
  return Store(std::move(lines));
}

bool SettingsFile::Apply(std::vector<Line>& lines, std::string_view section, std::string_view key,
                         std::string_view value) {
  const std::string_view wantedSection = engine::TrimBlanks(section), wantedKey = engine::TrimBlanks(key);
  if (wantedSection.empty() || wantedKey.empty() || HasLineBreak(section) || HasLineBreak(key) ||
      HasLineBreak(value) || FindChar(wantedSection, ']') != std::string_view::npos ||
      FindChar(wantedKey, '=') != std::string_view::npos || wantedKey.front() == '[' || wantedKey.front() == ';')
    return false;

  // Lines added take the end of the file's first line that has one.
  std::string end = "\n";
  for (const auto& line : lines)
    if (!line.end.empty()) {
      end = line.end;
      break;
    }
  const auto insert = [&](std::size_t at, std::string text) {
    if (at > 0 && lines[at - 1].end.empty()) lines[at - 1].end = end;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), Line{std::move(text), end});
  };

  const std::string entry = std::string(wantedKey) + "=" + std::string(value);
  bool inSection = false;
  std::size_t sectionEnd = std::string::npos;  // index after the last entry of the section
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Parsed p = Parse(lines[i].text);
    if (p.kind == Kind::Section) {
      if (inSection) break;  // the wanted section ended without the key
      inSection = SameName(p.name, wantedSection);
      if (inSection) sectionEnd = i + 1;
    } else if (inSection && p.kind == Kind::Entry) {
      if (SameName(p.name, wantedKey)) {
        lines[i].text = entry;
        return true;
      }
      sectionEnd = i + 1;
    }
  }
  if (sectionEnd != std::string::npos) {
    insert(sectionEnd, entry);
  } else {
    while (!lines.empty() && engine::TrimBlanks(lines.back().text).empty()) lines.pop_back();
    if (!lines.empty()) insert(lines.size(), "");
    insert(lines.size(), "[" + std::string(wantedSection) + "]");
    insert(lines.size(), entry);
  }
  return true;
}

bool SettingsFile::Store(std::vector<Line> lines) const {
  std::string bytes;
  for (const auto& line : lines) bytes += line.text + line.end;
  if (bytes.size() > kMaxFileBytes) {
    problem_ = "设置文件 " + file_.string() + " 写入后会超过 " + Megabytes(kMaxFileBytes) + " 的上限，没有写入";
    return false;
  }

  // Write a sibling file, sync it, and move it over the old one: a failed or
  // interrupted write, or a power cut, never leaves half a settings file.
  std::error_code ec;
  if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
  std::random_device rd;
  const std::filesystem::path temp = file_.string() + ".tmp" + std::to_string(rd());
  struct stat old {};
  const mode_t mode = ::stat(file_.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
  if (fd < 0) {
    problem_ = "无法写入设置文件 " + file_.string() + "（" + std::strerror(errno) + "）";
    return false;
  }
  int error = 0;
  if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temp.c_str(), file_.c_str()) != 0) error = errno;
  if (error != 0) {
    problem_ = "无法写入设置文件 " + file_.string() + "（" + std::strerror(error) + "）";
    ::unlink(temp.c_str());
    return false;
  }
  // The rename itself reaches the disk with the folder.
  const std::string folder = file_.has_parent_path() ? file_.parent_path().string() : std::string(".");
  if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  problem_.clear();
  snapshot_.lines = std::move(lines);
  struct stat now {};
  if (::stat(file_.c_str(), &now) == 0) {
    snapshot_.exists = true;
    snapshot_.device = now.st_dev;
    snapshot_.inode = now.st_ino;
    snapshot_.size = static_cast<std::uintmax_t>(now.st_size);
    snapshot_.modified = ModifiedNs(now);
  } else {
    snapshot_.loaded = false;  // read again next time
  }
  return true;
}

}  // namespace heduo::store
