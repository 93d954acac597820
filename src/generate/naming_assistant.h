// The naming assistant: the best given names for one child, chosen and
// explained. From the family name, the sex and (when the birth moment is
// known) the favourable and unfavourable elements of the child's birth
// chart, it ranks two-character given names made of the reviewed table of
// name characters (engine/name_chars.h) and, when the caller hands them
// over, names from the classics with their lines.
//
// Which names may stand (every one must):
//   - both characters of class 宜 or 中, suited to the child's sex (their
//     lean is that sex or both), of levels 1 or 2 of the 通用规范汉字表, none
//     of the parent's own characters to avoid nor of the family name, not
//     one character twice, not a pair of resources/names/unfit_pairs.tsv
//     (昭君, 首阳: people's and places' names);
//   - the quality filters all pass: no 忌 or ill-omened character, no
//     homophone trap of the full name or the given name, not every syllable
//     in one tone (the family name with its own reading and tone);
//   - no two neighbouring syllables share their initial or their final
//     (王旺, 李丽, 张章 are tongue-twisters), the family name's last one
//     included;
//   - with a birth moment: at least one character of a favourable element
//     and none of an unfavourable one.
//
// How they are ranked: by points, highest first, where
//     points = the name score / 4 (5 ... 100: 1 ... 25; the three talents
//              and the grids, with the family name as given)
//            + 6  for each character of class 宜 (a 中 character is usable
//                 but plain)
//            + 8  for each character of a favourable element (with a birth
//                 moment)
//            + 3  when the two given syllables have different tones
//            + 5  for a name from the classics (a word of a poem), + 3 more
//                 when the poem is well known (诗经, 楚辞, a famous poet)
// then by the score, then by the characters' GBK codes: the same request
// always gives the same names. A batch holds each character at most twice,
// so one good character does not fill the list; batch 1, 2 … (换一批) go on
// down the same ranking with the names not shown before.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "engine/element.h"
#include "engine/gbk_text.h"
#include "engine/scored_name.h"
#include "generate/classic.h"

namespace heduo::generate {

// What the birth chart wants of the name's elements; nothing known when
// neither set holds an element.
struct ElementWish {
  std::array<bool, 6> favoured{};    // by engine::Element value
  std::array<bool, 6> unfavoured{};
  bool Known() const;
  bool Favours(engine::Element e) const { return favoured[static_cast<std::size_t>(e)]; }
  bool Avoids(engine::Element e) const { return unfavoured[static_cast<std::size_t>(e)]; }
};

// Where the names come from.
enum class AssistantSource { All, Classics, Table };

struct AssistantRequest {
  GbkText surname;  // one or two Chinese characters
  Sex sex = Sex::Male;
  ElementWish wish;
  int count = 20;  // names in a batch, 1 ... 200
  int batch = 0;   // 0 the first, 1 the next (换一批) …
  GbkText avoidChars;  // the parent's own characters to avoid (GBK)
  AssistantSource source = AssistantSource::All;
};

// A name from the classics handed to the assistant (the data service found
// it): the two given characters, the line, the poem's title and poet.
struct ClassicsOffer {
  GbkText given;
  GbkText line, title, poet;
  bool wellKnown = false;
};

// One name chosen.
struct Suggestion {
  engine::ScoredName name;
  GbkText reading;   // the whole name in pinyin with tone marks: "wáng zé yǔ"
  GbkText elements;  // the given name's elements against the wish: "补水 补金", or "水 木" without one
  GbkText glosses;   // 泽：恩泽润物；宇：…
  GbkText line, title, poet;  // for a name from the classics
  GbkText why;       // one plain sentence: why this name was chosen
  int points = 0;
  bool FromClassics() const { return !line.empty(); }
};

// The batch of names for the request; fewer when the candidates run out,
// none for an unusable family name or count.
std::vector<Suggestion> Suggest(const AssistantRequest& request, const std::vector<ClassicsOffer>& classics);

// A syllable with its tone as a tone mark ("ze", 2 → "zé"; ü written v in
// the syllable); the syllable unchanged for tone 0 or 5.
GbkText ToneMarked(std::string_view syllable, int tone);

}  // namespace heduo::generate
