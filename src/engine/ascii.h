// Byte-wise helpers for the ASCII part of a text, defined once for the
// whole program. Blanks (space, tab, CR, LF) are never a byte of a GBK or
// UTF-8 double-byte character, so trimming is safe on any of our texts;
// lower-casing changes A-Z only and is meant for addresses, keys and other
// ASCII texts.
#pragma once

#include <string>
#include <string_view>

namespace heduo::engine {

constexpr char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string LowerAsciiText(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = LowerAscii(c);
  return out;
}

// Equal with the letters A-Z taken as a-z (for ASCII texts).
constexpr bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

constexpr bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// Without the spaces and tabs at either end.
constexpr std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Without the spaces, tabs, CRs and LFs at either end.
constexpr std::string_view TrimWhitespace(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace heduo::engine
