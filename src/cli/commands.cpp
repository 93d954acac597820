#include <algorithm>
#include <charconv>
#include <iostream>

#include "store/data_folder.h"
#include "cli/cli.h"

#include "app/naming_session.h"
#include "engine/char_tables.h"
#include "engine/numerology.h"
#include "engine/surname_reading.h"
#include "engine/text_ops.h"

namespace heduo::cli {

namespace {

std::vector<Command>& Registry() {
  static std::vector<Command> all;
  return all;
}

}  // namespace

CommandRegistrar::CommandRegistrar(Command command) {
  auto& all = Registry();
  all.insert(std::upper_bound(all.begin(), all.end(), command,
                              [](const Command& a, const Command& b) { return a.order < b.order; }),
             command);
}

const std::vector<Command>& Commands() { return Registry(); }

bool Context::OpenStore(store::LocalStore& s) const {
  if (!s.OpenStore(store::StoreFile(dataFolder))) {
    err << "heduo-cli: " << Printable(s.LastError()) << "\n";
    return false;
  }
  engine::InstallThreeTalentTable(store::LoadThreeTalentTable(s));
  // Scores stay right on a damaged store (the built-in readings stand in),
  // but the person is told once.
  if (!s.Damage().empty()) err << "heduo-cli: " << Printable(s.Damage()) << "\n";
  return true;
}

bool Context::OpenStore(app::NamingSession& session) const {
  if (!session.OpenStore()) {
    err << "heduo-cli: " << Printable(session.StoreError()) << "\n";
    return false;
  }
  if (!session.Store().Damage().empty()) err << "heduo-cli: " << Printable(session.Store().Damage()) << "\n";
  return true;
}

int Context::BadInput(const std::string& message) const {
  err << "heduo-cli: " << Printable(message) << "\n";
  return kBadInput;
}

std::optional<GbkText> ToGbk(const Context& ctx, std::string_view utf8, std::string_view what) {
  gbk::ConversionError error;
  auto text = gbk::FromUtf8(utf8, &error);
  if (!text) ctx.BadInput(std::string(what) + ": " + error.message);
  return text;
}

std::optional<GbkText> ParseName(const Context& ctx, std::string_view utf8) {
  if (utf8.empty()) {
    ctx.BadInput("the name is empty");
    return std::nullopt;
  }
  auto name = ToGbk(ctx, utf8, "name " + Quote(utf8));
  if (!name) return std::nullopt;
  for (std::size_t i = 0; i < name->size(); i += 2) {
    const auto lead = static_cast<unsigned char>((*name)[i]);
    const char32_t cp = (lead >= 0x80 && i + 1 < name->size())
                            ? gbk::DecodePair(lead, static_cast<unsigned char>((*name)[i + 1]))
                            : 0;
    const bool han = (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0x3400 && cp <= 0x4DBF) || (cp >= 0xF900 && cp <= 0xFAFF);
    if (!han) {
      ctx.BadInput("name " + Quote(utf8) + ": only Chinese characters are allowed");
      return std::nullopt;
    }
  }
  return name;
}

std::optional<long long> WholeNumber(std::string_view text) {
  long long v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

bool TakeSurnameOption(const Context& ctx, std::vector<std::string>& args, GbkText& surname) {
  surname.clear();
  for (std::size_t i = 0; i < args.size();) {
    std::optional<std::string> value;
    std::size_t taken = 1;
    if (args[i] == "--surname") {
      if (i + 1 >= args.size()) {
        ctx.BadInput("--surname needs a family name");
        return false;
      }
      value = args[i + 1];
      taken = 2;
    } else if (args[i].rfind("--surname=", 0) == 0) {
      value = args[i].substr(10);
    }
    if (!value) {
      ++i;
      continue;
    }
    auto parsed = ParseName(ctx, *value);
    if (!parsed) return false;
    if (parsed->size() > 4) {
      ctx.BadInput("--surname " + Quote(*value) + ": a family name has one or two characters");
      return false;
    }
    surname = std::move(*parsed);
    args.erase(args.begin() + static_cast<std::ptrdiff_t>(i), args.begin() + static_cast<std::ptrdiff_t>(i + taken));
  }
  return true;
}

std::optional<CliFullName> ParseFullName(const Context& ctx, std::string_view utf8, const GbkText& surname) {
  auto name = ParseName(ctx, utf8);
  if (!name) return std::nullopt;
  if (surname.empty()) {
    const int chars = engine::FamilyNameChars(*name);
    return CliFullName{std::move(*name), chars};
  }
  const int surnameChars = static_cast<int>(surname.size() / 2);
  if (name->size() > surname.size() && name->compare(0, surname.size(), surname) == 0)
    return CliFullName{std::move(*name), surnameChars};
  return CliFullName{surname + *name, surnameChars};
}

namespace {

std::string U8(std::string_view gbkText) { return gbk::ToUtf8(gbkText); }

int RunRow(const Context& ctx, const std::vector<std::string>& given) {
  std::vector<std::string> args = given;
  GbkText surname;
  if (!TakeSurnameOption(ctx, args, surname)) return kBadInput;
  if (args.empty()) return ctx.BadInput("row needs at least one name");
  std::vector<CliFullName> names;
  for (const auto& a : args) {
    auto name = ParseFullName(ctx, a, surname);
    if (!name) return kBadInput;
    names.push_back(std::move(*name));
  }
  store::LocalStore s;
  if (!ctx.OpenStore(s)) return kFailure;
  int number = 0;
  for (const auto& [name, surnameChars] : names) {
    const engine::NameDetailRow row = engine::MakeNameDetailRow(++number, name, surnameChars);
    for (std::size_t c = 0; c < row.size(); ++c) ctx.out << (c ? "\t" : "") << U8(row[c]);
    ctx.out << "\n";
  }
  return kOk;
}

int RunScore(const Context& ctx, const std::vector<std::string>& given) {
  std::vector<std::string> args = given;
  GbkText surname;
  if (!TakeSurnameOption(ctx, args, surname)) return kBadInput;
  if (args.size() != 1) return ctx.BadInput("score needs exactly one name");
  auto full = ParseFullName(ctx, args[0], surname);
  if (!full) return kBadInput;
  const GbkText* name = &full->name;
  store::LocalStore s;
  if (!ctx.OpenStore(s)) return kFailure;
  const engine::FiveGrids g = engine::ComputeFiveGrids(*name, full->surnameChars);
  const auto talents = engine::TalentNumbers(g);
  const GbkText& heavenElement = engine::ElementOfNumber(static_cast<long long>(engine::LeadingNumber(talents[0])));
  const GbkText& personElement = engine::ElementOfNumber(static_cast<long long>(engine::LeadingNumber(talents[1])));
  const GbkText& earthElement = engine::ElementOfNumber(static_cast<long long>(engine::LeadingNumber(talents[2])));
  const engine::ThreeTalentReading reading = engine::LookupThreeTalents(heavenElement, personElement, earthElement);
  auto grid = [&](const char* label, const GbkText& value) {
    ctx.out << label << "\t" << U8(value) << "\t" << U8(engine::LuckClassOf(value)) << "\n";
  };
  ctx.out << "名字\t" << U8(*name) << "\n";
  if (name->size() != 4 && name->size() != 6 && name->size() != 8)
    ctx.out << "说明\t只有两到四个字的名字才有五格\n";
  grid("天格", g.heaven);
  grid("人格", g.person);
  grid("地格", g.earth);
  grid("外格", g.outer);
  grid("总格", g.total);
  ctx.out << "三才\t" << U8(heavenElement + personElement + earthElement) << "\t" << U8(reading.caption) << "\t"
          << U8(reading.verdict) << "\n";
  ctx.out << "评分\t" << U8(engine::ScoreName(*name, full->surnameChars)) << "\n";
  return kOk;
}

int RunChars(const Context& ctx, const std::vector<std::string>& args) {
  if (!args.empty()) return ctx.BadInput("chars takes no arguments");
  for (int index = 0; index < engine::chartables::kGb2312Count; ++index) {
    const char ch[2] = {static_cast<char>(0xB0 + index / 94), static_cast<char>(0xA1 + index % 94)};
    const std::string_view c(ch, 2);
    if (gbk::DecodePair(static_cast<unsigned char>(ch[0]), static_cast<unsigned char>(ch[1])) == 0) continue;
    ctx.out << U8(c) << "\t" << engine::chartables::Pinyin(index) << "\t" << engine::ModernStrokes(c) << "\t" << engine::KangxiStrokes(c)
            << "\t" << U8(engine::ElementOf(c)) << "\n";
  }
  return kOk;
}

}  // namespace

HEDUO_CLI_COMMAND(10, "row", "row [--surname 欧阳] NAME...  one detailed row per name (tab-separated)", RunRow);
HEDUO_CLI_COMMAND(11, "score", "score [--surname 欧阳] NAME   the grids, classes, three talents and score of a name",
                  RunScore);
HEDUO_CLI_COMMAND(12, "chars", "chars             pinyin, strokes and element of every GB2312 character", RunChars);

}  // namespace heduo::cli
