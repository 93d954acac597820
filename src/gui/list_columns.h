// What every result table does with its rows and columns: sorting by a
// click on a column header (numbers as numbers), columns as wide as their
// content, and the widths a person sets kept in setsoft.ini.
//
// Tables over an ordinary model sort through a QSortFilterProxyModel that
// reads kSortRole; the compact block store of the combination and poetry
// lists sorts itself (PoetryRowModel::sort). Either way the view's rows are
// the rows the person sees, and sourceRow() leads back to the model's own.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "store/settings_file.h"

class QAbstractItemModel;
class QAbstractItemView;
class QSortFilterProxyModel;
class QTreeView;

namespace heduo::gui {

// How the cells of a column compare.
enum class ColumnKind {
  Text,     // as text
  Number,   // one whole number: 序号, 评分
  Numbers,  // numbers separated by commas (strokes per character, 五格), one by one
  Luck,     // a luck class, by rank: 大吉, 吉, 半吉, 凶, 大凶, then anything else
};

// The rank of a luck class (大吉 0 … 大凶 4; 5 for any other text).
int luckRank(const QString& cell);
// Compares two texts in the order of Chinese text: the pinyin collation of
// the Chinese locale, whatever the system's own locale (<0, 0, >0).
int compareChinese(const QString& a, const QString& b);
// A key of a GBK text whose plain comparison gives the same order as
// compareChinese on its characters, one character at a time (ASCII before
// Chinese, Chinese characters by their pinyin collation).
std::u16string chineseOrderKey(std::string_view gbk);

// The kinds of the eight columns of a detailed name row.
ColumnKind detailColumnKind(int column);
// The key a cell of a number column sorts by: its first whole number (0
// when it has none), or for ColumnKind::Numbers its first five numbers
// packed so that the keys compare like the sequences. Text columns: 0.
qint64 numericKey(ColumnKind kind, std::string_view cell);
// What a model hands out under kSortRole for a cell: the numeric key for
// number columns, the text itself otherwise.
QVariant sortValue(ColumnKind kind, const QString& cell);

// Puts a sorting proxy between the view and `source` (kSortRole, text
// compared in the order of Chinese text, rows arriving later sorted in
// place).
QSortFilterProxyModel* sortThrough(QAbstractItemView* view, QAbstractItemModel* source);
// A result table of the pages that list names: whole rows selected one at
// a time, nothing edited, sorted through sortThrough, its first columns
// `widths` wide.
QTreeView* newResultTable(QWidget* parent, const QString& objectName, QAbstractItemModel* model,
                          std::initializer_list<int> widths);
// The line under a page's list: wrapped, selectable, hidden while empty;
// showLine sets its text, red for a problem.
QLabel* newMessageLine(QWidget* parent, const QString& objectName);
void showLine(QLabel* line, const QString& text, bool problem);

// The row of the view's underlying model shown at `row` of the view (the
// same row when the view shows the model directly), -1 for none.
int sourceRow(const QAbstractItemView* view, int row);

// The header side of the result tables: each attached table sorts on a
// header click and gets its column widths from setsoft.ini (section 列宽,
// the table's object name as key), or, until the person sets some, from
// its content when the first rows of a run arrive. Widths the person drags
// are written back shortly after.
class ListColumns : public QObject {
  Q_OBJECT
 public:
  ListColumns(std::filesystem::path settingsFile, QObject* parent = nullptr);
  ~ListColumns() override;

  void attach(QTreeView* view);
  // Writes widths still waiting for the timer.
  void flush();

 private:
  void fitToContent(QTreeView* view);
  void remember(QTreeView* view);

  store::SettingsFile settings_;
  std::map<QString, QString> pending_;  // key -> widths not yet written
  QTimer writeTimer_;
  bool applying_ = false;  // widths set by the program, not dragged
};

}  // namespace heduo::gui
