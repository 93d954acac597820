// Names from the classics: the index heduo-data-server searches for
// two-character given names taken from a line of a poem of its collection.
//
// What counts as a name from a poem:
//   - A line is the text of a poem between two line ends: the breaks of the
//     collection (<br>) and the marks that end a sentence (。？！； and their
//     ASCII forms); the line shown keeps its closing mark, e.g.
//     "关关雎鸠，在河之洲。".
//   - The two characters stand in that order in one clause of a line (the
//     stretch between two marks, or between a mark and 兮: 关关雎鸠 and
//     在河之洲 are two clauses, and so are 帝子降 and 北渚), next
//     to each other, or apart only in a clause of 诗经 (婉如清扬 gives 婉清;
//     elsewhere a skipped character is a cut word: 参天地, 长太息). They are a word of the line when they stand
//     next to each other inside one beat of the verse: a clause reads in
//     beats of two characters from its start, an odd one closing on three
//     (关关/雎鸠, 床前/明月光, 举头/望明月, 已喜/皇威/清海岱): 明月 is a word of
//     床前明月光, 威清 of 皇威清海岱 is not. One character twice (依依) counts
//     only where the clause has it twice in a row, as the poem's own doubled
//     word; a character of a doubled word (滔滔, 邑邑) goes with its twin
//     alone.
//   - Both characters are name characters: class 宜 or 中 of the reviewed
//     table of name characters (engine/name_chars.h), suited to the child's
//     sex (their lean is that sex or both), and never a grammatical word of
//     resources/names/classical_particles.tsv (既 载 维 斯 之 乎 兮 …), nor,
//     in a line of 诗经 or 楚辞, one of resources/names/ode_particles.tsv
//     (云, 言 anywhere; 思, 止 closing a clause: particles there, cloud, word
//     and thought later): a name takes a word of the poem, not a piece of
//     its grammar.
//   - No pair from a clause holding a negation or a question word (不 匪 非
//     无 莫 勿 岂 何 孰 谁 …): 匪风发兮 says the wind does NOT rise, 匪我思存
//     that she is NOT the one he thinks of, 子宁不嗣音 asks why he sends no
//     word.
//   - No pair of resources/names/unfit_pairs.tsv (昭君, 首阳, 美人: people's
//     and places' names, common nouns); no character of the family name
//     again (欧阳 + 华阳); a doubled character (依依) only for a girl.
//   - The line is bright: no marker of resources/names/line_moods.tsv in the
//     line (death, mourning, war dead, the underworld, the spirits of the
//     dead, grief, breaking), no title marker in the poem's title (招魂, 国殇,
//     挽歌, 柏舟 …), no poem marker anywhere in its text (死, 葬, 墓 …: 山有枢
//     turns on 宛其死矣 two lines after its 喜乐),
//     and no "□" (a character the collection could not hold) in the line or
//     the title; in 楚辞 not the laments of resources/names/chu_laments.tsv
//     (the Han poets' 七谏, 九怀, 九叹, 九思 …, and 九章 but 橘颂), whose
//     bright words stand for what the poet has lost. The import tool has
//     already removed editors' notes and bracketed annotations from the
//     texts.
//   - The sources: 诗经, 楚辞, 唐诗 (全唐诗), 宋词, or every poem of the
//     collection (the books the import tool marks each poem with).
//   - A name is listed once, with its best line: a line where the two
//     characters are a word before one where they are not,
//     then a well-known poem (诗经, 楚辞, or a poet of the list
//     resources/fortune/famous_poets.tsv) before another, then the earliest
//     poem of the collection, then the earliest line of that poem.
//
// How the names are ranked: by points, highest first, where
//     points = the name score (5 ... 100, engine::ScoreNameValue, with the
//              family name as given: 欧阳 is a compound family name)
//            + 4  for each character of class 宜 (good) in the table (a 中
//                 character is usable but plain)
//            + 5  when the two characters are a word of the line (above),
//                 not two characters picked apart or across a beat
//            + 3  when the line comes from a well-known poem (as above)
//            - 20 when a character is outside levels 1 and 2 of the
//                 通用规范汉字表 (rare)
//            - 40 when the full name sounds like a word of the trap list
//            - 10 when the three syllables are all in one tone
// (generate::NameFilters finds the faults; a filter that is turned on
// removes such names instead). Equal points go to the higher score, then to
// the pair the poems of the source use most often as a word (the number of
// lines holding the two characters as a word), then by the order
// of the names' lines in the collection, then by the characters' GBK codes:
// the same query always gives the same list.
//
// The index is built from the collection in memory, once (a few seconds and
// some tens of megabytes for the whole collection), and only read after:
// a search runs through the pairs of one source and sex, scoring each by
// the strokes of its characters (a handful of scores per family name,
// remembered by stroke counts), and sorts the best ones out.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/gbk_text.h"
#include "engine/numerology.h"
#include "services/classics_search.h"

