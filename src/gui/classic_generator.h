// The first page's generator: "生成" starts, pauses and resumes a run of the
// classic generator, one tick of one of four timers (by sex and name
// length) every 30 ms listing at most one name; "停止" ends it. The options
// are read from the settings panel at every tick. The run has one state
// (idle, running, paused) and one running timer; a change of sex or name
// length while it runs carries the run over to the timer of the new choice,
// so the names that arrive are always of the choice shown.
#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <optional>

#include "generate/classic.h"
#include "gui/settings_panel.h"

class QTimer;

namespace heduo::app {
class NamingSession;
}

namespace heduo::gui {

class Dialogs;
class ResultListModel;
class SettingsPanel;

class ClassicGenerator : public QObject {
  Q_OBJECT
 public:
  enum class Timer { TwoMale = 0, TwoFemale, ThreeMale, ThreeFemale };
  static constexpr int kTickMs = 30;

  ClassicGenerator(SettingsPanel& panel, app::NamingSession& session, ResultListModel& results, Dialogs& dialogs,
                   QObject* parent = nullptr);

  QTimer* timer(Timer t) const { return timers_[static_cast<std::size_t>(t)]; }

  // "生成" on the first page: what it does next (start, pause or resume)
  // is the panel's next action.
  void press();
  // "停止": every timer stops; the next press starts a new run.
  void stop();
  // Every timer stops (the program ends).
  void halt();
  // One tick of a timer: at most one row is appended.
  void tick(Timer t);
  // The sex or the name length was changed.
  void choiceChanged();
  // What a press does next: start, pause or resume.
  GenerateAction nextAction() const;

 signals:
  // The run started, paused, went on or stopped.
  void stateChanged();
  // The problem in the options the ticks meet, for the status line; empty
  // when there is none.
  void problemChanged(const QString& problem);

 private:
  std::optional<Timer> targetTimer() const;
  // The live options for a timer, or the first problem in them.
  std::optional<generate::ClassicOptions> liveOptions(Timer t, generate::ChoiceProblem* problem) const;

  SettingsPanel& panel_;
  app::NamingSession& session_;
  ResultListModel& results_;
  Dialogs& dialogs_;
  std::array<QTimer*, 4> timers_{};
  std::optional<Timer> running_;  // the timer of the run, paused or not
  bool paused_ = false;
  long long filteredDraws_ = 0;  // draws of the run the quality filters removed
};

}  // namespace heduo::gui
