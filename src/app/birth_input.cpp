#include "app/birth_input.h"

#include <array>
#include <ctime>
#include <string>

namespace heduo::app {
namespace {

GbkText TwoDigits(int v) {
  std::string s = std::to_string(v);
  if (v >= 0 && v <= 9) s.insert(s.begin(), '0');
  return GbkText(std::move(s));
}

std::vector<GbkText> Numbered(int from, int to, bool zeroLast) {
  std::vector<GbkText> out;
  for (int v = from; v <= to; ++v) out.push_back(TwoDigits(v));
  if (zeroLast) out.push_back("00");
  return out;
}

}  // namespace

const GbkText& FamilyNameSection() {
  static const GbkText s = gbk::Lit("编辑框");
  return s;
}
const GbkText& FamilyNameKey() {
  static const GbkText s = gbk::Lit("编辑框_姓1");
  return s;
}
const GbkText& BirthDateSection() {
  static const GbkText s = gbk::Lit("年月日");
  return s;
}

const GbkText& DateFieldKey(calendar::DateField f) {
  static const std::array<GbkText, calendar::kDateFieldCount> keys = {gbk::Lit("年"), gbk::Lit("月"), gbk::Lit("日"),
                                                            gbk::Lit("时"), gbk::Lit("分")};
  return keys[static_cast<std::size_t>(f)];
}

const std::vector<GbkText>& DateChoices(calendar::DateField f) {
  static const std::array<std::vector<GbkText>, calendar::kDateFieldCount> lists = [] {
    std::array<std::vector<GbkText>, calendar::kDateFieldCount> l;
    for (int y = 1970; y <= 2060; ++y) l[0].push_back(gbk::Number(y));
    l[1] = Numbered(1, 12, false);
    l[2] = Numbered(1, 31, false);
    l[3] = Numbered(1, 23, true);
    l[4] = Numbered(1, 59, true);
    return l;
  }();
  return lists[static_cast<std::size_t>(f)];
}

const std::vector<GbkText>& BloodTypeChoices() {
  static const std::vector<GbkText> l = {gbk::Lit("血型"), "A" + gbk::Lit("型"), "B" + gbk::Lit("型"),
                                         "O" + gbk::Lit("型"), "AB" + gbk::Lit("型")};
  return l;
}

const std::vector<GbkText>& DateKindChoices() {
  static const std::vector<GbkText> l = {gbk::Lit("生日"), gbk::Lit("预产期"), gbk::Lit("未知")};
  return l;
}

}  // namespace heduo::app
