#include "engine/surname_reading.h"

#include <cstddef>

#include "resources/resources.h"
#include "engine/char_tables.h"
#include "engine/text_ops.h"

namespace heduo::engine {
namespace {

int IndexOf(std::string_view piece) {
  return piece.size() == 2 ? chartables::Gb2312Index(static_cast<std::uint8_t>(piece[0]),
                                                     static_cast<std::uint8_t>(piece[1]))
                           : -1;
}

// True when the text is `chars` double-byte characters of the GB2312
// Chinese area and nothing else.
bool IsGb2312Chars(std::string_view text, std::size_t chars) {
  if (text.size() != chars * 2) return false;
  for (std::size_t i = 0; i < text.size(); i += 2)
    if (IndexOf(text.substr(i, 2)) < 0) return false;
  return true;
}

// The entries of the reviewed list by the GB2312 index of their first
// character: every detailed row asks, so a name whose first character
// starts no entry is answered with one look-up.
// (The last slot holds the few entries that start outside GB2312, 郤.)
const std::vector<std::vector<const SurnameReadingEntry*>>& EntriesByFirstChar() {
  static const auto byFirst = [] {
    std::vector<std::vector<const SurnameReadingEntry*>> out(chartables::kGb2312Count + 1);
    for (const SurnameReadingEntry& entry : SurnameReadingList()) {
      const int first = IndexOf(std::string_view(entry.surname).substr(0, 2));
      out[static_cast<std::size_t>(first < 0 ? chartables::kGb2312Count : first)].push_back(&entry);
    }
    return out;
  }();
  return byFirst;
}

const SurnameReadingEntry* Listed(std::string_view surname) {
  const int first = IndexOf(surname.substr(0, 2));
  for (const SurnameReadingEntry* entry :
       EntriesByFirstChar()[static_cast<std::size_t>(first < 0 ? chartables::kGb2312Count : first)])
    if (entry->surname == surname) return entry;
  return nullptr;
}

}  // namespace

const std::vector<SurnameReadingEntry>& SurnameReadingList() {
  static const std::vector<SurnameReadingEntry> list = [] {
    std::vector<SurnameReadingEntry> out;
    const std::string_view tsv = resources::SurnameReadingsTsv();
    resources::ForEachTsvRow(tsv, [&](std::string_view line) {
      const auto [surname, toned, reason] = resources::SplitTabs<3>(line);
      // The list writes tones as digits after the syllables (yu4 chi2).
      SurnameReadingEntry entry{gbk::Lit(surname), GbkText(), {}};
      for (const char c : toned) {
        if (c >= '0' && c <= '9') {
          if (!entry.tones.empty()) entry.tones.back() = c - '0';
          continue;
        }
        if (c == ' ' || entry.reading.empty() || entry.reading.back() == ' ') {
          if (c != ' ') entry.tones.push_back(0);
        }
        entry.reading += c;
      }
      out.push_back(std::move(entry));
    });
    return out;
  }();
  return list;
}

GbkText SurnameReading(std::string_view surname) {
  if (const SurnameReadingEntry* entry = Listed(surname)) return entry->reading;
  GbkText out;
  bool readable = !surname.empty();
  ForEachChar(surname, [&](std::string_view piece) {
    const int index = IndexOf(piece);
    const std::string_view syllable = index < 0 ? std::string_view() : chartables::Pinyin(index);
    if (syllable.empty()) readable = false;
    if (!out.empty()) out += ' ';
    out += syllable;
  });
  return readable ? out : GbkText();
}

int FamilyNameChars(std::string_view fullName) {
  if (fullName.size() >= 4) {
    const std::string_view firstTwo = fullName.substr(0, 4);
    if (IsGb2312Chars(firstTwo, 2) && Listed(firstTwo)) return 2;
  }
  return fullName.size() >= 8 ? 2 : 1;
}

GbkText NameReading(std::string_view fullName, int surnameChars, bool spaced) {
  const std::size_t surnameBytes = surnameChars > 0 ? static_cast<std::size_t>(surnameChars) * 2 : 0;
  if (surnameBytes == 0 || fullName.size() < surnameBytes ||
      !IsGb2312Chars(fullName.substr(0, surnameBytes), surnameBytes / 2))
    return PinyinOf(fullName, spaced);
  // A family name off the reviewed list reads with its characters' first
  // readings: the reading of the whole name.
  const SurnameReadingEntry* listed = Listed(fullName.substr(0, surnameBytes));
  if (!listed) return PinyinOf(fullName, spaced);
  const GbkText& surname = listed->reading;
  GbkText out;
  out.reserve(fullName.size() * 3 + 4);
  for (const char c : surname) {
    if (c != ' ') out += c;
    else if (spaced) out += ' ';
  }
  if (spaced) out += ' ';
  out += PinyinOf(fullName.substr(surnameBytes), spaced);
  return out;
}

std::vector<NameSyllable> NameSyllables(std::string_view fullName, int surnameChars) {
  std::vector<NameSyllable> out;
  if (fullName.empty() || fullName.size() % 2 != 0 || !IsGb2312Chars(fullName, fullName.size() / 2)) return out;
  const std::size_t chars = fullName.size() / 2;
  const GbkText reading = NameReading(fullName, surnameChars, true);
  const std::size_t surnameBytes = surnameChars > 0 ? static_cast<std::size_t>(surnameChars) * 2 : 0;
  const SurnameReadingEntry* listed =
      surnameBytes > 0 && surnameBytes <= fullName.size() ? Listed(fullName.substr(0, surnameBytes)) : nullptr;
  std::size_t at = 0;
  for (std::size_t k = 0; k < chars; ++k) {
    const std::size_t blank = reading.find(' ', at);
    if (blank == GbkText::npos || blank == at) return {};
    NameSyllable s;
    s.syllable = reading.substr(at, blank - at);
    if (listed && k < listed->tones.size() && listed->tones[k] != 0)
      s.tone = listed->tones[k];
    else
      s.tone = chartables::ToneOfReading(IndexOf(fullName.substr(k * 2, 2)), s.syllable);
    out.push_back(std::move(s));
    at = blank + 1;
  }
  return out;
}

}  // namespace heduo::engine
