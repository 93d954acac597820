// The written report of one name: its score and readings, the birth data in
// the Chinese calendar, the five grids and three talents, the meaning of each
// grid number and the favourable element of the birth chart. Built here as a
// list of coloured lines; the report window only paints them.
#pragma once

#include <string_view>
#include <vector>

#include "calendar/chinese_calendar.h"
#include "calendar/birth_moment.h"
#include "engine/gbk_text.h"
#include "engine/scored_name.h"
#include "engine/rgb.h"

namespace heduo::store {
class LocalStore;
}

namespace heduo::report {

enum class LineColour {
  Title,        // red (255, 0, 0)
  Header,       // (0, 0, 255)
  Data,         // (0, 136, 255)
  Description,  // (0, 96, 192)
  Meaning,      // (192, 96, 0)
  None,         // empty lines
};

engine::Rgb ColourOf(LineColour colour);

struct ReportLine {
  GbkText text;
  LineColour colour = LineColour::Data;
  int pointSize = 10;
};

// What a list knows of its name beyond the scored name.
struct NameFacts {
  // How many characters the family name has; 0: engine::FamilyNameChars
  // decides. The readings line reads the family name as one (曾 zeng).
  int surnameChars = 0;
  // A name from the classics: the line it was taken from, shown under the
  // readings as 出处： 《title》 poet：line (nothing when the line is empty).
  GbkText sourceLine, sourceTitle, sourcePoet;
};

// The report of a scored name for the birth moment. Empty when the name is
// empty or the store is not open. Number meanings come from the store's
// table N81, the three-talent reading from the installed copy of table SC.
std::vector<ReportLine> BuildNameReport(const engine::ScoredName& subject, const calendar::BirthMoment& birth,
                                        store::LocalStore& store, const NameFacts& facts = {});

}  // namespace heduo::report
