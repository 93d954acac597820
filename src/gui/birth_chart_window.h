// The window "生辰八字": the birth moment typed in the main window in the
// Gregorian and lunar calendars, the four pillars and their elements, a
// count of each element with the missing ones selected and named, and the
// naming advice of the birth year's animal. It fills itself once, from a
// background task, right after it is created; it is not modal.
#pragma once

#include <QWidget>

#include "gui/background_tasks.h"
#include "calendar/birth_moment.h"

class QLabel;
class QListWidget;
class QPlainTextEdit;

namespace heduo::gui {

class BirthChartWindow : public QWidget {
  Q_OBJECT
 public:
  // birth: the birth boxes as they read now. A parent makes it a
  // separate window that closes with its parent.
  explicit BirthChartWindow(const calendar::BirthMoment& birth, QWidget* parent = nullptr);

  bool filled() const { return filled_; }
  QPlainTextEdit* analysisBox() const { return analysis_; }
  QPlainTextEdit* adviceBox() const { return advice_; }
  QPlainTextEdit* strengthBox() const { return strength_; }
  QListWidget* elementList() const { return elements_; }
  QLabel* missingLabel() const { return missing_; }

 signals:
  void chartFilled();

 private:
  QPlainTextEdit* analysis_ = nullptr;
  QPlainTextEdit* advice_ = nullptr;
  QPlainTextEdit* strength_ = nullptr;
  QListWidget* elements_ = nullptr;
  QLabel* missing_ = nullptr;
  bool filled_ = false;
  BackgroundTasks tasks_{nullptr, 1};
};

}  // namespace heduo::gui
