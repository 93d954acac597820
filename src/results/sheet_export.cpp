#include "results/sheet_export.h"

#include <xlsxwriter.h>

namespace heduo::results {

std::vector<std::string> SheetNames(std::size_t rows, std::size_t rowsPerSheet) {
  if (rowsPerSheet == 0) rowsPerSheet = kSheetDataRows;
  const std::size_t sheets = rows == 0 ? 1 : (rows + rowsPerSheet - 1) / rowsPerSheet;
  std::vector<std::string> names;
  for (std::size_t i = 1; i <= sheets; ++i) names.push_back("名字" + std::to_string(i));
  return names;
}

SheetExportReport ExportSheet(const std::filesystem::path& file, const SheetSource& source,
                              const SheetExportOptions& options) {
  SheetExportReport report;
  auto fail = [&](const std::string& message) {
    report.error = message;
    return report;
  };
  std::error_code ec;
  report.earlierFile = std::filesystem::exists(file, ec);
  const int columns = static_cast<int>(source.titles.size());
  if (columns > 26) return fail("列表超过 26 列，无法导出");
  const std::size_t perSheet =
      options.rowsPerSheet == 0 || options.rowsPerSheet > kSheetDataRows ? kSheetDataRows : options.rowsPerSheet;

  const std::filesystem::path temp = file.string() + ".part";
  lxw_workbook_options workbookOptions{};
  workbookOptions.constant_memory = LXW_TRUE;  // rows go to temporary files as they are written
  lxw_workbook* workbook = workbook_new_opt(temp.c_str(), &workbookOptions);
  if (!workbook) return fail("无法创建文件 " + file.string());
  lxw_format* text = workbook_add_format(workbook);
  format_set_num_format_index(text, 49);  // "@": text

  std::vector<std::string> titles;
  for (const auto& t : source.titles) titles.push_back(gbk::ToUtf8(t));
  const std::vector<std::string> names = SheetNames(source.rows, perSheet);
  lxw_worksheet* sheet = nullptr;
  std::size_t sheetRow = 0;
  const auto addSheet = [&](const std::string& name) {
    sheet = workbook_add_worksheet(workbook, name.c_str());
    if (!sheet) lxw_workbook_free(workbook);
    return sheet != nullptr;
  };
  if (source.rows == 0 && !addSheet(names[0])) return fail("无法添加工作表 " + names[0]);
  for (std::size_t r = 0; r < source.rows; ++r) {
    if (r % perSheet == 0) {
      if (!addSheet(names[r / perSheet])) return fail("无法添加工作表 " + names[r / perSheet]);
      for (int c = 0; c < columns; ++c)
        worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c), titles[static_cast<std::size_t>(c)].c_str(), text);
      sheetRow = 1;
    }
    for (int c = 0; c < columns; ++c)
      worksheet_write_string(sheet, static_cast<lxw_row_t>(sheetRow), static_cast<lxw_col_t>(c),
                             gbk::ToUtf8(source.cell(r, c)).c_str(), text);
    ++sheetRow;
    if ((r + 1) % SheetExportOptions::kProgressRows == 0 && options.progress && !options.progress(r + 1)) {
      lxw_workbook_free(workbook);  // nothing of it was put on disk but its temporary files
      report.stopped = true;
      return report;
    }
  }
  if (options.progress && !options.progress(source.rows)) {
    lxw_workbook_free(workbook);
    report.stopped = true;
    return report;
  }
  const lxw_error rc = workbook_close(workbook);
  if (rc != LXW_NO_ERROR) {
    std::filesystem::remove(temp, ec);
    return fail("无法写入文件 " + file.string() + "（" + lxw_strerror(rc) + "）");
  }
  std::filesystem::rename(temp, file, ec);
  if (ec) {
    const std::string why = ec.message();
    std::filesystem::remove(temp, ec);
    return fail("无法写入文件 " + file.string() + "（" + why + "）");
  }
  report.written = true;
  report.rows = source.rows;
  report.sheets = static_cast<int>(names.size());
  return report;
}

}  // namespace heduo::results
