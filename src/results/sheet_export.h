// The spreadsheet export of a detailed name list as an .xlsx file: the
// column titles in row 1 of each worksheet, the list rows below them in
// order, list column j in the j-th column (a, b, c, ...), every cell stored
// as text (number format "@").
//
// A worksheet holds 1,048,576 rows, so a list of more than kSheetDataRows
// rows goes on further worksheets, each starting with the titles again;
// the sheets are named 名字1, 名字2, ... (a list that fits one sheet has
// one sheet, 名字1). Nothing is ever cut off.
//
// The workbook is written row by row to temporary files (memory stays
// small whatever the length) and put in place only when complete: a failed
// or stopped export leaves an earlier file of that name as it was and no
// part of the new one.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/gbk_text.h"

namespace heduo::results {

inline constexpr std::size_t kSheetDataRows = 1'048'575;

struct SheetSource {
  std::vector<GbkText> titles;                            // one per column
  std::size_t rows = 0;
  std::function<GbkText(std::size_t row, int column)> cell;  // row from 0
};

struct SheetExportOptions {
  // Called with the number of rows written so far, every kProgressRows rows
  // and once all are written (before the file is put together); answering
  // false stops the export.
  std::function<bool(std::size_t rowsWritten)> progress;
  static constexpr std::size_t kProgressRows = 4096;
  // Rows a worksheet holds below its titles (a smaller number only to try
  // the continuation on small lists).
  std::size_t rowsPerSheet = kSheetDataRows;
};

struct SheetExportReport {
  bool written = false;    // the whole list is in the file
  bool stopped = false;    // progress answered false: no file was written
  std::size_t rows = 0;    // list rows in the file
  int sheets = 0;          // worksheets in the file
  bool earlierFile = false;  // a file of that name was there (unchanged unless written)
  std::string error;       // why the file was not written (a sentence, UTF-8), when it failed
};

// Writes the workbook, replacing an existing file. An empty list gives one
// worksheet without any cell.
SheetExportReport ExportSheet(const std::filesystem::path& file, const SheetSource& source,
                              const SheetExportOptions& options = {});

// The worksheet names of a list of that many rows: 名字1, 名字2, ... (UTF-8).
std::vector<std::string> SheetNames(std::size_t rows, std::size_t rowsPerSheet = kSheetDataRows);

}  // namespace heduo::results
