// A small window shown while data loads: a picture and a counter that goes
// up by one percent every 10 ms, without an upper limit. It closes itself
// after 2000 ticks when its opener has not closed it before.
#pragma once

#include <QTimer>
#include <QWidget>

class QLabel;

namespace heduo::gui {

class ProgressSplash : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kLastTick = 2000;
  explicit ProgressSplash(QWidget* parent = nullptr);

  int counter() const { return counter_; }
  QString labelText() const;
  QTimer& timer() { return timer_; }

 public slots:
  // One timer tick.
  void tick();

 private:
  QLabel* label_;
  QTimer timer_;
  int counter_ = 0;
};

}  // namespace heduo::gui
