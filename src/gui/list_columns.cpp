#include "gui/list_columns.h"

#include <QLabel>

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QCollator>
#include <QLocale>
#include <QFontMetrics>
#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QStringList>
#include <QTreeView>
#include <algorithm>

#include "gui/name_roles.h"
#include "gui/poetry_row_model.h"
#include "gui/qt_text.h"

namespace heduo::gui {
namespace {

const char kSection[] = "列宽";
const char kUserWidths[] = "heduoUserWidths";
// Rows measured when a table fits its columns to the content.
constexpr int kMeasuredRows = 200;
// Milliseconds between the last drag of a column border and the write.
constexpr int kWriteDelayMs = 400;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

const QCollator& chineseCollator() {
  static const QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
  return collator;
}

// The collation rank of every two-byte GBK code (lead 0x81-0xFE, trail
// 0x40-0xFE), worked out once: the codes sorted by the collator.
const std::vector<char16_t>& gbkRanks() {
  static const std::vector<char16_t> ranks = [] {
    constexpr int kCodes = 0x8000;
    std::vector<int> codes;
    std::vector<QCollatorSortKey> keys;
    for (int lead = 0x81; lead <= 0xFE; ++lead)
      for (int trail = 0x40; trail <= 0xFE; ++trail) {
        if (trail == 0x7F) continue;
        const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        codes.push_back(((lead - 0x80) << 8) | trail);
        keys.push_back(chineseCollator().sortKey(qs(std::string_view(pair, 2))));
      }
    std::vector<std::size_t> order(codes.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return keys[a].compare(keys[b]) < 0; });
    std::vector<char16_t> rank(kCodes, 0);
    for (std::size_t i = 0; i < order.size(); ++i)
      rank[static_cast<std::size_t>(codes[order[i]])] = static_cast<char16_t>(0x100 + i);
    return rank;
  }();
  return ranks;
}

}  // namespace

int luckRank(const QString& cell) {
  static const QStringList ranks = {"大吉", "吉", "半吉", "凶", "大凶"};
  const qsizetype at = ranks.indexOf(cell.trimmed());
  return at < 0 ? static_cast<int>(ranks.size()) : static_cast<int>(at);
}

int compareChinese(const QString& a, const QString& b) { return chineseCollator().compare(a, b); }

std::u16string chineseOrderKey(std::string_view gbk) {
  const std::vector<char16_t>& ranks = gbkRanks();
  std::u16string key;
  key.reserve(gbk.size());
  for (std::size_t i = 0; i < gbk.size(); ++i) {
    const auto lead = static_cast<unsigned char>(gbk[i]);
    if (lead >= 0x81 && lead <= 0xFE && i + 1 < gbk.size()) {
      const auto trail = static_cast<unsigned char>(gbk[i + 1]);
      key.push_back(ranks[static_cast<std::size_t>(((lead - 0x80) << 8) | trail)]);
      ++i;
    } else {
      key.push_back(static_cast<char16_t>(lead));
    }
  }
  return key;
}

ColumnKind detailColumnKind(int column) {
  switch (column) {
    case 0:
    case 7: return ColumnKind::Number;
    case 4:
    case 5:
    case 6: return ColumnKind::Numbers;
    default: return ColumnKind::Text;
  }
}

qint64 numericKey(ColumnKind kind, std::string_view cell) {
  if (kind == ColumnKind::Text) return 0;
  // Up to five numbers of 12 bits each: a sequence sorts by its first
  // number, then its second ...; a shorter one before a longer one it starts.
  constexpr int kSlots = 5, kBits = 12;
  constexpr qint64 kMax = (qint64{1} << kBits) - 1;
  qint64 key = 0;
  int found = 0;
  std::size_t i = 0;
  while (i < cell.size() && found < (kind == ColumnKind::Number ? 1 : kSlots)) {
    // GBK trail bytes are never ASCII digits, so a digit byte is a digit.
    if (!isDigit(cell[i])) {
      ++i;
      continue;
    }
    qint64 n = 0;
    for (; i < cell.size() && isDigit(cell[i]); ++i) n = std::min<qint64>(n * 10 + (cell[i] - '0'), qint64{1} << 40);
    if (kind == ColumnKind::Number) return n;
    key = (key << kBits) | (std::min(n, kMax - 1) + 1);
    ++found;
  }
  if (kind == ColumnKind::Number) return 0;
  for (; found < kSlots; ++found) key <<= kBits;
  return key;
}

QVariant sortValue(ColumnKind kind, const QString& cell) {
  if (kind == ColumnKind::Text) return cell;
  if (kind == ColumnKind::Luck) return luckRank(cell);
  return numericKey(kind, cell.toLatin1().toStdString());
}

namespace {

// Texts in the order of Chinese text, everything else as Qt compares it.
class ChineseSortProxy : public QSortFilterProxyModel {
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;

 protected:
  bool lessThan(const QModelIndex& left, const QModelIndex& right) const override {
    const QVariant a = left.data(sortRole()), b = right.data(sortRole());
    if (a.userType() == QMetaType::QString && b.userType() == QMetaType::QString)
      return compareChinese(a.toString(), b.toString()) < 0;
    return QSortFilterProxyModel::lessThan(left, right);
  }
};

}  // namespace

QSortFilterProxyModel* sortThrough(QAbstractItemView* view, QAbstractItemModel* source) {
  auto* proxy = new ChineseSortProxy(view);
  proxy->setSortRole(kSortRole);
  proxy->setDynamicSortFilter(true);
  proxy->setSourceModel(source);
  view->setModel(proxy);
  return proxy;
}

