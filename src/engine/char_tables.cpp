#include "engine/char_tables.h"

#include <charconv>
#include <cstdlib>
#include <stdexcept>

#include "resources/resources.h"

namespace heduo::engine {

LastWinsIndex::LastWinsIndex() : values_(new std::uint8_t[0x10000]()), lists_(new std::uint32_t[0x10000]()) {}

LastWinsIndex::LastWinsIndex(const std::vector<std::pair<int, GbkText>>& lists) : LastWinsIndex() {
  for (std::size_t k = 0; k < lists.size() && k < 32; ++k) {
    const auto& [value, chars] = lists[k];
    ForEachChar(chars, [&, v = value](std::string_view piece) {
      if (piece.size() == 2) {
        const auto code = static_cast<unsigned char>(piece[0]) << 8 | static_cast<unsigned char>(piece[1]);
        values_[code] = static_cast<std::uint8_t>(v);
        lists_[code] |= std::uint32_t{1} << k;
      }
    });
  }
}

std::size_t FindWholeChars(std::string_view haystack, std::string_view needle) {
  std::size_t i = 0;
  while (i + needle.size() <= haystack.size()) {
    if (haystack.compare(i, needle.size(), needle) == 0) return i;
    i += (static_cast<unsigned char>(haystack[i]) >= 0x80) ? 2 : 1;
  }
  return std::string_view::npos;
}

namespace chartables {
namespace {

constexpr int kKangxiValues[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                                 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 32, 33};

struct Tables {
  std::vector<StrokeList> kangxiLists;
  std::array<GbkText, 5> elementLists;
  LastWinsIndex kangxi;
  LastWinsIndex element;
  std::array<std::int8_t, kGb2312Count> modern{};
  std::array<std::string, kGb2312Count> pinyin;
  std::array<std::string, kGb2312Count> readings;
};

int ParseInt(std::string_view s) {
  int v = 0;
  std::from_chars(s.data(), s.data() + s.size(), v);
  return v;
}

[[noreturn]] void Corrupt(const char* what) {
  throw std::runtime_error(std::string("built-in character table is damaged: ") + what);
}

Tables Build() {
  Tables t;
  std::array<GbkText, std::size(kKangxiValues)> byValue;
  auto slotOf = [](int value) -> int {
    for (std::size_t k = 0; k < std::size(kKangxiValues); ++k)
      if (kKangxiValues[k] == value) return static_cast<int>(k);
    return -1;
  };

  int rows = 0;
  resources::ForEachTsvRow(resources::CharsTsv(), [&](std::string_view line) {
    const auto cols = resources::SplitTabs<7>(line);
    if (cols[0].size() != 4) Corrupt("bad code column");
    const auto code = static_cast<unsigned>(std::strtoul(std::string(cols[0]).c_str(), nullptr, 16));
    const auto lead = static_cast<std::uint8_t>(code >> 8);
    const auto trail = static_cast<std::uint8_t>(code & 0xFF);
    const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    const GbkText ch(bytes, 2);
    const int index = Gb2312Index(lead, trail);
    if (index >= 0) {
      ++rows;
      t.modern[static_cast<std::size_t>(index)] = static_cast<std::int8_t>(ParseInt(cols[3]));
      t.pinyin[static_cast<std::size_t>(index)] = std::string(cols[2]);
      t.readings[static_cast<std::size_t>(index)] = std::string(cols[6]);
    }
    if (cols[1].empty()) return;  // an empty code position
    const int kangxi = ParseInt(cols[4]);
    if (const int slot = slotOf(kangxi); slot >= 0) byValue[static_cast<std::size_t>(slot)] += ch;
    if (const Element e = ElementFromName(gbk::Lit(cols[5])).value_or(Element::None); e != Element::None)
      t.elementLists[static_cast<std::size_t>(e) - 1] += ch;
  });
  if (rows != kGb2312Count) Corrupt("GB2312 rows missing");

  std::vector<std::pair<int, GbkText>> kangxiPairs;
  for (std::size_t k = 0; k < std::size(kKangxiValues); ++k) {
    t.kangxiLists.push_back({kKangxiValues[k], byValue[k]});
    kangxiPairs.emplace_back(kKangxiValues[k], byValue[k]);
  }
  t.kangxi = LastWinsIndex(kangxiPairs);
  std::vector<std::pair<int, GbkText>> elementPairs;
  for (std::size_t k = 0; k < 5; ++k) elementPairs.emplace_back(static_cast<int>(k) + 1, t.elementLists[k]);
  t.element = LastWinsIndex(elementPairs);
  return t;
}

const Tables& TheTables() {
  static const Tables t = Build();
  return t;
}

}  // namespace

const std::vector<StrokeList>& KangxiStrokeLists() { return TheTables().kangxiLists; }
const std::array<GbkText, 5>& ElementLists() { return TheTables().elementLists; }
const LastWinsIndex& KangxiIndex() { return TheTables().kangxi; }
const LastWinsIndex& ElementIndex() { return TheTables().element; }
int ModernStrokes(int index) { return TheTables().modern[static_cast<std::size_t>(index)]; }
std::string_view Pinyin(int index) { return TheTables().pinyin[static_cast<std::size_t>(index)]; }
std::string_view Readings(int index) { return TheTables().readings[static_cast<std::size_t>(index)]; }

int ToneOfReading(int index, std::string_view syllable) {
  std::string_view rest = Readings(index);
  while (!rest.empty()) {
    const std::size_t blank = rest.find(' ');
    const std::string_view reading = rest.substr(0, blank);
    rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
    if (reading.size() < 2) continue;
    const char tone = reading.back();
    if ((syllable.empty() || reading.substr(0, reading.size() - 1) == syllable) && tone >= '1' && tone <= '5')
      return tone - '0';
  }
  return 0;
}

int Tone(int index) { return ToneOfReading(index, {}); }
void Load() { (void)TheTables(); }

}  // namespace chartables
}  // namespace heduo::engine
