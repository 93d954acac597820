#include "resources/resources.h"

#include <cstddef>

namespace heduo::resources::embedded {
extern const char chars_tsv[];
extern const std::size_t chars_tsv_size;
extern const char number_meanings_tsv[];
extern const std::size_t number_meanings_tsv_size;
extern const char sc_tsv[];
extern const std::size_t sc_tsv_size;
extern const char n81_tsv[];
extern const std::size_t n81_tsv_size;
HEDUO_DECLARE_EMBEDDED(surname_readings_tsv)
HEDUO_DECLARE_EMBEDDED(english_male_txt)
HEDUO_DECLARE_EMBEDDED(english_female_txt)
HEDUO_DECLARE_EMBEDDED(ill_omened_chars_tsv)
HEDUO_DECLARE_EMBEDDED(homophone_traps_tsv)
HEDUO_DECLARE_EMBEDDED(classical_particles_tsv)
HEDUO_DECLARE_EMBEDDED(name_chars_tsv)
HEDUO_DECLARE_EMBEDDED(line_moods_tsv)
HEDUO_DECLARE_EMBEDDED(ode_particles_tsv)
HEDUO_DECLARE_EMBEDDED(unfit_pairs_tsv)
HEDUO_DECLARE_EMBEDDED(chu_laments_tsv)
HEDUO_DECLARE_EMBEDDED(standard_levels_txt)
HEDUO_DECLARE_EMBEDDED(knowledge_titles_txt)
HEDUO_DECLARE_EMBEDDED(almanac_festivals_txt)
HEDUO_DECLARE_EMBEDDED(almanac_conception_chart_txt)
HEDUO_DECLARE_EMBEDDED(birth_chart_advice_txt)
HEDUO_DECLARE_EMBEDDED(intro_page_txt)
HEDUO_DECLARE_EMBEDDED(zodiac_01_txt)
HEDUO_DECLARE_EMBEDDED(zodiac_02_txt)
HEDUO_DECLARE_EMBEDDED(zodiac_03_txt)
HEDUO_DECLARE_EMBEDDED(zodiac_04_txt)
HEDUO_DECLARE_EMBEDDED(zodiac_05_txt)
HEDUO_DECLARE_EMBEDDED(zodiac_06_txt)
HEDUO_DECLARE_EMBEDDED(zodiac_07_txt)
HEDUO_DECLARE_EMBEDDED(zodiac_08_txt)
HEDUO_DECLARE_EMBEDDED(zodiac_09_txt)
HEDUO_DECLARE_EMBEDDED(zodiac_10_txt)
HEDUO_DECLARE_EMBEDDED(zodiac_11_txt)
HEDUO_DECLARE_EMBEDDED(zodiac_12_txt)
#undef HEDUO_EMBEDDED
}  // namespace heduo::resources::embedded

namespace heduo::resources {

std::string_view CharsTsv() { return {embedded::chars_tsv, embedded::chars_tsv_size}; }
std::string_view NumberMeaningsTsv() { return {embedded::number_meanings_tsv, embedded::number_meanings_tsv_size}; }
std::string_view ScTsv() { return {embedded::sc_tsv, embedded::sc_tsv_size}; }
std::string_view N81Tsv() { return {embedded::n81_tsv, embedded::n81_tsv_size}; }

#define HEDUO_VIEW(name) std::string_view(embedded::name, embedded::name##_size)
std::string_view SurnameReadingsTsv() { return HEDUO_VIEW(surname_readings_tsv); }
std::string_view EnglishMale() { return HEDUO_VIEW(english_male_txt); }
std::string_view EnglishFemale() { return HEDUO_VIEW(english_female_txt); }
std::string_view IllOmenedCharsTsv() { return HEDUO_VIEW(ill_omened_chars_tsv); }
std::string_view HomophoneTrapsTsv() { return HEDUO_VIEW(homophone_traps_tsv); }
std::string_view ClassicalParticlesTsv() { return HEDUO_VIEW(classical_particles_tsv); }
std::string_view NameCharsTsv() { return HEDUO_VIEW(name_chars_tsv); }
std::string_view LineMoodsTsv() { return HEDUO_VIEW(line_moods_tsv); }
std::string_view OdeParticlesTsv() { return HEDUO_VIEW(ode_particles_tsv); }
std::string_view UnfitPairsTsv() { return HEDUO_VIEW(unfit_pairs_tsv); }
std::string_view ChuLamentsTsv() { return HEDUO_VIEW(chu_laments_tsv); }
std::string_view StandardLevels() { return HEDUO_VIEW(standard_levels_txt); }
std::string_view KnowledgeTitles() { return HEDUO_VIEW(knowledge_titles_txt); }
std::string_view Festivals() { return HEDUO_VIEW(almanac_festivals_txt); }
std::string_view ConceptionChart() { return HEDUO_VIEW(almanac_conception_chart_txt); }
std::string_view BirthChartAdvice() { return HEDUO_VIEW(birth_chart_advice_txt); }
std::string_view IntroPage() { return HEDUO_VIEW(intro_page_txt); }

std::string_view ZodiacFortune(int k) {
  static const std::string_view texts[12] = {
      HEDUO_VIEW(zodiac_01_txt), HEDUO_VIEW(zodiac_02_txt), HEDUO_VIEW(zodiac_03_txt), HEDUO_VIEW(zodiac_04_txt),
      HEDUO_VIEW(zodiac_05_txt), HEDUO_VIEW(zodiac_06_txt), HEDUO_VIEW(zodiac_07_txt), HEDUO_VIEW(zodiac_08_txt),
      HEDUO_VIEW(zodiac_09_txt), HEDUO_VIEW(zodiac_10_txt), HEDUO_VIEW(zodiac_11_txt), HEDUO_VIEW(zodiac_12_txt)};
  return (k >= 1 && k <= 12) ? texts[k - 1] : std::string_view();
}
#undef HEDUO_VIEW

}  // namespace heduo::resources
