// The settings file: a small INI file of GBK text (sections, keys, values).
//
// The file is read once and kept as a snapshot that every read answers
// from; a read checks with one stat() that the file has not changed since
// (its identity, size and time), and only then reads it again, so two copies
// of a value never disagree and a read never costs a pass over the file. A
// missing file, section or key reads as the empty text.
//
// A write rewrites the whole file through a sibling file that is synced to
// disk before it replaces the old one; every line keeps its own line end. A
// write that fails leaves the old file untouched and answers false.
//
// A file larger than kMaxFileBytes, or one that cannot be read, is neither
// read nor replaced: its values read as empty, writes fail, and Problem()
// says why. One object is used from one thread at a time.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gbk_text.h"

namespace heduo::store {

class SettingsFile {
 public:
  // Values are read into a buffer of this many bytes, the terminator
  // included, so at most kValueCapacity - 1 bytes come back.
  static constexpr std::size_t kValueCapacity = 10240;
  // No settings file the program writes comes near this size.
  static constexpr std::uintmax_t kMaxFileBytes = 1024 * 1024;

  explicit SettingsFile(std::filesystem::path file) : file_(std::move(file)) {}

  const std::filesystem::path& Path() const { return file_; }

  // The value of key in section; section and key names compare with ASCII
  // letter case ignored and surrounding blanks removed.
  GbkText Read(std::string_view section, std::string_view key) const;
  // The same, but nothing when the file, the section or the key is missing,
  // so that a key written with an empty value can be told from an absent one.
  std::optional<GbkText> Find(std::string_view section, std::string_view key) const;

  // Sets key in section (adding the section, the key or the file and its
  // folder as needed), keeping every other line as it was. Names and values
  // holding a line break, and names holding '=' or ']', are refused.
  bool Write(std::string_view section, std::string_view key, std::string_view value) const;

  // Several writes in one rewrite of the file, all or none.
  struct Entry {
    std::string section, key;
    GbkText value;
  };
  bool Write(const std::vector<Entry>& entries) const;

  // Empty while the file can be used; else one sentence (UTF-8, for the
  // person at the screen) about why it was not read or not written.
  const std::string& Problem() const;

 private:
  struct Line {
    std::string text;  // without its line end
    std::string end;   // "\r\n", "\n", or "" for a last line without one
  };
  // What the file held when it was last read or written.
  struct Snapshot {
    bool loaded = false;
    bool usable = true;  // false: too large or unreadable; never rewritten
    dev_t device = 0;
    ino_t inode = 0;
    std::uintmax_t size = 0;
    std::int64_t modified = 0;  // nanoseconds
    bool exists = false;
    std::vector<Line> lines;
  };
  // Brings the snapshot up to date with the file.
  void Refresh() const;
  void Load() const;
  // Sets one entry in `lines`; false for names or values that would break
  // the file.
  static bool Apply(std::vector<Line>& lines, std::string_view section, std::string_view key,
                    std::string_view value);
  // Replaces the file with `lines`.
  bool Store(std::vector<Line> lines) const;

  std::filesystem::path file_;
  mutable Snapshot snapshot_;
  mutable std::string problem_;
};

}  // namespace heduo::store
