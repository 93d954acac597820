// Reading UTF-8 one character at a time.
#pragma once

#include <cstddef>
#include <string_view>

namespace heduo::engine::gbk {

// Decodes the UTF-8 character at s[i]: its length in bytes (the code point
// in cp), or 0 when the bytes there are not UTF-8 (overlong forms,
// surrogates and truncated sequences included).
std::size_t DecodeUtf8(std::string_view s, std::size_t i, char32_t& cp);

}  // namespace heduo::engine::gbk
