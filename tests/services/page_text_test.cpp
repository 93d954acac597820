// Web pages as plain text: what heduo-cli prints of a knowledge article.
#include "services/page_text.h"

#include <gtest/gtest.h>

namespace heduo::services {
namespace {

TEST(PageText, KeepsTheTextAndItsParagraphs) {
  const struct {
    const char* name;
    const char* html;
    const char* text;
  } cases[] = {
      {"paragraphs and headings are blocks",
       "<html><head><title>标题不算</title><style>p{color:red}</style></head>"
       "<body><h2>姓名与运气</h2><p>第一段，\n  换行的\t空白  合成一个。</p><p>第二段</p></body></html>",
       "姓名与运气\n\n第一段， 换行的 空白 合成一个。\n\n第二段\n"},
      {"<br> and list items start lines",
       "<p>甲<br>乙<BR/>丙</p><ul><li>一</li><li>二</li></ul>尾",
       "甲\n乙\n丙\n\n\xC2\xB7 一\n\xC2\xB7 二\n\n尾\n"},
      {"table rows are lines, cells are tab-separated, empty cells keep their place",
       "<table><tr><th>数</th><th>吉凶</th></tr><tr><td>1</td><td>大吉</td></tr><tr><td></td><td>x</td></tr></table>",
       "数\t吉凶\n1\t大吉\n\tx\n"},
      {"references are decoded, a lone & stays",
       "<p>&lt;a&gt; &amp;&nbsp;&quot;&#20320;&#x597D;&#39; R&D &bogus; &#xZZ;</p>",
       "<a> & \"你好' R&D &bogus; &#xZZ;\n"},
      {"a reference to no character is the replacement character", "<p>&#0;&#xD800;&#99999999;</p>",
       "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\n"},
      {"scripts, comments and doctype are dropped",
       "<!DOCTYPE html><!-- <p>注释</p> --><script>var s = '<p>脚本</p>';</script><div>正文</div>",
       "正文\n"},
      {"links keep their text", "<p>见<a href=\"2009_05_09_6.htm\">姓名与运气</a>一文</p>", "见姓名与运气一文\n"},
      {"a page without text", "<html><body><p> </p></body></html>", ""},
      {"a cut-off page ends where its text ends", "<p>半截<b", "半截\n"},
      {"an unclosed script hides the rest", "<p>前</p><script>never closed", "前\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(PageText(c.html), c.text) << c.name;
}

}  // namespace
}  // namespace heduo::services
