#include "data/resources.h"

#include <cstddef>

namespace heduo::embedded {
extern const char chars_tsv[];
extern const std::size_t chars_tsv_size;
extern const char number_meanings_tsv[];
extern const std::size_t number_meanings_tsv_size;
extern const char sc_tsv[];
extern const std::size_t sc_tsv_size;
extern const char n81_tsv[];
extern const std::size_t n81_tsv_size;
}  // namespace heduo::embedded

namespace heduo::resources {

std::string_view charsTsv() { return {embedded::chars_tsv, embedded::chars_tsv_size}; }
std::string_view numberMeaningsTsv() { return {embedded::number_meanings_tsv, embedded::number_meanings_tsv_size}; }
std::string_view scTsv() { return {embedded::sc_tsv, embedded::sc_tsv_size}; }
std::string_view n81Tsv() { return {embedded::n81_tsv, embedded::n81_tsv_size}; }

}  // namespace heduo::resources
