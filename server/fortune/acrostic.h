// The acrostic poem page: one real line of the poem collection for every
// typed character, holding it first (藏头), in the middle (藏中) or last
// (藏尾), each followed by its poet and title, chosen together so that the
// lines read as one poem: the even lines rhyme, no poet gives more than half
// of the lines, and openers of couplets open, closers close.
#pragma once

#include <string_view>

#include "engine/gbk_text.h"

namespace heduo::server::fortune {

class VerseIndex;

// At most this many characters are set in one poem.
inline constexpr std::size_t kMaxAcrosticCharacters = 32;

// The rhyme group (十三辙, the thirteen rhymes of modern verse: 0 发花,
// 1 梭波, 2 乜斜, 3 一七, 4 姑苏, 5 怀来, 6 灰堆, 7 遥条, 8 由求, 9 言前,
// 10 人辰, 11 江阳, 12 中东) of a GBK character by its first reading in the
// program's character table, and whether that reading is level (平: tones 1
// and 2); -1 for a character without a reading.
struct Rhyme {
  int group = -1;
  bool level = false;
};
Rhyme RhymeOf(std::string_view gbkChar);

// Form fields yingcz (the characters), cipaiid (5 or 7) and poemC_type
// (cangtou, cangzhong or cangwei). For every character the page takes one of
// the lines the index holds for it, choosing the set that
//   1. rhymes: the last characters of the even lines (the 2nd, 4th, ...)
//      share a rhyme group and a level tone, as a 绝句 or 律诗 rhymes;
//   2. gives no poet more than half of the lines, unless the characters
//      leave no other line;
//   3. takes, where it can, for an odd line a line that opens a couplet in
//      its poem and for an even line one that closes a couplet;
//   4. uses each line once; and otherwise takes the better-ranked lines.
// When no set rhymes, a last item says so and the best set is given. The
// same form always gives the same page. Without an index (the collection
// cannot be read) every item says so.
GbkText AcrosticPage(std::string_view form, const VerseIndex* index);

// The page while the line index is still being built: one tip saying so.
GbkText AcrosticPreparingPage();

}  // namespace heduo::server::fortune
