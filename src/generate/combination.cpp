#include "generate/combination.h"

#include <algorithm>
#include <string>

#include "engine/regex_matcher.h"
#include "engine/surname_reading.h"

namespace heduo::generate {
GbkText RemoveWholeChars(std::string_view text,
                         const std::function<int(std::string_view current, std::string_view next)>& drop) {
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
  GbkText text = RemoveWholeChars(extracted, [](std::string_view c, std::string_view) {
    return std::find(std::begin(marks), std::end(marks), c) != std::end(marks) ? 1 : 0;
  });
  text = RemoveWholeChars(text, [](std::string_view c, std::string_view next) {
    if (c == "\r" && next == "\n") return 2;
    return (c == "'" || c == "[" || c == "]" || c == "<") ? 1 : 0;
  });
  return RemoveWholeChars(text, [](std::string_view c, std::string_view) { return c == " " || c == fullWidthBlank ? 1 : 0; });
}

CombinationPlan PlanCombination(std::string_view boxText, std::string_view surname) {
  CombinationPlan plan;
  plan.boxText = ExtractCombinationText(boxText);
  plan.pieces = CombinationPairText(plan.boxText);
  plan.surname = GbkText(surname);
  return plan;
}

CombinationPlan PlanCombination(std::string_view boxText, std::string_view surname, const NameFilters& filters) {
  CombinationPlan plan = PlanCombination(boxText, surname);
  plan.surnameChars = static_cast<int>(surname.size() / 2);
  plan.filters = filters;
  return plan;
}

GbkText CombinationLimitMessage(const CombinationPlan& plan) {
  // Distinct pieces: a two-byte piece by its bytes, an odd last byte apart.
  std::vector<bool> seen(0x10000 + 0x100);
  std::size_t distinct = 0;
  for (std::size_t i = 0; i < plan.PieceCount(); ++i) {
    const std::string_view p = plan.Piece(i);
    const std::size_t key = p.size() == 2 ? static_cast<unsigned char>(p[0]) * 0x100u + static_cast<unsigned char>(p[1])
                                          : 0x10000u + static_cast<unsigned char>(p[0]);
    if (!seen[key]) {
      seen[key] = true;
      ++distinct;
    }
  }
  const std::string n = std::to_string(plan.PieceCount());
  std::string text = "用于组合的汉字太多：共 " + n + " 个字";
  if (distinct < plan.PieceCount())
    text += "（其中不同的字 " + std::to_string(distinct) + " 个，重复的字也各自参加组合）";
  text += "，两两组合会得到 " + std::to_string(plan.PairCount()) + " 个名字，超过了一次最多 " +
          std::to_string(kMaxCombinationRows) + " 个名字的上限。请把汉字减少到 " +
          std::to_string(kMaxCombinationPieces) + " 个以内再生成。";
  return gbk::Lit(text);
}

std::size_t VisitCombinationCandidates(const CombinationPlan& plan, const std::function<bool(std::string_view)>& take) {
  if (plan.TooMany()) return 0;
  const std::size_t n = plan.PieceCount();
  std::size_t handed = 0;
  GbkText line;
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < n; ++j) {
      line.assign(plan.surname);
      line.append(plan.Piece(i));
      line.append(plan.Piece(j));
      // In the candidate text this line is followed by CR LF, and no CR LF
      // reaches across that end: splitting the line alone at its own CR LF
      // gives what splitting the whole text gives.
      std::string_view rest = line;
      for (;;) {
        const std::size_t eol = rest.find("\r\n");
        if (handed == kMaxCombinationRows) return handed;
        const std::string_view name = rest.substr(0, eol);
        if (!plan.filters.Any() ||
            plan.filters.Passes(name, plan.surnameChars < 0 ? engine::FamilyNameChars(name) : plan.surnameChars)) {
          ++handed;
          if (!take(name)) return handed;
        }
        if (eol == std::string_view::npos) break;
        rest.remove_prefix(eol + 2);
      }
    }
  }
  return handed;
}

std::size_t CountUnfilteredCandidates(const CombinationPlan& plan) {
  CombinationPlan all = plan;
  all.filters = NameFilters();
  return VisitCombinationCandidates(all, [](std::string_view) { return true; });
}

std::size_t ComputeCombinationRows(const CombinationPlan& plan, std::size_t batchSize,
                                   const std::function<void(std::vector<engine::DetailedName>&&)>& sink,
                                   const std::atomic<bool>* cancel) {
  if (batchSize == 0) batchSize = 1;
  std::vector<engine::DetailedName> batch;
  batch.reserve(batchSize);
  std::size_t done = 0;
  VisitCombinationCandidates(plan, [&](std::string_view name) {
    if (cancel && cancel->load(std::memory_order_relaxed)) return false;
    const int row = static_cast<int>(++done);
    // The score once, for the row and for the scored name behind it.
    engine::ScoredName scored = engine::ScoreFullName(name, plan.surnameChars > 0 ? plan.surnameChars : 0);
    const int readAs = plan.surnameChars < 0 ? engine::FamilyNameChars(name) : plan.surnameChars;
    batch.push_back({engine::MakeScoredDetailRow(row, name, readAs, scored.score), std::move(scored)});
    if (batch.size() == batchSize) {
      sink(std::move(batch));
      batch = {};
      batch.reserve(batchSize);
    }
    return true;
  });
  if (!batch.empty()) sink(std::move(batch));
  return done;
}

}  // namespace heduo::generate
