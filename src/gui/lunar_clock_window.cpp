#include "gui/lunar_clock_window.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QTextCharFormat>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "engine/text_ops.h"
#include "gui/artwork.h"
#include "gui/dialogs.h"
#include "gui/lunar_clock_calendar.h"
#include "gui/lunar_clock_dial.h"
#include "gui/qt_text.h"
#include "gui/window_placement.h"

namespace heduo::gui {

namespace {

const char* const kPageTexts[] = {"农历", "公历", "日历牌", "时间", "事务"};

// Where the card, the converter and the solar-term list sit on their page.
const QRect kCardRect(36, 41, 183, 213);
const QRect kTermListRect(34, 40, 202, 217);
// The card's labels 透明标签1 … 透明标签6.
const QRect kCardLabelRects[] = {{8, 24, 168, 32},  {52, 54, 81, 58},  {35, 113, 113, 32},
                                 {9, 144, 168, 24}, {0, 168, 179, 22}, {8, 189, 168, 18}};

QColor colourOf(const engine::Rgb& c) { return {c.r, c.g, c.b}; }

void setTextColour(QLabel* label, const QColor& colour) {
  QPalette pal = label->palette();
  pal.setColor(QPalette::WindowText, colour);
  label->setPalette(pal);
}

QPushButton* button(QWidget* parent, const QString& text, const QString& name, const QRect& at) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  b->setGeometry(at);
  return b;
}

QLabel* label(QWidget* parent, const QString& text, const QRect& at, const QString& name = {}) {
  auto* l = new QLabel(text, parent);
  if (!name.isEmpty()) l->setObjectName(name);
  l->setGeometry(at);
  return l;
}

QLineEdit* numberEdit(QWidget* parent, const QString& name, int top, const QRect& at) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setValidator(new QIntValidator(0, top, e));
  e->setAlignment(Qt::AlignCenter);
  e->setGeometry(at);
  return e;
}

QLineEdit* lineEdit(QWidget* parent, const QString& name, int width = -1) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  if (width > 0) e->setFixedWidth(width);
  return e;
}

QPlainTextEdit* notesBox(QWidget* parent, const QString& name, std::string_view gbkText) {
  auto* box = new QPlainTextEdit(parent);
  box->setObjectName(name);
  box->setReadOnly(true);
  box->setPlainText(shownLines(gbkText));
  box->moveCursor(QTextCursor::Start);
  box->hide();
  return box;
}

// The desk-calendar card: a paper sheet on two rings with a red heading.
class CardFrame : public QFrame {
 public:
  using QFrame::QFrame;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF sheet = QRectF(rect()).adjusted(2.5, 10.5, -3.5, -3.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawRoundedRect(sheet.translated(2, 2), 6, 6);
    p.setBrush(QColor(0xff, 0xfd, 0xf6));
    p.setPen(QPen(QColor(0xc9, 0xc2, 0xad), 1));
    p.drawRoundedRect(sheet, 6, 6);
    QPainterPath band;
    band.addRoundedRect(QRectF(sheet.left(), sheet.top(), sheet.width(), 48), 6, 6);
    band.addRect(QRectF(sheet.left(), sheet.top() + 40, sheet.width(), 8));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xc6, 0x28, 0x28));
    p.drawPath(band.simplified());
    p.setPen(QPen(QColor(0xe0, 0xd8, 0xc0), 1, Qt::DashLine));
    p.drawLine(QPointF(sheet.left() + 8, 167.5), QPointF(sheet.right() - 8, 167.5));
    for (const qreal x : {sheet.left() + 38, sheet.right() - 38}) {
      p.setPen(QPen(QColor(0x8a, 0x8a, 0x8a), 2.5));
      p.setBrush(Qt::NoBrush);
      p.drawArc(QRectF(x - 5, 2, 10, 18), 0, 180 * 16);
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0x7a, 0x1c, 0x1c));
      p.drawEllipse(QPointF(x, sheet.top() + 8), 2.5, 2.5);
    }
  }
};

}  // namespace

// ------------------------------------------------------------------ window

QSize LunarClockWindow::pageSize(int page) {
  static const QSize kSizes[] = {{380, 326}, {287, 218}, {250, 290}, {410, 312}, {380, 286}};
  return page >= 0 && page < PageCount ? kSizes[page] : kSizes[0];
}

