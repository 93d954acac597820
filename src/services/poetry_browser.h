// The poetry browser's loads from the data service: the poets of a dynasty,
// the titles of a poet, the text of a poem. The window and heduo-cli both
// browse through these.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "net/remote_service.h"
#include "engine/gbk_text.h"

namespace heduo::services {

inline constexpr int kDynastyCount = 14;

// The caption of dynasty button n (1..14), such as "6.唐"; its number is the
// caption's prefix.
const GbkText& DynastyCaption(int number);

struct PoetRow {
  GbkText id;    // z_id; empty when the identifier reply had fewer values
  GbkText name;  // zuo
};

// The poets of dynasty D: the names and the identifiers of two queries
// (" n_id=" + D), paired in order.
std::vector<PoetRow> LoadPoets(net::RemoteDataService& service, std::string_view dynasty);

// The titles of a poet in the dynasty ("id1= D and  id2= P"); the list
// shows them numbered from 1.
std::vector<GbkText> LoadTitles(net::RemoteDataService& service, std::string_view dynasty,
                                std::string_view poetId);

// The condition selecting poems whose title contains the text. The title
// goes inside a quoted literal, so its single quotes are doubled.
GbkText TitleCondition(std::string_view title);

// The text of the first poem whose title contains the title: its "<br>"
// pieces each followed by CR LF, without the link line the collection may
// append to its poems (removed ignoring letter case).
GbkText LoadPoem(net::RemoteDataService& service, std::string_view title, std::string_view linkHost);

// The conditions selecting a poem of one poet by its title: the title as it
// is, or a title containing it.
GbkText PoetTitleCondition(std::string_view dynasty, std::string_view poetId, std::string_view title);
GbkText PoetTitleContainsCondition(std::string_view dynasty, std::string_view poetId, std::string_view title);

// The text of a poem of the poet (as LoadPoem gives it): the first whose
// title is the title, else the first whose title contains it; empty when
// the poet has no such poem. Never a poem of another poet.
GbkText LoadPoetPoem(net::RemoteDataService& service, std::string_view dynasty, std::string_view poetId,
                     std::string_view title, std::string_view linkHost);

// The poem of the poet named `poetName`: the poet is looked for in every
// dynasty (1 to 14, or only `dynasty` when given), each poet of that name in
// list order, until one has the title.
GbkText FindPoetPoem(net::RemoteDataService& service, std::string_view poetName, std::string_view title,
                     std::string_view linkHost, std::string_view dynasty = {});

// The poem text of a content value (the second half of LoadPoem).
GbkText PoemText(std::string_view content, std::string_view linkHost);

}  // namespace heduo::services
