// The settings file: a small INI file of GBK text (sections, keys, values).
//
// Every read opens the file afresh and every write rewrites it, so two
// copies of a value can never disagree. A missing file, section or key reads
// as the empty text; a write that fails leaves the old file untouched and
// only answers false.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "engine/gbk_text.h"

namespace heduo::store {

class SettingsFile {
 public:
  // Values are read into a buffer of this many bytes, the terminator
  // included, so at most kValueCapacity - 1 bytes come back.
  static constexpr std::size_t kValueCapacity = 10240;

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

 private:
  std::filesystem::path file_;
};

}  // namespace heduo::store