QSize LunarClockWindow::tabSize() {
  QSize size;
  for (int page = 0; page < PageCount; ++page) size = size.expandedTo(pageSize(page));
  return size;
}

LunarClockWindow::LunarClockWindow(LunarClockEnv env, QWidget* parent) : QWidget(parent, Qt::Window), env_(env) {
  Q_ASSERT(env_.clock && env_.machine && env_.dialogs);
  setObjectName("农历时钟工具");
  setWindowTitle("农历时钟工具");
  setWindowIcon(QIcon(artwork::emblem(64)));
  setAttribute(Qt::WA_DeleteOnClose);
  QFont f = font();
  f.setPixelSize(12);
  setFont(f);
  setLocale(QLocale(QLocale::Chinese, QLocale::China));  // month and weekday names of the calendars

  tabs_ = new QTabWidget(this);
  tabs_->setObjectName("万年历选择夹");
  // Narrow tabs, so that all five fit above the narrowest page.
  tabs_->tabBar()->setStyleSheet("QTabBar::tab { padding: 4px 7px; }");
  tabs_->addTab(buildLunarPage(), kPageTexts[PageLunar]);
  tabs_->addTab(buildGregorianPage(), kPageTexts[PageGregorian]);
  tabs_->addTab(buildCardPage(), kPageTexts[PageCard]);
  tabs_->addTab(buildTimePage(), kPageTexts[PageTime]);
  tabs_->addTab(buildTasksPage(), kPageTexts[PageTasks]);

  clockTimer_ = new QTimer(this);
  clockTimer_->setObjectName("时钟1");
  clockTimer_->setInterval(kTickMs);
  connect(clockTimer_, &QTimer::timeout, this, &LunarClockWindow::tick);
  cardTimer_ = new QTimer(this);
  cardTimer_->setObjectName("时钟2");
  cardTimer_->setInterval(kCardMs);
  connect(cardTimer_, &QTimer::timeout, this, &LunarClockWindow::refreshCard);

  // Everything starts from the current time.
  const calendar::DateTime t = now();
  const QDate today(t.year, t.month, t.day);
  lunarCalendar_->setSelectedDate(today);
  lunarCalendar_->setToday(today);
  monthCalendar_->setSelectedDate(today);
  converterDate_->setDate(today);
  lunarPicker_->setDate(today);
  lunarPicker_->calendar()->setToday(today);
  setDate_->setDate(today);
  const int hms[] = {t.hour, t.minute, t.second};
  for (int i = 0; i < 3; ++i) {
    converterTime_[static_cast<std::size_t>(i)]->setText(QString::number(hms[i]));
    lunarTime_[static_cast<std::size_t>(i)]->setText(QString::number(hms[i]));
    setTime_[static_cast<std::size_t>(i)]->setText(QString::number(hms[i]));
  }
  canvas_->setHands(t.hour, t.minute, t.second);
  startEdit_->setText(qs(calendar::dateTimeText(t)));
  frozenEdit_->setText(qs(calendar::dateTimeText(t)));
  reminderEdit_->setText(qs(calendar::dateTimeText(calendar::AddSeconds(t, 60 * 60))));
  shutdownEdit_->setText(qs(calendar::dateTimeText(calendar::AddSeconds(t, 10 * 60))));
  recomputeConverters();
  // One size for every page: the window never jumps when a tab is chosen.
  tabs_->setGeometry(7, 7, tabSize().width(), tabSize().height());
  setFixedSize(tabSize() + QSize(14, 14));
  centreOn(this, parent);
  connect(tabs_, &QTabWidget::currentChanged, this, &LunarClockWindow::layOutPage);
  layOutPage(tabs_->currentIndex());
  refreshCard();
  tick();
  tracking_ = true;
  clockTimer_->start();
  cardTimer_->start();
}

LunarClockWindow::~LunarClockWindow() = default;

void LunarClockWindow::closeEvent(QCloseEvent* event) {
  // The timers, and with them every task, end with the window.
  clockTimer_->stop();
  cardTimer_->stop();
  schedule_.CancelAll();
  QWidget::closeEvent(event);
}

void LunarClockWindow::layOutPage(int page) {
  if (page == PageLunar) {
    lunarNotes_->hide();
    lunarCalendar_->show();
  } else if (page == PageGregorian) {
    gregorianNotes_->hide();
  } else if (page == PageTime) {
    // Back to the idle form: the clock follows the time again.
    stopEditingTime();
  }
}

