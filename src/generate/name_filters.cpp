#include "generate/name_filters.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/char_tables.h"
#include "engine/name_chars.h"
#include "engine/surname_reading.h"
#include "engine/text_ops.h"
#include "resources/resources.h"

namespace heduo::generate {
namespace {

constexpr std::uint8_t kCommon = 1, kIllOmened = 2;

inline unsigned CodeOf(std::string_view text, std::size_t at) {
  return static_cast<unsigned char>(text[at]) << 8 | static_cast<unsigned char>(text[at + 1]);
}

// A word of the trap list as syllable numbers, with a tone or 0 (any) each.
struct Trap {
  std::array<std::uint16_t, 4> syllables{};
  std::array<std::uint8_t, 4> tones{};
  std::size_t length = 0;
};

struct Tables {
  std::array<std::uint8_t, 0x10000> charFlags{};
  // Syllable numbers from 1 (0: none), and the first reading of every
  // GB2312 position as (syllable, tone).
  std::unordered_map<std::string, std::uint16_t> syllableNumbers;
  std::array<std::uint16_t, engine::chartables::kGb2312Count> syllableOf{};
  std::array<std::uint8_t, engine::chartables::kGb2312Count> toneOf{};
  std::vector<Trap> traps;
  std::bitset<0x10000> trapStarts;  // first syllables of the traps
  std::unordered_map<std::uint16_t, std::vector<std::uint16_t>> trapsByStart;  // first syllable -> traps

  std::uint16_t Number(std::string_view syllable) const {
    const auto it = syllableNumbers.find(std::string(syllable));
    return it == syllableNumbers.end() ? 0 : it->second;
  }
};

Tables Build() {
  Tables t;
  // Common: levels 1 and 2 of the 通用规范汉字表 (the 6,500 characters of
  // everyday writing, 梓 涵 沐 宸 among them).
  for (unsigned lead = 0x81; lead <= 0xFE; ++lead)
    for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
      const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      const int level = engine::StandardLevel(std::string_view(bytes, 2));
      if (level == 1 || level == 2) t.charFlags[lead << 8 | trail] |= kCommon;
    }
  // Ill-omened: the class 忌 of the reviewed table, and the list of
  // characters of death, illness and insult (which also holds characters
  // the table has no row for).
  for (const engine::NameCharEntry& e : engine::NameCharTable())
    if (e.cls == engine::NameCharClass::Avoid) t.charFlags[CodeOf(e.ch, 0)] |= kIllOmened;
  resources::ForEachTsvRow(resources::IllOmenedCharsTsv(), [&](std::string_view line) {
    const GbkText ch = gbk::Lit(resources::SplitTabs<1>(line)[0]);
    if (ch.size() == 2) t.charFlags[CodeOf(ch, 0)] |= kIllOmened;
  });

