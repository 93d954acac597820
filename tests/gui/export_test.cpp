// The spreadsheet export of page 诗词模式 in the window: a list longer than
// a worksheet is written whole onto further sheets while the window keeps
// handling its events, and a cancelled export writes nothing.
#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <cstdio>
#include <fstream>

#include "gui/export_progress.h"
#include "gui/poetry_page.h"
#include "gui/poetry_row_model.h"
#include "gui/service_link.h"
#include "gui_test_support.h"
#include "support/wait.h"

namespace {

using namespace heduo;

// Fills the list with `rows` rows numbered from 1 (the rows alike but for
// their numbers), block by block as a run hands them over.
void fillRows(gui::PoetryRowModel& model, int rows) {
  engine::DetailedName row = engine::MakeDetailedName(1, gbk::Lit("王前床"), 1);
  for (int first = 0; first < rows; first += 4096) {
    const int n = std::min(4096, rows - first);
    generate::DetailRowBlock block;
    block.Reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      row.cells[0] = gbk::Number(first + i + 1);
      block.Add(row);
    }
    model.appendBlock(std::move(block));
  }
}

// One worksheet read back through unzip, a piece at a time (a sheet of a
// million rows is hundreds of megabytes of XML): its rows, its title row,
// and whether column A below it counts on from `next` (advanced).
struct SheetScan {
  long rows = 0;
  std::string firstTitle;
  bool counting = true;
};

SheetScan scanSheet(const std::string& file, int sheet, long& next) {
  SheetScan scan;
  const std::string command =
      "unzip -p '" + file + "' xl/worksheets/sheet" + std::to_string(sheet) + ".xml 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return scan;
  std::string text;
  std::vector<char> buffer(1 << 20);
  std::size_t n;
  const auto cellA = [](std::string_view row) -> std::string {
    const std::size_t c = row.find("<c r=\"A");
    if (c == std::string_view::npos) return "";
    const std::size_t t = row.find("<t", c), open = row.find('>', t), close = row.find("</t>", open);
    if (t == std::string_view::npos || close == std::string_view::npos) return "";
    return std::string(row.substr(open + 1, close - open - 1));
  };
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
    text.append(buffer.data(), n);
    std::size_t done = 0;
    for (std::size_t end; (end = text.find("</row>", done)) != std::string::npos; done = end + 6) {
      const std::string_view row = std::string_view(text).substr(done, end - done);
      if (scan.rows++ == 0) {
        scan.firstTitle = cellA(row);
      } else if (scan.counting && cellA(row) != std::to_string(next++)) {
        scan.counting = false;
      }
    }
    text.erase(0, done);
  }
  pclose(pipe);
  return scan;
}

}  // namespace

class ExportTest : public QObject {
  Q_OBJECT
 private slots:
  // 1,200,000 names: 1,048,575 on sheet 名字1 and the other 151,425 on
  // 名字2, each below its title row; the person is told so; a timer of the
  // window ticks all along.
  void aListLongerThanASheetIsWrittenWholeWhileTheWindowRuns() {
    constexpr int kRows = 1'200'000;
    test::RecordingDialogs dialogs;
    gui::ServiceLink link(net::ServiceSettings{}, dialogs);
    gui::PoetryPage page(link, dialogs);
    page.show();
    fillRows(*page.rowModel(), kRows);
    QCOMPARE(page.rowModel()->rowCount(), kRows);

    const QString file = dir_.path() + "/名字.xlsx";
    QSignalSpy finished(&page, &gui::PoetryPage::exportFinished);
    test::Heartbeat heartbeat;
    QVERIFY(page.exportTo(file));
    QVERIFY(page.exporting());  // the click returned before the export ended
    QCOMPARE(finished.count(), 0);
    QVERIFY(!page.exportTo(file));  // one export at a time
    QTRY_VERIFY_WITH_TIMEOUT(page.exportDialog() && page.exportDialog()->isVisible(), heduo::test::kEventDeadlineMs);
    QCOMPARE(page.exportDialog()->windowTitle(), QString("导出"));
    QVERIFY(page.exportDialog()->labelText().contains("1,200,000"));
    QVERIFY(finished.wait(600'000));
    QCOMPARE(finished.at(0).at(0).toBool(), true);
    // The GUI thread took its events all along (the time of the export and
    // of a pass of the event loop meanwhile: BM_SheetExport1200k in bench/).
    QVERIFY2(heartbeat.ticks > 0, qPrintable(QString::number(heartbeat.ticks)));
    QTRY_VERIFY_WITH_TIMEOUT(!page.exportDialog(), heduo::test::kEventDeadlineMs);

    QCOMPARE(dialogs.messages.size(), std::size_t{1});
    const QString told = dialogs.messages[0].text;
    QVERIFY2(told.contains("1,200,000 个名字") && told.contains("2 个工作表") && told.contains("名字1、名字2"),
             qPrintable(told));

    long next = 1;
    const SheetScan first = scanSheet(file.toStdString(), 1, next);
    const SheetScan second = scanSheet(file.toStdString(), 2, next);
    QCOMPARE(first.rows, 1'048'576L);
    QCOMPARE(second.rows, 1L + kRows - 1'048'575);
    QCOMPARE(first.firstTitle, std::string("序号"));
    QCOMPARE(second.firstTitle, std::string("序号"));
    QVERIFY(first.counting && second.counting);  // every row once, in order
    QCOMPARE(next, kRows + 1L);
    QCOMPARE(scanSheet(file.toStdString(), 3, next).rows, 0L);
  }

  // "取消" stops the export: no file (and no part of one), an earlier file
  // of that name unchanged, and the person is told.
  void aCancelledExportWritesNothing() {
    test::RecordingDialogs dialogs;
    gui::ServiceLink link(net::ServiceSettings{}, dialogs);
    gui::PoetryPage page(link, dialogs);
    page.show();
    fillRows(*page.rowModel(), 600'000);
    for (const bool earlier : {false, true}) {
      dialogs.messages.clear();
      const QString file = dir_.path() + (earlier ? "/earlier.xlsx" : "/new.xlsx");
      if (earlier) std::ofstream(file.toStdString()) << "earlier";
      QSignalSpy finished(&page, &gui::PoetryPage::exportFinished);
      QVERIFY(page.exportTo(file));
      QTRY_VERIFY_WITH_TIMEOUT(page.exportDialog() && page.exportDialog()->isVisible(), heduo::test::kEventDeadlineMs);
      auto* cancel = page.exportDialog()->findChild<QPushButton*>();
      QVERIFY(cancel);
      QCOMPARE(cancel->text(), QString("取消"));
      QTest::mouseClick(cancel, Qt::LeftButton);
      QVERIFY(finished.wait(60'000));
      QCOMPARE(finished.at(0).at(0).toBool(), false);
      QCOMPARE(dialogs.messages.size(), std::size_t{1});
      QVERIFY2(dialogs.messages[0].text.startsWith("导出已取消"), qPrintable(dialogs.messages[0].text));
      QCOMPARE(dialogs.messages[0].text.contains("原有的文件保持不变"), earlier);
      if (earlier) {
        std::ifstream in(file.toStdString());
        QCOMPARE(std::string(std::istreambuf_iterator<char>(in), {}), std::string("earlier"));
      } else {
        QVERIFY(!QFile::exists(file));
      }
      QVERIFY(!QFile::exists(file + ".part"));
    }
  }

 private:
  QTemporaryDir dir_;
};

QTEST_MAIN(ExportTest)
#include "export_test.moc"