// ------------------------------------------------------------------- 农历

QWidget* LunarClockWindow::buildLunarPage() {
  auto* page = new QWidget;
  lunarCalendar_ = new LunarMonthCalendar(page);
  lunarCalendar_->setObjectName("农历月历1");
  lunarCalendar_->setGeometry(4, 4, 368, 250);
  lunarNotes_ = notesBox(page, "编辑框农历", calendar::LunarCalendarNotes());

  gregorianViewRadio_ = new QRadioButton("公历视图", page);
  gregorianViewRadio_->setObjectName("公历视图");
  gregorianViewRadio_->setGeometry(8, 262, 84, 24);
  gregorianViewRadio_->setChecked(true);
  lunarViewRadio_ = new QRadioButton("农历视图", page);
  lunarViewRadio_->setObjectName("农历视图");
  lunarViewRadio_->setGeometry(96, 262, 84, 24);
  connect(gregorianViewRadio_, &QRadioButton::clicked, this,
          [this] { lunarCalendar_->setView(LunarMonthCalendar::GregorianView); });
  connect(lunarViewRadio_, &QRadioButton::clicked, this,
          [this] { lunarCalendar_->setView(LunarMonthCalendar::LunarView); });

  auto* notes = button(page, "农历说明", "按钮公历说明", {196, 260, 84, 28});
  connect(notes, &QPushButton::clicked, this, [this] {
    lunarNotes_->setGeometry(lunarCalendar_->geometry());
    const bool show = !lunarNotes_->isVisible();
    lunarNotes_->setVisible(show);
    lunarCalendar_->setVisible(!show);
    if (show) lunarNotes_->raise();
  });
  auto* today = button(page, "今天", "按钮2", {288, 260, 80, 28});
  connect(today, &QPushButton::clicked, this, [this] {
    const calendar::DateTime t = now();
    lunarCalendar_->setSelectedDate(QDate(t.year, t.month, t.day));
  });
  return page;
}

// ------------------------------------------------------------------- 公历

QWidget* LunarClockWindow::buildGregorianPage() {
  auto* page = new QWidget;
  monthCalendar_ = new QCalendarWidget(page);
  monthCalendar_->setObjectName("月历1");
  monthCalendar_->setGeometry(4, 4, 275, 152);
  monthCalendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  monthCalendar_->setFirstDayOfWeek(Qt::Sunday);
  monthCalendar_->setDateRange(LunarMonthCalendar::firstDate(), QDate(9999, 12, 31));
  QTextCharFormat weekend;
  weekend.setForeground(QColor(0xd3, 0x2f, 0x2f));
  monthCalendar_->setWeekdayTextFormat(Qt::Saturday, weekend);
  monthCalendar_->setWeekdayTextFormat(Qt::Sunday, weekend);
  gregorianNotes_ = notesBox(page, "编辑框公历", calendar::GregorianCalendarNotes());

  // A box and a month list that do nothing; they stand where they always
  // stood and give way to the text, greyed out, and say so when pointed at.
  unusedEdit_ = new QLineEdit("N", page);
  unusedEdit_->setObjectName("编辑框1");
  unusedEdit_->setGeometry(4, 160, 28, 24);
  unusedMonths_ = new QComboBox(page);
  unusedMonths_->setObjectName("组合框2");
  for (const char* m : {"一月", "二月", "三月", "四月", "五月", "六月", "七月", "八月", "九月", "十月", "十一月", "十二月"})
    unusedMonths_->addItem(QString::fromUtf8(m));
  unusedMonths_->setGeometry(36, 160, 72, 24);
  for (QWidget* unused : std::initializer_list<QWidget*>{unusedEdit_, unusedMonths_}) {
    unused->setEnabled(false);
    unused->setToolTip("这一格不起作用：要看别的月份，请点月历上方的箭头或年份、月份。");
  }

  auto* notes = button(page, "公历说明", "按钮4", {114, 158, 80, 28});
  connect(notes, &QPushButton::clicked, this, [this] {
    gregorianNotes_->setGeometry(monthCalendar_->geometry());
    const bool show = !gregorianNotes_->isVisible();
    gregorianNotes_->setVisible(show);
    if (show) gregorianNotes_->raise();
    unusedEdit_->setVisible(!show);
    unusedMonths_->setVisible(!show);
  });
  auto* today = button(page, "今天", "按钮5", {200, 158, 76, 28});
  connect(today, &QPushButton::clicked, this, [this] {
    gregorianNotes_->hide();
    const calendar::DateTime t = now();
    monthCalendar_->setSelectedDate(QDate(t.year, t.month, t.day));
  });
  return page;
}

