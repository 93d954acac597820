#include "generate/english_names.h"

#include "data/resources.h"

namespace heduo::generate {

const std::vector<GbkText>& EnglishNames(Sex sex) {
  static const std::vector<GbkText> male = resources::gbkLines(resources::englishMale());
  static const std::vector<GbkText> female = resources::gbkLines(resources::englishFemale());
  return sex == Sex::Male ? male : female;
}

}  // namespace heduo::generate
