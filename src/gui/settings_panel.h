// The settings group above the pages, "请设置宝宝相关信息：": the baby's
// family name, sex, blood type and birth boxes, the classic generator's
// options and the buttons 生成, 停止 and 导出. It holds the controls and reads
// them; what a press does is the main window's.
#pragma once

#include <QGroupBox>
#include <QString>
#include <array>
#include <optional>

#include "calendar/birth_moment.h"
#include "generate/classic.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace heduo::gui {

class NameFilterBar;

// What a press of "生成" does next on the first page; the button's caption
// says it: 生成 starts a run, 暂停 pauses it, 继续 goes on.
enum class GenerateAction { Start, Pause, Resume };

class SettingsPanel : public QGroupBox {
  Q_OBJECT
 public:
  explicit SettingsPanel(QWidget* parent = nullptr);

  QLineEdit* surnameEdit() const { return surnameEdit_; }
  QPushButton* generateButton() const { return generateButton_; }
  QPushButton* stopButton() const { return stopButton_; }
  QPushButton* exportButton() const { return exportButton_; }
  // The row of quality filters, under the classic generator's options.
  NameFilterBar* filterBar() const { return filterBar_; }

  // The family name box: as typed, as GBK ("?" for a character GBK cannot
  // hold), or checked (a message for the person otherwise).
  QString surnameText() const;
  GbkText typedSurname() const;
  std::optional<GbkText> checkedSurname(QString* problem) const;
  void setSurname(const QString& text);  // without counting as an edit

  // The sex chosen, nothing when neither is.
  std::optional<generate::Sex> sex() const;
  // The name length chosen (2 or 3), nothing for another text.
  std::optional<int> length() const;
  // True when a position of the three-character names is restricted.
  bool restricts() const;
  // The classic generator's options as the controls read now, for a run of
  // the given sex and length.
  generate::ClassicChoices classicChoices(generate::Sex sex, int length) const;
  // The control to correct for a problem in the choices.
  QWidget* controlOf(generate::ChoiceProblem::Field field) const;

  // The birth boxes.
  calendar::DateTexts dateTexts() const;
  void setDateTexts(const calendar::DateTexts& texts);

  // The line beside the birth boxes saying what is wrong with the date typed
  // (empty when nothing is).
  void showDateProblem(const QString& problem);
  QString dateProblem() const;

  // The caption of "生成" for what a press does next.
  void showNextAction(GenerateAction action);

 signals:
  void surnameEdited();
  // A date box was typed into (not chosen from its list).
  void dateEdited(calendar::DateField field, const QString& text);
  // A date box was left or an entry chosen from its list.
  void datesCommitted();
  void generateClicked();
  void stopClicked();
  // The sex or the name length was changed.
  void runChoiceChanged();

 private:
  QLineEdit* surnameEdit_ = nullptr;
  QRadioButton* maleRadio_ = nullptr;
  QRadioButton* femaleRadio_ = nullptr;
  QComboBox* bloodTypeBox_ = nullptr;
  QComboBox* dateKindBox_ = nullptr;
  std::array<QComboBox*, calendar::kDateFieldCount> dateBoxes_{};
  QComboBox* lengthBox_ = nullptr;
  // Greys out the options the chosen name length leaves without effect,
  // each with a tooltip that says why.
  void showUsableOptions();

  std::array<QCheckBox*, 3> restrictBoxes_{};
  std::array<QButtonGroup*, 3> elementGroups_{};
  QCheckBox* fixedBox_ = nullptr;
  QComboBox* fixedPositionBox_ = nullptr;
  QLineEdit* fixedCharEdit_ = nullptr;
  QCheckBox* thresholdBox_ = nullptr;
  QLineEdit* thresholdEdit_ = nullptr;
  QPushButton* generateButton_ = nullptr;
  QPushButton* stopButton_ = nullptr;
  QPushButton* exportButton_ = nullptr;
  QLabel* dateProblem_ = nullptr;
  NameFilterBar* filterBar_ = nullptr;
};

}  // namespace heduo::gui