// ----------------------------------------------------------------- 日历牌

QFrame* LunarClockWindow::buildCard(QWidget* parent) {
  auto* card = new CardFrame(parent);
  card->setObjectName("图片框4");
  card->setGeometry(kCardRect);
  const int pixelSizes[] = {18, 46, 18, 16, 12, 11};
  for (int i = 0; i < 6; ++i) {
    auto* l = label(card, {}, kCardLabelRects[i], QStringLiteral("透明标签%1").arg(i + 1));
    l->setAlignment(Qt::AlignCenter);
    QFont f = l->font();
    f.setPixelSize(pixelSizes[i]);
    f.setBold(i <= 1);
    l->setFont(f);
    cardLabels_[static_cast<std::size_t>(i)] = l;
  }
  setTextColour(cardLabels_[0], Qt::white);
  setTextColour(cardLabels_[3], QColor(0x37, 0x47, 0x4f));
  setTextColour(cardLabels_[4], QColor(0x5d, 0x40, 0x37));
  setTextColour(cardLabels_[5], QColor(0x5d, 0x40, 0x37));
  return card;
}

QFrame* LunarClockWindow::buildConverter(QWidget* parent) {
  auto* panel = new QFrame(parent);
  panel->setObjectName("图片框5");
  panel->setFrameShape(QFrame::StyledPanel);
  panel->setAutoFillBackground(true);
  panel->setGeometry(kCardRect);
  QFont small = panel->font();
  small.setPixelSize(11);
  panel->setFont(small);

  label(panel, "公历日期:", {4, 4, 58, 22});
  converterDate_ = new QDateEdit(panel);
  converterDate_->setObjectName("公历日期框");
  converterDate_->setDisplayFormat("yyyy-MM-dd");
  converterDate_->setCalendarPopup(true);
  converterDate_->setGeometry(62, 4, 116, 22);
  label(panel, "公历时间:", {4, 29, 58, 22});
  const char* const gregorianNames[] = {"公历时编辑框", "公历分编辑框", "公历秒编辑框"};
  const char* const lunarNames[] = {"公历时1", "公历分1", "公历秒1"};
  for (int i = 0; i < 3; ++i) {
    converterTime_[static_cast<std::size_t>(i)] =
        numberEdit(panel, gregorianNames[i], i == 0 ? 23 : 59, {62 + i * 39, 29, 36, 22});
  }
  label(panel, "公历换算四柱为:", {4, 53, 174, 18});
  converterPillars_ = new QLineEdit(panel);
  converterPillars_->setObjectName("公历柱编辑框");
  converterPillars_->setReadOnly(true);
  converterPillars_->setGeometry(4, 71, 174, 22);

  lunarCaption_ = label(panel, "农历日期:", {4, 101, 174, 18}, "透明标签11");
  lunarPicker_ = new LunarDatePicker(panel);
  lunarPicker_->setObjectName("农历日期框1");
  lunarPicker_->setGeometry(4, 120, 174, 22);
  label(panel, "农历时间:", {4, 145, 58, 22});
  for (int i = 0; i < 3; ++i)
    lunarTime_[static_cast<std::size_t>(i)] = numberEdit(panel, lunarNames[i], i == 0 ? 23 : 59, {62 + i * 39, 145, 36, 22});
  label(panel, "农历换算四柱为:", {4, 169, 174, 18});
  lunarPillars_ = new QLineEdit(panel);
  lunarPillars_->setObjectName("立春编辑框3");
  lunarPillars_->setReadOnly(true);
  lunarPillars_->setGeometry(4, 187, 174, 22);

  connect(converterDate_, &QDateEdit::dateChanged, this, &LunarClockWindow::recomputeConverters);
  connect(lunarPicker_, &LunarDatePicker::dateChanged, this, &LunarClockWindow::recomputeConverters);
  for (auto* e : converterTime_) connect(e, &QLineEdit::textChanged, this, &LunarClockWindow::recomputeConverters);
  for (auto* e : lunarTime_) connect(e, &QLineEdit::textChanged, this, &LunarClockWindow::recomputeConverters);
  panel->hide();
  return panel;
}

