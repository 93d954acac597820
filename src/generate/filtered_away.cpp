#include "generate/filtered_away.h"

#include <string>

namespace heduo::generate {

GbkText FilteredAwayText(std::size_t removed) {
  return gbk::Lit("没有列出名字：质量筛选去掉了全部 " + std::to_string(removed) +
                  " 个候选名字。请关掉一部分质量筛选，或换一些汉字，再生成。");
}

GbkText FilteredDrawsText(long long removed) {
  return gbk::Lit("还没有名字通过质量筛选：已去掉抽到的 " + std::to_string(removed) +
                  " 个名字。请关掉一部分质量筛选，或改变其他选项。");
}

}  // namespace heduo::generate
