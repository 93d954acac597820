// Pages of the main tab control built from fixed parts: the fun-tools page
// with its roll menu and sixteen sub-pages, and the introduction page.
#pragma once

class QWidget;
class QString;

namespace heduo::gui::pages {

// The line every unfinished page or control group shows.
QWidget* notFinished(QWidget* parent, const QString& what);

QWidget* funTools(QWidget* parent);
QWidget* introduction(QWidget* parent);

// Puts `page` in place of the fun-tools page's sub-page of the roll-menu
// entry `entry` (the tab control 高级选择夹2 takes it over; the page there
// before is deleted). False, leaving `page` to the caller, when the entry or
// the controls are missing.
bool replaceToolPage(QWidget* funToolsPage, const QString& entry, QWidget* page);

}  // namespace heduo::gui::pages
