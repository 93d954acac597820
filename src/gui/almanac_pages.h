// The almanac pages of the fun-tools tab control: the lucky days of a chosen
// year, the festivals, the conception-planning question, the 2012 zodiac
// fortunes,
// the zodiac-year table, and the four web page boxes of the knowledge site
// (新华字典拼音, 新华字典笔画, 姓氏起源, 百家姓).
#pragma once

#include <QString>
#include <string>

class QPlainTextEdit;
class QWidget;

namespace heduo::gui::almanac_pages {

// 黄道吉日: the year box 黄道吉日年份 (kFirstLuckyDayYear .. kLastLuckyDayYear,
// starting on `year`) and the list of that year in 编辑框3, which follows
// the box.
QWidget* luckyDaysPage(QWidget* parent, int year);
QWidget* festivalsPage(QWidget* parent);   // 节日大全: 编辑框4
QWidget* fortunePage(QWidget* parent);     // 2012年生肖运程: 组合框生肖人士运程, 编辑框龙年总体运势
QWidget* zodiacYearPage(QWidget* parent);  // 生肖纪年对照表: 编辑框12

// The planning question of page "生男生女": age 组合框生男生女岁数1, wish
// 组合框生男生女男女, name 编辑框生男生女名字1 and "开始推算"
// (按钮开始想要男女推算); the answer goes into resultBox, which the page's
// online prediction shares.
QWidget* conceptionGroup(QWidget* parent, QPlainTextEdit* resultBox);

// What showing page "生男生女" does each time: appends "1" ... "12" to the
// list of 组合框生男生女月 and "18" ... "45" to the lists of
// 组合框生男生女岁数 and 组合框生男生女岁数1 found in `page` (the lists are
// not emptied first). Each box keeps the text it showed.
void appendConceptionChoices(QWidget* page);

// A web page box (name) showing the knowledge site's page at `path`, loaded
// the first time the box is shown.
QWidget* webBoxPage(QWidget* parent, const QString& boxName, const std::string& siteHost, const std::string& path);


}  // namespace heduo::gui::almanac_pages
