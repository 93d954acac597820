// The combination mode: every ordered pair of the characters a person typed
// or pasted, as a two-character given name behind the family name, each
// listed with its full detail row.
//
// A click plans the run on the GUI thread (PlanCombination: the cleaned box
// text and the pieces the pairs are cut from); a worker then computes the
// rows (ComputeCombinationRows) and hands them over in order, in batches.
// The candidates are never held all at once: each is made when its row is
// computed, so a run takes memory for one batch, whatever its length.
//
// A run lists at most kMaxCombinationRows names. The pairs of N pieces are
// N × N names, so a text of more than 1,000 pieces is refused as a whole
// (CombinationLimitMessage says why) rather than cut short. A character
// typed twice is two pieces and gives its pairs twice, as the list always
// did; repeats count against the limit like any other piece.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include "generate/name_filters.h"
#include "engine/gbk_text.h"
#include "engine/numerology.h"
#include "engine/scored_name.h"

namespace heduo::generate {

// The text the input box starts with, and the hint beside it.
const GbkText& CombinationInitialText();
const GbkText& CombinationHint();

// What the box keeps of a text: every character outside the printable ASCII
// range 0x20..0x7F, in order (Chinese characters, full-width punctuation and
// blanks, CR, LF and TAB).
GbkText ExtractCombinationText(std::string_view boxText);

// Removes whole characters from a GBK text (a byte below 0x80 is one
// character, a byte from 0x80 on starts a two-byte one): `drop` is asked
// about each character together with the one after it (empty at the end)
// and answers how many characters to remove there (0, 1 or 2). A byte pair
// that straddles two characters is never taken for a character. The
// poetry names clean their characters with it too.
GbkText RemoveWholeChars(std::string_view text,
                         const std::function<int(std::string_view current, std::string_view next)>& drop);

// The characters that take part in the pairs: the extracted text without the
// marks ，。；？ and "\", then without CR LF pairs, "'", "[", "]" and "<",
// then without blanks (ASCII and full-width). Characters are removed as
// whole characters; a byte pair that merely straddles two characters is
// never taken for one.
GbkText CombinationPairText(std::string_view extracted);

// The most names one run lists: a million, as many as the poetry mode lists
// at most, and far more than anyone reads. 1,000 distinct characters give
// exactly that many pairs.
inline constexpr std::size_t kMaxCombinationRows = 1'000'000;
inline constexpr std::size_t kMaxCombinationPieces = 1'000;
static_assert(kMaxCombinationPieces * kMaxCombinationPieces == kMaxCombinationRows);

struct CombinationPlan {
  GbkText boxText;  // the cleaned text to write back into the box
  GbkText pieces;   // the pair text (CombinationPairText), two bytes a piece
  GbkText surname;
  // The family name's length in characters for the readings and the
  // filters; -1: engine::FamilyNameChars finds it in each name.
  int surnameChars = -1;
  NameFilters filters;  // the names they reject are not listed

  // The pieces are the two-byte steps over the pair text; an odd last byte
  // is a piece of its own.
  std::size_t PieceCount() const { return (pieces.size() + 1) / 2; }
  std::string_view Piece(std::size_t i) const { return std::string_view(pieces).substr(2 * i, 2); }
  // PieceCount() squared: the names the run lists (a piece or a family name
  // holding CR LF splits its names in more, see VisitCombinationCandidates).
  unsigned long long PairCount() const {
    return static_cast<unsigned long long>(PieceCount()) * PieceCount();
  }
  // More pieces than a run may pair: nothing is listed.
  bool TooMany() const { return PieceCount() > kMaxCombinationPieces; }
};
// The click's first step: extract the box text and cut it into pieces.
CombinationPlan PlanCombination(std::string_view boxText, std::string_view surname);
// The same with the family name given as such, keeping only the candidates
// the quality filters pass (in order).
CombinationPlan PlanCombination(std::string_view boxText, std::string_view surname, const NameFilters& filters);

// Why a plan that is TooMany() lists nothing, for the person (GBK): how many
// characters (and how many distinct ones, when some repeat), how many names
// they would give, and the limit.
GbkText CombinationLimitMessage(const CombinationPlan& plan);

// Hands each candidate to `take` in list order, without building them all:
// surname + piece i + piece j for i, j = 0 ... N-1 in row-major order, the
// doubled pairs included. Each such line is split at CR LF exactly as the
// whole candidate text (every line ended by CR LF) would be split, so a
// piece holding CR LF gives two candidates, one of them possibly empty.
// A candidate the plan's filters reject is skipped. Stops after
// kMaxCombinationRows candidates, or when `take` answers false.
// Hands nothing for a plan that is TooMany(). Answers the number handed.
std::size_t VisitCombinationCandidates(const CombinationPlan& plan, const std::function<bool(std::string_view)>& take);

// The number of candidates the plan has before its quality filters (what
// VisitCombinationCandidates hands without them).
std::size_t CountUnfilteredCandidates(const CombinationPlan& plan);

// Computes the detail row and the scored name of every candidate in order
// (row numbers from 1)
// and hands them to `sink` in batches of at most batchSize rows. Stops
// before the next row once `cancel` is set. Answers the number of rows
// computed.
std::size_t ComputeCombinationRows(const CombinationPlan& plan, std::size_t batchSize,
                                   const std::function<void(std::vector<engine::DetailedName>&&)>& sink,
                                   const std::atomic<bool>* cancel = nullptr);

}  // namespace heduo::generate
