// Data files compiled into the program from resources/, as the bytes of
// the files (UTF-8 texts). Nothing here knows their meaning.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

// Declares the bytes of an embedded file, as the build's generated sources
// define them in heduo::resources::embedded: `name` and `name_size`. Used
// inside that namespace.
#define HEDUO_DECLARE_EMBEDDED(name) \
  extern const char name[];          \
  extern const std::size_t name##_size;

namespace heduo::resources {

std::string_view CharsTsv();           // resources/chardata/chars.tsv
std::string_view SurnameReadingsTsv();  // resources/chardata/surname_readings.tsv
std::string_view NumberMeaningsTsv();  // resources/texts/number_meanings.tsv
std::string_view ScTsv();              // resources/store/sc.tsv
std::string_view N81Tsv();             // resources/store/n81.tsv
std::string_view EnglishMale();        // resources/names/english_male.txt
std::string_view EnglishFemale();      // resources/names/english_female.txt
std::string_view IllOmenedCharsTsv();  // resources/names/ill_omened_chars.tsv
std::string_view HomophoneTrapsTsv();  // resources/names/homophone_traps.tsv
std::string_view ClassicalParticlesTsv();  // resources/names/classical_particles.tsv
std::string_view NameCharsTsv();       // resources/names/name_chars.tsv
std::string_view LineMoodsTsv();       // resources/names/line_moods.tsv
std::string_view OdeParticlesTsv();    // resources/names/ode_particles.tsv
std::string_view UnfitPairsTsv();      // resources/names/unfit_pairs.tsv
std::string_view ChuLamentsTsv();      // resources/names/chu_laments.tsv
std::string_view StandardLevels();     // resources/chardata/standard_levels.txt
std::string_view KnowledgeTitles();    // resources/texts/knowledge_titles.txt
std::string_view Festivals();          // resources/texts/almanac_festivals.txt
std::string_view ConceptionChart();    // resources/texts/almanac_conception_chart.txt
std::string_view BirthChartAdvice();   // resources/texts/birth_chart_advice.txt
std::string_view IntroPage();          // resources/texts/intro_page.txt
// resources/texts/zodiac_2012/NN_*.txt for the animal k = 1 (鼠) ... 12 (猪);
// empty for any other k.
std::string_view ZodiacFortune(int k);

// Splits a tab-separated resource into rows of fields, skipping blank lines
// and '#' comments.
template <typename F>
void ForEachTsvRow(std::string_view text, F&& f) {
  while (!text.empty()) {
    const std::size_t eol = text.find('\n');
    std::string_view line = text.substr(0, eol);
    text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == '#') continue;
    f(line);
  }
}

// The first N tab-separated fields of a line (missing ones are empty).
template <std::size_t N>
std::array<std::string_view, N> SplitTabs(std::string_view line) {
  std::array<std::string_view, N> out{};
  for (std::size_t c = 0; c < N && !line.empty(); ++c) {
    const std::size_t tab = line.find('\t');
    out[c] = line.substr(0, tab);
    line = tab == std::string_view::npos ? std::string_view() : line.substr(tab + 1);
  }
  return out;
}

}  // namespace heduo::resources
