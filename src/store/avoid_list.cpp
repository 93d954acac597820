#include "store/avoid_list.h"

#include "store/data_folder.h"
#include "store/settings_file.h"

namespace heduo::store {

std::filesystem::path AvoidListPath(const std::filesystem::path& dataFolder) {
  return DataSubfolder(dataFolder) / "avoid.ini";
}

GbkText ReadAvoidList(const std::filesystem::path& dataFolder, std::string* problem) {
  const SettingsFile file(AvoidListPath(dataFolder));
  GbkText chars = file.Read("avoid", "chars");
  if (problem) *problem = file.Problem();
  return chars;
}

bool WriteAvoidList(const std::filesystem::path& dataFolder, std::string_view chars) {
  return SettingsFile(AvoidListPath(dataFolder)).Write("avoid", "chars", chars);
}

}  // namespace heduo::store
