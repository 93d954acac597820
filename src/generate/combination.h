// The combination mode: every ordered pair of the characters a person typed
// or pasted, as a two-character given name behind the family name, each
// listed with its full detail row.
//
// A click plans the run on the GUI thread (PlanCombination: the cleaned box
// text and the candidates); a worker then computes the rows
// (ComputeCombinationRows) and hands them over in order.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include "generate/name_filters.h"
#include "engine/gbk_text.h"
#include "engine/numerology.h"

namespace heduo::generate {

// The text the input box starts with, and the hint beside it.
const GbkText& CombinationInitialText();
const GbkText& CombinationHint();

// What the box keeps of a text: every character outside the printable ASCII
// range 0x20..0x7F, in order (Chinese characters, full-width punctuation and
// blanks, CR, LF and TAB).
GbkText ExtractCombinationText(std::string_view boxText);

// The characters that take part in the pairs: the extracted text without the
// marks ，。；？ and "\", then without CR LF pairs, "'", "[", "]" and "<",
// then without blanks (ASCII and full-width). Characters are removed as
// whole characters; a byte pair that merely straddles two characters is
// never taken for one.
GbkText CombinationPairText(std::string_view extracted);

// surname + (two bytes at i) + (two bytes at j) + CR LF for i, j = 1, 3, 5 ...
// over the pair text: N × N lines in row-major order, doubled pairs included.
GbkText BuildCombinationCandidates(std::string_view pairText, std::string_view surname);

// The lines of a candidate text (an empty piece after the last CR LF is not
// a line).
std::vector<GbkText> CandidateLines(std::string_view candidateText);

struct CombinationPlan {
  GbkText boxText;                  // the cleaned text to write back into the box
  std::vector<GbkText> candidates;  // full names in list order
};
// Both steps of a click: extract, then build the candidates.
CombinationPlan PlanCombination(std::string_view boxText, std::string_view surname);
// The same, keeping only the candidates the quality filters pass (in order).
CombinationPlan PlanCombination(std::string_view boxText, std::string_view surname, const NameFilters& filters);

// Computes the detail row of every candidate in order (row numbers from 1)
// and hands them to `sink` in batches of at most batchSize rows. Stops
// before the next row once `cancel` is set. Answers the number of rows
// computed. The readings take the first `surnameChars` characters as the
// family name (0: none; -1: engine::FamilyNameChars finds it).
std::size_t ComputeCombinationRows(const std::vector<GbkText>& candidates, std::size_t batchSize,
                                   const std::function<void(std::vector<engine::NameDetailRow>&&)>& sink,
                                   const std::atomic<bool>* cancel = nullptr, int surnameChars = -1);

}  // namespace heduo::generate
