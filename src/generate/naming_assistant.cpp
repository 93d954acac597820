#include "generate/naming_assistant.h"

#include <algorithm>
#include <bitset>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "engine/char_tables.h"
#include "engine/name_chars.h"
#include "engine/numerology.h"
#include "engine/surname_reading.h"
#include "engine/text_ops.h"
#include "generate/name_filters.h"
#include "resources/resources.h"

namespace heduo::generate {
namespace {

inline unsigned CodeOf(std::string_view text, std::size_t at = 0) {
  return static_cast<unsigned char>(text[at]) << 8 | static_cast<unsigned char>(text[at + 1]);
}

// The initial of a toneless syllable (zh, ch, sh, a single consonant, or
// y and w) and the rest, its final.
std::pair<std::string, std::string> SplitSyllable(std::string_view s) {
  if (s.size() >= 2 && (s[1] == 'h') && (s[0] == 'z' || s[0] == 'c' || s[0] == 's'))
    return {std::string(s.substr(0, 2)), std::string(s.substr(2))};
  if (!s.empty() && std::string_view("aeiouv").find(s[0]) == std::string_view::npos)
    return {std::string(s.substr(0, 1)), std::string(s.substr(1))};
  return {std::string(), std::string(s)};
}

// A character that may stand in a name of the request, with what the
// ranking reads of it.
struct NameChar {
  const engine::NameCharEntry* entry = nullptr;
  int strokes = 0;
  engine::Element element = engine::Element::None;
  GbkText syllable;
  int tone = 0;
  int initial = 0, final = 0;  // numbers of the syllable's initial and final; 0: none
};

// Numbers for the initials and finals of the syllables met.
class SoundNumbers {
 public:
  int Of(const std::string& part) {
    if (part.empty()) return 0;
    return numbers_.emplace(part, static_cast<int>(numbers_.size()) + 1).first->second;
  }

