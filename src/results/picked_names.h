// The picked names: rows of the first page's result list that the person
// keeps beside it, one line each, kept in the local store (table
// heduo_picked) across runs until the person clears them, and their export
// as a text file.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "generate/naming_state.h"
#include "engine/gbk_text.h"
#include "engine/rgb.h"
#include "engine/scored_name.h"
#include "store/local_store.h"

namespace heduo::results {

// How a picked line is shown: red for a score of 100, blue otherwise; 10
// points, regular type.
struct PickedLine {
  GbkText text;
  engine::Rgb colour;
  int pointSize = 10;
  bool stored = false;  // on disk in the local store
};
inline constexpr engine::Rgb kPickedRed{255, 0, 0};
inline constexpr engine::Rgb kPickedBlue{0, 136, 255};

class PickedNames {
 public:
  explicit PickedNames(generate::SeenNames& seen) : seen_(seen) {}

  // Keeps the lines in `store` from now on (it outlives this object): the
  // lines stored by earlier runs come first, in the order they were picked,
  // then those picked in this run before, which are stored now. Every later
  // pick is stored as it is made. False when the stored lines cannot be
  // read (a damaged store): the list is then as it was and picks are kept
  // for this run only.
  bool Attach(store::LocalStore& store);

  // Keeps the name's row (name and score label, 王小明【 95分】). A row
  // already in the list is not kept again: nothing then. A row the store
  // fails to take is still listed, with `stored` false.
  std::optional<PickedLine> Pick(const engine::ScoredName& name);

  // Empties the list and the store's table. False, with both unchanged,
  // when the store's lines cannot be deleted.
  bool Clear();

  const std::vector<GbkText>& Lines() const { return lines_; }
  // Every line as the box shows it, in order.
  std::vector<PickedLine> Shown() const;
  // The lines joined by CR LF, without a closing line break.
  GbkText Text() const;

 private:
  bool Store(const engine::ScoredName& name);

  generate::SeenNames& seen_;
  store::LocalStore* store_ = nullptr;
  std::vector<engine::ScoredName> names_;
  std::vector<GbkText> lines_;  // names_[i].Row()
  std::vector<bool> stored_;    // whether names_[i] is on disk
};

// Why a file could not be written: the step that failed and its errno.
struct WriteFailure {
  enum class Step { Open, Write, Sync, Replace } step = Step::Open;
  int error = 0;
  bool earlierFileKept = false;  // a file that was there before is unchanged
};

// Writes `bytes` as the whole content of `file`. An existing regular file
// is replaced only once the new content is completely on disk, so a failed
// write (disk full, no permission) leaves it as it was. Nothing when it
// succeeded.
std::optional<WriteFailure> WriteWholeFile(const std::filesystem::path& file, std::string_view bytes);

// A sentence for the person (GBK) saying why the file was not written.
GbkText DescribeWriteFailure(const std::filesystem::path& file, const WriteFailure& failure);

}  // namespace heduo::results