QWidget* LunarClockWindow::buildCardPage() {
  auto* page = new QWidget;
  auto* refresh = button(page, "刷新 ", "按钮10", {20, 6, 64, 28});
  auto* pillars = button(page, "四柱 ", "按钮8", {92, 6, 64, 28});
  auto* terms = button(page, "节气 ", "按钮7", {164, 6, 64, 28});
  card_ = buildCard(page);
  converter_ = buildConverter(page);
  solarTerms_ = new QListWidget(page);
  solarTerms_->setObjectName("选择列表框1");
  solarTerms_->setGeometry(kTermListRect);
  QFont small = solarTerms_->font();
  small.setPixelSize(11);
  solarTerms_->setFont(small);
  solarTerms_->hide();
  connect(refresh, &QPushButton::clicked, this, &LunarClockWindow::showCard);
  connect(pillars, &QPushButton::clicked, this, &LunarClockWindow::toggleConverter);
  connect(terms, &QPushButton::clicked, this, &LunarClockWindow::toggleSolarTerms);
  return page;
}

void LunarClockWindow::refreshCard() {
  const calendar::CalendarCard card = calendar::CalendarCardOf(now());
  cardLabels_[0]->setText(qs(card.yearMonth));
  cardLabels_[1]->setText(qs(card.day));
  cardLabels_[2]->setText(qs(card.weekday));
  cardLabels_[4]->setText(qs(card.lunar));
  cardLabels_[5]->setText(qs(card.pillars));
  setTextColour(cardLabels_[1], colourOf(card.dayColour));
  setTextColour(cardLabels_[2], colourOf(card.weekdayColour));
  const calendar::DateTime t = now();
  lunarCalendar_->setToday(QDate(t.year, t.month, t.day));
  lunarPicker_->calendar()->setToday(QDate(t.year, t.month, t.day));
}

void LunarClockWindow::showCard() {
  refreshCard();
  card_->setGeometry(kCardRect);
  card_->show();
  cardLabels_[3]->setGeometry(kCardLabelRects[3]);
  converter_->hide();
  solarTerms_->hide();
}

void LunarClockWindow::toggleConverter() {
  if (converter_->isVisible()) {
    converter_->hide();
    card_->show();
  } else {
    converter_->show();
    converter_->raise();
    card_->hide();
    solarTerms_->hide();
  }
  converter_->setGeometry(kCardRect);
  recomputeConverters();
}

void LunarClockWindow::recomputeConverters() {
  if (!converterPillars_ || !lunarPillars_) return;  // still being built
  const auto pillars = [](const QDate& d, const std::array<QLineEdit*, 3>& boxes) {
    const calendar::DateTime moment = calendar::ConverterMoment(dateTimeOf(d), lossyGbk(boxes[0]->text()), lossyGbk(boxes[1]->text()),
                                                lossyGbk(boxes[2]->text()));
    return qs(calendar::PillarsText(moment));
  };
  converterPillars_->setText(pillars(converterDate_->date(), converterTime_));
  lunarPillars_->setText(pillars(lunarPicker_->date(), lunarTime_));
  lunarCaption_->setText(qs(calendar::LunarDateCaption(dateTimeOf(lunarPicker_->date()))));
}

void LunarClockWindow::toggleSolarTerms() {
  solarTerms_->setGeometry(kTermListRect);
  solarTerms_->clear();
  converter_->hide();
  solarTerms_->setVisible(!solarTerms_->isVisible());
  if (solarTerms_->isVisible()) solarTerms_->raise();
  for (const GbkText& line : calendar::SolarTermLines(lunarCalendar_->selectedDate().year())) solarTerms_->addItem(qs(line));
}

// ------------------------------------------------------------------- 时间

