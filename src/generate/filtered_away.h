// What a person is told when the quality filters leave a run without a
// single name: that the list is empty because of the filters, how many
// candidates they removed, and what to do about it. The window and
// heduo-cli say the same sentence.
#pragma once

#include <cstddef>

#include "engine/gbk_text.h"

namespace heduo::generate {

// A run over a fixed list of candidates (组合模式, 诗词模式) of which the
// filters passed none; `removed` is the number of candidates they removed.
GbkText FilteredAwayText(std::size_t removed);

// The classic generator, which draws until a name passes: `removed` draws
// in a row were removed by the filters and none is listed yet.
GbkText FilteredDrawsText(long long removed);

}  // namespace heduo::generate