namespace heduo::server::classics {

// The lines of a poem's text (GBK), as (begin, end) byte offsets.
std::vector<std::pair<std::size_t, std::size_t>> LinesOf(std::string_view gbkText);

// The beat (0, 1, …) of the character at `place` (from 0) of a clause of
// `clauseLength` characters: beats of two from the start, an odd clause
// closing on three.
int RhythmSegment(int clauseLength, int place);

// The points of a name as the ranking above counts them (`goodChars`: how
// many of the two characters are of class 宜).
int RankPoints(int score, bool adjacent, int goodChars, bool famous, unsigned faults);

class ClassicsIndex {
 public:
  // Reads the collection (the SQLite file heduo-poem-import makes). False
  // with `error` set when it cannot be read, or when it was made before the
  // import tool marked the books of the poems.
  bool Build(const std::filesystem::path& collection, std::string* error = nullptr);

  // One name found: where its line is and what the ranking used.
  struct Hit {
    GbkText name;  // the full name
    int score = 0;
    int points = 0;
    bool adjacent = false;  // a word of its line (two characters of one beat)
    bool famous = false;    // the line comes from a well-known poem
    int uses = 0;           // lines of the source holding the pair next to each other
    std::int64_t poem = 0;  // rowid
    int line = 0;           // index into LinesOf of the poem's text
  };
  // The best query.count names, best first (an unusable query finds none).
  std::vector<Hit> Search(const services::ClassicsQuery& query) const;

  // Search, then the texts of every hit from the collection: the line, the
  // title and the poet. False with `error` set when the collection fails.
  bool Answer(const services::ClassicsQuery& query, std::vector<services::ClassicName>& names,
              std::string* error = nullptr) const;

  // The number of distinct character pairs of a source for a sex.
  std::size_t PairCount(services::ClassicSource source, generate::Sex sex) const;

 private:
  struct Entry {
    std::uint16_t first, second;  // pool positions
    std::uint32_t poem;           // rowid
    std::uint16_t line;
    std::uint16_t uses;  // lines holding the pair next to each other (at most 65535)
    std::uint8_t adjacent;
    std::uint8_t famous;  // the line comes from a well-known poem
  };
  static constexpr std::size_t kSources = std::size(services::kClassicSources);
  const std::vector<Entry>& EntriesOf(services::ClassicSource source, generate::Sex sex) const {
    return entries_[static_cast<std::size_t>(source)][sex == generate::Sex::Male ? 0 : 1];
  }

  std::filesystem::path file_;
  std::vector<GbkText> chars_;          // pool position -> the character
  std::vector<std::uint8_t> strokes_;   // pool position -> numerology strokes
  std::vector<std::uint8_t> good_;      // pool position -> 1 for a character of class 宜
  std::array<std::array<std::vector<Entry>, 2>, kSources> entries_;
  std::unordered_map<std::int64_t, GbkText> poets_;  // zuo.z_id -> name
  engine::ThreeTalentTable talents_;
};

}  // namespace heduo::server::classics
