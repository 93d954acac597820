// A person's own list of characters to avoid in names, kept in the data
// folder as data/avoid.ini: a settings file (GBK, see SettingsFile) whose
// section [avoid] holds the characters as the value of chars=, for example
//
//   [avoid]
//   chars=浩涛
//
// Only the Chinese characters of the value count; blanks and marks between
// them are allowed. A missing file is an empty list.
#pragma once

#include <filesystem>
#include <string_view>

#include "engine/gbk_text.h"

namespace heduo::store {

std::filesystem::path AvoidListPath(const std::filesystem::path& dataFolder);

// The value as written (GBK); empty when the file or the key is missing,
// and when the file cannot be used (too large, unreadable): then *problem,
// when given, says so in one sentence (else it is emptied).
GbkText ReadAvoidList(const std::filesystem::path& dataFolder, std::string* problem = nullptr);

// Replaces the list; false when the file cannot be written (the old one is
// then unchanged) or the text holds a line break.
bool WriteAvoidList(const std::filesystem::path& dataFolder, std::string_view chars);

}  // namespace heduo::store
