// The quality filters a naming run can apply to its names, each off until a
// person turns it on:
//
//   common characters  every given-name character is one of levels 1 and 2
//                      of the 通用规范汉字表 (the 6,500 characters of
//                      everyday writing; engine::StandardLevel);
//   ill-omened         no given-name character of class 忌 in the reviewed
//                      table of name characters (engine/name_chars.h) or of
//                      the list resources/names/ill_omened_chars.tsv;
//   homophone traps    no run of syllables of the full name, the family name
//                      included or the given name alone, spells a word of
//                      resources/names/homophone_traps.tsv (杜子腾 → 肚子疼);
//                      the name is read with its family-name reading and the
//                      first reading of every given-name character; words
//                      of three syllables or more match whatever the tones,
//                      two-syllable words only in their own tones;
//   mixed tones        a name of three syllables or more is not read all in
//                      one tone (王文华: wang2 wen2 hua2; 任文华 with the
//                      family name's own tone, rén); a name with a
//                      syllable of unknown tone is not judged;
//   own list           no given-name character of the person's own list of
//                      characters to avoid (kept in the data folder).
//
// The family name is never judged by the character filters: it is not
// chosen. The checks are table look-ups, cheap enough for every tick of the
// classic generator.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/gbk_text.h"

namespace heduo::generate {

// What a person turned on.
struct NameFilterSettings {
  bool commonChars = false;
  bool noIllOmened = false;
  bool noHomophoneTraps = false;
  bool mixedTones = false;
  GbkText avoidChars;  // the person's own list (GBK, any separators); empty: none

  bool Any() const { return commonChars || noIllOmened || noHomophoneTraps || mixedTones || !avoidChars.empty(); }
  bool operator==(const NameFilterSettings&) const = default;
};

// What is wrong with a name, one bit each.
enum NameFault : unsigned {
  kRareChar = 1u << 0,       // a given-name character outside levels 1 and 2 of the 通用规范汉字表
  kIllOmenedChar = 1u << 1,  // a given-name character of the ill-omened list
  kHomophoneTrap = 1u << 2,  // the reading spells a word of the trap list
  kSameTones = 1u << 3,      // three syllables or more, all in one tone
  kAvoidedChar = 1u << 4,    // a given-name character of the person's own list
};

// The filters of a run, ready to check names. Copies share their tables.
class NameFilters {
 public:
  NameFilters();  // every filter off
  explicit NameFilters(NameFilterSettings settings);

  const NameFilterSettings& Settings() const { return settings_; }
  bool Any() const { return enabled_ != 0; }
  // The NameFault bits of the filters that are on.
  unsigned EnabledMask() const { return enabled_; }

  // Every fault of the full name whose first `surnameChars` characters are
  // the family name, whether its filter is on or not (the classics search
  // ranks by them); kAvoidedChar only when the person's list is set.
  unsigned Faults(std::string_view fullName, int surnameChars) const;
  // The faults of the filters that are on.
  unsigned EnabledFaults(std::string_view fullName, int surnameChars) const {
    return enabled_ ? Faults(fullName, surnameChars) & enabled_ : 0;
  }
  // True when no filter that is on rejects the name.
  bool Passes(std::string_view fullName, int surnameChars) const { return EnabledFaults(fullName, surnameChars) == 0; }

  // The character checks alone, for one GBK character (two bytes).
  bool IsCommonChar(std::string_view ch) const;
  bool IsIllOmenedChar(std::string_view ch) const;
  bool IsAvoidedChar(std::string_view ch) const;

 private:
  NameFilterSettings settings_;
  unsigned enabled_ = 0;
  std::shared_ptr<const std::uint64_t[]> avoided_;  // a bit per GBK code; null without a list
};

// Removes, keeping the order, the full names the filters reject (each with
// a family name of `surnameChars` characters).
void KeepPassing(std::vector<GbkText>& names, int surnameChars, const NameFilters& filters);

// The characters of a text that are Chinese characters, each once, in the
// order of the text (what a person's list of characters to avoid holds).
GbkText DistinctChineseChars(std::string_view text);

// A short Chinese description of a fault bit ("生僻字", "不吉字" ...).
GbkText FaultName(NameFault fault);

}  // namespace heduo::generate
