// The line index of the acrostic poems: for every character, a choice of
// five- and seven-character lines of the poem collection that hold it first,
// in the middle or last, from which the page picks a set that rhymes.
//
// A line is a run of exactly five or seven Chinese characters that a poem's
// text holds between punctuation marks or line breaks, taken verbatim. Left
// out are lines holding a marker of a dark line (resources/names/line_moods.tsv,
// 句 markers in the line, 题 markers in the poem's title), lines holding a
// known slip of the collection's text recognition (KnownSlips()), and lines
// with anything but Chinese characters in them (□ for a composed character,
// brackets of an editor's note). The lines kept for a key are ranked, best
// first, by:
//   1. a poem whose every line has this length (a regular 五言 or 七言 poem);
//   2. the poet: one of resources/fortune/famous_poets.tsv (in no order among
//      themselves), then the other named poets, then the anonymous ones;
//   3. the dynasty: 唐 and 宋, the canon of 全唐诗 and 宋词, first;
//   4. a fixed mixing of the poem's and the line's number, so that the lines
//      of one key come from all over the collection rather than from its
//      first poets;
// and no poet holds more than kPerPoet lines of one key.
// The index is built from the collection once, in memory (a few seconds for
// the whole chinese-poetry collection), and only read afterwards.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/gbk_text.h"

namespace heduo::server::fortune {

enum class VersePlace { Head = 0, Middle = 1, Tail = 2 };

struct Verse {
  GbkText line, poet, title;
  std::int64_t poetId = 0;
  int position = 0;  // the line's place in its poem, 0 for the first
};

// The known slips of the collection's text recognition ("七首" for 匕首):
// a line holding one is not quoted (it would be wrong verbatim and no longer
// verbatim corrected). UTF-8.
const std::vector<std::string>& KnownSlips();

class VerseIndex {
 public:
  // Lines kept per character, length and place.
  static constexpr std::size_t kPerKey = 24;
  // Lines of one poet kept per key.
  static constexpr std::size_t kPerPoet = 2;

  // Reads the poem collection (the SQLite file heduo-poem-import makes).
  // False with `error` set when it cannot be read.
  bool Build(const std::filesystem::path& collection, std::string* error = nullptr);

  // The lines, best first, whose character at `place` is `ch` (a GBK
  // character) and whose length is `length` (5 or 7); nullptr when none.
  const std::vector<Verse>* Find(std::string_view ch, int length, VersePlace place) const;

  // The number of characters-length-place keys and of lines held.
  std::size_t KeyCount() const { return verses_.size(); }
  std::size_t LineCount() const;

 private:
  std::unordered_map<std::uint32_t, std::vector<Verse>> verses_;
};

}  // namespace heduo::server::fortune
