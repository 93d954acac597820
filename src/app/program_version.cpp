#include "app/program_version.h"

#ifndef HEDUO_VERSION
#error "HEDUO_VERSION must name the project version"
#endif

namespace heduo::app {

std::string_view ProgramVersion() { return HEDUO_VERSION; }

}  // namespace heduo::app
