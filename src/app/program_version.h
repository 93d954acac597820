// The program's version, as the build names it.
#pragma once

#include <string_view>

namespace heduo::app {

// The project version CMake builds with, such as "0.1.0".
std::string_view ProgramVersion();

}  // namespace heduo::app
