// Nicknames (小名): three fixed patterns drawn from the name pools, each row
// with its reading, elements, numerology strokes, the verse and the luck class
// of its total number; and the evaluation of a nickname the user types.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/gbk_text.h"

namespace heduo::generate {

enum class NicknamePattern {
  Doubled,  // 【AA型】 such as 贝贝
  XiaoA,    // 【小A型】 such as 小宇
  AEr,      // 【A儿型】 such as 花儿 (written with a blank: "花 儿")
};

// Columns: 序号, 小名, 读音, 五行, 康熙笔画, 评价(双击复制), 吉凶.
using NicknameRow = std::array<GbkText, 7>;
const std::array<GbkText, 7>& NicknameHeaders();

// The rows one run of a pattern lists: 360 for AA, 300 for the others.
int NicknameRunLength(NicknamePattern pattern);

// The total strokes a family name adds to a nickname's number: the sum of
// the counts of its characters.
int SurnameStrokeSum(std::string_view surname);

// One row for a nickname made of `chars` (its characters; the nickname text
// itself may hold blanks, as the A儿 pattern does).
NicknameRow MakeNicknameRow(int rowNumber, std::string_view nickname, const std::vector<GbkText>& chars,
                            std::string_view surname);

// Draws the character of one nickname: the process-wide generator is
// reseeded from the clock (with a growing offset, so two draws in one clock
// tick still differ), then a character is taken from the nickname pool (the
// male pool followed by the female pool) at the reach of the pool draw.
GbkText DrawNicknameChar();

// One row of a run of the pattern.
NicknameRow MakePatternRow(NicknamePattern pattern, int rowNumber, std::string_view drawn, std::string_view surname);

// The single row of a typed nickname: nothing for an empty text; columns 0
// to 2 only for a text longer than three characters.
std::optional<NicknameRow> EvaluateNickname(std::string_view text, std::string_view surname);

// What a row puts on the clipboard: columns 1, 2, 5 and 6 joined by two
// blanks.
GbkText NicknameClipboardText(const NicknameRow& row);

}  // namespace heduo::generate
