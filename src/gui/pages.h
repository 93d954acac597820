// The pages of the main tab control whose features come later: each shows
// the places of its controls and says honestly that it is not finished.
#pragma once

class QWidget;
class QString;

namespace heduo::gui::pages {

// The line every unfinished page or control group shows.
QWidget* notFinished(QWidget* parent, const QString& what);

QWidget* birthChart(QWidget* parent);
QWidget* combination(QWidget* parent);
QWidget* nameScore(QWidget* parent);
QWidget* knowledge(QWidget* parent);
QWidget* funTools(QWidget* parent);
QWidget* englishNames(QWidget* parent);
QWidget* poetry(QWidget* parent);
QWidget* nicknames(QWidget* parent);
QWidget* introduction(QWidget* parent);

}  // namespace heduo::gui::pages
