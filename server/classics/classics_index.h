// Names from the classics: the index heduo-data-server searches for
// two-character given names taken from a line of a poem of its collection.
//
// What counts as a name from a poem:
//   - A line is the text of a poem between two line ends: the breaks of the
//     collection (<br>) and the marks that end a sentence (。？！； and their
//     ASCII forms); the line shown keeps its closing mark, e.g.
//     "关关雎鸠，在河之洲。".
//   - The two characters stand in that order in one line, next to each
//     other or apart (the commas inside the line do not separate them).
//     One character twice (依依) counts only where the line has it twice in
//     a row, as the poem's own doubled word.
//   - Both characters belong to the name pool of the child's sex: the
//     character pools of the classic generator (generate::SexPool, 995
//     characters for boys, 416 for girls), so a boy's name never takes a
//     girl's character and no name takes a character the program does not
//     give to names at all.
//   - The sources: 诗经, 楚辞, 唐诗 (全唐诗), 宋词, or every poem of the
//     collection (the books the import tool marks each poem with).
//   - A name is listed once, with its best line: a line where the two
//     characters stand next to each other before one where they do not,
//     then the earliest poem of the collection (诗经 before 楚辞 before the
//     poems of the Tang ...), then the earliest line of that poem.
//
// How the names are ranked: by points, highest first, where
//     points = the name score (5 ... 100, engine::ScoreNameValue)
//            + 5  when the two characters stand next to each other in the
//                 line (a word of the poem, not two characters picked apart)
//            - 15 when a character is a grammatical word of the classical
//                 language (之 于 以 其 兮 ..., resources/names/
//                 classical_particles.tsv): a piece of grammar, not a word
//            - 20 when a character is outside GB2312 level 1 (rare)
//            - 40 when a character is on the ill-omened list
//            - 40 when the full name sounds like a word of the trap list
//            - 10 when the three syllables are all in one tone
// (generate::NameFilters finds the faults; a filter that is turned on
// removes such names instead). Equal points go first to the pair the poems
// of the source use most often as a word (the number of lines holding the
// two characters next to each other: 明月 and 清风 before a pair met once),
// then to the higher score, then by the order of the names' lines in the
// collection, then by the characters' GBK codes: the same query always
// gives the same list.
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

// The points of a name as the ranking above counts them.
int RankPoints(int score, bool adjacent, bool particle, unsigned faults);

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
    bool adjacent = false;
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
  };
  static constexpr std::size_t kSources = std::size(services::kClassicSources);
  const std::vector<Entry>& EntriesOf(services::ClassicSource source, generate::Sex sex) const {
    return entries_[static_cast<std::size_t>(source)][sex == generate::Sex::Male ? 0 : 1];
  }

  std::filesystem::path file_;
  std::vector<GbkText> chars_;          // pool position -> the character
  std::vector<std::uint8_t> strokes_;   // pool position -> numerology strokes
  std::vector<std::uint8_t> particle_;  // pool position -> 1 for a grammatical word
  std::array<std::array<std::vector<Entry>, 2>, kSources> entries_;
  std::unordered_map<std::int64_t, GbkText> poets_;  // zuo.z_id -> name
  engine::ThreeTalentTable talents_;
};

}  // namespace heduo::server::classics
