// The knowledge site: the web host whose pages the knowledge tree and the
// web page boxes of the fun-tools pages show. The host comes from the
// configuration file; without one the boxes say so in one line and nothing
// is fetched.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/gbk_text.h"

namespace heduo::services {

// The address of a path on the site. The host is written "http://host:port",
// "https://host" (the scheme in any letter case) or "host" (then http:// is
// put in front); slashes between host and path are made exactly one. Empty
// when the host is empty. A host naming another scheme keeps it, and the
// fetch refuses the address.
std::string SiteAddress(std::string_view host, std::string_view path);

// The line a web page box shows when no knowledge site is configured (GBK).
const GbkText& NoSiteLine();

// The web page boxes of the fun-tools pages: the roll-menu entry (GBK) and
// the start path of its box, in roll-menu order.
const std::vector<std::pair<GbkText, std::string>>& ToolPagePaths();

// How the bytes of a fetched page are to be read.
enum class PageCharset { Gbk, Utf8, Big5 };

// The charset named by the response's Content-Type header, else by a
// charset= in the page's head (its first 4 KB), else UTF-8 when the page is
// valid UTF-8 holding at least one multi-byte character, else GBK.
PageCharset CharsetOf(std::string_view rawHeaders, std::string_view body);

// The page as UTF-8 text, read in the charset above.
std::string PageHtml(std::string_view rawHeaders, std::string_view body);

}  // namespace heduo::services
