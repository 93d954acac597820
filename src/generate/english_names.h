// English given names with their usual Chinese transliteration, origin and
// meaning, one line per name, for boys and for girls.
#pragma once

#include <string_view>
#include <vector>

#include "engine/gbk_text.h"
#include "generate/classic.h"

namespace heduo::generate {

// The rows the English-name page lists for a sex, in table order.
const std::vector<GbkText>& EnglishNames(Sex sex);

// A row cut into its four parts. The lines hold them without separators:
// the name is the leading Latin letters; the origin is the first place
// after the transliteration's first character where one of the origins the
// lists use begins (a few are two origins joined by "，"); the meaning is
// the rest. A line without a known origin keeps everything after the name
// as its transliteration.
struct EnglishNameParts {
  GbkText name, transliteration, origin, meaning;
};
EnglishNameParts SplitEnglishName(std::string_view line);

}  // namespace heduo::generate
