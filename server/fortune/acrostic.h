// The acrostic poem page: one real line of the poem collection for every
// typed character, holding it first (藏头), in the middle (藏中) or last
// (藏尾), each followed by its poet and title.
#pragma once

#include <string_view>

#include "engine/gbk_text.h"

namespace heduo::server::fortune {

class VerseIndex;

// At most this many characters are set in one poem.
inline constexpr std::size_t kMaxAcrosticCharacters = 32;

// Form fields yingcz (the characters), cipaiid (5 or 7) and poemC_type
// (cangtou, cangzhong or cangwei). The n-th occurrence of a character takes
// its n-th best line (round the lines the index holds). Without an index
// (the collection cannot be read) every item says so.
GbkText AcrosticPage(std::string_view form, const VerseIndex* index);

// The page while the line index is still being built: one tip saying so.
GbkText AcrosticPreparingPage();

}  // namespace heduo::server::fortune
