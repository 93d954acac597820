// A web page as plain text, for a terminal: what a person reads on the page,
// without its markup.
#pragma once

#include <string>
#include <string_view>

namespace heduo::services {

// The text of an HTML page (UTF-8 in, UTF-8 out). The head, scripts, styles
// and comments are dropped; paragraphs, headings, lists, tables and the like
// are separated by an empty line, <br>, list items and table rows start a
// new line (items with "· "), table cells are separated by a tab; runs of
// blanks and line breaks in the markup become one blank; character
// references (&amp; &#20320; &#x4F60; ...) are decoded. Lines carry no
// blanks at their ends and the text ends with one line break (nothing for a
// page without text).
std::string PageText(std::string_view html);

}  // namespace heduo::services
