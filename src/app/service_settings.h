// The settings of the services the program talks to, read from the
// configuration file: the data service, the online lookups and the
// knowledge site. The libraries that talk to them take these plain values
// and never read the file themselves.
#pragma once

#include <string>
#include <string_view>

#include "net/remote_service.h"
#include "services/online_lookups.h"

namespace heduo::app {

class ConfigFile;

// `addressOverride` (a person's --service option) replaces the configured
// base address when not empty.
net::ServiceSettings LoadServiceSettings(const ConfigFile& config, std::string_view addressOverride = {});

services::LookupSettings LoadLookupSettings(const ConfigFile& config);

// The configured knowledge-site host (blanks around it dropped), empty when
// none is set.
std::string KnowledgeSiteHost(const ConfigFile& config);

// The program's home page: the root of the knowledge site (served by
// heduo-data-server with the rest of the site); empty when no site is set.
std::string HomePageAddress(const ConfigFile& config);

}  // namespace heduo::app
