#include "gui/classic_generator.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <variant>

#include "app/naming_session.h"
#include "generate/filtered_away.h"
#include "gui/dialogs.h"
#include "gui/name_filter_bar.h"
#include "gui/qt_text.h"
#include "gui/result_list_model.h"
#include "gui/settings_panel.h"

namespace heduo::gui {
namespace {

const QString kInfoCaption = "信息：";

constexpr generate::Sex SexOf(ClassicGenerator::Timer t) {
  return t == ClassicGenerator::Timer::TwoMale || t == ClassicGenerator::Timer::ThreeMale ? generate::Sex::Male
                                                                                          : generate::Sex::Female;
}

constexpr int LengthOf(ClassicGenerator::Timer t) {
  return t == ClassicGenerator::Timer::TwoMale || t == ClassicGenerator::Timer::TwoFemale ? 2 : 3;
}

}  // namespace

ClassicGenerator::ClassicGenerator(SettingsPanel& panel, app::NamingSession& session, ResultListModel& results,
                                   Dialogs& dialogs, QObject* parent)
    : QObject(parent), panel_(panel), session_(session), results_(results), dialogs_(dialogs) {
  // Stopped until "生成" starts one.
  const char* const names[] = {"时钟取2个字男名字", "时钟取2个字女名字", "时钟取3个字男名字", "时钟取3个字女名字"};
  for (std::size_t i = 0; i < timers_.size(); ++i) {
    timers_[i] = new QTimer(this);
    timers_[i]->setObjectName(names[i]);
    timers_[i]->setInterval(kTickMs);
    const auto which = static_cast<Timer>(i);
    connect(timers_[i], &QTimer::timeout, this, [this, which] { tick(which); });
  }
}

std::optional<ClassicGenerator::Timer> ClassicGenerator::targetTimer() const {
  const auto sex = panel_.sex();
  const auto length = panel_.length();
  if (!sex || !length) return std::nullopt;
  if (*sex == generate::Sex::Male) return *length == 2 ? Timer::TwoMale : Timer::ThreeMale;
  return *length == 2 ? Timer::TwoFemale : Timer::ThreeFemale;
}

std::optional<generate::ClassicOptions> ClassicGenerator::liveOptions(Timer t, generate::ChoiceProblem* problem) const {
  auto checked = generate::CheckClassicChoices(panel_.classicChoices(SexOf(t), LengthOf(t)));
  if (auto* p = std::get_if<generate::ChoiceProblem>(&checked)) {
    *problem = std::move(*p);
    return std::nullopt;
  }
  auto options = std::get<generate::ClassicOptions>(std::move(checked));
  options.filters = panel_.filterBar()->filters();
  return options;
}

GenerateAction ClassicGenerator::nextAction() const {
  if (!running_) return GenerateAction::Start;
  return paused_ ? GenerateAction::Resume : GenerateAction::Pause;
}

void ClassicGenerator::press() {
  emit problemChanged({});
  const auto target = targetTimer();
  QString problem;
  const auto surname = panel_.checkedSurname(&problem);
  const auto takeSettings = [&] {
    session_.BeginClassic(*surname, panel_.sex().value_or(generate::Sex::Female), panel_.restricts());
  };

  if (nextAction() == GenerateAction::Pause) {
    // Pausing always works, whatever the boxes hold now.
    if (surname) takeSettings();
    timer(*running_)->stop();
    paused_ = true;
    panel_.generateButton()->setEnabled(true);
    emit stateChanged();
    return;
  }

  if (!surname) {
    dialogs_.inform(kInfoCaption, problem, Dialogs::Icon::Warning);
    panel_.surnameEdit()->setFocus();
    return;
  }
  if (!target) return;
  generate::ChoiceProblem choiceProblem;
  if (!liveOptions(*target, &choiceProblem)) {
    dialogs_.inform(kInfoCaption, qs(choiceProblem.message), Dialogs::Icon::Warning);
    panel_.controlOf(choiceProblem.field)->setFocus();
    return;
  }
  takeSettings();
  if (!running_) {
    results_.clear();
    filteredDraws_ = 0;
  }
  halt();
  running_ = target;
  paused_ = false;
  timer(*target)->start(kTickMs);
  panel_.generateButton()->setEnabled(true);
  emit stateChanged();
}

void ClassicGenerator::choiceChanged() {
  const auto target = targetTimer();
  if (!running_ || !target || *target == *running_) return;
  // The run goes on with the new choice; a paused run stays paused.
  const bool wasActive = timer(*running_)->isActive();
  timer(*running_)->stop();
  running_ = target;
  if (wasActive) timer(*target)->start(kTickMs);
}

void ClassicGenerator::stop() {
  halt();
  running_.reset();
  paused_ = false;
  emit stateChanged();
}

void ClassicGenerator::halt() {
  for (QTimer* t : timers_) t->stop();
}

void ClassicGenerator::tick(Timer t) {
  generate::ChoiceProblem problem;
  const auto options = liveOptions(t, &problem);
  if (!options) {
    // The options were changed into something unusable while running: list
    // nothing until they are corrected.
    emit problemChanged(qs(problem.message) + "（改正后继续生成）");
    return;
  }
  const generate::TickResult r = session_.ClassicTick(*options);
  if (r.outcome == generate::TickOutcome::Filtered) ++filteredDraws_;
  // While the filters leave the list empty, the status line says so.
  const bool emptied = filteredDraws_ > 0 && results_.totalRows() == 0 && r.outcome != generate::TickOutcome::Listed;
  emit problemChanged(emptied ? qs(generate::FilteredDrawsText(filteredDraws_)) : QString());
  if (r.outcome == generate::TickOutcome::Listed) results_.append(r.scored);
}

}  // namespace heduo::gui