QWidget* LunarClockWindow::buildTimePage() {
  auto* page = new QWidget;
  canvas_ = new ClockCanvas(page);
  canvas_->setObjectName("画板1");
  canvas_->move(8, 8);

  auto* group = new QGroupBox("世界时间", page);
  group->setObjectName("世界时间");
  group->setGeometry(172, 2, 232, 176);
  auto* groupLayout = new QVBoxLayout(group);
  groupLayout->setContentsMargins(6, 4, 4, 4);
  groupLayout->setSpacing(1);
  const char* const valueNames[] = {"标签5", "标签6", "标签7", "标签10"};
  for (int i = 0; i < calendar::kWorldClockCount; ++i) {
    auto* caption = new QLabel(qs(calendar::WorldClockCaptions()[static_cast<std::size_t>(i)]), group);
    setTextColour(caption, QColor(0x1f, 0x5f, 0x4a));
    groupLayout->addWidget(caption);
    auto* value = new QLabel(group);
    value->setObjectName(valueNames[i]);
    value->setIndent(6);
    QFont small = value->font();
    small.setPixelSize(11);
    value->setFont(small);
    groupLayout->addWidget(value);
    worldClocks_[static_cast<std::size_t>(i)] = value;
  }

  timeZones_ = new QComboBox(page);
  timeZones_->setObjectName("组合框1");
  for (const GbkText& zone : calendar::TimeZoneNames()) timeZones_->addItem(qs(zone));
  timeZones_->setCurrentIndex(calendar::BeijingTimeZoneIndex());
  timeZones_->setGeometry(8, 184, 392, 24);

  label(page, "修改公历日期:", {8, 214, 84, 22});
  setDate_ = new QDateEdit(page);
  setDate_->setObjectName("公历日期框1");
  setDate_->setDisplayFormat("yyyy-MM-dd");
  setDate_->setCalendarPopup(true);
  setDate_->setDateRange(QDate(1970, 1, 1), QDate(9999, 12, 31));
  setDate_->setGeometry(92, 214, 110, 22);
  label(page, "公历时间:", {212, 214, 58, 22});
  const char* const names[] = {"公历时编辑框1", "公历分编辑框1", "公历秒编辑框1"};
  for (int i = 0; i < 3; ++i) {
    auto* e = numberEdit(page, names[i], i == 0 ? 23 : 59, {270 + i * 44, 214, 40, 22});
    setTime_[static_cast<std::size_t>(i)] = e;
    // While the time is being set, the hands show what is typed.
    connect(e, &QLineEdit::textEdited, this, [this] {
      if (tracking_) return;
      const auto value = [](QLineEdit* box) { return static_cast<int>(engine::LeadingNumber(lossyGbk(box->text()))); };
      canvas_->setHands(value(setTime_[0]), value(setTime_[1]), value(setTime_[2]));
    });
  }
  auto* warning = label(page, "注意:本项修改为立即修改系统日期和时间!", {8, 238, 392, 18});
  setTextColour(warning, QColor(0xc6, 0x28, 0x28));
  editTimeButton_ = button(page, "修改时间", "按钮11", {8, 258, 100, 26});
  cancelTimeButton_ = button(page, "取消时间修改", "按钮1", {150, 258, 110, 26});
  confirmTimeButton_ = button(page, "确认时间修改", "按钮9", {290, 258, 110, 26});
  connect(editTimeButton_, &QPushButton::clicked, this, &LunarClockWindow::startEditingTime);
  connect(cancelTimeButton_, &QPushButton::clicked, this, &LunarClockWindow::stopEditingTime);
  connect(confirmTimeButton_, &QPushButton::clicked, this, &LunarClockWindow::confirmTime);
  stopEditingTime();
  return page;
}

void LunarClockWindow::startEditingTime() {
  tracking_ = false;
  cancelTimeButton_->setEnabled(true);
  confirmTimeButton_->setEnabled(true);
  setDate_->setEnabled(true);
  editTimeButton_->setEnabled(false);
  for (auto* e : setTime_) e->setReadOnly(false);
  setTime_[0]->setFocus();
}

void LunarClockWindow::stopEditingTime() {
  editTimeButton_->setEnabled(true);
  cancelTimeButton_->setEnabled(false);
  confirmTimeButton_->setEnabled(false);
  setDate_->setEnabled(false);
  for (auto* e : setTime_) e->setReadOnly(true);
  tracking_ = true;
}

void LunarClockWindow::confirmTime() {
  const GbkText text = calendar::dateTimeText(dateTimeOf(setDate_->date())) + lossyGbk(setTime_[0]->text()) + gbk::Lit("时") +
                       lossyGbk(setTime_[1]->text()) + gbk::Lit("分") + lossyGbk(setTime_[2]->text()) + gbk::Lit("秒");
  const calendar::DateTime t = calendar::parseDateTime(text);
  // This changes the computer, not just this window: the person says so first.
  if (t != calendar::kNullDate &&
      !env_.dialogs->ask("修改电脑时间",
                         "这会立即把这台电脑的系统日期和时间改为 " + qs(calendar::dateTimeText(t)) +
                             "。\n\n电脑上所有程序都会用这个时间：文件的保存时间、提醒和网络登录都可能因此出错。\n\n确定要修改吗?",
                         Dialogs::Icon::Warning))
    return;  // still editing: the person may correct the time or cancel
  if (t != calendar::kNullDate) env_.machine->SetLocalTime(t);  // a time that is not one is not set
  stopEditingTime();
  const calendar::DateTime n = now();
  canvas_->setHands(n.hour, n.minute, n.second);
  const int hms[] = {n.hour, n.minute, n.second};
  for (int i = 0; i < 3; ++i) setTime_[static_cast<std::size_t>(i)]->setText(QString::number(hms[i]));
}

