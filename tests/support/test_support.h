// Small helpers shared by the tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/gbk_text.h"
#include "support/temp_folder.h"

namespace heduo::test {

// GBK of a UTF-8 literal; fails the test when it has no GBK form.
inline GbkText G(std::string_view utf8) {
  auto g = gbk::FromUtf8(utf8);
  EXPECT_TRUE(g.has_value()) << "no GBK form: " << utf8;
  return g.value_or(GbkText());
}

// UTF-8 of a GBK text, for readable failure messages and comparisons.
inline std::string U(std::string_view gbkText) { return gbk::ToUtf8(gbkText); }

}  // namespace heduo::test
