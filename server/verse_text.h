// What the import tool keeps of a line of a poem's text from the npm
// collection: the verse, without what editors put into it.
//
// The collection's texts carry, beside the verse, the apparatus of the
// printed editions: variant readings and notes in brackets (（一作「聊起」）,
// 〖元〗, （缺词文）), corrected characters marked [X] beside the variant,
// and whole paragraphs that are notes (（按：《全唐诗》卷七三四收二句，
// 缺题，今重录。, 据小川环树录文。). A verse line keeps the words of the verse
// alone: bracketed parts go, [X] keeps X, a character composed of parts
// ({曰/卓}) becomes □ (never quoted), and a paragraph that still reads
// as a note (a bracket left open, a citation, the words of an editor,
// Latin letters or digits) goes whole.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace heduo::server {

// The verse of one paragraph (UTF-8, simplified characters), or nullopt
// when nothing of it is verse.
std::optional<std::string> CleanVerseParagraph(std::string_view utf8);

// A poem's title without the editors' bracketed additions (上清宝鼎诗二首
// （附存） is 上清宝鼎诗二首); a title that would be left empty, or whose
// brackets do not close, stays as it is.
std::string CleanTitle(std::string_view utf8);

}  // namespace heduo::server
