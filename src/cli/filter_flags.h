// The quality-filter flags of the naming commands (generate, combine,
// poetry, classics), all off unless given:
//
//   --common-chars    given-name characters of levels 1 and 2 of the
//                     通用规范汉字表 only
//   --no-ill-omened   no character of class 忌 of the reviewed table or of
//                     the ill-omened list
//   --no-homophones   no reviewed homophone trap in the full name
//   --mixed-tones     not every syllable in one tone (three or more)
//   --avoid-own       none of the characters of the data folder's own list
//                     (heduo-cli avoid)
//   --good-names      the four above (the window's 只要好名字)
//   --filters         all five
#pragma once

#include <string_view>

#include "cli/cli.h"
#include "generate/name_filters.h"

namespace heduo::cli {

// The usage text of the flags, for the commands' usage lines.
inline constexpr const char* kFilterFlagsUsage =
    "[--common-chars] [--no-ill-omened] [--no-homophones] [--mixed-tones] [--avoid-own] [--good-names] [--filters]";

struct FilterFlags {
  generate::NameFilterSettings settings;
  bool ownList = false;
};

// True when `arg` is one of the flags; it is then recorded.
bool TakeFilterFlag(std::string_view arg, FilterFlags& flags);

// The filters the flags ask for (the own list read from the data folder).
// An own list asked for that cannot be read (a file over the limit) is said
// on stderr and ends the command with status 1: it is never left out
// silently.
generate::NameFilters MakeFilters(const Context& ctx, const FilterFlags& flags);

}  // namespace heduo::cli