  for (int i = 0; i < engine::chartables::kGb2312Count; ++i) {
    const std::string syllable(engine::chartables::Pinyin(i));
    if (syllable.empty()) continue;
    auto [it, added] = t.syllableNumbers.emplace(syllable, static_cast<std::uint16_t>(t.syllableNumbers.size() + 1));
    t.syllableOf[static_cast<std::size_t>(i)] = it->second;
    t.toneOf[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(engine::chartables::Tone(i));
  }
  // Every other reading's syllable gets a number too: a family-name reading
  // (shan, zeng) is no character's first reading.
  for (int i = 0; i < engine::chartables::kGb2312Count; ++i) {
    std::string_view rest = engine::chartables::Readings(i);
    while (!rest.empty()) {
      const std::size_t blank = rest.find(' ');
      const std::string_view reading = rest.substr(0, blank);
      rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
      if (reading.size() > 1)
        t.syllableNumbers.emplace(std::string(reading.substr(0, reading.size() - 1)),
                                  static_cast<std::uint16_t>(t.syllableNumbers.size() + 1));
    }
  }

  resources::ForEachTsvRow(resources::HomophoneTrapsTsv(), [&](std::string_view line) {
    std::string_view reading = resources::SplitTabs<2>(line)[1];
    Trap trap;
    bool known = true;
    while (!reading.empty() && trap.length < trap.syllables.size()) {
      const std::size_t blank = reading.find(' ');
      std::string_view syllable = reading.substr(0, blank);
      reading = blank == std::string_view::npos ? std::string_view() : reading.substr(blank + 1);
      std::uint8_t tone = 0;
      if (!syllable.empty() && syllable.back() >= '1' && syllable.back() <= '5') {
        // A neutral tone (5) is heard in any tone: no name character is read
        // in the neutral tone.
        tone = syllable.back() == '5' ? 0 : static_cast<std::uint8_t>(syllable.back() - '0');
        syllable.remove_suffix(1);
      }
      trap.syllables[trap.length] = t.Number(syllable);
      trap.tones[trap.length] = tone;
      known = known && trap.syllables[trap.length] != 0;
      ++trap.length;
    }
    // A word with a syllable no character is read with can never be heard.
    if (!known || trap.length < 2) return;
    // Three syllables or more are heard whatever the tones (贾正经 is
    // 假正经); two only in the word's own tones (夏流 is 下流, 杨威 is not
    // 阳痿).
    if (trap.length >= 3) trap.tones.fill(0);
    t.trapsByStart[trap.syllables[0]].push_back(static_cast<std::uint16_t>(t.traps.size()));
    t.traps.push_back(trap);
    t.trapStarts.set(trap.syllables[0]);
  });
  return t;
}

const Tables& TheTables() {
  static const Tables t = Build();
  return t;
}

// The syllables of a family name as read with its family-name reading,
// kept for the last family name this thread asked about (a run asks about
// one family name again and again).
struct SurnameSyllables {
  GbkText surname;
  std::array<std::uint16_t, 2> syllables{};
  std::array<std::uint8_t, 2> tones{};
  bool filled = false;
  bool read = false;  // false: some character has no known reading
};

const SurnameSyllables& SyllablesOfSurname(std::string_view surname) {
  thread_local SurnameSyllables last;
  if (last.filled && last.surname == surname) return last;
  last = SurnameSyllables{};
  last.surname = GbkText(surname);
  last.filled = true;
  const Tables& t = TheTables();
  const std::size_t chars = surname.size() / 2;
  if (chars == 0 || chars > 2) return last;
  const auto syllables = engine::NameSyllables(surname, static_cast<int>(chars));
  if (syllables.size() != chars) return last;
  for (std::size_t k = 0; k < chars; ++k) {
    last.syllables[k] = t.Number(syllables[k].syllable);
    last.tones[k] = static_cast<std::uint8_t>(syllables[k].tone);
  }
  last.read = true;
  return last;
}

}  // namespace

NameFilters::NameFilters() = default;

NameFilters::NameFilters(NameFilterSettings settings) : settings_(std::move(settings)) {
  if (settings_.commonChars) enabled_ |= kRareChar;
  if (settings_.noIllOmened) enabled_ |= kIllOmenedChar;
  if (settings_.noHomophoneTraps) enabled_ |= kHomophoneTrap;
  if (settings_.mixedTones) enabled_ |= kSameTones;
  settings_.avoidChars = DistinctChineseChars(settings_.avoidChars);
  if (!settings_.avoidChars.empty()) {
    enabled_ |= kAvoidedChar;
    std::shared_ptr<std::uint64_t[]> bits(new std::uint64_t[0x10000 / 64]());
    for (std::size_t i = 0; i + 1 < settings_.avoidChars.size(); i += 2) {
      const unsigned code = CodeOf(settings_.avoidChars, i);
      bits[code / 64] |= std::uint64_t{1} << (code % 64);
    }
    avoided_ = std::move(bits);
  }
  (void)TheTables();
}

bool NameFilters::IsCommonChar(std::string_view ch) const {
  return ch.size() == 2 && (TheTables().charFlags[CodeOf(ch, 0)] & kCommon);
}

bool NameFilters::IsIllOmenedChar(std::string_view ch) const {
  return ch.size() == 2 && (TheTables().charFlags[CodeOf(ch, 0)] & kIllOmened);
}

bool NameFilters::IsAvoidedChar(std::string_view ch) const {
  if (!avoided_ || ch.size() != 2) return false;
  const unsigned code = CodeOf(ch, 0);
  return (avoided_[code / 64] >> (code % 64)) & 1;
}

unsigned NameFilters::Faults(std::string_view name, int surnameChars) const {
  const Tables& t = TheTables();
  const std::size_t surnameBytes = surnameChars > 0 ? static_cast<std::size_t>(surnameChars) * 2 : 0;
  if (name.size() % 2 != 0 || name.size() <= surnameBytes) return 0;
  unsigned faults = 0;

  // The given-name characters.
  for (std::size_t i = surnameBytes; i < name.size(); i += 2) {
    const unsigned code = CodeOf(name, i);
    const std::uint8_t flags = t.charFlags[code];
    if (!(flags & kCommon)) faults |= kRareChar;
    if (flags & kIllOmened) faults |= kIllOmenedChar;
    if (avoided_ && ((avoided_[code / 64] >> (code % 64)) & 1)) faults |= kAvoidedChar;
  }

  // The syllables of the whole name.
  const std::size_t chars = name.size() / 2;
  if (chars > 4 || surnameBytes > 4) return faults;
  std::array<std::uint16_t, 4> syllables{};
  std::array<std::uint8_t, 4> tones{};
  const SurnameSyllables& family = SyllablesOfSurname(name.substr(0, surnameBytes));
  if (!family.read) return faults;
  const std::size_t familyChars = surnameBytes / 2;
  for (std::size_t k = 0; k < familyChars; ++k) {
    syllables[k] = family.syllables[k];
    tones[k] = family.tones[k];
  }
  for (std::size_t k = familyChars; k < chars; ++k) {
    const int index = engine::chartables::Gb2312Index(static_cast<std::uint8_t>(name[k * 2]),
                                                      static_cast<std::uint8_t>(name[k * 2 + 1]));
    if (index < 0 || t.syllableOf[static_cast<std::size_t>(index)] == 0) return faults;
    syllables[k] = t.syllableOf[static_cast<std::size_t>(index)];
    tones[k] = t.toneOf[static_cast<std::size_t>(index)];
  }

  for (std::size_t start = 0; start + 1 < chars; ++start) {
    if (!t.trapStarts.test(syllables[start])) continue;
    for (const std::uint16_t index : t.trapsByStart.find(syllables[start])->second) {
      const Trap& trap = t.traps[index];
      if (start + trap.length > chars) continue;
      bool same = true;
      for (std::size_t k = 0; k < trap.length && same; ++k)
        same = trap.syllables[k] == syllables[start + k] && (trap.tones[k] == 0 || trap.tones[k] == tones[start + k]);
      if (same) faults |= kHomophoneTrap;
    }
  }

  if (chars >= 3) {
    bool oneTone = tones[0] != 0;
    for (std::size_t k = 1; k < chars && oneTone; ++k) oneTone = tones[k] == tones[0];
    if (oneTone) faults |= kSameTones;
  }
  return faults;
}

void KeepPassing(std::vector<GbkText>& names, int surnameChars, const NameFilters& filters) {
  if (!filters.Any()) return;
  std::erase_if(names, [&](const GbkText& name) { return !filters.Passes(name, surnameChars); });
}

GbkText DistinctChineseChars(std::string_view text) {
  GbkText out;
  std::bitset<0x10000> seen;
  engine::ForEachChar(text, [&](std::string_view piece) {
    if (piece.size() != 2 || !engine::IsChineseText(piece)) return;
    const unsigned code = CodeOf(piece, 0);
    if (seen.test(code)) return;
    seen.set(code);
    out += piece;
  });
  return out;
}

GbkText FaultName(NameFault fault) {
  switch (fault) {
    case kRareChar:
      return gbk::Lit("生僻字");
    case kIllOmenedChar:
      return gbk::Lit("不吉字");
    case kHomophoneTrap:
      return gbk::Lit("谐音不雅");
    case kSameTones:
      return gbk::Lit("声调单一");
    case kAvoidedChar:
      return gbk::Lit("自选忌用字");
  }
  return {};
}

}  // namespace heduo::generate
