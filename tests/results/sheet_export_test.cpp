// The spreadsheet export, read back from the .xlsx file's sheet XML.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <regex>

#include "results/sheet_export.h"
#include "support/test_support.h"

namespace heduo::results {
namespace {

using test::G;

// A member of the .xlsx (a zip file), through unzip.
std::string Member(const std::filesystem::path& file, const std::string& name) {
  const std::string command = "unzip -p '" + file.string() + "' " + name + " 2>/dev/null";
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  std::array<char, 4096> buffer;
  std::size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
  pclose(pipe);
  return out;
}

struct Cell {
  std::string ref, text;
  bool inlineText = false;
  int style = -1;
};

// The cells of sheet n (from 1) with their texts.
std::vector<Cell> Cells(const std::filesystem::path& file, int sheet = 1) {
  std::vector<Cell> out;
  const std::string xml = Member(file, "xl/worksheets/sheet" + std::to_string(sheet) + ".xml");
  const std::regex c("<c r=\"([A-Z]+[0-9]+)\"( s=\"([0-9]+)\")?( t=\"([a-zA-Z]+)\")?(/>|><is><t[^>]*>([^<]*)</t></is></c>)");
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), c); it != std::sregex_iterator(); ++it) {
    Cell cell;
    cell.ref = (*it)[1];
    cell.style = (*it)[3].matched ? std::stoi((*it)[3]) : 0;
    cell.inlineText = (*it)[5] == "inlineStr";
    cell.text = (*it)[7];
    out.push_back(cell);
  }
  return out;
}

// The worksheet names of workbook.xml, in order.
std::vector<std::string> SheetNamesIn(const std::filesystem::path& file) {
  const std::string xml = Member(file, "xl/workbook.xml");
  const std::regex sheet("<sheet name=\"([^\"]*)\"");
  std::vector<std::string> out;
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), sheet); it != std::sregex_iterator(); ++it)
    out.push_back((*it)[1]);
  return out;
}

SheetSource ThreeRows() {
  SheetSource s;
  for (const char* t : {"序号", "名字", "汉字拼音", "汉字五行", "汉字笔画", "康熙笔画", "五格", "评分"})
    s.titles.push_back(G(t));
  s.rows = 3;
  s.cell = [](std::size_t r, int c) -> GbkText {
    const char* row[3][8] = {{"1", "王浩然", "wang hao ran ", "土-水-金", "4-10-12", "4-11-12", "5,15,23,13,27", "100"},
                             {"2", "王前前", "wang qian qian ", "土-金-金", "4-9-9", "4-9-9", "5,13,18,10,22", "75"},
                             {"3", "王01", "wang 01", "", "", "", "", "007"}};
    return G(row[r][c]);
  };
  return s;
}

// Two columns: the row number from 1 and a name.
SheetSource Numbered(std::size_t rows) {
  SheetSource s;
  s.titles = {G("序号"), G("名字")};
  s.rows = rows;
  s.cell = [](std::size_t r, int c) { return c == 0 ? gbk::Number(static_cast<long long>(r + 1)) : G("王前前"); };
  return s;
}

TEST(SheetExport, TitlesInRowOneAndEveryCellAsText) {
  test::TempFolder folder;
  const auto file = folder.Path() / "names.xlsx";
  const SheetExportReport report = ExportSheet(file, ThreeRows());
  ASSERT_TRUE(report.written) << report.error;
  EXPECT_EQ(report.rows, 3u);
  EXPECT_EQ(report.sheets, 1);
  EXPECT_EQ(SheetNamesIn(file), std::vector<std::string>{"名字1"});
  const auto all = Cells(file);
  ASSERT_EQ(all.size(), 32u);  // a1..h4
  const SheetSource source = ThreeRows();
  const std::string letters = "ABCDEFGH";
  for (const auto& cell : all) {
    const int column = static_cast<int>(letters.find(cell.ref[0]));
    const int row = std::stoi(cell.ref.substr(1));
    ASSERT_GE(column, 0) << cell.ref;
    const GbkText expected =
        row == 1 ? source.titles[static_cast<std::size_t>(column)] : source.cell(static_cast<std::size_t>(row - 2), column);
    EXPECT_EQ(cell.text, gbk::ToUtf8(expected)) << cell.ref;
    // A text cell; an empty one is a blank cell that keeps the text format.
    EXPECT_EQ(cell.inlineText, !expected.empty()) << cell.ref;
  }
  EXPECT_EQ(all.front().ref, "A1");
  EXPECT_EQ(all.back().ref, "H4");
  // Every cell's style has the number format "@" (built-in format 49).
  const std::string styles = Member(file, "xl/styles.xml");
  const std::regex xf("<xf numFmtId=\"([0-9]+)\"[^>]*xfId=\"0\"");
  std::vector<std::string> formats;
  const auto cellXfs = styles.substr(styles.find("<cellXfs"));
  for (auto it = std::sregex_iterator(cellXfs.begin(), cellXfs.end(), xf); it != std::sregex_iterator(); ++it)
    formats.push_back((*it)[1]);
  for (const auto& cell : all) {
    ASSERT_LT(static_cast<std::size_t>(cell.style), formats.size()) << cell.ref;
    EXPECT_EQ(formats[static_cast<std::size_t>(cell.style)], "49") << cell.ref;
  }
}

