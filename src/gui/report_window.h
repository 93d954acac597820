// The window "名字评分": the written report of one name against the baby's
// birth data, built once when the window opens and painted as coloured
// lines in a read-only rich text box that fills the window.
#pragma once

#include <QWidget>
#include <vector>

#include "report/name_report.h"
#include "engine/gbk_text.h"

class QTextEdit;

namespace heduo::store {
class LocalStore;
}

namespace heduo::gui {

class ReportWindow : public QWidget {
  Q_OBJECT
 public:
  // The report of `subject` for the birth moment, with what its list knows
  // of it (`facts`: the line of a name from the classics). The number
  // meanings come from `store`; a closed store gives a window that says the
  // report cannot be made. Deletes itself when closed.
  ReportWindow(const engine::ScoredName& subject, const calendar::BirthMoment& birth, store::LocalStore& store,
               QWidget* parent = nullptr, const report::NameFacts& facts = {});

  QTextEdit* textBox() const { return box_; }
  const std::vector<report::ReportLine>& lines() const { return lines_; }
  const engine::ScoredName& subject() const { return subject_; }

 signals:
  // The window is closing (it is gone once control returns to the event loop).
  void closing();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  engine::ScoredName subject_;
  std::vector<report::ReportLine> lines_;
  QTextEdit* box_ = nullptr;
};

}  // namespace heduo::gui
