// What a message may show of a person's input, and how.
#include <cstdio>
#include <string>
#include <string_view>

#include "cli/cli.h"
#include "engine/utf8.h"

namespace heduo::cli {
namespace {

constexpr std::size_t kShownCharacters = 64;

// Characters a terminal obeys or that turn the text around instead of
// showing: C0 and C1 controls, DEL, the bidirectional formatting characters
// and the line and paragraph separators.
bool Obeyed(char32_t cp) {
  return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x061C || cp == 0x200E || cp == 0x200F ||
         (cp >= 0x2028 && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
}

// Appends text[i...] one character at a time, escaped; stops after `limit`
// characters and answers where it stopped.
// With `lines`, line breaks and tabs stay as they are ("\r\n" becomes "\n").
std::size_t AppendEscaped(std::string& out, std::string_view text, bool quoted, std::size_t limit,
                          bool lines = false) {
  std::size_t i = 0;
  for (std::size_t shown = 0; i < text.size() && shown < limit; ++shown) {
    char32_t cp = 0;
    const std::size_t len = gbk::DecodeUtf8(text, i, cp);
    char escape[16];
    if (len == 0) {
      std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned char>(text[i]));
      out += escape;
      ++i;
      continue;
    }
    if (lines && (cp == '\n' || cp == '\t')) {
      out += static_cast<char>(cp);
    } else if (lines && cp == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      // the line break follows
    } else if (cp == '\n') {
      out += "\\n";
    } else if (cp == '\r') {
      out += "\\r";
    } else if (cp == '\t') {
      out += "\\t";
    } else if (cp < 0x80 && Obeyed(cp)) {
      std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned>(cp));
      out += escape;
    } else if (Obeyed(cp)) {
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(cp));
      out += escape;
    } else if (quoted && (cp == '"' || cp == '\\')) {
      out += '\\';
      out += static_cast<char>(cp);
    } else {
      out.append(text.substr(i, len));
    }
    i += len;
  }
  return i;
}

}  // namespace

std::string Quote(std::string_view input) {
  std::string out = "\"";
  const std::size_t end = AppendEscaped(out, input, true, kShownCharacters);
  if (end < input.size()) return out + "...\" (" + std::to_string(input.size()) + " bytes)";
  return out + "\"";
}

std::string Printable(std::string_view text) {
  std::string out;
  AppendEscaped(out, text, false, std::string_view::npos);
  return out;
}

std::string ForeignText(std::string_view utf8) {
  std::string out;
  AppendEscaped(out, utf8, false, std::string_view::npos, true);
  return out;
}

}  // namespace heduo::cli