TEST(SheetExport, AnEmptyListHasNoCellsAndFilesAreReplaced) {
  test::TempFolder folder;
  const auto file = folder.Path() / "names.xlsx";
  ASSERT_TRUE(ExportSheet(file, ThreeRows()).written);
  SheetSource empty = ThreeRows();
  empty.rows = 0;
  const SheetExportReport report = ExportSheet(file, empty);  // over the earlier file
  ASSERT_TRUE(report.written);
  EXPECT_TRUE(report.earlierFile);
  EXPECT_EQ(report.sheets, 1);
  EXPECT_TRUE(Cells(file).empty());
  EXPECT_NE(Member(file, "xl/worksheets/sheet1.xml").find("<sheetData/>"), std::string::npos);

  const SheetExportReport failed = ExportSheet(folder.Path() / "no" / "such" / "folder.xlsx", ThreeRows());
  EXPECT_FALSE(failed.written);
  EXPECT_FALSE(failed.error.empty());
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "no"));
}

TEST(SheetExport, SheetNamesFollowTheRows) {
  const struct {
    std::size_t rows, perSheet;
    std::size_t sheets;
  } cases[] = {
      {0, kSheetDataRows, 1},         {1, kSheetDataRows, 1},      {kSheetDataRows, kSheetDataRows, 1},
      {kSheetDataRows + 1, kSheetDataRows, 2}, {1'200'000, kSheetDataRows, 2}, {2 * kSheetDataRows + 1, kSheetDataRows, 3},
      {7, 3, 3},                      {6, 3, 2},
  };
  for (const auto& c : cases) {
    const auto names = SheetNames(c.rows, c.perSheet);
    ASSERT_EQ(names.size(), c.sheets) << c.rows;
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(names[i], "名字" + std::to_string(i + 1));
  }
}

// Past a sheet's last row the list goes on on the next sheet, the titles
// in row 1 again: every row once, in order, none lost.
TEST(SheetExport, ALongListContinuesOnFurtherSheets) {
  test::TempFolder folder;
  const auto file = folder.Path() / "names.xlsx";
  SheetExportOptions options;
  options.rowsPerSheet = 3;
  const SheetExportReport report = ExportSheet(file, Numbered(7), options);
  ASSERT_TRUE(report.written) << report.error;
  EXPECT_EQ(report.rows, 7u);
  EXPECT_EQ(report.sheets, 3);
  EXPECT_EQ(SheetNamesIn(file), (std::vector<std::string>{"名字1", "名字2", "名字3"}));
  const std::vector<std::vector<std::string>> numbers = {{"1", "2", "3"}, {"4", "5", "6"}, {"7"}};
  for (int sheet = 1; sheet <= 3; ++sheet) {
    const auto cells = Cells(file, sheet);
    const auto& expected = numbers[static_cast<std::size_t>(sheet - 1)];
    ASSERT_EQ(cells.size(), 2 * (expected.size() + 1)) << sheet;
    EXPECT_EQ(cells[0].ref, "A1");
    EXPECT_EQ(cells[0].text, "序号");
    EXPECT_EQ(cells[1].text, "名字");
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(cells[2 * (i + 1)].ref, "A" + std::to_string(i + 2)) << sheet;
      EXPECT_EQ(cells[2 * (i + 1)].text, expected[i]) << sheet;
      EXPECT_EQ(cells[2 * (i + 1) + 1].text, "王前前") << sheet;
    }
  }
  EXPECT_EQ(Member(file, "xl/worksheets/sheet4.xml"), "");
}

// Progress comes in steps up to the whole list; answering false stops the
// export: no file, no part of one, an earlier file unchanged.
TEST(SheetExport, ProgressAndStopping) {
  test::TempFolder folder;
  const auto file = folder.Path() / "names.xlsx";
  const std::size_t rows = 3 * SheetExportOptions::kProgressRows + 5;
  std::vector<std::size_t> seen;
  SheetExportOptions options;
  options.progress = [&](std::size_t written) {
    seen.push_back(written);
    return true;
  };
  ASSERT_TRUE(ExportSheet(file, Numbered(rows), options).written);
  const std::size_t step = SheetExportOptions::kProgressRows;
  EXPECT_EQ(seen, (std::vector<std::size_t>{step, 2 * step, 3 * step, rows}));

  { std::ofstream(file, std::ios::binary | std::ios::trunc) << "earlier"; }
  for (const std::size_t stopAt : {step, rows}) {  // within the rows, and after the last
    options.progress = [&](std::size_t written) { return written < stopAt; };
    const SheetExportReport report = ExportSheet(file, Numbered(rows), options);
    EXPECT_FALSE(report.written) << stopAt;
    EXPECT_TRUE(report.stopped) << stopAt;
    EXPECT_TRUE(report.earlierFile) << stopAt;
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "earlier") << stopAt;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1) << stopAt;
  }
  options.progress = [step](std::size_t written) { return written < step; };
  const SheetExportReport fresh = ExportSheet(folder.Path() / "new.xlsx", Numbered(rows), options);
  EXPECT_TRUE(fresh.stopped);
  EXPECT_FALSE(fresh.earlierFile);
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "new.xlsx"));
}

}  // namespace
}  // namespace heduo::results