int sourceRow(const QAbstractItemView* view, int row) {
  if (!view || row < 0) return -1;
  QAbstractItemModel* model = view->model();
  if (auto* proxy = qobject_cast<QAbstractProxyModel*>(model)) {
    const QModelIndex source = proxy->mapToSource(proxy->index(row, 0));
    return source.isValid() ? source.row() : -1;
  }
  if (auto* rows = qobject_cast<PoetryRowModel*>(model)) return rows->sourceRow(row);
  return row < model->rowCount() ? row : -1;
}

ListColumns::ListColumns(std::filesystem::path settingsFile, QObject* parent)
    : QObject(parent), settings_(std::move(settingsFile)) {
  writeTimer_.setSingleShot(true);
  writeTimer_.setInterval(kWriteDelayMs);
  connect(&writeTimer_, &QTimer::timeout, this, &ListColumns::flush);
}

ListColumns::~ListColumns() { flush(); }

void ListColumns::attach(QTreeView* view) {
  QHeaderView* header = view->header();
  // The rows keep their arrival order until a header is clicked.
  header->setSortIndicator(-1, Qt::AscendingOrder);
  view->setSortingEnabled(true);
  header->setSectionResizeMode(QHeaderView::Interactive);
  if (auto* rows = qobject_cast<PoetryRowModel*>(view->model())) {
    // Rows appended after a sort come last: the header stops claiming an
    // order the list no longer has (without sorting anything again).
    connect(rows, &PoetryRowModel::sortDropped, view, [header] {
      const QSignalBlocker quiet(header);
      header->setSortIndicator(-1, Qt::AscendingOrder);
    });
  }

  const QString key = view->objectName();
  const QStringList saved =
      qs(settings_.Read(gbk::Lit(kSection), toGbk(key).value_or(GbkText()))).split(',', Qt::SkipEmptyParts);
  const int columns = view->model()->columnCount();
  QList<int> widths;
  for (const QString& w : saved)
    if (const int n = w.trimmed().toInt(); n > 0) widths << n;
  if (widths.size() == columns) {
    applying_ = true;
    for (int c = 0; c < columns; ++c) view->setColumnWidth(c, widths[c]);
    applying_ = false;
    view->setProperty(kUserWidths, true);
  } else {
    fitToContent(view);
  }
  connect(view->model(), &QAbstractItemModel::rowsInserted, view, [this, view](const QModelIndex&, int first) {
    if (first == 0 && !view->property(kUserWidths).toBool()) fitToContent(view);
  });
  // A list that is filled at once (a model reset) fits its new rows too.
  connect(view->model(), &QAbstractItemModel::modelReset, view, [this, view] {
    if (view->model()->rowCount() > 0 && !view->property(kUserWidths).toBool()) fitToContent(view);
  });
  connect(header, &QHeaderView::sectionResized, view, [this, view, header](int section) {
    // The stretched last column follows the window, not the person.
    if (applying_ || (header->stretchLastSection() && section == header->count() - 1)) return;
    view->setProperty(kUserWidths, true);
    remember(view);
  });
}

void ListColumns::fitToContent(QTreeView* view) {
  const QAbstractItemModel* model = view->model();
  const QFontMetrics cells(view->font());
  const int rows = std::min(model->rowCount(), kMeasuredRows);
  applying_ = true;
  for (int c = 0; c < model->columnCount(); ++c) {
    // The header's own measure holds its margins and the sort arrow.
    int width = view->header()->sectionSizeHint(c);
    for (int r = 0; r < rows; ++r)
      width = std::max(width, cells.horizontalAdvance(model->index(r, c).data().toString()) + 12);
    view->setColumnWidth(c, width);
  }
  applying_ = false;
}

void ListColumns::remember(QTreeView* view) {
  QStringList widths;
  for (int c = 0; c < view->header()->count(); ++c) widths << QString::number(view->columnWidth(c));
  pending_[view->objectName()] = widths.join(',');
  writeTimer_.start();
}

void ListColumns::flush() {
  writeTimer_.stop();
  if (pending_.empty()) return;
  std::vector<store::SettingsFile::Entry> entries;
  for (const auto& [key, widths] : pending_)
    if (const auto name = toGbk(key)) entries.push_back({gbk::Lit(kSection), *name, gbk::Lit(widths.toStdString())});
  pending_.clear();
  settings_.Write(entries);
}

QTreeView* newResultTable(QWidget* parent, const QString& objectName, QAbstractItemModel* model,
                          std::initializer_list<int> widths) {
  auto* view = new QTreeView(parent);
  view->setObjectName(objectName);
  view->setRootIsDecorated(false);
  view->setUniformRowHeights(true);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  sortThrough(view, model);
  int column = 0;
  for (const int width : widths) view->setColumnWidth(column++, width);
  return view;
}

QLabel* newMessageLine(QWidget* parent, const QString& objectName) {
  auto* line = new QLabel(parent);
  line->setObjectName(objectName);
  line->setWordWrap(true);
  line->setTextInteractionFlags(Qt::TextSelectableByMouse);
  line->hide();
  return line;
}

void showLine(QLabel* line, const QString& text, bool problem) {
  line->setStyleSheet(problem ? "color: #c62828;" : "color: #555;");
  line->setText(text);
  line->setVisible(!text.isEmpty());
}

}  // namespace heduo::gui
