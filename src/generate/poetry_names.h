// Poetry names: the characters of a poem sorted into the element pools, then
// every pair of pool characters behind the family name, each listed with
// its detailed row.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "generate/name_filters.h"
#include "generate/naming_state.h"
#include "engine/gbk_text.h"
#include "engine/numerology.h"
#include "engine/scored_name.h"

namespace heduo::generate {

// Appends each character of the poem that has an element to the pool of its
// element, once per call; characters without an element are dropped. The
// pools are shared with the classic mode, which draws from them. Answers
// what this call appended, the elements in the pool order 金 木 水 火 土.
GbkText AppendPoemToPools(std::string_view poem, generate::ElementPools& pools);

// The candidate characters of a run: the characters a poem appended
// (AppendPoemToPools' answer) without punctuation, line breaks and blanks,
// removed as whole characters. Only the poem's own characters: whatever
// else the pools hold (earlier poems, the classic mode's fills) never
// joins a poetry run.
GbkText PoetryCandidateChars(std::string_view appended);

// Every family name + character i + character j over the candidate
// characters (two bytes each, taken at byte 1, 3, 5, ...): N × N names.
std::vector<GbkText> PoetryCandidates(std::string_view candidateChars, std::string_view surname);

// One click: the poem into the pools, then the candidates of its own
// characters (N distinct characters with an element give N × N names).
std::vector<GbkText> PreparePoetryRun(std::string_view poem, std::string_view surname, generate::ElementPools& pools);
// The same, keeping only the candidates the quality filters pass (in order).
std::vector<GbkText> PreparePoetryRun(std::string_view poem, std::string_view surname, generate::ElementPools& pools,
                                      const NameFilters& filters);

// Detailed rows in a compact form (one text buffer, cell offsets): a million
// rows take about a hundred megabytes instead of several hundred.
class DetailRowBlock {
 public:
  static constexpr int kColumns = 8;
  void Reserve(std::size_t rows, std::size_t bytesPerRow = 64);
  void Add(const engine::DetailedName& row);
  std::size_t Size() const { return starts_.empty() ? 0 : (starts_.size() - 1) / kColumns; }
  std::string_view Cell(std::size_t row, int column) const;
  engine::NameDetailRow Row(std::size_t row) const;
  // The scored name a row shows.
  engine::ScoredName NameAt(std::size_t row) const;
  std::size_t MemoryBytes() const {
    return text_.capacity() + starts_.capacity() * sizeof(std::uint32_t) + scores_.capacity() * sizeof(Score);
  }

 private:
  struct Score {
    std::uint8_t score, surnameLength;
  };
  std::string text_;
  std::vector<std::uint32_t> starts_;  // kColumns per row, then the end
  std::vector<Score> scores_;          // one per row
};

// Computes the rows of the candidates (row numbers from firstRow) in blocks
// of blockRows, handing each finished block to onBlock in order. Stops early
// when `stop` becomes true. Answers the number of rows computed. The
// readings take the first `surnameChars` characters as the family name (0:
// none; -1: engine::FamilyNameChars finds it).
std::size_t ComputeDetailRows(const std::vector<GbkText>& candidates, int firstRow, std::size_t blockRows,
                              const std::function<void(DetailRowBlock&&)>& onBlock,
                              const std::atomic<bool>* stop = nullptr, int surnameChars = -1);

}  // namespace heduo::generate
