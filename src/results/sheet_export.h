// The spreadsheet export of a detailed name list: one worksheet, the column
// titles in row 1, list row r in row r + 1, list column j in the column
// whose letter is the j-th (a, b, c, ...), every cell stored as text (number
// format "@"), written as an .xlsx file.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/gbk_text.h"

namespace heduo::results {

struct SheetSource {
  std::vector<GbkText> titles;                            // one per column
  std::size_t rows = 0;
  std::function<GbkText(std::size_t row, int column)> cell;  // row from 0
};

// Writes the workbook, replacing an existing file. An empty list gives a
// workbook without any cell. False with `error` (a sentence, UTF-8) set when
// the file cannot be written.
bool ExportSheet(const std::filesystem::path& file, const SheetSource& source, std::string* error = nullptr);

}  // namespace heduo::results
