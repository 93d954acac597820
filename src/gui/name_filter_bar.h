// The row "名字筛选：" of the settings group: one switch 只要好名字 that turns
// the four judged filters on or off together, the quality filters as check
// boxes (常用字, 避开不祥字, 避开谐音, 声调错落, 避开我的字) and the button that
// opens the small editor of the person's own list of characters to avoid.
// The filters apply to every run that lists names: 宝宝取名, 组合模式, 诗词模式
// and 古典名句. The boxes are remembered in setsoft.ini, the own list in
// data/avoid.ini (the file heduo-cli avoid reads and writes).
#pragma once

#include <QDialog>
#include <QWidget>
#include <array>
#include <filesystem>

#include "generate/name_filters.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace heduo::store {
class SettingsFile;
}

namespace heduo::gui {

// The editor "我的忌用字": one line of characters, 保存 and 取消. Saving keeps
// the Chinese characters of the line, each once.
class AvoidListEditor : public QDialog {
  Q_OBJECT
 public:
  AvoidListEditor(const QString& chars, QWidget* parent = nullptr);
  QLineEdit* charsEdit() const { return edit_; }
  QPushButton* saveButton() const { return save_; }
  // Why the last save failed (empty when it did not).
  QLabel* problemLine() const { return problem_; }
  void showProblem(const QString& problem);

 signals:
  // 保存 was pressed with this text; the bar answers by closing the editor
  // or by showing why it could not keep the list.
  void saveRequested(const QString& text);

 private:
  QLineEdit* edit_ = nullptr;
  QPushButton* save_ = nullptr;
  QLabel* problem_ = nullptr;
};

class NameFilterBar : public QWidget {
  Q_OBJECT
 public:
  enum Filter { CommonChars = 0, NoIllOmened, NoHomophones, MixedTones, AvoidOwn, FilterCount };

  explicit NameFilterBar(QWidget* parent = nullptr);

  // Where the choices are kept: the boxes are set as setsoft.ini holds them
  // (without counting as changes) and the own list is read from the data
  // folder. Before this the boxes are all off and nothing is written.
  void attach(const std::filesystem::path& dataFolder, const store::SettingsFile* settings);
  // Reads the own list again (heduo-cli avoid may have changed it).
  void reloadOwnList();

  // The filters as the boxes read now (the own list only with its box on).
  const generate::NameFilters& filters() const { return filters_; }
  generate::NameFilterSettings settings() const { return filters_.Settings(); }
  // The own list as kept (GBK, the distinct Chinese characters).
  const GbkText& ownList() const { return ownList_; }

  QCheckBox* box(Filter f) const { return boxes_[static_cast<std::size_t>(f)]; }
  // 只要好名字: checked exactly when the four judged filters (all but the
  // own list) are on; checking it turns them on, clearing it turns them off.
  QCheckBox* goodNamesBox() const { return goodNames_; }
  QPushButton* editButton() const { return edit_; }
  // The editor, opened by the button (nullptr while it is closed).
  AvoidListEditor* editor() const { return editor_; }

  // Keeps the Chinese characters of `text` (each once) as the own list;
  // false, with `problem` saying why, when the text holds none or the file
  // cannot be written (the list is then unchanged).
  bool setOwnList(const QString& text, QString* problem);

 signals:
  // A box was turned on or off, or the own list changed.
  void changed();

 private:
  void rebuild();
  void openEditor();

  void showGoodNames();

  std::array<QCheckBox*, FilterCount> boxes_{};
  QCheckBox* goodNames_ = nullptr;
  QPushButton* edit_ = nullptr;
  AvoidListEditor* editor_ = nullptr;
  std::filesystem::path dataFolder_;
  const store::SettingsFile* settingsFile_ = nullptr;
  GbkText ownList_;
  generate::NameFilters filters_;
};

}  // namespace heduo::gui
