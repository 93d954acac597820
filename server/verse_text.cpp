#include "server/verse_text.h"

#include <array>

namespace heduo::server {
namespace {

struct Pair {
  std::string_view open, close;
};
// Brackets whose content is never verse.
constexpr std::array<Pair, 6> kDropped = {{{"（", "）"}, {"(", ")"}, {"〔", "〕"}, {"〖", "〗"}, {"【", "】"}, {"［", "］"}}};

// The words of an editor: a paragraph holding one is a note, not verse.
constexpr std::array<std::string_view, 24> kNoteWords = {
    "录文", "校记", "据《", "见《", "详《", "参《", "按：", "注：", "原注", "本作", "一作", "又作",
    "缺题", "已佚", "今据", "今移", "重录", "底本", "诸本", "误收", "全唐诗", "全唐文", "全宋词", "删节"};

// Removes every bracketed part, innermost first, for the bracket pairs of
// kDropped. False when a bracket is left open or closed without opening.
bool DropBracketed(std::string& text) {
  bool changed = true;
  while (changed) {
    changed = false;
    for (const Pair& p : kDropped) {
      const std::size_t close = text.find(p.close);
      if (close == std::string::npos) continue;
      const std::size_t open = text.rfind(p.open, close);
      if (open == std::string::npos) return false;
      text.erase(open, close + p.close.size() - open);
      changed = true;
    }
  }
  for (const Pair& p : kDropped)
    if (text.find(p.open) != std::string::npos) return false;
  return true;
}

}  // namespace

std::optional<std::string> CleanVerseParagraph(std::string_view utf8) {
  std::string text(utf8);
  if (!DropBracketed(text)) return std::nullopt;
  // {曰/卓}: a character the edition composes from parts, which no code
  // holds; it shows as □ like any character the collection cannot hold.
  for (std::size_t at = text.find('{'); at != std::string::npos; at = text.find('{', at)) {
    const std::size_t close = text.find('}', at);
    if (close == std::string::npos) return std::nullopt;
    text.replace(at, close + 1 - at, "□");
  }
  if (text.find('}') != std::string::npos) return std::nullopt;
  // [X]: the character the edition corrected, kept without its marks.
  for (std::size_t at = text.find('['); at != std::string::npos; at = text.find('[', at)) {
    const std::size_t close = text.find(']', at);
    if (close == std::string::npos) return std::nullopt;
    text.erase(close, 1);
    text.erase(at, 1);
  }
  if (text.find(']') != std::string::npos) return std::nullopt;
  for (const std::string_view word : kNoteWords)
    if (text.find(word) != std::string::npos) return std::nullopt;
  for (const char c : text)
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return std::nullopt;
  // What is left must hold some verse, not only marks and blanks.
  bool wide = false;
  for (const char c : text) wide = wide || static_cast<unsigned char>(c) >= 0x80;
  if (!wide) return std::nullopt;
  const std::size_t first = text.find_first_not_of(" \t");
  const std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

std::string CleanTitle(std::string_view utf8) {
  std::string text(utf8);
  if (!DropBracketed(text)) return std::string(utf8);
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string(utf8);
  const std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

}  // namespace heduo::server