// ------------------------------------------------------------------- 事务

QWidget* LunarClockWindow::buildTasksPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->setSpacing(3);
  // Wide enough for "2024年12月31日23时59分59秒".
  const int kTimeBoxWidth = QFontMetrics(page->font()).horizontalAdvance("2024年12月31日23时59分59秒") + 10;
  const char* const taskTexts[] = {"定时提醒保护视力", "定时提醒事务处理", "定时关机", "时间定身法"};
  const char* const boxNames[] = {"选择框1", "选择框2", "选择框3", "选择框4"};
  const char* const barNames[] = {"进度条1", "进度条2", "进度条3"};
  const auto sentence = [page](std::initializer_list<QWidget*> parts) {
    auto* row = new QHBoxLayout;
    row->setSpacing(3);
    row->addSpacing(6);
    for (QWidget* w : parts) row->addWidget(w);
    row->addStretch();
    (void)page;
    return row;
  };
  const auto text = [page](const char* t) { return new QLabel(QString::fromUtf8(t), page); };

  startEdit_ = lineEdit(page, "编辑框2", kTimeBoxWidth);
  intervalEdit_ = lineEdit(page, "编辑框3", 32);
  intervalEdit_->setText("50");
  reminderEdit_ = lineEdit(page, "编辑框4", kTimeBoxWidth);
  reminderText_ = lineEdit(page, "编辑框5");
  reminderText_->setText("现在有一件重要的事情要办!");
  shutdownEdit_ = lineEdit(page, "编辑框6", kTimeBoxWidth);
  frozenEdit_ = lineEdit(page, "编辑框7", kTimeBoxWidth);
  for (int i = 0; i < 3; ++i) {
    auto* bar = new QProgressBar(page);
    bar->setObjectName(barNames[i]);
    bar->setTextVisible(false);
    bar->setFixedHeight(12);
    bar->setRange(0, 1);
    bar->setValue(0);
    bars_[static_cast<std::size_t>(i)] = bar;
  }
  for (int i = 0; i < calendar::kTaskCount; ++i) {
    auto* box = new QCheckBox(QString::fromUtf8(taskTexts[i]), page);
    box->setObjectName(boxNames[i]);
    taskBoxes_[static_cast<std::size_t>(i)] = box;
    auto* head = new QHBoxLayout;
    head->addWidget(box);
    if (i < 3) head->addWidget(bars_[static_cast<std::size_t>(i)], 1);
    else head->addStretch(1);
    layout->addLayout(head);
    switch (i) {
      case 0:
        layout->addLayout(sentence({text("自"), startEdit_, text("起，每隔"), intervalEdit_, text("分钟提醒一次。")}));
        break;
      case 1: {
        layout->addLayout(sentence({text("在"), reminderEdit_, text("时间到时，提醒内容为：")}));
        auto* row = new QHBoxLayout;
        row->addSpacing(6);
        row->addWidget(reminderText_, 1);
        layout->addLayout(row);
        break;
      }
      case 2: layout->addLayout(sentence({text("至"), shutdownEdit_, text("时，立即关闭计算机。")})); break;
      default: layout->addLayout(sentence({text("将时间一直固定在:"), frozenEdit_, text("不变!")})); break;
    }
  }
  layout->addStretch(1);
  auto* buttons = new QHBoxLayout;
  auto* start = new QPushButton("开始执行设定事务", page);
  start->setObjectName("按钮3");
  auto* cancel = new QPushButton("取消所有执行事务", page);
  cancel->setObjectName("按钮6");
  buttons->addStretch();
  buttons->addWidget(start);
  buttons->addSpacing(16);
  buttons->addWidget(cancel);
  buttons->addStretch();
  layout->addLayout(buttons);
  connect(start, &QPushButton::clicked, this, &LunarClockWindow::startTasks);
  connect(cancel, &QPushButton::clicked, this, &LunarClockWindow::cancelTasks);
  return page;
}

