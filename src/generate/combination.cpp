#include "generate/combination.h"

#include <algorithm>

#include "engine/regex_matcher.h"

namespace heduo::generate {
namespace {

// Removes whole characters: `drop` is asked about each character (one byte
// below 0x80, else two bytes) together with the one after it, and answers
// how many characters to remove there (0, 1 or 2).
template <typename Drop>
GbkText RemoveChars(std::string_view text, Drop drop) {
  GbkText out;
  out.reserve(text.size());
  auto charLength = [&](std::size_t at) -> std::size_t {
    if (at >= text.size()) return 0;
    return static_cast<unsigned char>(text[at]) >= 0x80 && at + 1 < text.size() ? 2 : 1;
  };
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t len = charLength(i);
    const std::string_view current = text.substr(i, len);
    const std::string_view next = text.substr(i + len, charLength(i + len));
    const int n = drop(current, next);
    if (n == 2) {
      i += len + next.size();
    } else if (n == 1) {
      i += len;
    } else {
      out.append(current);
      i += len;
    }
  }
  return out;
}

}  // namespace

const GbkText& CombinationInitialText() {
  static const GbkText text = gbk::Lit("圣诚杰泽鹤轩辉皓君玮豪博鼎楷国益佑天南泰宇");
  return text;
}

const GbkText& CombinationHint() {
  static const GbkText text = gbk::Lit("请输入要用于取名的汉字。格式随意，软件会智能提取汉字。");
  return text;
}

GbkText ExtractCombinationText(std::string_view boxText) {
  engine::RegexMatcher matcher;
  matcher.Match("[^\\x20-\\x7f]", boxText);
  GbkText out;
  out.reserve(boxText.size());
  for (int m = 1, n = matcher.MatchCount(); m <= n; ++m) out += matcher.MatchText(m);
  return out;
}

GbkText CombinationPairText(std::string_view extracted) {
  static const GbkText marks[] = {gbk::Lit("，"), gbk::Lit("。"), gbk::Lit("；"), gbk::Lit("？"), "\\"};
  static const GbkText fullWidthBlank = gbk::Lit("　");
  GbkText text = RemoveChars(extracted, [](std::string_view c, std::string_view) {
    return std::find(std::begin(marks), std::end(marks), c) != std::end(marks) ? 1 : 0;
  });
  text = RemoveChars(text, [](std::string_view c, std::string_view next) {
    if (c == "\r" && next == "\n") return 2;
    return (c == "'" || c == "[" || c == "]" || c == "<") ? 1 : 0;
  });
  return RemoveChars(text, [](std::string_view c, std::string_view) { return c == " " || c == fullWidthBlank ? 1 : 0; });
}

GbkText BuildCombinationCandidates(std::string_view pairText, std::string_view surname) {
  GbkText out;
  const std::size_t n = (pairText.size() + 1) / 2;
  out.reserve(n * n * (surname.size() + 6));
  for (std::size_t i = 0; i < pairText.size(); i += 2) {
    const std::string_view first = pairText.substr(i, 2);
    for (std::size_t j = 0; j < pairText.size(); j += 2) {
      out.append(surname);
      out.append(first);
      out.append(pairText.substr(j, 2));
      out += "\r\n";
    }
  }
  return out;
}

std::vector<GbkText> CandidateLines(std::string_view candidateText) {
  std::vector<GbkText> lines;
  std::size_t pos = 0;
  while (pos < candidateText.size()) {
    const std::size_t eol = candidateText.find("\r\n", pos);
    if (eol == std::string_view::npos) {
      lines.emplace_back(candidateText.substr(pos));
      break;
    }
    lines.emplace_back(candidateText.substr(pos, eol - pos));
    pos = eol + 2;
  }
  return lines;
}

CombinationPlan PlanCombination(std::string_view boxText, std::string_view surname) {
  CombinationPlan plan;
  plan.boxText = ExtractCombinationText(boxText);
  plan.candidates = CandidateLines(BuildCombinationCandidates(CombinationPairText(plan.boxText), surname));
  return plan;
}

CombinationPlan PlanCombination(std::string_view boxText, std::string_view surname, const NameFilters& filters) {
  CombinationPlan plan = PlanCombination(boxText, surname);
  KeepPassing(plan.candidates, static_cast<int>(surname.size() / 2), filters);
  return plan;
}

std::size_t ComputeCombinationRows(const std::vector<GbkText>& candidates, std::size_t batchSize,
                                   const std::function<void(std::vector<engine::NameDetailRow>&&)>& sink,
                                   const std::atomic<bool>* cancel, int surnameChars) {
  if (batchSize == 0) batchSize = 1;
  std::vector<engine::NameDetailRow> batch;
  batch.reserve(std::min(batchSize, candidates.size()));
  std::size_t done = 0;
  for (; done < candidates.size(); ++done) {
    if (cancel && cancel->load(std::memory_order_relaxed)) break;
    const int row = static_cast<int>(done + 1);
    batch.push_back(surnameChars < 0 ? engine::MakeNameDetailRow(row, candidates[done])
                                     : engine::MakeNameDetailRow(row, candidates[done], surnameChars));
    if (batch.size() == batchSize) {
      sink(std::move(batch));
      batch = {};
      batch.reserve(std::min(batchSize, candidates.size() - done - 1));
    }
  }
  if (!batch.empty()) sink(std::move(batch));
  return done;
}

}  // namespace heduo::generate
