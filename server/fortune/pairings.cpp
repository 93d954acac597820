#include "server/fortune/pairings.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <vector>

#include "engine/text_ops.h"
#include "server/fortune/page_kit.h"

namespace heduo::server::fortune {
namespace {

// The position of a value among the keys of the rows, or nothing.
std::optional<std::size_t> IndexOf(const std::vector<const TextTable::Row*>& rows, std::string_view key) {
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i]->key == key) return i;
  return std::nullopt;
}

int Number(std::string_view text) {
  int n = 0;
  std::from_chars(text.data(), text.data() + text.size(), n);
  return n;
}

// The keys of the rows joined by "、".
GbkText ListOf(const std::vector<const TextTable::Row*>& rows) {
  GbkText out;
  for (const auto* row : rows) {
    if (!out.empty()) out += L("、");
    out += row->key;
  }
  return out;
}

}  // namespace

// --- Constellations -----------------------------------------------------------------

GbkText ConstellationPage(std::string_view body) {
  const Form form(body);
  const TextTable& t = ConstellationTexts();
  const auto signs = t.RowsOf("sign");  // 白羊座 first; fields: element, dates, nature
  const GbkText mine = form.Value("p1"), theirs = form.Value("p2");
  const auto a = IndexOf(signs, mine), b = IndexOf(signs, theirs);

  GbkText result, detail, text;
  if (!a || !b) {
    result = L("请从下面十二个星座中各选一个：") + ListOf(signs);
    detail = L("你选择的是：") + (mine.empty() ? L("（空）") : Shown(mine)) + L("、") +
             (theirs.empty() ? L("（空）") : Shown(theirs));
  } else {
    const auto& me = signs[*a]->fields;
    const auto& partner = signs[*b]->fields;
    // Houses apart on the zodiac, 0 ... 6.
    const std::size_t d = (*b + 12 - *a) % 12;
    const std::size_t apart = std::min(d, 12 - d);
    const TextTable::Row* aspect = t.Find("aspect", std::to_string(apart));
    const int score = aspect ? Number(aspect->fields[1]) : 0;
    const GbkText aspectName = aspect ? aspect->fields[0] : GbkText();
    // Elements in the order 火象, 土象, 风象, 水象 (the signs run through them).
    const std::size_t e1 = std::min(*a % 4, *b % 4), e2 = std::max(*a % 4, *b % 4);
    const GbkText elements = t.Field("elements", signs[e1]->fields[0] + signs[e2]->fields[0]);

    result = signs[*a]->key + L("与") + signs[*b]->key + L("为") + aspectName + L("，配对指数") +
             gbk::Number(score) + L("分，") + WordForScore(t, "verdict", score);
    detail = L("你：") + signs[*a]->key + L("（") + me[0] + L("，") + me[1] + L("）<br>对方：") + signs[*b]->key +
             L("（") + partner[0] + L("，") + partner[1] + L("）");
    text = (aspect ? aspect->fields[2] : GbkText()) + "<br><br>" + elements + "<br><br>" + L("你是") +
           signs[*a]->key + L("：") + me[2] + "<br>" + L("对方是") + signs[*b]->key + L("：") + partner[2] +
           "<br><br>" + t.Field("text", "note");
  }

  GbkText page = L("<h1>星座配对</h1>\n<div class=\"result\">星座配对结果：") + result + "</div>\n" +
                 L("<div class=\"pair\"><span><a href=\"/\">返回首页</a></span>") + detail + "</div>\n" +
                 "<div style=\"border-top:dashed 1px #fff;\">" + text + "</div>\n";
  return Page(L("星座配对"), page);
}

// --- Blood types -------------------------------------------------------------------------

