// The lunar clock tool "农历时钟工具": a lunar and a Gregorian month calendar
// with their explanatory texts, a desk-calendar card with the four-pillar
// converters and the year's solar terms, an analog clock with world clocks
// and a form that sets the computer's clock, and four timed tasks. Not
// modal; it lives while it is open, and its timers and tasks with it.
#pragma once

#include <QPointer>
#include <QWidget>
#include <array>

#include "calendar/lunar_clock_logic.h"
#include "calendar/lunar_clock_platform.h"

class QCalendarWidget;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTimer;

namespace heduo::gui {

class ClockCanvas;
class Dialogs;
class LunarDatePicker;
class LunarMonthCalendar;

// Where the tool reads the time, what it does to the computer, and how it
// shows its message boxes.
struct LunarClockEnv {
  calendar::TimeSource* clock = nullptr;
  calendar::Machine* machine = nullptr;
  Dialogs* dialogs = nullptr;
};

class LunarClockWindow : public QWidget {
  Q_OBJECT
 public:
  enum Page { PageLunar = 0, PageGregorian, PageCard, PageTime, PageTasks, PageCount };
  static constexpr int kTickMs = 1000;
  static constexpr int kCardMs = 60 * 1000;

  explicit LunarClockWindow(LunarClockEnv env, QWidget* parent = nullptr);
  ~LunarClockWindow() override;

  QTabWidget* tabs() const { return tabs_; }
  QTimer* clockTimer() const { return clockTimer_; }  // 时钟1, every second
  QTimer* cardTimer() const { return cardTimer_; }    // 时钟2, every minute
  ClockCanvas* clockCanvas() const { return canvas_; }
  LunarMonthCalendar* lunarCalendar() const { return lunarCalendar_; }
  const calendar::TaskSchedule& schedule() const { return schedule_; }
  // 1 while the clock-setting boxes follow the current time.
  bool tracking() const { return tracking_; }
  // The room each page needs, and the size of the tab control: the
  // largest of them, on every page.
  static QSize pageSize(int page);
  static QSize tabSize();

 public slots:
  // The one-second tick: hands, time on the card, world clocks, tasks.
  void tick();
  // The card's texts and colours from the current time.
  void refreshCard();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QWidget* buildLunarPage();
  QWidget* buildGregorianPage();
  QWidget* buildCardPage();
  QWidget* buildTimePage();
  QWidget* buildTasksPage();
  QFrame* buildCard(QWidget* parent);
  QFrame* buildConverter(QWidget* parent);

  void layOutPage(int page);
  void showCard();
  void toggleConverter();
  void toggleSolarTerms();
  void recomputeConverters();
  void startEditingTime();
  void stopEditingTime();
  void confirmTime();
  void startTasks();
  void cancelTasks();
  void showProgress();
  calendar::TaskInputs taskInputs() const;
  calendar::DateTime now() const { return env_.clock->Now(); }

  LunarClockEnv env_;
  calendar::TaskSchedule schedule_;
  bool tracking_ = false;

  QTabWidget* tabs_ = nullptr;
  QTimer* clockTimer_ = nullptr;
  QTimer* cardTimer_ = nullptr;

  // 农历
  LunarMonthCalendar* lunarCalendar_ = nullptr;
  QRadioButton* gregorianViewRadio_ = nullptr;
  QRadioButton* lunarViewRadio_ = nullptr;
  QPlainTextEdit* lunarNotes_ = nullptr;
  // 公历
  QCalendarWidget* monthCalendar_ = nullptr;
  QPlainTextEdit* gregorianNotes_ = nullptr;
  QLineEdit* unusedEdit_ = nullptr;
  QComboBox* unusedMonths_ = nullptr;
  // 日历牌
  QFrame* card_ = nullptr;
  std::array<QLabel*, 6> cardLabels_{};  // 透明标签1 … 透明标签6
  QFrame* converter_ = nullptr;
  QDateEdit* converterDate_ = nullptr;
  std::array<QLineEdit*, 3> converterTime_{};
  QLineEdit* converterPillars_ = nullptr;
  QLabel* lunarCaption_ = nullptr;
  LunarDatePicker* lunarPicker_ = nullptr;
  std::array<QLineEdit*, 3> lunarTime_{};
  QLineEdit* lunarPillars_ = nullptr;
  QListWidget* solarTerms_ = nullptr;
  // 时间
  ClockCanvas* canvas_ = nullptr;
  std::array<QLabel*, calendar::kWorldClockCount> worldClocks_{};
  QComboBox* timeZones_ = nullptr;
  QDateEdit* setDate_ = nullptr;
  std::array<QLineEdit*, 3> setTime_{};
  QPushButton* editTimeButton_ = nullptr;
  QPushButton* cancelTimeButton_ = nullptr;
  QPushButton* confirmTimeButton_ = nullptr;
  // 事务
  std::array<QCheckBox*, calendar::kTaskCount> taskBoxes_{};
  QLineEdit* startEdit_ = nullptr;     // 编辑框2
  QLineEdit* intervalEdit_ = nullptr;  // 编辑框3
  QLineEdit* reminderEdit_ = nullptr;  // 编辑框4
  QLineEdit* reminderText_ = nullptr;  // 编辑框5
  QLineEdit* shutdownEdit_ = nullptr;  // 编辑框6
  QLineEdit* frozenEdit_ = nullptr;    // 编辑框7
  std::array<QProgressBar*, 3> bars_{};
};

}  // namespace heduo::gui