calendar::TaskInputs LunarClockWindow::taskInputs() const {
  calendar::TaskInputs in;
  for (int i = 0; i < calendar::kTaskCount; ++i)
    in.ticked[static_cast<std::size_t>(i)] = taskBoxes_[static_cast<std::size_t>(i)]->isChecked();
  in.startTime = lossyGbk(startEdit_->text());
  in.interval = lossyGbk(intervalEdit_->text());
  in.reminderTime = lossyGbk(reminderEdit_->text());
  in.reminderText = lossyGbk(reminderText_->text());
  in.shutdownTime = lossyGbk(shutdownEdit_->text());
  in.frozenTime = lossyGbk(frozenEdit_->text());
  return in;
}

void LunarClockWindow::startTasks() {
  // The two tasks that act on the computer itself are started only after a
  // plain warning; a No unticks the task and the others start.
  const auto confirm = [this](calendar::Task task, const QString& caption, const QString& text) {
    QCheckBox* box = taskBoxes_[static_cast<std::size_t>(task)];
    if (box->isChecked() && !env_.dialogs->ask(caption, text, Dialogs::Icon::Warning)) box->setChecked(false);
  };
  confirm(calendar::Task::Shutdown, "定时关机",
          "到 " + shutdownEdit_->text() +
              " 时，这台电脑会立即关机，不再询问：没有保存的文件和正在运行的程序都会丢失。\n\n确定要定时关机吗?");
  confirm(calendar::Task::Frozen, "时间定身法",
          "在点“取消所有执行事务”或关闭本窗口之前，这台电脑的系统时间会每秒被改回 " + frozenEdit_->text() +
              "。\n\n电脑上所有程序都会用这个时间：文件的保存时间、提醒和网络登录都可能因此出错。\n\n确定要这样做吗?");
  schedule_.Start(taskInputs(), now());
  showProgress();
}

void LunarClockWindow::cancelTasks() {
  for (auto* box : taskBoxes_) box->setChecked(false);
  // A pending shutdown or a frozen clock stops here, not at the next start.
  schedule_.CancelAll();
  showProgress();
}

void LunarClockWindow::showProgress() {
  for (int i = 0; i < 3; ++i) {
    const calendar::Progress& p = schedule_.ProgressOf(static_cast<calendar::Bar>(i));
    const auto top = static_cast<int>(std::clamp<std::int64_t>(p.maximum, 1, INT32_MAX));
    auto* bar = bars_[static_cast<std::size_t>(i)];
    bar->setRange(0, top);
    bar->setValue(static_cast<int>(std::clamp<std::int64_t>(p.value, 0, top)));
  }
}

// ------------------------------------------------------------------- tick

void LunarClockWindow::tick() {
  const calendar::DateTime t = now();
  if (tracking_) {
    canvas_->setHands(t.hour, t.minute, t.second);
    const int hms[] = {t.hour, t.minute, t.second};
    for (int i = 0; i < 3; ++i) setTime_[static_cast<std::size_t>(i)]->setText(QString::number(hms[i]));
  }
  canvas_->update();
  cardLabels_[3]->setText(qs(calendar::TimeOfDay(t)));
  const auto lines = calendar::WorldClockLines(t);
  for (int i = 0; i < calendar::kWorldClockCount; ++i)
    worldClocks_[static_cast<std::size_t>(i)]->setText(qs(lines[static_cast<std::size_t>(i)]));

  const auto actions = schedule_.Tick(taskInputs(), t);
  showProgress();
  // The computer first, then the messages: a message box waits for the
  // person, the clock and the shutdown do not.
  for (const auto& a : actions) {
    if (a.kind == calendar::TaskAction::Kind::SetClock) env_.machine->SetLocalTime(a.clock);
    if (a.kind == calendar::TaskAction::Kind::PowerOff) env_.machine->PowerOff();
  }
  const QPointer<LunarClockWindow> alive(this);
  for (const auto& a : actions) {
    if (a.kind != calendar::TaskAction::Kind::Message) continue;
    env_.dialogs->inform(qs(a.caption), shownLines(a.text), Dialogs::Icon::Information);
    if (!alive) return;  // closed while the message was up
  }
}

}  // namespace heduo::gui