namespace {

// AB, A, B or O from what was typed.
GbkText BloodTypeOf(std::string_view typed) {
  GbkText t = engine::ToHalfWidth(typed);
  const GbkText xing = L("型");
  if (t.size() >= 2 && t.compare(t.size() - 2, 2, xing) == 0) t.resize(t.size() - 2);
  GbkText out;
  for (const char c : t) {
    if (c == ' ') continue;
    out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return out;
}

}  // namespace

GbkText BloodTypePage(std::string_view body) {
  const Form form(body);
  const TextTable& t = BloodTypeTexts();
  const auto types = t.RowsOf("type");  // AB, A, B, O; field: nature
  const GbkText mine = form.Value("p3"), theirs = form.Value("p4");
  const auto a = IndexOf(types, BloodTypeOf(mine)), b = IndexOf(types, BloodTypeOf(theirs));

  GbkText who, verdict, text;
  if (!a || !b) {
    who = L("请在 ") + ReplaceAll(ListOf(types), L("、"), " ") + L(" 中各选一种血型（你选择的是：") +
          (mine.empty() ? L("（空）") : Shown(mine)) + L("、") + (theirs.empty() ? L("（空）") : Shown(theirs)) +
          L("）");
  } else {
    const auto* me = types[*a];
    const auto* partner = types[*b];
    const std::size_t lo = std::min(*a, *b), hi = std::max(*a, *b);
    const TextTable::Row* pair = t.Find("pair", types[lo]->key + "+" + types[hi]->key);
    const int score = pair ? Number(pair->fields[0]) : 0;
    who = L("你 ") + me->key + L("型 与 对方 ") + partner->key + L("型");
    verdict = L("配对指数：") + gbk::Number(score) + L("分（") + WordForScore(t, "verdict", score) + L("）");
    text = (pair ? pair->fields[1] : GbkText()) + "<br><br>" + me->fields[0] + "<br>";
    if (*a != *b) text += partner->fields[0] + "<br>";
    text += "<br>" + t.Field("text", "note");
  }

  GbkText page = L("<h1>血型配对</h1>\n<div class=\"result\"><font color=#FF6666>") + who +
                 "</font> <br /><font color=#FF6666><b>" + verdict + "</b></font><br />" + text + "</div>\n";
  return Page(L("血型配对"), page);
}

// --- Zodiac animals ----------------------------------------------------------------------

namespace {

struct Relation {
  const TextTable::Row* row = nullptr;  // the relation row: score, explanation, advice
  GbkText detail;                       // 子丑合土 …
};

// The relations of two branches (0 = 子 … 11 = 亥), in the order of the
// relation rows; 平和 when there is none.
std::vector<Relation> RelationsOf(std::size_t a, std::size_t b) {
  const TextTable& t = ZodiacTexts();
  const auto animals = t.RowsOf("animal");  // fields: branch, nature
  const GbkText& x = animals[a]->fields[0];
  const GbkText& y = animals[b]->fields[0];
  auto holds = [](const GbkText& key, const GbkText& branch) {
    for (const std::string_view ch : GbkChars(key))
      if (ch == branch) return true;
    return false;
  };
  // Kind of branch rows -> the relation it stands for; same-branch rows only
  // for 自刑.
  struct Kind {
    const char* kind;
    const char* relation;
    bool sameBranch;
  };
  static constexpr Kind kinds[] = {{"liuhe", "六合", false}, {"sanhe", "三合", false}, {"chong", "六冲", false},
                                   {"hai", "六害", false},   {"xing", "相刑", false},  {"zixing", "自刑", true}};
  std::vector<Relation> out;
  for (const Kind& k : kinds) {
    if (k.sameBranch != (a == b)) continue;
    for (const auto* row : t.RowsOf(k.kind)) {
      if (!holds(row->key, x) || !holds(row->key, y)) continue;
      out.push_back({t.Find("relation", L(k.relation)), row->fields.empty() ? GbkText() : row->fields[0]});
      break;
    }
  }
  if (out.empty()) out.push_back({t.Find("relation", L("平和")), {}});
  return out;
}

// A good relation lifts the score, a bad one lowers it; with both, the
// score lies halfway; every further bad relation costs five points.
int ScoreOf(const std::vector<Relation>& relations) {
  const int neutral = Number(ZodiacTexts().Field("relation", L("平和")));
  std::optional<int> best, worst;
  int bad = 0;
  for (const Relation& r : relations) {
    if (!r.row) continue;
    const int s = Number(r.row->fields[0]);
    if (s > neutral) best = std::max(best.value_or(s), s);
    if (s < neutral) worst = std::min(worst.value_or(s), s), ++bad;
  }
  if (best && worst) return (*best + *worst) / 2;
  if (best) return *best;
  if (worst) return *worst - 5 * (bad - 1);
  return neutral;
}

std::optional<std::size_t> AnimalIn(const std::vector<const TextTable::Row*>& animals, std::string_view typed) {
  for (const std::string_view ch : GbkChars(typed))
    for (std::size_t i = 0; i < animals.size(); ++i)
      if (ch == animals[i]->key || ch == animals[i]->fields[0]) return i;
  return std::nullopt;
}

}  // namespace

GbkText ZodiacPage(std::string_view body) {
  const Form form(body);
  const TextTable& t = ZodiacTexts();
  const auto animals = t.RowsOf("animal");
  const GbkText mine = form.Value("p5"), theirs = form.Value("p6");
  const auto a = AnimalIn(animals, mine), b = AnimalIn(animals, theirs);

  GbkText headline;
  std::vector<GbkText> items;
  if (!a || !b) {
    headline = L("请从") + ListOf(animals) + L("中各选一个生肖（你选择的是：") +
               (mine.empty() ? L("（空）") : Shown(mine)) + L("、") + (theirs.empty() ? L("（空）") : Shown(theirs)) +
               L("）");
  } else {
    const auto relations = RelationsOf(*a, *b);
    const int score = ScoreOf(relations);
    GbkText names, details;
    for (const Relation& r : relations) {
      if (!r.row) continue;
      if (!names.empty()) names += L("、");
      names += r.row->key;
      if (!r.detail.empty()) {
        if (!details.empty()) details += L("；");
        details += r.detail;
      }
    }
    if (details.empty()) details = L("无刑冲合害");
    headline = animals[*a]->key + L("&nbsp;与&nbsp;") + animals[*b]->key + L("：") + names + L("（") + details +
               L("），配对指数") + gbk::Number(score) + L("分，") + WordForScore(t, "level", score);
    GbkText advice;
    for (const Relation& r : relations) {
      if (!r.row) continue;
      GbkText item = L("【") + r.row->key + L("】");
      if (*a == *b) item += L("两人同属") + animals[*a]->key + L("。");
      items.push_back(item + r.row->fields[1]);
      advice += r.row->fields[2];
    }
    items.push_back(L("属") + animals[*a]->key + L("的你：") + animals[*a]->fields[1]);
    items.push_back(L("属") + animals[*b]->key + L("的对方：") + animals[*b]->fields[1]);
    items.push_back(L("相处建议：") + advice);
    items.push_back(t.Field("text", "note"));
  }

  GbkText page = L("<h1>生肖配对</h1>\n<table>\n<tr><td><font color=#FF0000>") + headline + "</font></td></tr>\n";
  for (const GbkText& item : items) page += "<tr><td valign=\"middle\">" + item + "</td></tr>\n";
  page += "</table>\n";
  return Page(L("生肖配对"), page);
}

}  // namespace heduo::server::fortune