 private:
  std::map<std::string, int> numbers_;
};

// Two syllables that run together badly: the same initial or the same
// final (王旺, 李丽).
bool Clash(int initialA, int finalA, int initialB, int finalB) {
  return (initialA != 0 && initialA == initialB) || (finalA != 0 && finalA == finalB);
}

// A name of the ranking: its order key (points and score descending, then
// the characters' GBK codes) and where it comes from.
struct Candidate {
  std::uint64_t key = 0;
  std::uint16_t first = 0, second = 0;  // indexes into the name characters
  int offer = -1;                       // index into the classics offers, -1 for a table name
  int Points() const { return 255 - static_cast<int>(key >> 56); }
  int Score() const { return 255 - static_cast<int>((key >> 48) & 0xFF); }
};

std::uint64_t KeyOf(int points, int score, unsigned codeA, unsigned codeB) {
  return static_cast<std::uint64_t>(255 - std::clamp(points, 0, 255)) << 56 |
         static_cast<std::uint64_t>(255 - std::clamp(score, 0, 255)) << 48 | static_cast<std::uint64_t>(codeA) << 16 |
         codeB;
}

GbkText ElementsText(const ElementWish& wish, engine::Element a, engine::Element b) {
  GbkText out;
  auto add = [&](GbkText piece) {
    if (piece.empty() || out.find(piece) != GbkText::npos) return;
    if (!out.empty()) out += ' ';
    out += piece;
  };
  for (const engine::Element e : {a, b}) {
    if (e == engine::Element::None) continue;
    if (wish.Known())
      add(wish.Favours(e) ? gbk::Lit("补") + engine::ElementName(e) : GbkText());
    else
      add(engine::ElementName(e));
  }
  return out;
}

// One plain sentence on why the name was chosen.
GbkText WhyText(const ElementWish& wish, const NameChar& a, const NameChar& b, int score, bool classics,
                const GbkText& title) {
  GbkText why;
  const bool bothGood = a.entry->cls == engine::NameCharClass::Good && b.entry->cls == engine::NameCharClass::Good;
  why += bothGood ? gbk::Lit("两字寓意都好") : gbk::Lit("字义端正");
  if (classics) why += gbk::Lit("，取自《") + title + gbk::Lit("》");
  if (wish.Known()) {
    GbkText supplied;
    for (const NameChar* c : {&a, &b})
      if (wish.Favours(c->element)) {
        if (!supplied.empty()) supplied += gbk::Lit("、");
        supplied += c->entry->ch + gbk::Lit("属") + engine::ElementName(c->element);
      }
    why += gbk::Lit("，") + supplied + gbk::Lit("，补八字所喜");
  }
  why += a.tone != b.tone ? gbk::Lit("，声调起伏") : gbk::Lit("，读来顺口");
  why += gbk::Lit("，数理") + gbk::Number(score) + gbk::Lit("分。");
  return why;
}

}  // namespace

bool ElementWish::Known() const {
  return std::any_of(favoured.begin(), favoured.end(), [](bool b) { return b; }) ||
         std::any_of(unfavoured.begin(), unfavoured.end(), [](bool b) { return b; });
}

GbkText ToneMarked(std::string_view syllable, int tone) {
  static const char* const kMarked[6][5] = {
      // a, e, i, o, u, ü by tone 1 ... 4 (row 0 unused)
      {"a", "a", "a", "a", "a"},         {"a", "ā", "á", "ǎ", "à"}, {"e", "ē", "é", "ě", "è"},
      {"i", "ī", "í", "ǐ", "ì"},         {"o", "ō", "ó", "ǒ", "ò"}, {"u", "ū", "ú", "ǔ", "ù"},
  };
  static const char* const kUmlaut[5] = {"ü", "ǖ", "ǘ", "ǚ", "ǜ"};
  const int t = tone >= 1 && tone <= 4 ? tone : 0;
  // Which vowel takes the mark: a or e first, o of ou, else the last vowel.
  std::size_t at = syllable.find('a');
  if (at == std::string_view::npos) at = syllable.find('e');
  if (at == std::string_view::npos && syllable.find("ou") != std::string_view::npos) at = syllable.find("ou");
  if (at == std::string_view::npos) at = syllable.find_last_of("iouv");
  std::string out;
  for (std::size_t i = 0; i < syllable.size(); ++i) {
    const char c = syllable[i];
    if (c == 'v') {
      out += kUmlaut[i == at ? t : 0];
      continue;
    }
    const std::size_t vowel = std::string_view("aeiou").find(c);
    if (i == at && vowel != std::string_view::npos && t > 0)
      out += kMarked[vowel + 1][t];
    else
      out += c;
  }
  return gbk::FromUtf8(out).value_or(GbkText(syllable));
}

std::vector<Suggestion> Suggest(const AssistantRequest& request, const std::vector<ClassicsOffer>& classics) {
  std::vector<Suggestion> out;
  if (CheckSurname(request.surname) != SurnameProblem::None || request.count < 1 || request.count > 200 ||
      request.batch < 0)
    return out;
  const bool male = request.sex == Sex::Male;
  const int surnameChars = static_cast<int>(request.surname.size() / 2);
  const auto family = engine::NameSyllables(request.surname, surnameChars);
  SoundNumbers sounds;
  int familyInitial = 0, familyFinal = 0;
  if (!family.empty()) {
    const auto [initial, final] = SplitSyllable(family.back().syllable);
    familyInitial = sounds.Of(initial);
    familyFinal = sounds.Of(final);
  }
  std::vector<int> familyTones;
  for (const auto& s : family) familyTones.push_back(s.tone);
  std::bitset<0x10000> avoided;
  engine::ForEachChar(request.avoidChars, [&](std::string_view ch) {
    if (ch.size() == 2) avoided.set(CodeOf(ch));
  });

  // A given-name character never repeats one of the family name (欧阳 + 华阳).
  for (std::size_t at = 0; at + 1 < request.surname.size(); at += 2) avoided.set(CodeOf(request.surname, at));
  // Pairs never given (people's and places' names, common nouns).
  std::set<std::pair<unsigned, unsigned>> unfit;
  resources::ForEachTsvRow(resources::UnfitPairsTsv(), [&](std::string_view line) {
    const GbkText pair = gbk::Lit(resources::SplitTabs<1>(line)[0]);
    if (pair.size() == 4) unfit.insert({CodeOf(pair, 0), CodeOf(pair, 2)});
  });

  // The characters a name of this request may take.
  std::vector<NameChar> chars;
  std::vector<std::int32_t> indexOf(0x10000, -1);
  for (const engine::NameCharEntry& e : engine::NameCharTable()) {
    if (!engine::IsNameWorthy(e) || !engine::SuitsSex(e, male) || (e.level != 1 && e.level != 2) ||
        avoided.test(CodeOf(e.ch)))
      continue;
    const auto syllables = engine::NameSyllables(e.ch, 0);
    if (syllables.size() != 1) continue;
    NameChar c;
    c.entry = &e;
    c.strokes = std::clamp(engine::KangxiStrokes(e.ch), 0, 63);
    c.element = engine::ElementFromName(engine::ElementOf(e.ch)).value_or(engine::Element::None);
    c.syllable = syllables[0].syllable;
    c.tone = syllables[0].tone;
    const auto [initial, final] = SplitSyllable(c.syllable);
    c.initial = sounds.Of(initial);
    c.final = sounds.Of(final);
    indexOf[CodeOf(e.ch)] = static_cast<std::int32_t>(chars.size());
    chars.push_back(std::move(c));
  }
  const std::size_t n = chars.size();

  NameFilterSettings judged;
  judged.commonChars = judged.noIllOmened = judged.noHomophoneTraps = judged.mixedTones = true;
  const NameFilters filters(judged);
  const engine::ThreeTalentTable& talents = engine::CurrentThreeTalentTable();
  std::vector<std::int16_t> scores(64 * 64, -1);  // by the strokes of the two given characters
  GbkText name = request.surname + "    ";
  const std::size_t at = request.surname.size();
  auto spell = [&](std::size_t a, std::size_t b) {
    std::memcpy(name.data() + at, chars[a].entry->ch.data(), 2);
    std::memcpy(name.data() + at + 2, chars[b].entry->ch.data(), 2);
  };

  // The points of a pair, or nothing when it may not stand; the quality
  // filters, the dearest check, come later, for the names a batch takes.
  auto judge = [&](std::size_t a, std::size_t b, int& score) -> std::optional<int> {
    if (a == b) return std::nullopt;
    const NameChar& x = chars[a];
    const NameChar& y = chars[b];
    if (request.wish.Known()) {
      if (request.wish.Avoids(x.element) || request.wish.Avoids(y.element)) return std::nullopt;
      if (!request.wish.Favours(x.element) && !request.wish.Favours(y.element)) return std::nullopt;
    }
    if (Clash(familyInitial, familyFinal, x.initial, x.final) || Clash(x.initial, x.final, y.initial, y.final))
      return std::nullopt;
    if (!unfit.empty() && unfit.count({CodeOf(x.entry->ch), CodeOf(y.entry->ch)})) return std::nullopt;
    std::int16_t& cached = scores[static_cast<std::size_t>(x.strokes * 64 + y.strokes)];
    if (cached < 0) {
      spell(a, b);
      cached = static_cast<std::int16_t>(engine::ScoreNameValue(name, surnameChars, talents));
    }
    score = cached;
    int points = score / 4;
    points += 6 * ((x.entry->cls == engine::NameCharClass::Good) + (y.entry->cls == engine::NameCharClass::Good));
    if (request.wish.Known()) points += 8 * (request.wish.Favours(x.element) + request.wish.Favours(y.element));
    if (x.tone != 0 && y.tone != 0 && x.tone != y.tone) points += 3;
    return points;
  };
  auto keyOf = [&](std::size_t a, std::size_t b, int points, int score) {
    return KeyOf(points, score, CodeOf(chars[a].entry->ch), CodeOf(chars[b].entry->ch));
  };

  std::vector<Candidate> candidates;
  std::vector<bool> offered(n * n, false);
  if (request.source != AssistantSource::Table) {
    for (std::size_t k = 0; k < classics.size(); ++k) {
      const ClassicsOffer& offer = classics[k];
      if (offer.given.size() != 4) continue;
      const int a = indexOf[CodeOf(offer.given, 0)], b = indexOf[CodeOf(offer.given, 2)];
      if (a < 0 || b < 0 || offered[static_cast<std::size_t>(a) * n + static_cast<std::size_t>(b)]) continue;
      int score = 0;
      const auto points = judge(static_cast<std::size_t>(a), static_cast<std::size_t>(b), score);
      if (!points) continue;
      offered[static_cast<std::size_t>(a) * n + static_cast<std::size_t>(b)] = true;
      const int total = *points + 5 + (offer.wellKnown ? 3 : 0);
      candidates.push_back({keyOf(static_cast<std::size_t>(a), static_cast<std::size_t>(b), total, score),
                            static_cast<std::uint16_t>(a), static_cast<std::uint16_t>(b), static_cast<int>(k)});
    }
  }
  if (request.source != AssistantSource::Classics) {
    for (std::size_t a = 0; a < n; ++a)
      for (std::size_t b = 0; b < n; ++b) {
        if (offered[a * n + b]) continue;
        int score = 0;
        const auto points = judge(a, b, score);
        if (!points) continue;
        candidates.push_back(
            {keyOf(a, b, *points, score), static_cast<std::uint16_t>(a), static_cast<std::uint16_t>(b), -1});
      }
  }
  const auto byKey = [](const Candidate& x, const Candidate& y) { return x.key < y.key; };

  // The batches, in order: each character at most twice in a batch, every
  // name through the quality filters. The ranking is sorted as far as the
  // batches reach (the best part first, the rest only when needed).
  std::size_t sorted = std::min(candidates.size(), static_cast<std::size_t>(request.count) * (request.batch + 1) * 40 + 2000);
  std::partial_sort(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(sorted), candidates.end(),
                    byKey);
  std::vector<std::uint8_t> state(candidates.size(), 0);  // 1 taken, 2 refused by the filters
  std::vector<const Candidate*> chosen;
  for (int batch = 0; batch <= request.batch; ++batch) {
    chosen.clear();
    std::vector<std::uint8_t> uses(n, 0);
    for (std::size_t i = 0; i < candidates.size() && static_cast<int>(chosen.size()) < request.count; ++i) {
      if (i == sorted) {
        std::sort(candidates.begin() + static_cast<std::ptrdiff_t>(sorted), candidates.end(), byKey);
        sorted = candidates.size();
      }
      if (state[i] != 0) continue;
      const Candidate& c = candidates[i];
      if (uses[c.first] >= 2 || uses[c.second] >= 2) continue;
      spell(c.first, c.second);
      if (!filters.Passes(name, surnameChars)) {
        state[i] = 2;
        continue;
      }
      state[i] = 1;
      ++uses[c.first];
      ++uses[c.second];
      chosen.push_back(&c);
    }
  }

  for (const Candidate* c : chosen) {
    const NameChar& x = chars[c->first];
    const NameChar& y = chars[c->second];
    Suggestion s;
    s.name = engine::ScoreFullName(request.surname + x.entry->ch + y.entry->ch, surnameChars);
    for (std::size_t k = 0; k < family.size(); ++k)
      s.reading += ToneMarked(family[k].syllable, familyTones[k]) + " ";
    s.reading += ToneMarked(x.syllable, x.tone) + " " + ToneMarked(y.syllable, y.tone);
    s.elements = ElementsText(request.wish, x.element, y.element);
    s.glosses = engine::GlossesOf(x.entry->ch + y.entry->ch);
    if (c->offer >= 0) {
      const ClassicsOffer& offer = classics[static_cast<std::size_t>(c->offer)];
      s.line = offer.line;
      s.title = offer.title;
      s.poet = offer.poet;
    }
    s.why = WhyText(request.wish, x, y, c->Score(), c->offer >= 0, s.title);
    s.points = c->Points();
    out.push_back(std::move(s));
  }
  return out;
}

}  // namespace heduo::generate
