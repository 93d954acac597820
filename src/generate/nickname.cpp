#include "generate/nickname.h"

#include <atomic>
#include <chrono>
#include <string>

#include "engine/number_meanings.h"
#include "engine/numerology.h"
#include "engine/random.h"
#include "engine/text_ops.h"
#include "generate/classic.h"

namespace heduo::generate {
namespace {

const GbkText& Xiao() {
  static const GbkText t = gbk::Lit("小");
  return t;
}
const GbkText& Er() {
  static const GbkText t = gbk::Lit("儿");
  return t;
}

const GbkText& NicknamePool() {
  static const GbkText pool = MalePool() + FemalePool();
  return pool;
}

// Fills columns 3 to 6 from the nickname's characters.
void FillNumerology(NicknameRow& row, const std::vector<GbkText>& chars, std::string_view surname) {
  GbkText elements, strokes;
  int sum = 0;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const int k = engine::KangxiStrokes(chars[i]);
    sum += k;
    if (i) {
      elements += ' ';
      strokes += '+';
    }
    elements += engine::ElementOf(chars[i]);
    strokes += std::to_string(k);
  }
  if (chars.size() > 1) strokes += "=" + std::to_string(sum);
  const int total = sum + SurnameStrokeSum(surname);
  row[3] = std::move(elements);
  row[4] = std::move(strokes);
  row[5] = engine::NumberMeaning(total);
  row[6] = engine::LuckClassOf(std::to_string(total));
}

}  // namespace

const std::array<GbkText, 7>& NicknameHeaders() {
  static const std::array<GbkText, 7> headers = {gbk::Lit("序号"), gbk::Lit("小名"), gbk::Lit("读音"),
                                                 gbk::Lit("五行"), gbk::Lit("康熙笔画"),
                                                 gbk::Lit("评价(双击复制)"), gbk::Lit("吉凶")};
  return headers;
}

int NicknameRunLength(NicknamePattern pattern) { return pattern == NicknamePattern::Doubled ? 360 : 300; }

int SurnameStrokeSum(std::string_view surname) {
  // Every character counts; a compound family name such as 欧阳 adds both.
  int sum = 0;
  for (const auto& c : engine::SplitChars(surname))
    if (c.size() == 2) sum += engine::KangxiStrokes(c);
  return sum;
}

NicknameRow MakeNicknameRow(int rowNumber, std::string_view nickname, const std::vector<GbkText>& chars,
                            std::string_view surname) {
  NicknameRow row;
  row[0] = gbk::Number(rowNumber);
  row[1] = GbkText(nickname);
  row[2] = engine::PinyinOf(nickname, true);
  FillNumerology(row, chars, surname);
  return row;
}

GbkText DrawNicknameChar() {
  static std::atomic<std::uint64_t> offset{0};
  const auto ticks = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count() / 1000000);
  engine::random::Seed(ticks + 0x9E3779B97F4A7C15ULL * ++offset);
  // A fixed reach: only characters 2 ... 659 of the pool, all in its male part.
  const std::int64_t n = engine::random::Uniform(1, 1307);
  const std::int64_t start = (n % 2 == 0) ? n + 1 : n + 10;
  return NicknamePool().substr(static_cast<std::size_t>(start - 1), 2);
}

NicknameRow MakePatternRow(NicknamePattern pattern, int rowNumber, std::string_view drawn, std::string_view surname) {
  const GbkText c(drawn);
  switch (pattern) {
    case NicknamePattern::Doubled: return MakeNicknameRow(rowNumber, c + c, {c, c}, surname);
    case NicknamePattern::XiaoA: return MakeNicknameRow(rowNumber, Xiao() + c, {Xiao(), c}, surname);
    case NicknamePattern::AEr: return MakeNicknameRow(rowNumber, c + " " + Er(), {c, Er()}, surname);
  }
  return {};
}

std::optional<NicknameRow> EvaluateNickname(std::string_view text, std::string_view surname) {
  if (text.empty()) return std::nullopt;
  NicknameRow row;
  row[0] = "1";
  row[1] = GbkText(text);
  row[2] = engine::PinyinOf(text, true);
  const std::size_t len = text.size();
  std::vector<GbkText> chars;
  if (len <= 2) {
    chars = {GbkText(text)};
  } else if (len <= 4) {
    chars = {GbkText(text.substr(0, 2)), GbkText(text.substr(len - 2))};
  } else if (len <= 6) {
    chars = {GbkText(text.substr(0, 2)), GbkText(text.substr(2, 2)), GbkText(text.substr(4, 2))};
  } else {
    return row;
  }
  FillNumerology(row, chars, surname);
  return row;
}

GbkText NicknameClipboardText(const NicknameRow& row) { return row[1] + "  " + row[2] + "  " + row[5] + "  " + row[6]; }

}  // namespace heduo::generate
