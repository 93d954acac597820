#include "generate/poetry_names.h"

#include <algorithm>
#include <array>
#include <set>

#include "engine/text_ops.h"
#include "generate/combination.h"

namespace heduo::generate {

GbkText AppendPoemToPools(std::string_view poem, generate::ElementPools& pools) {
  std::array<GbkText, engine::kListedElements.size()> added;
  std::set<GbkText> seen;
  for (const auto& c : engine::SplitChars(poem)) {
    const auto e = engine::ElementFromName(engine::ElementOf(c));
    if (!e) continue;
    if (!seen.insert(c).second) continue;
    added[static_cast<std::size_t>(engine::ListedIndex(*e))] += c;
  }
  GbkText all;
  for (std::size_t i = 0; i < engine::kListedElements.size(); ++i) {
    if (added[i].empty()) continue;
    pools.Append(engine::kListedElements[i], added[i]);
    all += added[i];
  }
  return all;
}

GbkText PoetryCandidateChars(std::string_view appended) {
  static const GbkText marks[] = {gbk::Lit("，"), gbk::Lit("。"), gbk::Lit("；"), gbk::Lit("？"), "?", "<", ">", "!", " "};
  return RemoveWholeChars(appended, [](std::string_view c, std::string_view next) {
    if (c == "\r" && next == "\n") return 2;
    return std::find(std::begin(marks), std::end(marks), c) != std::end(marks) ? 1 : 0;
  });
}

std::vector<GbkText> PoetryCandidates(std::string_view chars, std::string_view surname) {
  std::vector<std::string_view> units;
  for (std::size_t i = 0; i + 1 < chars.size(); i += 2) units.push_back(chars.substr(i, 2));
  std::vector<GbkText> names;
  names.reserve(units.size() * units.size());
  for (const auto& a : units)
    for (const auto& b : units) {
      GbkText name;
      name.reserve(surname.size() + 4);
      name.append(surname).append(a).append(b);
      names.push_back(std::move(name));
    }
  return names;
}

std::vector<GbkText> PreparePoetryRun(std::string_view poem, std::string_view surname, generate::ElementPools& pools) {
  return PoetryCandidates(PoetryCandidateChars(AppendPoemToPools(poem, pools)), surname);
}

std::vector<GbkText> PreparePoetryRun(std::string_view poem, std::string_view surname, generate::ElementPools& pools,
                                      const NameFilters& filters) {
  std::vector<GbkText> names = PreparePoetryRun(poem, surname, pools);
  KeepPassing(names, static_cast<int>(surname.size() / 2), filters);
  return names;
}

void DetailRowBlock::Reserve(std::size_t rows, std::size_t bytesPerRow) {
  text_.reserve(rows * bytesPerRow);
  starts_.reserve(rows * kColumns + 1);
  scores_.reserve(rows);
}

void DetailRowBlock::Add(const engine::DetailedName& row) {
  scores_.push_back({static_cast<std::uint8_t>(row.name.score), static_cast<std::uint8_t>(row.name.surnameLength)});
  if (starts_.empty()) starts_.push_back(0);
  starts_.pop_back();
  for (const auto& cell : row.cells) {
    starts_.push_back(static_cast<std::uint32_t>(text_.size()));
    text_ += cell;
  }
  starts_.push_back(static_cast<std::uint32_t>(text_.size()));
}

std::string_view DetailRowBlock::Cell(std::size_t row, int column) const {
  if (row >= Size() || column < 0 || column >= kColumns) return {};
  const std::size_t k = row * kColumns + static_cast<std::size_t>(column);
  return std::string_view(text_).substr(starts_[k], starts_[k + 1] - starts_[k]);
}

engine::NameDetailRow DetailRowBlock::Row(std::size_t row) const {
  engine::NameDetailRow out;
  for (int c = 0; c < kColumns; ++c) out[static_cast<std::size_t>(c)] = GbkText(Cell(row, c));
  return out;
}

engine::ScoredName DetailRowBlock::NameAt(std::size_t row) const {
  if (row >= Size()) return {};
  return {GbkText(Cell(row, 1)), scores_[row].surnameLength, scores_[row].score};
}

std::size_t ComputeDetailRows(const std::vector<GbkText>& candidates, int firstRow, std::size_t blockRows,
                              const std::function<void(DetailRowBlock&&)>& onBlock, const std::atomic<bool>* stop,
                              int surnameChars) {
  if (blockRows == 0) blockRows = 1;
  std::size_t done = 0;
  while (done < candidates.size()) {
    if (stop && stop->load(std::memory_order_relaxed)) break;
    const std::size_t n = std::min(blockRows, candidates.size() - done);
    DetailRowBlock block;
    block.Reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
      const int row = firstRow + static_cast<int>(done + i);
      block.Add(engine::MakeDetailedName(row, candidates[done + i], surnameChars < 0 ? 0 : surnameChars));
    }
    done += n;
    onBlock(std::move(block));
  }
  return done;
}

}  // namespace heduo::generate
