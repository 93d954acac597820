// English given names with their usual Chinese transliteration, origin and
// meaning, one line per name, for boys and for girls.
#pragma once

#include <vector>

#include "engine/gbk_text.h"
#include "generate/classic.h"

namespace heduo::generate {

// The rows the English-name page lists for a sex, in table order.
const std::vector<GbkText>& EnglishNames(Sex sex);

}  // namespace heduo::generate
