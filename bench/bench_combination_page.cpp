// The combination page at the longest run it lists: 1,000 characters, a
// million rows computed by its background task and shown by its list
// (offscreen), from the click to the last row. Counters: rows per second of
// the whole run, the memory the run added to the process, and the longest
// time the GUI thread went without a 10 ms timer tick.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <fstream>
#include <string>

#include "engine/gbk_text.h"
#include "gui/combination_page.h"

namespace {

long StatusKiB(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(field.size()));
  return 0;
}

QString DistinctCharacters(int count) {
  QString chars;
  for (ushort cp = 0x4E00; chars.size() < count && cp <= 0x9FA5; cp = static_cast<ushort>(cp + 7))
    if (heduo::gbk::FromUtf8(QString(QChar(cp)).toStdString())) chars += QChar(cp);
  return chars;
}

void BM_CombinationPageRun(benchmark::State& state) {
  const QString chars = DistinctCharacters(static_cast<int>(state.range(0)));
  int rows = 0;
  long grewKiB = 0;
  qint64 longestGap = 0;
  for (auto _ : state) {
    heduo::gui::CombinationPage page;
    page.resize(900, 500);
    page.show();
    page.charactersBox()->setPlainText(chars);
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = StatusKiB("VmRSS:");
    QElapsedTimer sinceTick;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
    QEventLoop loop;
    QObject::connect(&page, &heduo::gui::CombinationPage::runningChanged, &loop, [&loop](bool running) {
      if (!running) loop.quit();
    });
    sinceTick.start();
    tick.start(10);
    page.start(heduo::gbk::Lit("王"));
    loop.exec();
    rows = page.listView()->model()->rowCount();
    grewKiB = std::max(grewKiB, StatusKiB("VmHWM:") - before);
  }
  if (rows != state.range(0) * state.range(0)) state.SkipWithError("the run missed rows");
  state.counters["rows"] = rows;
  state.counters["grew_MiB"] = static_cast<double>(grewKiB) / 1024.0;
  state.counters["longest_gap_ms"] = static_cast<double>(longestGap);
  state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_CombinationPageRun)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace
