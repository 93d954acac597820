// The classic generator: one candidate per tick drawn at random from the
// character pool of the baby's sex, optionally restricted by element, with a
// fixed character, a score threshold and a filter against names already
// shown in this run.
#pragma once

#include <cstddef>
#include <optional>
#include <variant>
#include <string_view>
#include <vector>

#include "generate/name_filters.h"
#include "generate/naming_state.h"
#include "engine/gbk_text.h"
#include "engine/scored_name.h"

namespace heduo::generate {

enum class Sex { Male, Female };

// The constant character pools (GBK, no separators): 995 characters for
// boys and 416 for girls.
const GbkText& MalePool();
const GbkText& FemalePool();
const GbkText& SexPool(Sex sex);

// Appends every character of the sex pool, once, to the pool of its element
// (characters without an element go nowhere). The pools only ever grow, so a
// second fill repeats the same characters after the first ones.
void FillElementPools(generate::ElementPools& pools, std::string_view sexPool);

// Which given character the fixed character replaces.
enum class FixedPosition { FirstGiven, SecondGiven };

// The live state of the generation options at the moment of a tick.
struct ClassicOptions {
  Sex sex = Sex::Male;
  int length = 3;  // whole name with a one-character family name: 2 or 3

  // Three-character names only.
  bool restrictSecond = false;
  engine::Element secondElement = engine::Element::Metal;
  bool restrictThird = false;
  engine::Element thirdElement = engine::Element::Metal;
  bool useFixed = false;
  FixedPosition fixedPosition = FixedPosition::FirstGiven;
  GbkText fixedChar;  // one Chinese character

  bool useThreshold = false;
  double threshold = 90;  // only scores strictly above it are listed

  // The quality filters (all off unless set); a drawn name they reject is
  // not listed.
  NameFilters filters;
};

enum class TickOutcome {
  Listed,          // the row is to be appended to the list
  BelowThreshold,  // the score is not above the threshold
  AlreadySeen,     // a three-character draw already shown in this run
  Filtered,        // a quality filter rejects the name (it is not scored)
};

struct TickResult {
  TickOutcome outcome = TickOutcome::Listed;
  engine::ScoredName scored;  // family name + given name, and its score
};

// One tick: draws a given name with the process-wide random generator,
// prepends the family name, checks it with the quality filters, scores it
// and filters it. Two-character names
// use neither the element restriction, the fixed character nor `seen`;
// three-character names are added to `seen` when they pass the threshold and
// are listed only when that addition was new. A restricted position whose
// element pool is still empty has the pools filled from the sex pool first,
// so a three-character draw never loses a character. A name the quality
// filters reject is neither scored nor added to `seen` (its label stays
// empty); the draws it took are the same, so the filters change nothing
// about the names drawn.
TickResult ClassicTick(const ClassicOptions& options, std::string_view surname, generate::ElementPools& pools,
                       generate::SeenNames& seen);

// Runs ticks until `count` rows are listed or `patience` draws in a row list
// nothing (the options then leave no or almost no name to list).
struct ClassicRun {
  std::vector<engine::ScoredName> rows;
  long long draws = 0;
  long long filtered = 0;  // draws the quality filters removed
  bool gaveUp = false;
};
ClassicRun RunClassic(const ClassicOptions& options, std::string_view surname, generate::ElementPools& pools,
                      generate::SeenNames& seen, std::size_t count, long long patience = 100000);

// Checks of what a person typed into the generation options.
enum class SurnameProblem { None, Empty, NotChinese, TooLong };
// A family name is one or two Chinese characters.
SurnameProblem CheckSurname(std::string_view surname);
// What a person is told about a family name that fails the check (GBK).
GbkText SurnameProblemText(SurnameProblem problem);

// The choices of the classic generator as a person made them (the settings
// panel, heduo-cli generate), before they are checked.
struct ClassicChoices {
  Sex sex = Sex::Male;
  int length = 3;
  bool restrictSecond = false;
  engine::Element secondElement = engine::Element::Metal;
  bool restrictThird = false;
  engine::Element thirdElement = engine::Element::Metal;
  bool useFixed = false;  // three-character names only
  FixedPosition fixedPosition = FixedPosition::FirstGiven;
  GbkText fixedText;  // as typed
  bool useThreshold = false;
  GbkText thresholdText;  // as typed
};

// Where a choice is wrong, and what the person is told (GBK).
struct ChoiceProblem {
  enum class Field { Fixed, Threshold } field = Field::Fixed;
  GbkText message;
};

// The options the choices give, or the first problem in them: the fixed
// character must be one Chinese character (blanks around it are dropped),
// the threshold a whole number from 0 to 100.
std::variant<ClassicOptions, ChoiceProblem> CheckClassicChoices(const ClassicChoices& choices);

// The threshold as a whole number from 0 to 100 (blanks around allowed).
std::optional<int> ParseThreshold(std::string_view text);

// True for exactly one Chinese character.
bool IsOneChineseChar(std::string_view text);

}  // namespace heduo::generate
