#include "store/settings_file.h"

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace heduo::store {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  // Blanks are never the second byte of a double-byte character, so trimming
  // byte-wise is safe on GBK text.
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool IsLead(char c) { return static_cast<unsigned char>(c) >= 0x80; }

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Compares two GBK names with ASCII letter case ignored; the second byte of
// a double-byte character is compared exactly (it may look like a letter).
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (IsLead(a[i])) {
      if (a[i] != b[i] || i + 1 >= a.size() || a[i + 1] != b[i + 1]) return false;
      ++i;
    } else if (FoldAscii(a[i]) != FoldAscii(b[i])) {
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

struct Line {
  std::string text;  // without the line break
};

enum class Kind { Other, Section, Entry };

struct Parsed {
  Kind kind = Kind::Other;
  std::string_view name;   // section or key name
  std::string_view value;  // entries only
};

Parsed Parse(std::string_view raw) {
  const std::string_view line = Trim(raw);
  if (line.empty() || line.front() == ';') return {};
  if (line.front() == '[') {
    const std::size_t close = FindChar(line.substr(1), ']');
    if (close == std::string_view::npos) return {};
    return {Kind::Section, Trim(line.substr(1, close)), {}};
  }
  const std::size_t eq = FindChar(line, '=');
  if (eq == std::string_view::npos) return {};
  std::string_view value = Trim(line.substr(eq + 1));
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return {Kind::Entry, Trim(line.substr(0, eq)), value};
}

bool ReadLines(const std::filesystem::path& file, std::vector<Line>& lines, bool& crlf) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string all = buffer.str();
  std::size_t start = 0;
  crlf = false;
  while (start < all.size()) {
    std::size_t end = all.find('\n', start);
    if (end == std::string::npos) end = all.size();
    std::string text = all.substr(start, end - start);
    if (!text.empty() && text.back() == '\r') {
      text.pop_back();
      crlf = true;
    }
    lines.push_back({std::move(text)});
    start = end + 1;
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

GbkText SettingsFile::Read(std::string_view section, std::string_view key) const {
  return Find(section, key).value_or(GbkText());
}

std::optional<GbkText> SettingsFile::Find(std::string_view section, std::string_view key) const {
  std::vector<Line> lines;
  bool crlf = false;
  if (!ReadLines(file_, lines, crlf)) return std::nullopt;
  const std::string_view wantedSection = Trim(section), wantedKey = Trim(key);
  bool inSection = false;
  for (const auto& line : lines) {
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
  const std::string_view wantedSection = Trim(section), wantedKey = Trim(key);
  if (wantedSection.empty() || wantedKey.empty() || HasLineBreak(section) || HasLineBreak(key) ||
      HasLineBreak(value) || FindChar(wantedSection, ']') != std::string_view::npos ||
      FindChar(wantedKey, '=') != std::string_view::npos || wantedKey.front() == '[' || wantedKey.front() == ';')
    return false;

  std::vector<Line> lines;
  bool crlf = false;
  ReadLines(file_, lines, crlf);  // a missing file is an empty one

  const std::string entry = std::string(wantedKey) + "=" + std::string(value);
  bool inSection = false, done = false;
  std::size_t sectionEnd = std::string::npos;  // index after the last entry of the section
  for (std::size_t i = 0; i < lines.size() && !done; ++i) {
    const Parsed p = Parse(lines[i].text);
    if (p.kind == Kind::Section) {
      if (inSection) break;  // the wanted section ended without the key
      inSection = SameName(p.name, wantedSection);
      if (inSection) sectionEnd = i + 1;
    } else if (inSection && p.kind == Kind::Entry) {
      if (SameName(p.name, wantedKey)) {
        lines[i].text = entry;
        done = true;
      } else {
        sectionEnd = i + 1;
      }
    }
  }
  if (!done) {
    if (sectionEnd != std::string::npos) {
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(sectionEnd), Line{entry});
    } else {
      while (!lines.empty() && Trim(lines.back().text).empty()) lines.pop_back();
      if (!lines.empty()) lines.push_back({""});
      lines.push_back({"[" + std::string(wantedSection) + "]"});
      lines.push_back({entry});
    }
  }

  // Write a sibling file and move it over the old one: a failed or
  // interrupted write never leaves half a settings file behind.
  std::error_code ec;
  if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
  std::random_device rd;
  const std::filesystem::path temp = file_.string() + ".tmp" + std::to_string(rd());
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    const char* eol = crlf ? "\r\n" : "\n";
    for (const auto& line : lines) out << line.text << eol;
    out.flush();
    if (!out) {
      out.close();
      std::filesystem::remove(temp, ec);
      return false;
    }
  }
  std::filesystem::rename(temp, file_, ec);
  if (ec) {
    std::error_code ignored;
    std::filesystem::remove(temp, ignored);
    return false;
  }
  return true;
}

}  // namespace heduo::store
